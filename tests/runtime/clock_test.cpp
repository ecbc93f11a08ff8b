#include "runtime/clock.h"

#include "support/async_support.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, FiresASixtySecondTimerWhenAdvancedSixtySeconds) {
    FakeClock clock;
    int fired = 0;
    const auto timer = clock.singleShot(60s, [&] { ++fired; });

    clock.advance(59'999ms);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isActive());

    clock.advance(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isActive());

    clock.advance(10min);
    EXPECT_EQ(fired, 1);
}

TEST(FakeClock, FiresTimersInDueOrderAndShowsEachItsDueTime) {
    FakeClock clock;
    const auto start = clock.now();
    std::vector<std::pair<char, Clock::TimePoint>> fired;
    const auto late = clock.singleShot(3s, [&] { fired.emplace_back('c', clock.now()); });
    const auto early = clock.singleShot(1s, [&] { fired.emplace_back('a', clock.now()); });
    const auto sameAsEarly = clock.singleShot(1s, [&] { fired.emplace_back('b', clock.now()); });

    clock.advance(5s);

    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair('a', start + 1s));
    EXPECT_EQ(fired[1], std::make_pair('b', start + 1s));
    EXPECT_EQ(fired[2], std::make_pair('c', start + 3s));
    EXPECT_EQ(clock.now(), start + 5s);
}

TEST(FakeClock, PeriodicTimerFiresOncePerIntervalUntilCancelled) {
    FakeClock clock;
    int ticks = 0;
    auto timer = clock.periodic(1s, [&] { ++ticks; });
    clock.advance(3500ms);
    EXPECT_EQ(ticks, 3);

    timer->cancel();
    clock.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClock, DestroyingTheHandleCancelsAndTimersStartedByCallbacksFireInTheSameAdvance) {
    FakeClock clock;
    int dropped = 0;
    clock.singleShot(1s, [&] { ++dropped; }).reset();

    std::unique_ptr<ClockTimer> chained;
    int second = 0;
    const auto first = clock.singleShot(1s, [&] { chained = clock.singleShot(1s, [&] { ++second; }); });
    clock.advance(2s);

    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(second, 1);
}

TEST(FakeClock, WallClockCanJumpWithoutMovingTimers) {
    FakeClock clock;
    int fired = 0;
    const auto timer = clock.singleShot(10s, [&] { ++fired; });
    const auto monotonicBefore = clock.monotonicNow();

    clock.setNow(clock.now() + 24h);
    EXPECT_EQ(clock.monotonicNow(), monotonicBefore);
    EXPECT_EQ(fired, 0);
    clock.advance(10s);
    EXPECT_EQ(fired, 1);
}

QCoro::Task<int> sleepThenAnswer(Clock& clock, Clock::Duration delay) {
    co_await clock.sleep(delay);
    co_return 42;
}

TEST(FakeClock, SleepResumesOnlyWhenTimeIsAdvanced) {
    FakeClock clock;
    auto task = sleepThenAnswer(clock, 30s);
    EXPECT_FALSE(task.isReady());
    clock.advance(29s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(test::waitForResult(task), 42);
}

TEST(SystemClock, SleepResumesFromTheEventLoop) {
    auto task = sleepThenAnswer(Clock::system(), 5ms);
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(test::waitForResult(task), 42);
}

}  // namespace
}  // namespace korvane
