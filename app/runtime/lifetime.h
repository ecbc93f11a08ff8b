#pragma once

#include <memory>

namespace korvane {

class LifetimeGuard;

// Marks how long its owner lives. A coroutine that touches its owner after a
// co_await takes a guard first and checks it after every suspension:
//
//     const auto alive = lifetime.guard();
//     auto data = co_await service.fetch();
//     if (!alive) co_return;
//
// For QObjects a QPointer does the same job.
class Lifetime {
public:
    Lifetime() : token(std::make_shared<char>()) {}
    // A copied owner is a different object with its own lifetime.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    [[nodiscard]] LifetimeGuard guard() const;

private:
    std::shared_ptr<char> token;
};

class LifetimeGuard {
public:
    bool alive() const { return !token.expired(); }
    explicit operator bool() const { return alive(); }

private:
    friend class Lifetime;
    explicit LifetimeGuard(std::weak_ptr<char> t) : token(std::move(t)) {}
    std::weak_ptr<char> token;
};

inline LifetimeGuard Lifetime::guard() const {
    return LifetimeGuard(token);
}

}  // namespace korvane
