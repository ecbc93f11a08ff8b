#pragma once

#include <QCoro/QCoroTask>
#include "runtime/host_api.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QDateTime;

namespace korvane {

// A running timer. Destroying the handle cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual bool isActive() const = 0;
    virtual void cancel() = 0;
};

// Time and timers, injected so that polling, debounces, lock deadlines and OTP
// ticks can be tested without waiting. Timers fire on the owning thread's event
// loop (SystemClock) or inside FakeClock::advance.
class KORVANE_HOST_API Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::system_clock::time_point;
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // Wall-clock time (may jump when the user changes it).
    virtual TimePoint now() const = 0;
    // Monotonic time for measuring elapsed intervals.
    virtual Instant monotonicNow() const = 0;

    [[nodiscard]] virtual std::unique_ptr<ClockTimer> singleShot(Duration delay, std::function<void()> callback) = 0;
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> periodic(Duration interval, std::function<void()> callback) = 0;

    // Resumes after `delay` has passed on this clock.
    QCoro::Task<> sleep(Duration delay);

    QDateTime currentDateTimeUtc() const;

    // The real clock shared by the whole process.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    Instant monotonicNow() const override;
    std::unique_ptr<ClockTimer> singleShot(Duration delay, std::function<void()> callback) override;
    std::unique_ptr<ClockTimer> periodic(Duration interval, std::function<void()> callback) override;
};

// Time stands still until advance() moves it; timers due by then fire in order
// of their due time (then of their start), each seeing now() at its due time.
class KORVANE_HOST_API FakeClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z unless told otherwise.
    explicit FakeClock(TimePoint start = TimePoint(std::chrono::seconds(1767225600)));
    ~FakeClock() override;

    TimePoint now() const override;
    Instant monotonicNow() const override;
    std::unique_ptr<ClockTimer> singleShot(Duration delay, std::function<void()> callback) override;
    std::unique_ptr<ClockTimer> periodic(Duration interval, std::function<void()> callback) override;

    // Moves both clocks forward, firing every timer that falls due on the way,
    // including timers started by those callbacks.
    void advance(Duration by);
    // Sets the wall clock alone, as when the user changes the system time.
    void setNow(TimePoint wall);
    std::size_t pendingTimers() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

}  // namespace korvane
