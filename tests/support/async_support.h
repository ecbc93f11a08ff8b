#pragma once

// Runs a task to its end from a test, rethrowing its exception. QCoro's own
// waitFor never returns when the awaited task throws, so tests use this.

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvane::test {
namespace detail {

struct Done {};

template <typename T>
using Outcome = std::optional<std::conditional_t<std::is_void_v<T>, Done, T>>;

// QCoro 0.8 cannot return an exception_ptr from a task directly.
struct Captured {
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Captured> capture(QCoro::Task<T>& task, Outcome<T>& out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out.emplace();
        } else {
            T value = co_await task;
            out.emplace(std::move(value));
        }
    } catch (...) {
        co_return Captured{std::current_exception()};
    }
    co_return Captured{};
}

}  // namespace detail

template <typename T>
T waitForResult(QCoro::Task<T>& task) {
    detail::Outcome<T> out;
    if (const auto captured = QCoro::waitFor(detail::capture(task, out)); captured.error) {
        std::rethrow_exception(captured.error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*out);
    }
}

template <typename T>
T waitForResult(QCoro::Task<T>&& task) {
    return waitForResult(task);
}

}  // namespace korvane::test
