#include "shared/widgets/kit/kit_environment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace korvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

Clock* replacedClock = nullptr;
ReduceMotionSource* replacedMotion = nullptr;

}  // namespace

Clock& kitClock() {
    return replacedClock != nullptr ? *replacedClock : Clock::system();
}

void setKitClock(Clock* clock) {
    replacedClock = clock;
}

ReduceMotionSource::~ReduceMotionSource() = default;

std::optional<bool> animationsEnabledFrom(QVariant value) {
    // The portal wraps the value in one or two variants depending on its version.
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.metaType() != QMetaType::fromType<bool>()) {
        return std::nullopt;
    }
    return value.toBool();
}

SystemReduceMotion::SystemReduceMotion(QObject* parent) : ReduceMotionSource(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    (void)QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << interfaceGroup << animationsKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QVariant> reply = *finished;
        if (!reply.isError()) {
            setAnimationsEnabled(animationsEnabledFrom(reply.value()));
        }
        finished->deleteLater();
    });
}

SystemReduceMotion::~SystemReduceMotion() = default;

bool SystemReduceMotion::reduceMotion() const {
    return animationsEnabled == false;
}

void SystemReduceMotion::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == interfaceGroup && key == animationsKey) {
        setAnimationsEnabled(animationsEnabledFrom(value.variant()));
    }
}

void SystemReduceMotion::setAnimationsEnabled(std::optional<bool> enabled) {
    const bool before = reduceMotion();
    animationsEnabled = enabled;
    if (reduceMotion() != before) {
        Q_EMIT changed();
    }
}

ReduceMotionSource& kitMotion() {
    if (replacedMotion != nullptr) {
        return *replacedMotion;
    }
    // Made on first use and kept for the whole run, like the bus it listens to.
    static SystemReduceMotion* const desktop = new SystemReduceMotion;
    return *desktop;
}

void setKitMotion(ReduceMotionSource* source) {
    replacedMotion = source;
}

ScopedKitEnvironment::ScopedKitEnvironment(Clock& clock, bool reduceMotion)
    : fixed(reduceMotion), previousClock(replacedClock), previousMotion(replacedMotion) {
    setKitClock(&clock);
    setKitMotion(&fixed);
}

ScopedKitEnvironment::~ScopedKitEnvironment() {
    setKitClock(previousClock);
    setKitMotion(previousMotion);
}

}  // namespace korvane
