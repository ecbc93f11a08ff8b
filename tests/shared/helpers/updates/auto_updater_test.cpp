#include "shared/helpers/updates/auto_updater.h"
#include "shared/helpers/updates/auto_updater_check_helper.h"

#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::waitForResult;

constexpr const char* kCurrentVersion = "2025.3.4";

std::string feedAnnouncing(const std::string& version) {
    return R"(<?xml version="1.0"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">)"
           R"(<channel><item><title>Tessary )" +
           version + "</title><sparkle:version>" + version +
           R"(</sparkle:version><enclosure url="https://example.invalid/setup" sparkle:os="linux"/></item></channel></rss>)";
}

class NoEnvironmentPreferences : public EnvironmentPreferences {
public:
    bool useDev() const override { return false; }
    std::string devTrelvikUrl() const override { return {}; }
};

// Runs the event loop until `done` holds (the fake answers on its own threads).
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class AutoUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutoUpdaterCheckHelper::resetForTesting();
        Configuration::setOverridesForTesting(
            nlohmann::json{{"production", {{"update_feed_base_url", server.baseUrl().toString().toStdString()}}}});
        configuration.emplace(environmentPreferences);
        QObject::connect(&updater, &AppcastUpdater::updaterEvent, [this](const QString& name) {
            events.push_back(name.toStdString());
            // What the main view does with each event.
            if (AutoUpdaterCheckHelper::handleUpdaterEvent(name.toStdString())) {
                messages.emplace_back(AutoUpdaterCheckHelper::kUpToDateMessageKey);
            }
        });
        QObject::connect(&updater, &AppcastUpdater::updateAvailable,
                         [this](const UpdateInfo& update, bool inBackground) {
                             announced.push_back(update);
                             announcedInBackground.push_back(inBackground);
                         });
    }
    void TearDown() override {
        Configuration::setOverridesForTesting(std::nullopt);
        AutoUpdaterCheckHelper::resetForTesting();
    }

    void serveFeed(const std::string& version) {
        server.on("GET", "/download/tessary.xml", FakeReply::text(feedAnnouncing(version)));
    }

    bool waitForTerminalEvent(std::size_t count = 1) {
        return waitUntil([this, count] {
            std::size_t terminal = 0;
            for (const auto& event : events) {
                terminal += AutoUpdaterCheckHelper::isTerminalEvent(event) ? 1 : 0;
            }
            return terminal >= count;
        });
    }

    FakeHttpServer server;
    FakeClock clock;
    NoEnvironmentPreferences environmentPreferences;
    std::optional<Configuration> configuration;
    AppcastUpdater updater{kCurrentVersion, clock};
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<UpdateInfo> announced;
    std::vector<bool> announcedInBackground;
};

TEST_F(AutoUpdaterTest, FeedAddressIsConfigurable) {
    EXPECT_EQ(AutoUpdaterCheckHelper::feedUrl(*configuration), server.url("/download/tessary.xml"));

    Configuration::setOverridesForTesting(
        nlohmann::json{{"production", {{"update_feed_base_url", "https://h:8443/"}}}});
    NoEnvironmentPreferences preferences;
    Configuration configured(preferences);
    EXPECT_EQ(AutoUpdaterCheckHelper::feedUrl(configured).toString(),
              QStringLiteral("https://h:8443/download/tessary.xml"));

    Configuration::setOverridesForTesting(std::nullopt);
    Configuration builtIn(preferences);
    EXPECT_EQ(AutoUpdaterCheckHelper::feedUrl(builtIn).toString(),
              QStringLiteral("https://download.korvane.com/download/tessary.xml"));
}

