#pragma once

// Where "follow the system" takes the platform's brightness from: the desktop
// portal's appearance setting (org.freedesktop.appearance color-scheme), else
// the lightness of the platform palette the application started with. The
// host's appearance answer reads the same source.

#include "runtime/host_api.h"
#include "runtime/provider_container.h"
#include "shared/theme/extensions/app_theme.h"

#include <QColor>
#include <QDBusVariant>
#include <QObject>

#include <cstdint>
#include <optional>

namespace korvane {

class KORVANE_HOST_API ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ColorSchemeSource() override;

    virtual Brightness platformBrightness() const = 0;

Q_SIGNALS:
    // The platform's brightness changed.
    void changed();
};

// The portal's color-scheme value (0 no preference, 1 prefer dark, 2 prefer
// light) decides when it states a preference; otherwise a window colour darker
// than mid-grey means dark.
Brightness brightnessFrom(std::optional<std::uint32_t> portalColorScheme, const QColor& platformWindowColor);

// The session's portal, read without blocking and followed through its
// SettingChanged signal; the palette of the platform theme until it answers,
// and for good when there is no portal.
class KORVANE_HOST_API SystemColorScheme : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit SystemColorScheme(QObject* parent = nullptr);
    ~SystemColorScheme() override;

    Brightness platformBrightness() const override;

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setPortalValue(std::optional<std::uint32_t> value);

    std::optional<std::uint32_t> portalValue;
    QColor windowColor;
};

// A fixed answer, for tests and for the gallery.
class FixedColorScheme : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit FixedColorScheme(Brightness brightness, QObject* parent = nullptr)
        : ColorSchemeSource(parent), current(brightness) {}
    Brightness platformBrightness() const override { return current; }
    void set(Brightness brightness) {
        if (brightness != current) {
            current = brightness;
            Q_EMIT changed();
        }
    }

private:
    Brightness current;
};

// The window colour of the platform's own palette, as it was before the kit
// installed its palette (captured by installApplicationTheme).
QColor platformWindowColor();
void capturePlatformPalette();

// One source per instance.
inline const Provider<ColorSchemeSource> colorSchemeSourceProvider("colorSchemeSourceProvider", [](ProviderRef&) {
    return std::make_unique<SystemColorScheme>();
});

}  // namespace korvane
