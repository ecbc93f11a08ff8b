#pragma once

// What every kit control takes its time and motion from: the clock its timers
// and animations run on, and whether the desktop asks to reduce motion. Both
// are application-wide (the desktop setting reaches every window) and can be
// replaced, so tests step the controls on a FakeClock.

#include "runtime/clock.h"

#include <QObject>
#include <QVariant>

class QDBusVariant;

#include <optional>

namespace korvane {

// The clock of the kit's timers and animations: the system clock unless
// replaced.
Clock& kitClock();
// Replaces the kit's clock (null: the system clock again). The clock must
// outlive every control made while it is set.
void setKitClock(Clock* clock);

// Whether the platform asks to reduce motion.
class ReduceMotionSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReduceMotionSource() override;

    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    void changed();
};

// GNOME's "enable-animations" (org.gnome.desktop.interface) as the settings
// portal reports it, unwrapped from its variants; empty when the answer is not
// a boolean.
std::optional<bool> animationsEnabledFrom(QVariant portalValue);

// The desktop's setting, read through the settings portal without blocking
// and followed through SettingChanged. Motion is not reduced until the portal
// answers, and for good when there is no session bus or no portal.
class SystemReduceMotion : public ReduceMotionSource {
    Q_OBJECT
public:
    explicit SystemReduceMotion(QObject* parent = nullptr);
    ~SystemReduceMotion() override;

    bool reduceMotion() const override;

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setAnimationsEnabled(std::optional<bool> enabled);

    std::optional<bool> animationsEnabled;
};

class FixedReduceMotion : public ReduceMotionSource {
    Q_OBJECT
public:
    explicit FixedReduceMotion(bool reduce, QObject* parent = nullptr) : ReduceMotionSource(parent), value(reduce) {}
    bool reduceMotion() const override { return value; }
    void set(bool reduce) {
        if (reduce != value) {
            value = reduce;
            Q_EMIT changed();
        }
    }

private:
    bool value;
};

// The kit's source: the desktop's (made on first use) unless replaced.
ReduceMotionSource& kitMotion();
// Replaces the source (null: the desktop's again). Not owned.
void setKitMotion(ReduceMotionSource* source);
inline bool kitReducesMotion() {
    return kitMotion().reduceMotion();
}

// Sets the kit's clock and motion for a scope and puts the previous ones back.
class ScopedKitEnvironment {
public:
    explicit ScopedKitEnvironment(Clock& clock, bool reduceMotion = false);
    ~ScopedKitEnvironment();
    ScopedKitEnvironment(const ScopedKitEnvironment&) = delete;
    ScopedKitEnvironment& operator=(const ScopedKitEnvironment&) = delete;

    FixedReduceMotion& motion() { return fixed; }

private:
    FixedReduceMotion fixed;
    Clock* previousClock;
    ReduceMotionSource* previousMotion;
};

}  // namespace korvane