TEST_F(AutoUpdaterTest, OutcomeFollowsTheAnnouncedVersion) {
    struct Case {
        FakeReply reply;
        UpdateCheckOutcome outcome;
        const char* event;
    };
    const Case cases[] = {
        {FakeReply::text(feedAnnouncing("2025.3.5")), UpdateCheckOutcome::updateAvailable, "update-available"},
        {FakeReply::text(feedAnnouncing("2025.3.4")), UpdateCheckOutcome::upToDate, "update-not-available"},
        {FakeReply::text(feedAnnouncing("2025.3.4.0")), UpdateCheckOutcome::upToDate, "update-not-available"},
        {FakeReply::text(feedAnnouncing("2025.3.3")), UpdateCheckOutcome::upToDate, "update-not-available"},
        {FakeReply::text("<html>maintenance</html>"), UpdateCheckOutcome::failed, "error"},
        {FakeReply::text("", 404), UpdateCheckOutcome::failed, "error"},
        {FakeReply::text(feedAnnouncing("2099.1"), 503), UpdateCheckOutcome::failed, "error"},
    };
    updater.setFeedUrl(AutoUpdaterCheckHelper::feedUrl(*configuration));
    for (const auto& c : cases) {
        events.clear();
        announced.clear();
        server.on("GET", "/download/tessary.xml", c.reply);
        const UpdateCheckResult result = waitForResult(updater.check(true));
        EXPECT_EQ(result.outcome, c.outcome) << c.event;
        EXPECT_EQ(events, (std::vector<std::string>{"checking-for-update", c.event}));
        EXPECT_EQ(result.update.has_value(), c.outcome == UpdateCheckOutcome::updateAvailable);
        EXPECT_EQ(announced.size(), c.outcome == UpdateCheckOutcome::updateAvailable ? 1U : 0U);
    }
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().method, "GET");
}

TEST_F(AutoUpdaterTest, UpdateAvailableCarriesTheNewVersion) {
    serveFeed("2025.4.0");
    updater.setFeedUrl(AutoUpdaterCheckHelper::feedUrl(*configuration));
    const UpdateCheckResult result = waitForResult(updater.check(false));
    ASSERT_EQ(result.outcome, UpdateCheckOutcome::updateAvailable);
    const UpdateInfo expected{"2025.4.0", "2025.4.0", "Tessary 2025.4.0"};
    EXPECT_EQ(result.update, expected);
    ASSERT_EQ(announced.size(), 1U);
    EXPECT_EQ(announced.front(), expected);
    EXPECT_FALSE(announcedInBackground.front());
}

