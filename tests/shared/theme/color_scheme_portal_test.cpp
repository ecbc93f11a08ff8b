// SystemColorScheme against a desktop portal on a private session bus: this
// program plays the portal itself (run through dbus-run-session by CTest).
#include "shared/theme/color_scheme_source.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvane {

// The part of org.freedesktop.portal.Settings the application reads.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::uint32_t colorScheme = 1;  // prefer dark
    int reads = 0;

    void change(std::uint32_t scheme) {
        colorScheme = scheme;
        Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                              QDBusVariant(QVariant::fromValue(scheme)));
    }

public Q_SLOTS:
    // The portal answers a variant holding the value's variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        ++reads;
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))));
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme))));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

namespace {

bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

TEST(ColorSchemePortal, ThePortalsPreferenceDecidesAndItsChangesArrive) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run through dbus-run-session";
    // The portal has a connection of its own, as a separate process would.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    ASSERT_TRUE(bus.isConnected());
    FakePortalSettings portal;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

    SystemColorScheme scheme;
    QSignalSpy changed(&scheme, &ColorSchemeSource::changed);
    // The answer comes without blocking; until then the palette answers.
    ASSERT_TRUE(waitUntil([&] { return scheme.platformBrightness() == Brightness::Dark; }));
    EXPECT_EQ(portal.reads, 1);
    EXPECT_EQ(changed.count(), 1);

    const auto before = changed.count();
    portal.change(2);  // prefer light
    ASSERT_TRUE(waitUntil([&] { return scheme.platformBrightness() == Brightness::Light; }));
    EXPECT_EQ(changed.count(), before + 1);

    // No preference: the platform's palette decides again (light offscreen).
    ASSERT_GE(platformWindowColor().lightness(), 128);
    portal.change(1);
    ASSERT_TRUE(waitUntil([&] { return scheme.platformBrightness() == Brightness::Dark; }));
    portal.change(0);
    ASSERT_TRUE(waitUntil([&] { return scheme.platformBrightness() == Brightness::Light; }));
    EXPECT_EQ(changed.count(), before + 3);
}

}  // namespace
}  // namespace korvane

#include "color_scheme_portal_test.moc"
