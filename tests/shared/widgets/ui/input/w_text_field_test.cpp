#include "shared/widgets/ui/input/w_text_field.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/ui/input/mfa_code_formatter.h"
#include "shared/widgets/ui/input/mobile_editable_name_field.h"
#include "shared/widgets/ui/input/rename_field.h"

#include <QDialog>
#include <QEnterEvent>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class WTextFieldTest : public testing::Test {
protected:
    void show(QWidget* widget) {
        auto* layout = new QVBoxLayout(&scope);
        layout->addWidget(widget);
        auto* other = new QLineEdit(&scope);
        layout->addWidget(other);
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
        elsewhere = other;
    }

    ThemeScope scope{appThemeFor(Brightness::Light)};
    QLineEdit* elsewhere = nullptr;
};

TEST_F(WTextFieldTest, WithoutActionsItIsThePlainField) {
    auto* field = new WTextField(QList<WTextFieldAction>{});
    show(field);
    EXPECT_FALSE(field->hasActions());
    EXPECT_TRUE(field->field()->hasFrame());
    EXPECT_TRUE(field->field()->hasFocus());  // focused when first shown
    EXPECT_EQ(field->glowColor(), std::nullopt);
}

TEST_F(WTextFieldTest, FocusGlowAndBorderFollowTheField) {
    const WSemanticColors& c = scope.theme().colors;
    auto* field = new WTextField({WTextFieldAction::icon(
        0xE93A, [] {}, QStringLiteral("Save"))});
    show(field);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->glowColor(), withOpacity(c.borderFocus, 0.30));
    EXPECT_EQ(field->borderColor(), c.borderFocus);
    elsewhere->setFocus();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->glowColor(), std::nullopt);
    EXPECT_EQ(field->borderColor(), c.borderDefault);
    field->setEnabled(false);
    EXPECT_EQ(field->borderColor(), c.borderDisabled);
}

TEST_F(WTextFieldTest, OnlyTheLastActionRoundsItsRightCornersAndAllShareTheFieldsHeight) {
    auto* field = new WTextField({WTextFieldAction::icon(
                                      0xE93A, [] {}, QStringLiteral("Save")),
                                  WTextFieldAction::icon(
                                      0xE93E, [] {}, QStringLiteral("Cancel"))});
    show(field);
    ASSERT_EQ(field->actionButtons().size(), 2);
    EXPECT_FALSE(field->actionButtons()[0]->roundsRight());
    EXPECT_TRUE(field->actionButtons()[1]->roundsRight());
    for (auto* button : field->actionButtons()) {
        EXPECT_EQ(button->height(), field->field()->height());
    }
    EXPECT_EQ(field->actionButtons()[1]->toolTip(), QStringLiteral("Cancel"));
}

TEST_F(WTextFieldTest, ADisabledActionShowsNoHoverAndIgnoresTaps) {
    const WSemanticColors& c = scope.theme().colors;
    int runs = 0;
    auto* field = new WTextField({WTextFieldAction::icon(0xE93A, nullptr, QStringLiteral("Save")),
                                  WTextFieldAction::icon(
                                      0xE93E, [&] { ++runs; }, QStringLiteral("Cancel"))});
    show(field);
    auto* disabled = field->actionButtons()[0];
    auto* enabled = field->actionButtons()[1];
    for (auto* button : {disabled, enabled}) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(button, &enter);
    }
    EXPECT_EQ(disabled->background(), c.disabledFill);
    EXPECT_EQ(disabled->border(), c.borderDisabled);
    EXPECT_EQ(disabled->glyphColor(), c.textDisabled);
    EXPECT_EQ(disabled->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(enabled->background(), c.accentBrand200);
    EXPECT_EQ(enabled->border(), c.borderFocus);
    EXPECT_EQ(enabled->glyphColor(), c.textBrand);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    QTest::mouseClick(enabled, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(WTextFieldTest, EnterSubmitsTheTextThroughTheFormatters) {
    MfaCodeFormatter formatter;
    QString submitted;
    auto* field = new WTextField({WTextFieldAction::icon(
        0xE93A, [] {}, QStringLiteral("Save"))});
    field->setValidator(&formatter);
    field->setOnSubmit([&](const QString& text) { submitted = text; });
    show(field);
    QTest::keyClicks(field->field(), QStringLiteral("98765432"));
    QTest::keyClick(field->field(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringLiteral("987 654"));
}

TEST_F(WTextFieldTest, EscapeInARenameFieldCancelsInsteadOfClosingTheDialog) {
    QDialog dialog;
    int cancels = 0;
    QString submitted;
    auto* layout = new QVBoxLayout(&dialog);
    auto* rename = new RenameField(
        QStringLiteral("Servers"), [&] { ++cancels; }, [&](const QString& text) { submitted = text; }, 13, &dialog);
    layout->addWidget(rename);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(rename->hasFocus());
    QTest::keyClick(rename, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(rename, Qt::Key_End);
    QTest::keyClicks(rename, QStringLiteral(" 2"));
    QTest::keyClick(rename, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringLiteral("Servers 2"));
    EXPECT_EQ(rename->font().pixelSize(), 13);
}

TEST_F(WTextFieldTest, MobileNameFieldSavesOnlyAChangedNameAndCancelPutsItBack) {
    QStringList saved;
    auto* name = new MobileEditableNameField(QStringLiteral("Home"), [&](const QString& n) { saved << n; });
    show(name);
    EXPECT_FALSE(name->isEditing());
    QWidget* display = name->childAt(QPoint(40, 20));
    ASSERT_NE(display, nullptr);
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(name->isEditing());
    QCoreApplication::processEvents();
    QLineEdit* editor = name->editor()->field();
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Home"));
    auto* saveAction = name->editor()->actionButtons()[0];
    EXPECT_FALSE(saveAction->isEnabled());
    QTest::keyClicks(editor, QStringLiteral("Work"));
    EXPECT_TRUE(name->isChanged());
    EXPECT_TRUE(saveAction->isEnabled());
    name->editor()->actionButtons()[1]->click();  // cancel
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(name->name(), QStringLiteral("Home"));
    EXPECT_TRUE(saved.isEmpty());

    name->startEditing();
    editor->setText(QString(80, QLatin1Char('x')));
    EXPECT_EQ(editor->text().size(), 64);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Office"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(saved, QStringList{QStringLiteral("Office")});
    EXPECT_EQ(name->name(), QStringLiteral("Office"));
}

}  // namespace
}  // namespace korvane
