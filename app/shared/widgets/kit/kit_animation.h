#pragma once

// The kit's animation controller: a value that runs between 0 and 1 over a
// duration on the kit's clock, so tests step it with a FakeClock. Curves map
// the linear value to the eased one a control paints with.

#include "runtime/clock.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace korvane {

namespace curves {
double linear(double t);
double easeOut(double t);  // decelerate: cubic (0.0, 0.0, 0.58, 1.0)
double easeInOut(double t);
double easeOutBack(double t);
double easeInExpo(double t);
// A cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2).
double cubic(double x1, double y1, double x2, double y2, double t);
}  // namespace curves

class KitAnimation : public QObject {
    Q_OBJECT
public:
    // Frames come every 16 ms of the clock.
    static constexpr std::chrono::milliseconds frameInterval{16};

    explicit KitAnimation(std::chrono::milliseconds duration, QObject* parent = nullptr);
    KitAnimation(std::chrono::milliseconds duration, Clock& clock, QObject* parent = nullptr);
    ~KitAnimation() override;

    double value() const { return current; }
    bool isRunning() const { return frames != nullptr; }
    std::chrono::milliseconds duration() const { return length; }

    // Runs towards 1 from `from` (the current value when negative). While
    // the platform asks to reduce motion, forward and reverse jump to their
    // end at once (and still report finished).
    void forward(double from = -1);
    // Runs towards 0 from the current value.
    void reverse();
    // Runs from 0 to 1 again and again until stopped.
    void repeat();
    bool isRepeating() const { return repeating; }
    // Jumps to `value` and stops.
    void setValue(double value);
    void stop();

Q_SIGNALS:
    void valueChanged(double value);
    // The run reached its end (1 going forward, 0 going back).
    void finished();

private:
    void run(double from, double to, bool honourReducedMotion = true);
    void tick();
    void halt();

    Clock& clock;
    std::chrono::milliseconds length;
    double current = 0;
    bool repeating = false;
    double start = 0;
    double target = 0;
    Clock::Instant startedAt;
    std::unique_ptr<ClockTimer> frames;
    std::unique_ptr<ClockTimer> end;  // the last frame, on time
};

}  // namespace korvane
