#pragma once

#include <functional>
#include <utility>

namespace korvane {

// Ends a listening relation when it goes out of scope (or on cancel()).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> onCancel) : cancelFn(std::move(onCancel)) {}
    Subscription(Subscription&& other) noexcept : cancelFn(std::exchange(other.cancelFn, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancelFn = std::exchange(other.cancelFn, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    bool isActive() const { return static_cast<bool>(cancelFn); }
    void cancel() {
        if (auto fn = std::exchange(cancelFn, {})) {
            fn();
        }
    }

private:
    std::function<void()> cancelFn;
};

}  // namespace korvane
