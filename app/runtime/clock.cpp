#include "runtime/clock.h"

#include "runtime/shared_future.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace korvane {

QCoro::Task<> Clock::sleep(Duration delay) {
    Completer<void> done;
    const auto future = done.future();
    const auto timer = singleShot(delay, [done] { done.complete(); });
    co_await future;
}

QDateTime Clock::currentDateTimeUtc() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

// --- SystemClock -------------------------------------------------------------

namespace {

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer(Clock::Duration delay, std::function<void()> callback, bool repeat) {
        timer.setSingleShot(!repeat);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, std::move(callback));
        timer.start(delay);
    }
    bool isActive() const override { return timer.isActive(); }
    void cancel() override { timer.stop(); }

private:
    QTimer timer;
};

}  // namespace

Clock::TimePoint SystemClock::now() const {
    return std::chrono::system_clock::now();
}

Clock::Instant SystemClock::monotonicNow() const {
    return std::chrono::steady_clock::now();
}

std::unique_ptr<ClockTimer> SystemClock::singleShot(Duration delay, std::function<void()> callback) {
    return std::make_unique<QtClockTimer>(delay, std::move(callback), false);
}

std::unique_ptr<ClockTimer> SystemClock::periodic(Duration interval, std::function<void()> callback) {
    return std::make_unique<QtClockTimer>(interval, std::move(callback), true);
}

// --- FakeClock ---------------------------------------------------------------

struct FakeClock::State {
    struct Entry {
        Instant due;
        Duration interval;  // zero for single-shot timers
        std::function<void()> callback;
    };

    TimePoint wall;
    Instant monotonic{};
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, Entry> timers;  // id order is start order

    std::uint64_t add(Duration delay, Duration interval, std::function<void()> callback) {
        const auto id = nextId++;
        timers.emplace(id, Entry{monotonic + std::max(delay, Duration::zero()), interval, std::move(callback)});
        return id;
    }

    // The earliest timer due by `limit`, ties broken by start order.
    std::map<std::uint64_t, Entry>::iterator nextDue(Instant limit) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.due <= limit && (best == timers.end() || it->second.due < best->second.due)) {
                best = it;
            }
        }
        return best;
    }

    void moveTo(Instant instant) {
        wall += std::chrono::duration_cast<TimePoint::duration>(instant - monotonic);
        monotonic = instant;
    }
};

namespace {

class FakeClockTimer final : public ClockTimer {
public:
    FakeClockTimer(std::weak_ptr<FakeClock::State> s, std::uint64_t timerId) : state(std::move(s)), id(timerId) {}
    ~FakeClockTimer() override { cancel(); }
    bool isActive() const override {
        const auto live = state.lock();
        return live && live->timers.contains(id);
    }
    void cancel() override {
        if (const auto live = state.lock()) {
            live->timers.erase(id);
        }
    }

private:
    std::weak_ptr<FakeClock::State> state;
    std::uint64_t id;
};

}  // namespace

FakeClock::FakeClock(TimePoint start) : state(std::make_shared<State>()) {
    state->wall = start;
}

FakeClock::~FakeClock() = default;

Clock::TimePoint FakeClock::now() const {
    return state->wall;
}

Clock::Instant FakeClock::monotonicNow() const {
    return state->monotonic;
}

std::unique_ptr<ClockTimer> FakeClock::singleShot(Duration delay, std::function<void()> callback) {
    return std::make_unique<FakeClockTimer>(state, state->add(delay, Duration::zero(), std::move(callback)));
}

std::unique_ptr<ClockTimer> FakeClock::periodic(Duration interval, std::function<void()> callback) {
    // A zero interval would fire forever within one advance().
    const auto step = std::max(interval, Duration(1));
    return std::make_unique<FakeClockTimer>(state, state->add(step, step, std::move(callback)));
}

void FakeClock::advance(Duration by) {
    const auto keep = state;  // a callback may destroy this clock's owner
    const Instant target = keep->monotonic + std::max(by, Duration::zero());
    for (auto it = keep->nextDue(target); it != keep->timers.end(); it = keep->nextDue(target)) {
        keep->moveTo(it->second.due);
        auto callback = it->second.callback;
        if (it->second.interval > Duration::zero()) {
            it->second.due += it->second.interval;
        } else {
            keep->timers.erase(it);
        }
        callback();
    }
    keep->moveTo(target);
}

void FakeClock::setNow(TimePoint wall) {
    state->wall = wall;
}

std::size_t FakeClock::pendingTimers() const {
    return state->timers.size();
}

}  // namespace korvane
