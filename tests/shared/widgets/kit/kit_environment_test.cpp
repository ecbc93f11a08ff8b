#include "shared/widgets/kit/kit_environment.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(AnimationsEnabledFrom, UnwrapsThePortalsVariantsAndRefusesOtherTypes) {
    const QVariant plain(false);
    const QVariant once = QVariant::fromValue(QDBusVariant(QVariant(true)));
    const QVariant twice = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(false)))));
    EXPECT_EQ(animationsEnabledFrom(plain), false);
    EXPECT_EQ(animationsEnabledFrom(once), true);
    EXPECT_EQ(animationsEnabledFrom(twice), false);
    EXPECT_EQ(animationsEnabledFrom(QVariant(1u)), std::nullopt);
    EXPECT_EQ(animationsEnabledFrom(QVariant(QStringLiteral("false"))), std::nullopt);
    EXPECT_EQ(animationsEnabledFrom(QVariant()), std::nullopt);
}

TEST(SystemReduceMotion, WithoutABusMotionIsNotReduced) {
    // The tests run without a session bus: the reader stays quiet.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    SystemReduceMotion source;
    EXPECT_FALSE(source.reduceMotion());
}

TEST(ScopedKitEnvironment, ReplacesClockAndMotionAndPutsThemBack) {
    Clock* before = &kitClock();
    {
        FakeClock clock;
        ScopedKitEnvironment environment(clock, true);
        EXPECT_EQ(&kitClock(), &clock);
        EXPECT_TRUE(kitReducesMotion());
        int changes = 0;
        QObject::connect(&environment.motion(), &ReduceMotionSource::changed, [&] { ++changes; });
        environment.motion().set(false);
        environment.motion().set(false);
        EXPECT_FALSE(kitReducesMotion());
        EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(&kitClock(), before);
}

}  // namespace
}  // namespace korvane
