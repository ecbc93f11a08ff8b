#pragma once

#include "runtime/outcome.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane {

// Raised to awaiters when every Completer of a future was destroyed unanswered.
class BrokenPromise : public std::logic_error {
public:
    BrokenPromise() : std::logic_error("the operation ended without a result") {}
};

namespace detail {

// Single-threaded: complete and await on the thread that owns the work.
template <typename T>
struct FutureState {
    Outcome<T> result;
    std::vector<std::coroutine_handle<>> waiters;

    bool ready() const { return result.isSet(); }

    bool settle(Outcome<T> outcome) {
        if (ready() || !outcome.isSet()) {
            return false;
        }
        result = std::move(outcome);
        wake();
        return true;
    }

    bool settleValue(StoredValue<T> value) {
        Outcome<T> outcome;
        outcome.setValue(std::move(value));
        return settle(std::move(outcome));
    }

    bool settleError(std::exception_ptr error) {
        Outcome<T> outcome;
        outcome.setError(std::move(error));
        return settle(std::move(outcome));
    }

    // Awaiters resume in the order they arrived. Each holds its own reference to
    // this state, so one that drops the last outside reference is harmless.
    void wake() {
        auto waiting = std::exchange(waiters, {});
        for (auto handle : waiting) {
            handle.resume();
        }
    }
};

}  // namespace detail

// A result that every awaiter receives (a copy each), unlike QCoro::Task which
// hands its result to the first awaiter only. Awaiting a ready future does not
// suspend.
template <typename T>
class SharedFuture {
public:
    using value_type = T;

    SharedFuture() = default;

    bool isValid() const { return state != nullptr; }
    bool isReady() const { return state && state->ready(); }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<detail::FutureState<T>> state;

            bool await_ready() const noexcept { return state->ready(); }
            void await_suspend(std::coroutine_handle<> awaiting) { state->waiters.push_back(awaiting); }
            T await_resume() const { return state->result.get(); }
        };
        return Awaiter{state};
    }

private:
    template <typename>
    friend class Completer;
    explicit SharedFuture(std::shared_ptr<detail::FutureState<T>> s) : state(std::move(s)) {}

    std::shared_ptr<detail::FutureState<T>> state;
};

// The writing side of a SharedFuture. Copies share one result; the first
// complete() wins and later ones return false. When the last copy goes without
// completing, awaiters receive BrokenPromise instead of waiting forever.
template <typename T>
class Completer {
public:
    Completer() : slot(std::make_shared<Slot>()) {}

    SharedFuture<T> future() const { return SharedFuture<T>(slot->state); }
    bool isCompleted() const { return slot->state->ready(); }

    template <typename U = T>
    requires(!std::is_void_v<U>) bool complete(U value) const { return slot->state->settleValue(std::move(value)); }

    template <typename U = T>
    requires std::is_void_v<U>
    bool complete() const { return slot->state->settleValue(detail::VoidValue{}); }

    bool completeError(std::exception_ptr error) const { return slot->state->settleError(std::move(error)); }

    // Completes with the value or the error of ended work; false (and nothing
    // changes) when the outcome is not set.
    bool settle(Outcome<T> outcome) const { return slot->state->settle(std::move(outcome)); }

    template <typename E>
    bool completeError(E error) const {
        return completeError(std::make_exception_ptr(std::move(error)));
    }

private:
    struct Slot {
        std::shared_ptr<detail::FutureState<T>> state = std::make_shared<detail::FutureState<T>>();
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            if (!state->ready()) {
                state->settleError(std::make_exception_ptr(BrokenPromise{}));
            }
        }
    };
    std::shared_ptr<Slot> slot;
};

}  // namespace korvane
