#include "shared/helpers/launch/orvx_launch_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/records/connection.h"
#include "support/async_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QUrlQuery>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using test::waitForResult;
using Json = nlohmann::json;

class FakeLauncher final : public UrlLauncher {
public:
    enum class Answer { yes, no, fail, platformFail };
    Answer canLaunchAnswer = Answer::yes;
    Answer launchAnswer = Answer::yes;
    std::vector<QUrl> asked;
    std::vector<QUrl> opened;

    QCoro::Task<bool> canLaunchUrl(QUrl url) override {
        asked.push_back(url);
        co_return answer(canLaunchAnswer);
    }
    QCoro::Task<bool> launchUrl(QUrl url) override {
        opened.push_back(url);
        co_return answer(launchAnswer);
    }

private:
    static bool answer(Answer a) {
        if (a == Answer::fail) {
            throw std::runtime_error("no bus");
        }
        if (a == Answer::platformFail) {
            throw PlatformUrlError("ACTIVITY_NOT_FOUND", "no activity");
        }
        return a == Answer::yes;
    }
};

class FakeDialogs final : public OrvxLaunchDialogs {
public:
    bool cancelCountdown = false;
    int countdowns = 0;
    std::vector<std::string> warnings;

    QCoro::Task<> showWarning(std::string titleKey, std::string messageKey) override {
        warnings.push_back(titleKey + ":" + messageKey);
        co_return;
    }
    QCoro::Task<bool> showLaunchCountdown(LaunchAction launch) override {
        ++countdowns;
        if (cancelCountdown) {
            co_return false;
        }
        const bool launched = co_await launch();
        (void)launched;
        co_return true;
    }
};

class FakeCheckout final : public OrvxCheckout {
public:
    bool offline = false;
    std::vector<std::string> calls;

    bool isOffline() const override { return offline; }
    std::vector<std::string> linkedChainIds(const std::vector<DecryptedEntry>&,
                                            const DecryptedEntry& entry) const override {
        return {entry.id.value_or(""), "linked"};
    }
    QCoro::Task<> doAction(std::vector<std::string> ids, Action action) override {
        calls.push_back("doAction " + std::to_string(ids.size()));
        co_await action();
    }
    QCoro::Task<> doActionDeferredCheckIn(std::vector<std::string> ids, std::string sessionKey,
                                          Action action) override {
        calls.push_back("deferred " + std::to_string(ids.size()) + " " + sessionKey);
        co_await action();
    }
};

DecryptedEntry entry(schema::ConnectionType type, std::optional<std::string> recordId = std::nullopt) {
    Json content = {{"ConnectionType", static_cast<int>(type)}};
    if (recordId) {
        content["ID"] = *recordId;
    }
    DecryptedEntry e;
    e.id = "entry-1";
    e.connection = schema::Connection::fromJson(content);
    return e;
}

struct OrvxLaunchHelperTest : ::testing::Test {
    FakeLauncher launcher;
    FakeDialogs dialogs;
    FakeCheckout checkout;
    OrvxLaunchHelper helper{launcher, dialogs, checkout};

    void run(const DecryptedEntry* e, OrvxLaunchHelper::LaunchOptions options) {
        waitForResult(helper.launchToOrvx("ds-1", e, "vault-1", std::move(options)));
    }
};

TEST(OrvxLaunchUriTest, EveryValueIsEscaped) {
    const std::string hostile = "id\"&x=1#frag ?/";
    const QUrl url = OrvxLaunchHelper::buildUri(OrvxLaunchAction::edit, "ds&DataSource=evil", hostile, "v'1");
    ASSERT_TRUE(url.isValid());
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    // The action is the URL's host, which URLs compare without case.
    EXPECT_EQ(url.scheme(), QStringLiteral("orvx"));
    EXPECT_EQ(url.host(), QStringLiteral("edit"));
    EXPECT_EQ(text.find('"'), std::string::npos) << text;
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    EXPECT_NE(text.find("%22%26x%3D1%23frag%20%3F%2F"), std::string::npos) << text;

    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], qMakePair(QStringLiteral("DataSource"), QStringLiteral("ds&DataSource=evil")));
    EXPECT_EQ(items[1], qMakePair(QStringLiteral("Repository"), QStringLiteral("v'1")));
    EXPECT_EQ(items[2], qMakePair(QStringLiteral("Session"), QString::fromStdString(hostile)));

    EXPECT_EQ(OrvxLaunchHelper::buildUri(OrvxLaunchAction::open, "d", "e", "v").toString().toStdString(),
              "orvx://open?DataSource=d&Repository=v&Session=e");
}

