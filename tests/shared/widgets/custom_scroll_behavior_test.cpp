#include "shared/widgets/custom_scroll_behavior.h"

#include <QListWidget>
#include <QScroller>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Device = QInputDevice::DeviceType;

TEST(CustomScrollBehaviorTest, TheRootBehaviourScrollsByTouchStylusAndTouchpadButNotByMouse) {
    const CustomScrollBehavior root;
    EXPECT_FALSE(root.mouseDragScrolls());
    const auto devices = root.dragDevices();
    EXPECT_TRUE(devices.testFlag(Device::TouchScreen));
    EXPECT_TRUE(devices.testFlag(Device::Stylus));
    EXPECT_TRUE(devices.testFlag(Device::TouchPad));
    EXPECT_FALSE(devices.testFlag(Device::Mouse));

    EXPECT_TRUE(CustomScrollBehavior(true).dragDevices().testFlag(Device::Mouse));
}

TEST(CustomScrollBehaviorTest, ApplyingItGrabsTheMatchingDragGestureOnTheViewport) {
    EXPECT_EQ(CustomScrollBehavior().dragGesture(), QScroller::TouchGesture);
    EXPECT_EQ(CustomScrollBehavior(true).dragGesture(), QScroller::LeftMouseButtonGesture);

    QListWidget list;
    const auto before = QScroller::grabbedGesture(list.viewport());
    CustomScrollBehavior().applyTo(&list);
    EXPECT_TRUE(QScroller::hasScroller(list.viewport()));
    const auto touch = QScroller::grabbedGesture(list.viewport());
    EXPECT_NE(touch, before);
    CustomScrollBehavior(true).applyTo(&list);
    EXPECT_NE(QScroller::grabbedGesture(list.viewport()), touch);

    CustomScrollBehavior().applyTo(nullptr);
}

}  // namespace
}  // namespace korvane
