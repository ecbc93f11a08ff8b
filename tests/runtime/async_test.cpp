#include "runtime/async.h"
#include "runtime/lifetime.h"

#include "support/async_support.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

QCoro::Task<int> answerNow(int value) {
    co_return value;
}

QCoro::Task<> pauseThenMaybeFail(Clock& clock, bool fail) {
    co_await clock.sleep(1s);
    if (fail) {
        throw std::runtime_error("write refused");
    }
}

QCoro::Task<std::unique_ptr<std::string>> ownedText(std::string text) {
    co_return std::make_unique<std::string>(std::move(text));
}

QCoro::Task<int> startThatThrows() {
    throw std::logic_error("no client");  // before the task exists
}

// What a captured int task ended with: its value, or the what() of its error.
struct Ended {
    std::optional<int> value;
    std::string error;
};

Ended endedWith(const Outcome<int>& outcome) {
    Ended ended;
    try {
        ended.value = outcome.get();
    } catch (const std::exception& error) {
        ended.error = error.what();
    }
    return ended;
}

TEST(Capture, TurnsHowATaskEndedIntoAValue) {
    enum class Source { ReadyValue, LaterValue, LaterFailure, FutureValue, FutureError, AbandonedFuture };
    struct Case {
        const char* name;
        Source source;
        std::optional<int> value;
        std::string error;
    };
    const Case cases[] = {
        {"value at once", Source::ReadyValue, 5, ""},
        {"value after a pause", Source::LaterValue, 7, ""},
        {"failure after a pause", Source::LaterFailure, std::nullopt, "server gone"},
        {"shared future answered", Source::FutureValue, 9, ""},
        {"shared future failed", Source::FutureError, std::nullopt, "denied"},
        {"shared future abandoned", Source::AbandonedFuture, std::nullopt, BrokenPromise().what()},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        std::optional<QCoro::Task<Outcome<int>>> captured;
        {
            Completer<int> completer;
            switch (c.source) {
                case Source::ReadyValue:
                    captured.emplace(capture(answerNow(5)));
                    break;
                case Source::LaterValue:
                    captured.emplace(capture(answerAfter(clock, 1s, 7)));
                    break;
                case Source::LaterFailure:
                    captured.emplace(capture(failAfter(clock, 1s)));
                    break;
                case Source::FutureValue:
                    captured.emplace(capture(completer.future()));
                    completer.complete(9);
                    break;
                case Source::FutureError:
                    captured.emplace(capture(completer.future()));
                    completer.completeError(std::runtime_error("denied"));
                    break;
                case Source::AbandonedFuture:
                    captured.emplace(capture(completer.future()));
                    break;
            }
        }
        clock.advance(1s);
        ASSERT_TRUE(captured->isReady()) << c.name;
        const Outcome<int> outcome = test::waitForResult(*captured);
        EXPECT_TRUE(outcome.isSet()) << c.name;
        EXPECT_EQ(outcome.hasValue(), c.value.has_value()) << c.name;
        EXPECT_EQ(outcome.hasError(), !c.value.has_value()) << c.name;
        EXPECT_EQ(static_cast<bool>(outcome.error()), !c.value.has_value()) << c.name;
        const Ended ended = endedWith(outcome);
        EXPECT_EQ(ended.value, c.value) << c.name;
        EXPECT_EQ(ended.error, c.error) << c.name;
    }
}

TEST(Capture, VoidWorkEndsWithAValueOrItsError) {
    FakeClock clock;
    auto done = capture(pauseThenMaybeFail(clock, false));
    auto failed = capture(pauseThenMaybeFail(clock, true));
    EXPECT_FALSE(done.isReady());
    clock.advance(1s);
    const Outcome<void> ok = test::waitForResult(done);
    const Outcome<void> refused = test::waitForResult(failed);
    EXPECT_TRUE(ok.hasValue());
    EXPECT_NO_THROW(ok.get());
    EXPECT_TRUE(refused.hasError());
    EXPECT_THROW(refused.get(), std::runtime_error);
}

TEST(Capture, CaptureCallAlsoKeepsAnErrorThrownByTheCallThatStartsTheWork) {
    const Outcome<int> outcome = test::waitForResult(captureCall([] { return startThatThrows(); }));
    ASSERT_TRUE(outcome.hasError());
    EXPECT_THROW(outcome.get(), std::logic_error);
}

TEST(Capture, TakeMovesAValueThatCannotBeCopied) {
    Outcome<std::unique_ptr<std::string>> outcome = test::waitForResult(capture(ownedText("vault-key")));
    const std::unique_ptr<std::string> text = std::move(outcome).take();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "vault-key");
}

TEST(Outcome, AnOutcomeNotSetYetGivesNothingAndSettlesNothing) {
    const Outcome<int> pending;
    EXPECT_FALSE(pending.isSet());
    EXPECT_FALSE(pending.error());
    EXPECT_THROW(pending.get(), std::logic_error);

    Completer<int> completer;
    EXPECT_FALSE(completer.settle(pending));
    EXPECT_FALSE(completer.isCompleted());

    Outcome<int> failing;
    EXPECT_THROW(failing.setError(nullptr), std::invalid_argument);
    EXPECT_FALSE(failing.isSet());
}

TEST(Outcome, SettlingACompleterHandsEveryAwaiterTheOutcome) {
    Completer<int> completer;
    auto first = awaitFuture(completer.future());
    auto second = awaitFuture(completer.future());
    Outcome<int> failed;
    failed.setError(std::make_exception_ptr(std::runtime_error("denied")));
    EXPECT_TRUE(completer.settle(failed));
    Outcome<int> late;
    late.setValue(1);
    EXPECT_FALSE(completer.settle(late));  // the first outcome stays
    EXPECT_THROW(test::waitForResult(first), std::runtime_error);
    EXPECT_THROW(test::waitForResult(second), std::runtime_error);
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
