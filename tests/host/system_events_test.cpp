#include "host/system_events.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct Recorded {
    std::vector<std::string> messages;
    ScreenStateFilter filter;
    Recorded() {
        filter.onLockChanged = [this](bool locked) { messages.push_back(locked ? "locked" : "unlocked"); };
        filter.onSleepChanged = [this](bool sleeping) { messages.push_back(sleeping ? "sleeping" : "awake"); };
    }
};

TEST(ScreenStateFilter, TellsEachChangeOnceInOrder) {
    Recorded recorded;
    // Two sources report the same lock, then the machine sleeps and wakes.
    recorded.filter.reportLocked(false);
    recorded.filter.reportLocked(true);
    recorded.filter.reportLocked(true);
    recorded.filter.reportSleeping(true);
    recorded.filter.reportSleeping(true);
    recorded.filter.reportSleeping(false);
    recorded.filter.reportLocked(false);
    recorded.filter.reportLocked(false);
    EXPECT_EQ(recorded.messages, (std::vector<std::string>{"locked", "sleeping", "awake", "unlocked"}));
}

// The screen savers' signal on the session bus, as `gdbus emit` sends it.
TEST(SystemEventWatcher, ForwardsTheScreenSaversActiveChangedOnce) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        // The suite also runs this case on a bus of its own, where it must run.
        ASSERT_FALSE(qEnvironmentVariableIsSet("KORVANE_REQUIRE_SESSION_BUS")) << "no session bus";
        GTEST_SKIP() << "no session bus";
    }
    Recorded recorded;
    SystemEventWatcher watcher(recorded.filter);
    ASSERT_TRUE(watcher.watchesSession());
    for (const char* interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), QString::fromLatin1(interface),
                                       QStringLiteral("ActiveChanged"));
        signal << true;
        ASSERT_TRUE(session.send(signal));
    }
    for (int i = 0; i < 250 && recorded.messages.empty(); ++i) {
        QTest::qWait(20);
    }
    // Time for a second message, if one were coming.
    QTest::qWait(100);
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"locked"});
}

}  // namespace
}  // namespace korvane
