#include "shared/widgets/ui/input/enter_key_interceptor.h"

#include "shared/widgets/kit/dialog_layer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class FakeDialogs : public DialogLayer {
public:
    bool isDialogOpen() const override { return open; }
    void closeDialog(const QString& tag) override { closed.push_back(tag); }
    bool open = true;
    QStringList closed;
};

class EnterKeyInterceptorTest : public testing::Test {
protected:
    void SetUp() override {
        field.show();
        field.setFocus();
        QObject::connect(&field, &QLineEdit::returnPressed, [this] { ++fieldEnters; });
    }

    EnterKeyInterceptor::Settings settings() {
        EnterKeyInterceptor::Settings s;
        s.onEnter = [this]() -> QCoro::Task<> { return count(this); };
        s.closeDialog = true;
        s.dialogTag = QStringLiteral("addSpace");
        s.dialogs = &dialogs;
        return s;
    }
    static QCoro::Task<> count(EnterKeyInterceptorTest* test) {
        ++test->enters;
        co_return;
    }

    QLineEdit field;
    FakeDialogs dialogs;
    int enters = 0;
    int fieldEnters = 0;
};

TEST_F(EnterKeyInterceptorTest, MainAndKeypadEnterTriggerOtherKeysDoNot) {
    EnterKeyInterceptor interceptor(settings());
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Escape, Qt::NoModifier, 0}, {Qt::Key_A, Qt::NoModifier, 0},
        {Qt::Key_Space, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        enters = 0;
        QTest::keyClick(&field, c.key, c.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(enters, c.expected) << c.key;
    }
}

TEST_F(EnterKeyInterceptorTest, KeyUpNeverTriggers) {
    EnterKeyInterceptor interceptor(settings());
    QTest::keyRelease(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 0);
}

TEST_F(EnterKeyInterceptorTest, NeverSwallowsTheKeyAndRunsAfterIt) {
    EnterKeyInterceptor interceptor(settings());
    int enteredBeforeField = -1;
    QObject::connect(&field, &QLineEdit::returnPressed, [&] { enteredBeforeField = enters; });
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(fieldEnters, 1);
    EXPECT_EQ(enteredBeforeField, 0);  // the field had it first
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 1);
    // A key ignored by the field travels to its parents: still one press.
    QWidget parent;
    auto* button = new QWidget(&parent);
    parent.show();
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 2);
}

TEST_F(EnterKeyInterceptorTest, ClosesTheTaggedDialogOnlyWhenAskedAndAllowed) {
    Notifier<bool> canClose(false);
    auto s = settings();
    s.canClose = &canClose;
    EnterKeyInterceptor interceptor(s);
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.closed.isEmpty());
    canClose.setState(true);
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.closed, QStringList{QStringLiteral("addSpace")});
    dialogs.open = false;
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.closed.size(), 1);
}

TEST_F(EnterKeyInterceptorTest, DisabledOrWithoutCallbackNothingHappens) {
    auto s = settings();
    s.enabled = false;
    EnterKeyInterceptor interceptor(s);
    EXPECT_FALSE(interceptor.isListening());
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(fieldEnters, 1);
    interceptor.setEnabled(true);
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 1);

    auto bare = settings();
    bare.onEnter = nullptr;
    EnterKeyInterceptor silent(bare);
    const auto before = dialogs.closed.size();
    QTest::keyClick(&field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.closed.size(), before + 1);  // only the first interceptor's
}

TEST_F(EnterKeyInterceptorTest, DestroyedBeforeTheQueuedHandlingDoesNothing) {
    auto interceptor = std::make_unique<EnterKeyInterceptor>(settings());
    QTest::keyClick(&field, Qt::Key_Return);
    interceptor.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 0);
}

}  // namespace
}  // namespace korvane
