#pragma once

// Helpers for the house coroutine rules: tasks start eagerly and cannot be
// cancelled, a QCoro::Task hands its result to one awaiter only, and no task is
// left unawaited except through detach().

#include "runtime/clock.h"
#include "runtime/error_sink.h"
#include "runtime/errors.h"
#include "runtime/outcome.h"
#include "runtime/shared_future.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace korvane {

namespace detail {

template <typename T, typename Start>
QCoro::Task<Outcome<T>> captureStarted(Start start) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await start();
            outcome.setValue({});
        } else {
            T value = co_await start();
            outcome.setValue(std::move(value));
        }
    } catch (...) {
        outcome.setError(std::current_exception());
    }
    co_return outcome;
}

// What awaiting a QCoro::Task or a SharedFuture gives.
template <typename Awaitable>
using AwaitedValue = typename std::remove_cvref_t<Awaitable>::value_type;

}  // namespace detail

// How the work ended: its value or the exception it threw. The returned task
// never throws. `work` is a QCoro::Task or a SharedFuture.
template <typename Awaitable>
QCoro::Task<Outcome<detail::AwaitedValue<Awaitable>>> capture(Awaitable work) {
    return detail::captureStarted<detail::AwaitedValue<Awaitable>>(
        [held = std::move(work)]() mutable -> Awaitable& { return held; });
}

// The same for work that `start()` begins when called: an exception thrown by
// the call itself is captured too.
template <typename Start>
QCoro::Task<Outcome<detail::AwaitedValue<std::invoke_result_t<Start&>>>> captureCall(Start start) {
    return detail::captureStarted<detail::AwaitedValue<std::invoke_result_t<Start&>>>(std::move(start));
}

namespace detail {

// Awaits a task and passes its outcome on. The returned task is dropped by the
// callers; QCoro frees the frame when the work finishes.
template <typename T>
QCoro::Task<> forwardResult(QCoro::Task<T> task, Completer<T> completer) {
    Outcome<T> outcome = co_await capture(std::move(task));
    completer.settle(std::move(outcome));
}

template <typename T>
QCoro::Task<> awaitAndReport(QCoro::Task<T> task, std::string context) {
    const Outcome<T> outcome = co_await capture(std::move(task));
    if (outcome.hasError()) {
        reportError(context + " - " + describe(outcome.error(), "unknown exception"));
    }
}

}  // namespace detail

// Lets work run on without an awaiter. An exception it ends with is reported as
// "<context> - <what>" instead of vanishing.
template <typename T>
void detach(QCoro::Task<T> task, std::string context) {
    detail::awaitAndReport(std::move(task), std::move(context));
}

// Turns a task into a future whose result every awaiter receives.
template <typename T>
SharedFuture<T> share(QCoro::Task<T> task) {
    Completer<T> completer;
    auto future = completer.future();
    detail::forwardResult(std::move(task), std::move(completer));
    return future;
}

// Raised by withTimeLimit when the limit passes first.
class TimeLimitExceeded : public std::runtime_error {
public:
    TimeLimitExceeded() : std::runtime_error("time limit exceeded") {}
};

// The task's result, or TimeLimitExceeded once `limit` has passed on `clock`.
// The task itself runs on (it cannot be cancelled); its late result is dropped.
template <typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock& clock) {
    Completer<T> completer;
    const auto future = completer.future();
    detail::forwardResult(std::move(task), completer);
    const auto timer = clock.singleShot(limit, [completer] { completer.completeError(TimeLimitExceeded{}); });
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        T value = co_await future;
        co_return value;
    }
}

// One pending operation per key: a caller that arrives while the work for its
// key runs awaits that work instead of starting it again. The key is free again
// as soon as the work ends, whatever its outcome.
template <typename Key, typename T>
class SingleFlight {
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    // `start` is called only when no work for `key` is pending; it returns the
    // QCoro::Task to share.
    template <typename Start>
    SharedFuture<T> run(const Key& key, Start&& start) {
        if (const auto found = flights->find(key); found != flights->end()) {
            return found->second;
        }
        Completer<T> completer;
        auto future = completer.future();
        flights->emplace(key, future);
        std::optional<QCoro::Task<T>> task;
        try {
            task.emplace(std::forward<Start>(start)());
        } catch (...) {
            flights->erase(key);
            completer.completeError(std::current_exception());
            return future;
        }
        finish(std::move(*task), std::move(completer), std::weak_ptr<Flights>(flights), key);
        return future;
    }

    bool isPending(const Key& key) const { return flights->contains(key); }
    std::size_t pendingCount() const { return flights->size(); }

private:
    using Flights = std::map<Key, SharedFuture<T>>;

    static QCoro::Task<> finish(QCoro::Task<T> task, Completer<T> completer, std::weak_ptr<Flights> weakFlights,
                                Key key) {
        Outcome<T> outcome = co_await capture(std::move(task));
        // Free the key before waking awaiters, so one that calls run() again
        // starts fresh work.
        if (const auto live = weakFlights.lock()) {
            live->erase(key);
        }
        completer.settle(std::move(outcome));
    }

    std::shared_ptr<Flights> flights = std::make_shared<Flights>();
};

}  // namespace korvane