TEST_F(OrvxLaunchHelperTest, DefaultActionFollowsTheEntryKind) {
    const DecryptedEntry session = entry(schema::ConnectionType::RDPConfigured);
    const DecryptedEntry credential = entry(schema::ConnectionType::Credential);
    run(&session, {});
    run(&credential, {});
    ASSERT_EQ(launcher.opened.size(), 2u);
    EXPECT_EQ(launcher.opened[0].host(), QStringLiteral("open"));
    EXPECT_EQ(launcher.opened[1].host(), QStringLiteral("view"));
    EXPECT_EQ(checkout.calls, (std::vector<std::string>{"doAction 2", "doAction 2"}));
    EXPECT_TRUE(dialogs.warnings.empty());

    run(nullptr, {});
    EXPECT_EQ(launcher.asked.size(), 2u);
}

TEST_F(OrvxLaunchHelperTest, CountdownAndFailures) {
    const DecryptedEntry session = entry(schema::ConnectionType::RDPConfigured);

    // A cancelled countdown launches nothing and shows nothing.
    dialogs.cancelCountdown = true;
    run(&session, {.withCountdown = true});
    EXPECT_EQ(dialogs.countdowns, 1);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(dialogs.warnings.empty());

    // No handler: one warning at the preflight, no countdown.
    launcher.canLaunchAnswer = FakeLauncher::Answer::no;
    run(&session, {.withCountdown = true});
    EXPECT_EQ(dialogs.countdowns, 1);
    EXPECT_EQ(dialogs.warnings, (std::vector<std::string>{"lblWarning:OrvxIsNotInstalled"}));

    struct Case {
        FakeLauncher::Answer can;
        FakeLauncher::Answer open;
        const char* warning;
    };
    const Case cases[] = {
        {FakeLauncher::Answer::fail, FakeLauncher::Answer::yes,
         "lblWarning:AnErrorOccuredOpeningTheEntryPleaseCheckTheApplicationLogs"},
        {FakeLauncher::Answer::yes, FakeLauncher::Answer::no, "lblWarning:OrvxIsNotInstalled"},
        {FakeLauncher::Answer::yes, FakeLauncher::Answer::fail,
         "lblWarning:AnErrorOccuredOpeningTheEntryPleaseCheckTheApplicationLogs"},
        {FakeLauncher::Answer::yes, FakeLauncher::Answer::platformFail,
         "lblWarning:AnErrorOccuredOpeningTheEntryPleaseCheckTheApplicationLogs"},
    };
    dialogs.cancelCountdown = false;
    for (const Case& c : cases) {
        dialogs.warnings.clear();
        launcher.canLaunchAnswer = c.can;
        launcher.launchAnswer = c.open;
        run(&session, {.withCheckout = false});
        EXPECT_EQ(dialogs.warnings, (std::vector<std::string>{c.warning}));
    }
}

TEST_F(OrvxLaunchHelperTest, CheckoutIsSkippedOfflineAndInAppSessionsAreHeld) {
    const DecryptedEntry session = entry(schema::ConnectionType::RDPConfigured);
    checkout.offline = true;
    run(&session, {});
    EXPECT_TRUE(checkout.calls.empty());
    EXPECT_EQ(launcher.opened.size(), 1u);

    checkout.offline = false;
    run(&session, {.action = OrvxLaunchAction::edit, .withCheckout = false});
    EXPECT_TRUE(checkout.calls.empty());
    EXPECT_EQ(launcher.opened.back().host(), QStringLiteral("edit"));

    int ran = 0;
    const auto action = [&ran]() -> QCoro::Task<> {
        ++ran;
        return []() -> QCoro::Task<> { co_return; }();
    };
    waitForResult(helper.runInAppSessionWithCheckout(session, action));
    const DecryptedEntry withRecordId = entry(schema::ConnectionType::RDPConfigured, "record-id");
    waitForResult(helper.runInAppSessionWithCheckout(withRecordId, action));
    EXPECT_EQ(checkout.calls, (std::vector<std::string>{"deferred 2 entry-1", "deferred 2 record-id"}));
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace korvane::helpers
