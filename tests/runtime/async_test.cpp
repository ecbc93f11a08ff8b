#include "runtime/async.h"
#include "runtime/lifetime.h"

#include "support/async_support.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> answerAfter(Clock& clock, Clock::Duration delay, int value) {
    co_await clock.sleep(delay);
    co_return value;
}

QCoro::Task<int> failAfter(Clock& clock, Clock::Duration delay) {
    co_await clock.sleep(delay);
    throw std::runtime_error("server gone");
}

template <typename T>
QCoro::Task<T> awaitFuture(SharedFuture<T> future) {
    T value = co_await future;
    co_return value;
}

TEST(SharedFuture, HandsTheSameValueToThreeAwaiters) {
    Completer<std::string> completer;
    std::vector<QCoro::Task<std::string>> awaiters;
    for (int i = 0; i < 3; ++i) {
        awaiters.push_back(awaitFuture(completer.future()));
    }
    for (auto& task : awaiters) {
        EXPECT_FALSE(task.isReady());
    }

    EXPECT_TRUE(completer.complete("vault-key"));
    EXPECT_FALSE(completer.complete("second answer is ignored"));

    for (auto& task : awaiters) {
        ASSERT_TRUE(task.isReady());
        EXPECT_EQ(test::waitForResult(task), "vault-key");
    }
    // Awaiting a ready future does not suspend.
    auto late = awaitFuture(completer.future());
    EXPECT_TRUE(late.isReady());
}

TEST(SharedFuture, PassesTheErrorToEveryAwaiterAndBreaksWhenAbandoned) {
    std::vector<QCoro::Task<int>> awaiters;
    {
        Completer<int> failing;
        awaiters.push_back(awaitFuture(failing.future()));
        awaiters.push_back(awaitFuture(failing.future()));
        failing.completeError(std::runtime_error("denied"));
    }
    for (auto& task : awaiters) {
        EXPECT_THROW(test::waitForResult(task), std::runtime_error);
    }

    QCoro::Task<int> orphan = [] {
        Completer<int> abandoned;
        return awaitFuture(abandoned.future());
    }();
    ASSERT_TRUE(orphan.isReady());
    EXPECT_THROW(test::waitForResult(orphan), BrokenPromise);
}

TEST(Share, TurnsATaskIntoAFutureForMany) {
    FakeClock clock;
    auto future = share(answerAfter(clock, 1s, 7));
    auto first = awaitFuture(future);
    auto second = awaitFuture(future);
    clock.advance(1s);
    EXPECT_EQ(test::waitForResult(first), 7);
    EXPECT_EQ(test::waitForResult(second), 7);
}

class SingleFlightTest : public testing::Test {
protected:
    QCoro::Task<int> fetch(int value) {
        ++started;
        return answerAfter(clock, 1s, value);
    }

    FakeClock clock;
    SingleFlight<std::string, int> flights;
    int started = 0;
};

TEST_F(SingleFlightTest, RunsOneOperationForThreeConcurrentCallers) {
    std::vector<QCoro::Task<int>> callers;
    for (int i = 0; i < 3; ++i) {
        callers.push_back(awaitFuture(flights.run("space-1", [&] { return fetch(100 + i); })));
    }
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(flights.isPending("space-1"));

    clock.advance(1s);
    for (auto& caller : callers) {
        EXPECT_EQ(test::waitForResult(caller), 100);
    }
    EXPECT_FALSE(flights.isPending("space-1"));
}

TEST_F(SingleFlightTest, KeysAreIndependentAndFreedAfterFailure) {
    auto a = awaitFuture(flights.run("a", [&] { return fetch(1); }));
    auto b = awaitFuture(flights.run("b", [&] { return fetch(2); }));
    EXPECT_EQ(started, 2);
    EXPECT_EQ(flights.pendingCount(), 2u);
    clock.advance(1s);
    EXPECT_EQ(test::waitForResult(a), 1);
    EXPECT_EQ(test::waitForResult(b), 2);

    auto failed = awaitFuture(flights.run("a", [&] { return failAfter(clock, 1s); }));
    clock.advance(1s);
    EXPECT_THROW(test::waitForResult(failed), std::runtime_error);
    EXPECT_FALSE(flights.isPending("a"));

    auto again = awaitFuture(flights.run("a", [&] { return fetch(3); }));
    clock.advance(1s);
    EXPECT_EQ(test::waitForResult(again), 3);
}

TEST_F(SingleFlightTest, AStartThatThrowsFreesTheKey) {
    auto failed = awaitFuture(flights.run("k", []() -> QCoro::Task<int> { throw std::logic_error("no client"); }));
    EXPECT_THROW(test::waitForResult(failed), std::logic_error);
    EXPECT_FALSE(flights.isPending("k"));
}

TEST(WithTimeLimit, AnswersWithTheResultWhenInTime) {
    FakeClock clock;
    auto task = withTimeLimit(answerAfter(clock, 2s, 5), 3s, clock);
    clock.advance(2s);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(test::waitForResult(task), 5);
    EXPECT_EQ(clock.pendingTimers(), 0u);  // the limit timer went with the task
}

TEST(WithTimeLimit, RaisesWhenTheLimitPassesFirstAndDropsTheLateResult) {
    FakeClock clock;
    auto task = withTimeLimit(answerAfter(clock, 10s, 5), 3s, clock);
    clock.advance(3s);
    ASSERT_TRUE(task.isReady());
    EXPECT_THROW(test::waitForResult(task), TimeLimitExceeded);
    clock.advance(10s);  // the late answer finds nobody and changes nothing
}

TEST(Detach, ReportsTheExceptionOfWorkNobodyAwaits) {
    FakeClock clock;
    std::vector<std::string> reported;
    setErrorSink([&](std::string_view message) { reported.emplace_back(message); });

    detach(failAfter(clock, 1s), "VaultService.refresh");
    detach(answerAfter(clock, 1s, 1), "VaultService.poll");
    clock.advance(1s);
    setErrorSink({});

    EXPECT_EQ(reported, std::vector<std::string>{"VaultService.refresh - server gone"});
}

struct Owner {
    Lifetime lifetime;
    int updates = 0;
};

QCoro::Task<> updateLater(Owner* owner, Clock& clock) {
    const auto alive = owner->lifetime.guard();
    co_await clock.sleep(1s);
    if (!alive) {
        co_return;
    }
    ++owner->updates;
}

TEST(Lifetime, GuardTellsWhetherTheOwnerSurvivedTheSuspension) {
    FakeClock clock;
    auto kept = std::make_unique<Owner>();
    auto gone = std::make_unique<Owner>();
    auto a = updateLater(kept.get(), clock);
    auto b = updateLater(gone.get(), clock);
    gone.reset();
    clock.advance(1s);
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
    EXPECT_EQ(kept->updates, 1);

    Owner copy = *kept;  // a copy has its own lifetime
    EXPECT_TRUE(copy.lifetime.guard().alive());
}

}  // namespace
}  // namespace korvane
