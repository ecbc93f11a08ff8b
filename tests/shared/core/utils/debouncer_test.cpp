#include "shared/core/utils/debouncer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(DebouncerTest, OnlyTheLastActionOfABurstRunsOneDelayAfterTheLastCall) {
    FakeClock clock;
    Debouncer debouncer(500ms, clock);
    std::vector<int> ran;

    debouncer.run([&] { ran.push_back(1); });
    clock.advance(100ms);
    debouncer.run([&] { ran.push_back(2); });
    clock.advance(100ms);
    debouncer.run([&] { ran.push_back(3); });

    clock.advance(499ms);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(debouncer.isPending());
    clock.advance(1ms);
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_FALSE(debouncer.isPending());

    clock.advance(10s);
    EXPECT_EQ(ran, std::vector<int>{3});
}

TEST(DebouncerTest, CancelDropsThePendingActionAndLaterRunsWorkAgain) {
    FakeClock clock;
    Debouncer debouncer(500ms, clock);
    int ran = 0;

    debouncer.run([&] { ++ran; });
    debouncer.cancel();
    clock.advance(1s);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);

    debouncer.run([&] { ++ran; });
    clock.advance(500ms);
    EXPECT_EQ(ran, 1);
}

TEST(DebouncerTest, DisposingOrDestroyingTheDebouncerCancelsThePendingAction) {
    FakeClock clock;
    int ran = 0;
    {
        Debouncer disposed(300ms, clock);
        disposed.run([&] { ++ran; });
        disposed.dispose();
        clock.advance(1s);
        EXPECT_EQ(ran, 0);
    }
    {
        Debouncer destroyed(300ms, clock);
        destroyed.run([&] { ++ran; });
    }
    clock.advance(1s);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(DebouncerTest, AnActionMayRestartOrDestroyItsOwnDebouncer) {
    FakeClock clock;
    auto debouncer = std::make_unique<Debouncer>(100ms, clock);
    int ran = 0;

    debouncer->run([&] {
        ++ran;
        debouncer->run([&] {
            ++ran;
            debouncer.reset();
        });
    });
    clock.advance(100ms);
    EXPECT_EQ(ran, 1);
    clock.advance(100ms);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(debouncer, nullptr);
}

}  // namespace
}  // namespace korvane
