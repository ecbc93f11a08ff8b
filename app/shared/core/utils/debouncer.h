#pragma once

#include "runtime/clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace korvane {

// Postpones an action until input has been quiet for the delay: each run()
// replaces the pending action and restarts the wait, so only the last action
// of a burst runs, one delay after the last call. Lives with its owner view,
// which disposes of it (or destroys it) when it goes.
class Debouncer {
public:
    explicit Debouncer(std::chrono::milliseconds delay, Clock& clock = Clock::system());
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    void run(std::function<void()> action);
    // Drops the pending action; a later run() works as usual.
    void cancel();
    void dispose();

    bool isPending() const;
    std::chrono::milliseconds delay() const { return wait; }

private:
    std::chrono::milliseconds wait;
    Clock& clock;
    std::unique_ptr<ClockTimer> pending;
};

}  // namespace korvane
