#include "shared/theme/color_scheme_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace korvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

std::optional<QColor>& capturedWindowColor() {
    static std::optional<QColor> color;
    return color;
}

// The portal wraps the value in one or two variants depending on its version.
std::optional<std::uint32_t> unwrapColorScheme(QVariant value) {
    for (int depth = 0; depth < 3; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
            continue;
        }
        break;
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return scheme;
}

}  // namespace

ColorSchemeSource::~ColorSchemeSource() = default;

Brightness brightnessFrom(std::optional<std::uint32_t> portalColorScheme, const QColor& platformWindow) {
    if (portalColorScheme == 1u) {
        return Brightness::Dark;
    }
    if (portalColorScheme == 2u) {
        return Brightness::Light;
    }
    return platformWindow.isValid() && platformWindow.lightness() < 128 ? Brightness::Dark : Brightness::Light;
}

void capturePlatformPalette() {
    if (!capturedWindowColor()) {
        capturedWindowColor() = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    }
}

QColor platformWindowColor() {
    capturePlatformPalette();
    return *capturedWindowColor();
}

SystemColorScheme::SystemColorScheme(QObject* parent) : ColorSchemeSource(parent), windowColor(platformWindowColor()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // QtDBus only takes a slot with a variant argument once its own types are
    // registered, which nothing else may have done yet in this process;
    // without this the subscription fails without a word.
    (void)QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    // Never block the interface thread on the bus: the palette answers until
    // the portal does.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QVariant> reply = *finished;
        if (!reply.isError()) {
            setPortalValue(unwrapColorScheme(reply.value()));
        }
        finished->deleteLater();
    });
}

SystemColorScheme::~SystemColorScheme() = default;

Brightness SystemColorScheme::platformBrightness() const {
    return brightnessFrom(portalValue, windowColor);
}

void SystemColorScheme::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == appearanceGroup && key == colorSchemeKey) {
        setPortalValue(unwrapColorScheme(value.variant()));
    }
}

void SystemColorScheme::setPortalValue(std::optional<std::uint32_t> value) {
    const Brightness before = platformBrightness();
    portalValue = value;
    if (platformBrightness() != before) {
        Q_EMIT changed();
    }
}

}  // namespace korvane
