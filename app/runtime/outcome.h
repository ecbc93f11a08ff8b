#pragma once

// How some work ended: with its value or with the exception it threw
// (or not yet). Shared futures keep their result in one, and capture() in
// runtime/async.h turns an awaited task into one.

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

namespace detail {

struct VoidValue {};

template <typename T>
using StoredValue = std::conditional_t<std::is_void_v<T>, VoidValue, T>;

}  // namespace detail

template <typename T>
class Outcome {
public:
    using Value = detail::StoredValue<T>;

    Outcome() = default;

    bool isSet() const { return slot.index() != 0; }
    bool hasValue() const { return slot.index() == 1; }
    bool hasError() const { return slot.index() == 2; }

    // The exception the work ended with; null when it has not failed.
    std::exception_ptr error() const {
        const auto* failure = std::get_if<2>(&slot);
        return failure ? *failure : std::exception_ptr();
    }

    void setValue(Value value) { slot.template emplace<1>(std::move(value)); }
    void setError(std::exception_ptr failure) {
        if (!failure) {
            throw std::invalid_argument("Outcome::setError needs an exception");
        }
        slot.template emplace<2>(std::move(failure));
    }

    // A copy of the value; the exception is thrown again. std::logic_error
    // while no outcome is set.
    T get() const& {
        check();
        if constexpr (!std::is_void_v<T>) {
            return std::get<1>(slot);
        }
    }

    // Moves the value out; the exception is thrown again.
    T take() && {
        check();
        if constexpr (!std::is_void_v<T>) {
            return std::move(std::get<1>(slot));
        }
    }

private:
    void check() const {
        if (const auto* failure = std::get_if<2>(&slot)) {
            std::rethrow_exception(*failure);
        }
        if (slot.index() == 0) {
            throw std::logic_error("the work has not ended yet");
        }
    }

    std::variant<std::monostate, Value, std::exception_ptr> slot;
};

}  // namespace korvane
