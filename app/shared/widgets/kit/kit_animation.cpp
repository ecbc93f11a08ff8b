#include "shared/widgets/kit/kit_animation.h"

#include "shared/widgets/kit/kit_environment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvane {

namespace curves {

double linear(double t) {
    return std::clamp(t, 0.0, 1.0);
}

double cubic(double x1, double y1, double x2, double y2, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) {
        return t;
    }
    const auto at = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // Find s with x(s) = t by bisection; x is monotonic for 0 <= x1, x2 <= 1.
    double low = 0;
    double high = 1;
    double s = t;
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2;
        if (at(x1, x2, s) < t) {
            low = s;
        } else {
            high = s;
        }
    }
    return at(y1, y2, s);
}

double easeOut(double t) {
    return cubic(0.0, 0.0, 0.58, 1.0, t);
}

double easeInOut(double t) {
    return cubic(0.42, 0.0, 0.58, 1.0, t);
}

double easeOutBack(double t) {
    // Overshoots a little past 1 before settling (cubic 0.175, 0.885, 0.32, 1.275).
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) {
        return t;
    }
    const auto at = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double low = 0;
    double high = 1;
    double s = t;
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2;
        if (at(0.175, 0.32, s) < t) {
            low = s;
        } else {
            high = s;
        }
    }
    return at(0.885, 1.275, s);
}

double easeInExpo(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
}

}  // namespace curves

KitAnimation::KitAnimation(std::chrono::milliseconds duration, QObject* parent)
    : KitAnimation(duration, kitClock(), parent) {}

KitAnimation::KitAnimation(std::chrono::milliseconds duration, Clock& c, QObject* parent)
    : QObject(parent), clock(c), length(duration) {}

KitAnimation::~KitAnimation() = default;

void KitAnimation::forward(double from) {
    run(from < 0 ? current : from, 1.0);
}

void KitAnimation::repeat() {
    run(0.0, 1.0, false);
    repeating = true;
}

void KitAnimation::reverse() {
    run(current, 0.0);
}

void KitAnimation::setValue(double value) {
    halt();
    value = std::clamp(value, 0.0, 1.0);
    if (value != current) {
        current = value;
        Q_EMIT valueChanged(current);
    }
}

void KitAnimation::stop() {
    halt();
}

void KitAnimation::halt() {
    repeating = false;
    frames.reset();
    end.reset();
}

void KitAnimation::run(double from, double to, bool honourReducedMotion) {
    halt();
    from = std::clamp(from, 0.0, 1.0);
    if (from != current) {
        current = from;
        Q_EMIT valueChanged(current);
    }
    if (current == to || length.count() <= 0 || (honourReducedMotion && kitReducesMotion())) {
        setValue(to);
        Q_EMIT finished();
        return;
    }
    start = current;
    target = to;
    startedAt = clock.monotonicNow();
    frames = clock.periodic(frameInterval, [this] { tick(); });
    const auto total = std::chrono::milliseconds(
        static_cast<std::int64_t>(std::ceil(static_cast<double>(length.count()) * std::abs(to - start))));
    end = clock.singleShot(total, [this] { tick(); });
}

void KitAnimation::tick() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - startedAt);
    // A whole run covers 0..1 in `length`; a run from the middle takes its share.
    const double span = std::abs(target - start);
    const double progress = span <= 0 ? 1.0 : static_cast<double>(elapsed.count()) / (length.count() * span);
    if (progress >= 1.0 && repeating) {
        // Straight back to 0, keeping the rhythm of the clock.
        startedAt += std::chrono::milliseconds(
            static_cast<std::int64_t>(std::ceil(static_cast<double>(length.count()) * std::abs(target - start))));
        current = 0;
        start = 0;
        Q_EMIT valueChanged(current);
        return;
    }
    if (progress >= 1.0) {
        halt();
        current = target;
        Q_EMIT valueChanged(current);
        Q_EMIT finished();
        return;
    }
    current = start + (target - start) * progress;
    Q_EMIT valueChanged(current);
}

}  // namespace korvane
