#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvane {
namespace {

using namespace std::chrono_literals;

class KitAnimationTest : public testing::Test {
protected:
    FakeClock clock;
    ScopedKitEnvironment environment{clock};
};

TEST_F(KitAnimationTest, RunsOnTheKitClockAndEndsOnTime) {
    KitAnimation animation(200ms);
    int finished = 0;
    QObject::connect(&animation, &KitAnimation::finished, [&] { ++finished; });
    animation.forward();
    EXPECT_TRUE(animation.isRunning());
    clock.advance(100ms);
    EXPECT_NEAR(animation.value(), 0.5, 0.1);
    clock.advance(99ms);
    EXPECT_LT(animation.value(), 1.0);
    EXPECT_EQ(finished, 0);
    clock.advance(1ms);
    EXPECT_EQ(animation.value(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(KitAnimationTest, ReverseFromTheMiddleTakesItsShareOfTheDuration) {
    KitAnimation animation(200ms);
    animation.forward();
    clock.advance(100ms);
    const double from = animation.value();
    ASSERT_GT(from, 0.4);
    animation.reverse();
    clock.advance(std::chrono::milliseconds(static_cast<int>(from * 200) - 10));
    EXPECT_GT(animation.value(), 0.0);
    clock.advance(10ms);
    EXPECT_EQ(animation.value(), 0.0);
}

TEST_F(KitAnimationTest, ForwardFromZeroRestartsAndSetValueStops) {
    KitAnimation animation(200ms);
    animation.setValue(0.7);
    animation.forward(0);
    EXPECT_EQ(animation.value(), 0.0);
    clock.advance(50ms);
    animation.setValue(0.3);
    EXPECT_FALSE(animation.isRunning());
    clock.advance(500ms);
    EXPECT_EQ(animation.value(), 0.3);
}

TEST_F(KitAnimationTest, ReducedMotionJumpsToTheEndButALoopKeepsRunning) {
    environment.motion().set(true);
    KitAnimation animation(200ms);
    int finished = 0;
    QObject::connect(&animation, &KitAnimation::finished, [&] { ++finished; });
    animation.forward(0);
    EXPECT_EQ(animation.value(), 1.0);
    EXPECT_EQ(finished, 1);
    animation.reverse();
    EXPECT_EQ(animation.value(), 0.0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    animation.repeat();
    clock.advance(100ms);
    EXPECT_NEAR(animation.value(), 0.5, 0.1);
}

TEST_F(KitAnimationTest, DestroyedWhileRunningLeavesNoTimer) {
    auto animation = std::make_unique<KitAnimation>(200ms);
    animation->forward();
    animation.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(300ms);
}

TEST(Curves, StartAtZeroEndAtOneAndKeepTheirShape) {
    for (const auto curve :
         {&curves::linear, &curves::easeOut, &curves::easeInOut, &curves::easeOutBack, &curves::easeInExpo}) {
        EXPECT_NEAR(curve(0.0), 0.0, 1e-6);
        EXPECT_NEAR(curve(1.0), 1.0, 1e-6);
    }
    EXPECT_GT(curves::easeOut(0.5), 0.5);      // decelerates
    EXPECT_LT(curves::easeInExpo(0.5), 0.05);  // starts late
    bool overshoots = false;
    for (double t = 0; t <= 1.0; t += 0.01) {
        overshoots = overshoots || curves::easeOutBack(t) > 1.0;
    }
    EXPECT_TRUE(overshoots);
    // The glow pulse's curve (0.2, 0.0, 0.2, 1.0) is steep early on.
    EXPECT_GT(curves::cubic(0.2, 0.0, 0.2, 1.0, 0.32), 0.5);
}

}  // namespace
}  // namespace korvane
