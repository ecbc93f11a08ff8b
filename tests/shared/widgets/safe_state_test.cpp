#include "shared/widgets/safe_state.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

std::vector<QString>* capturedDebugLines = nullptr;

void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg && capturedDebugLines != nullptr) {
        capturedDebugLines->push_back(message);
    }
}

class DebugCapture {
public:
    DebugCapture() {
        capturedDebugLines = &lines;
        previous = qInstallMessageHandler(captureDebug);
    }
    ~DebugCapture() {
        qInstallMessageHandler(previous);
        capturedDebugLines = nullptr;
    }
    std::vector<QString> lines;

private:
    QtMessageHandler previous = nullptr;
};

class VaultListView : public QWidget, public SafeConsumerMixin {
public:
    explicit VaultListView(ProviderContainer* container) : SafeConsumerMixin(container, "VaultListView") {}
    void close() { unmount(); }
    int refreshes = 0;
};

TEST(SafeStateTest, AnUpdateForAViewThatIsGoneIsDropped) {
    auto view = std::make_unique<QWidget>();
    QPointer<QWidget> pointer(view.get());
    int applied = 0;
    EXPECT_TRUE(safeSetState(pointer, [&] { ++applied; }));
    view.reset();
    EXPECT_FALSE(safeSetState(pointer, [&] { ++applied; }));
    EXPECT_EQ(applied, 1);
}

TEST(SafeStateTest, TheMixinAppliesUpdatesAndGivesItsContainerOnlyWhileMounted) {
    ProviderContainer container;
    auto view = std::make_unique<VaultListView>(&container);
    const auto handle = view->safeHandle();

    EXPECT_EQ(view->safeRef(), &container);
    EXPECT_TRUE(view->safeSetState([&] { ++view->refreshes; }));
    EXPECT_TRUE(handle.safeSetState([&] { ++view->refreshes; }));
    EXPECT_EQ(view->refreshes, 2);

    view->close();
    DebugCapture capture;
    EXPECT_FALSE(view->safeSetState([&] { ++view->refreshes; }));
    EXPECT_EQ(view->refreshes, 2);
    EXPECT_EQ(view->safeRef(), nullptr);

    view.reset();
    bool ran = false;
    EXPECT_FALSE(handle.safeSetState([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(handle.safeRef(), nullptr);

    const QString expected =
        QStringLiteral("\u26A0\uFE0F Attempted to call `setState()` after unmounting: VaultListView");
    EXPECT_EQ(capture.lines, (std::vector<QString>{expected, expected}));
}

TEST(SafeStateTest, AHandleOutlivingItsContainerGivesNoContainer) {
    auto container = std::make_unique<ProviderContainer>();
    VaultListView view(container.get());
    const auto handle = view.safeHandle();
    container.reset();
    EXPECT_TRUE(handle.mounted());
    EXPECT_EQ(handle.safeRef(), nullptr);
}

}  // namespace
}  // namespace korvane