TEST_F(AutoUpdaterTest, AFeedThatIsNotHttpsIsNeverRead) {
    for (const char* address : {"http://192.0.2.1/download/tessary.xml", "ftp://127.0.0.1/download/tessary.xml",
                                "file:///tmp/tessary.xml", ""}) {
        events.clear();
        updater.setFeedUrl(QUrl(QString::fromLatin1(address)));
        const UpdateCheckResult result = waitForResult(updater.check(true));
        EXPECT_EQ(result.outcome, UpdateCheckOutcome::failed) << address;
        EXPECT_EQ(events, (std::vector<std::string>{"checking-for-update", "error"})) << address;
    }
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(AutoUpdaterTest, ScheduledChecksRunDailyOnTheClock) {
    serveFeed("2025.3.4");
    AutoUpdaterCheckHelper::startScheduledChecks(updater, *configuration);
    EXPECT_EQ(updater.feedUrl(), server.url("/download/tessary.xml"));
    EXPECT_EQ(server.requestCount(), 0U);

    clock.advance(std::chrono::seconds(86'399));
    EXPECT_EQ(server.requestCount(), 0U);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitForTerminalEvent(1));
    clock.advance(std::chrono::seconds(86'400));
    ASSERT_TRUE(waitForTerminalEvent(2));

    EXPECT_EQ(server.requestCount(), 2U);
    EXPECT_EQ(server.requests().front().path, "/download/tessary.xml");
    // Background checks that find nothing stay silent.
    EXPECT_TRUE(messages.empty());

    updater.setScheduledCheckInterval(std::chrono::seconds::zero());
    EXPECT_EQ(clock.pendingTimers(), 0U);
}

TEST_F(AutoUpdaterTest, OnlyAManualCheckThatFindsNothingSaysUpToDate) {
    serveFeed("2025.3.4");
    AutoUpdaterCheckHelper::startScheduledChecks(updater, *configuration);

    updater.checkForUpdates(true);  // the start-up's background check
    ASSERT_TRUE(waitForTerminalEvent(1));
    EXPECT_TRUE(messages.empty());

    AutoUpdaterCheckHelper::checkForUpdatesManually(updater);
    EXPECT_TRUE(AutoUpdaterCheckHelper::isManualCheck());
    ASSERT_TRUE(waitForTerminalEvent(2));
    EXPECT_EQ(messages, (std::vector<std::string>{"YourAppIsUpToDate"}));
    EXPECT_FALSE(AutoUpdaterCheckHelper::isManualCheck());

    // A manual check that finds an update shows the update, not the message.
    serveFeed("2025.3.5");
    AutoUpdaterCheckHelper::checkForUpdatesManually(updater);
    ASSERT_TRUE(waitForTerminalEvent(3));
    EXPECT_EQ(messages.size(), 1U);
    ASSERT_EQ(announcedInBackground, (std::vector<bool>{false}));
}

TEST_F(AutoUpdaterTest, AManualCheckDuringABackgroundCheckJoinsIt) {
    server.on("GET", "/download/tessary.xml", [](const test::RecordedRequest&) {
        FakeReply reply = FakeReply::text(feedAnnouncing("2025.3.5"));
        reply.delay = std::chrono::milliseconds(200);
        return reply;
    });
    AutoUpdaterCheckHelper::startScheduledChecks(updater, *configuration);
    updater.checkForUpdates(true);
    EXPECT_TRUE(updater.isChecking());
    AutoUpdaterCheckHelper::checkForUpdatesManually(updater);
    ASSERT_TRUE(waitForTerminalEvent(1));
    EXPECT_EQ(server.requestCount(), 1U);
    // The user asked, so the update is shown to them.
    EXPECT_EQ(announcedInBackground, (std::vector<bool>{false}));
    EXPECT_FALSE(AutoUpdaterCheckHelper::isManualCheck());
}

TEST(AutoUpdaterCheckHelperTest, TerminalEventsAndTheManualFlag) {
    struct Case {
        const char* event;
        bool terminal;
        bool messageAfterManualCheck;
    };
    const Case cases[] = {
        {"update-available", true, false},
        {"update-not-available", true, true},
        {"error", true, false},
        {"didFindUpdate", true, false},
        {"didNotFindUpdate", true, true},
        {"checking-for-update", false, false},
        {"update-downloaded", false, false},
        {"", false, false},
        {"UPDATE-NOT-AVAILABLE", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoUpdaterCheckHelper::isTerminalEvent(c.event), c.terminal) << c.event;

        AutoUpdaterCheckHelper::resetForTesting();
        EXPECT_FALSE(AutoUpdaterCheckHelper::handleUpdaterEvent(c.event)) << c.event;

        // Set the flag the way the menu does, without an updater behind it.
        struct NullUpdater : AutoUpdater {
            void setFeedUrl(const QUrl&) override {}
            void setScheduledCheckInterval(std::chrono::seconds) override {}
            void checkForUpdates(bool) override {}
        } none;
        AutoUpdaterCheckHelper::checkForUpdatesManually(none);
        EXPECT_EQ(AutoUpdaterCheckHelper::handleUpdaterEvent(c.event), c.messageAfterManualCheck) << c.event;
        EXPECT_EQ(AutoUpdaterCheckHelper::isManualCheck(), !c.terminal) << c.event;
        if (c.terminal) {
            // The flag answers once.
            EXPECT_FALSE(AutoUpdaterCheckHelper::handleUpdaterEvent("update-not-available")) << c.event;
        }
    }
    AutoUpdaterCheckHelper::resetForTesting();
}

}  // namespace
}  // namespace korvane
