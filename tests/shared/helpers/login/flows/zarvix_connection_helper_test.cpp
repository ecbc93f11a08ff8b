#include "shared/helpers/login/flows/zarvix_connection_helper.h"

#include "fixtures/fakes/fake_zarvix.h"
#include "shared/core/database/app_database.h"
#include "shared/core/http/http_client.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"

#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

class TestZarvixEnvironment final : public ZarvixConnectionEnvironment {
public:
    QCoro::Task<bool> confirmInsecureAddress(std::string serverUrl) override {
        warnedAbout.push_back(serverUrl);
        co_return confirm;
    }
    bool isVersionSupported(const std::string& version) override { return version != "1.0"; }
    QCoro::Task<bool> enforcementRequired(std::optional<nlohmann::json>) override { co_return mustComply; }
    QCoro::Task<std::optional<std::string>> registerSpace(std::string serverUrl, nlohmann::json, std::string,
                                                          std::string) override {
        registry::ZarvixApplication row;
        row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        row.serverUrl = serverUrl;
        const bool created = co_await registry::AppDatabase::createZarvixApplication(row);
        if (!created) {
            co_return std::nullopt;
        }
        co_await registry::AppDatabase().setSelectedApplicationContext(*row.id, serverUrl, "u", 3);
        co_return row.id;
    }
    void bringToFront() override { ++broughtToFront; }
    QCoro::Task<> syncAutofill(std::string, std::string) override {
        ++autofillSyncs;
        co_return;
    }

    bool confirm = true;
    bool mustComply = false;
    std::vector<std::string> warnedAbout;
    int broughtToFront = 0;
    int autofillSyncs = 0;
};

class ZarvixConnectionHelperTest : public testing::Test {
protected:
    ZarvixConnectionHelperTest() {
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
    }
    ~ZarvixConnectionHelperTest() override {
        browser.join();
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
    }

    std::unique_ptr<ZarvixConnectionHelper> makeHelper() {
        ZarvixConnectionHelper::Dependencies dependencies;
        dependencies.client = &client;
        dependencies.environment = &environment;
        dependencies.openUrl = browser.opener();
        dependencies.storage = TokenStorageHelper(TessarySecureStorage(store));
        dependencies.preferences = &preferences;
        dependencies.applicationVersion = "2025.3.4";
        dependencies.clock = &clock;
        ZarvixConnectionParams params;
        params.onLockedSpace = [this](std::optional<nlohmann::json>, std::string url) -> QCoro::Task<> {
            lockedSpaces.push_back(std::move(url));
            return done();
        };
        params.onConnectionSuccess = [this]() -> QCoro::Task<> {
            ++successes;
            return done();
        };
        params.onConnectionError = [this](std::string message) { errors.push_back(std::move(message)); };
        return std::make_unique<ZarvixConnectionHelper>(std::move(dependencies), std::move(params));
    }

    static QCoro::Task<> done() { co_return; }

    // Turns the event loop until the browser was sent to the verification page
    // and has followed it.
    void waitForBrowser(std::size_t visits = 1) {
        spinUntil([&] { return browser.urls().size() >= visits; });
        ASSERT_EQ(browser.urls().size(), visits);
        browser.join();
    }

    LogScope logScope;
    QTemporaryDir dir;
    FakeZarvix zarvix;
    FakeClock clock;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    ZarvixDeviceClient client{{}, clock};
    FollowingBrowser browser;
    TestZarvixEnvironment environment;
    std::vector<std::string> lockedSpaces;
    std::vector<std::string> errors;
    int successes = 0;
};

TEST_F(ZarvixConnectionHelperTest, ConnectsThroughTheDeviceGrantAfterTheUserAcceptedPlainHttp) {
    auto helper = makeHelper();
    auto pending = helper->connectZarvixFromUrl(zarvix.url() + "/");
    waitForBrowser();
    clock.advance(3s);

    EXPECT_TRUE(waitForResult(pending));
    EXPECT_THAT(environment.warnedAbout, testing::ElementsAre(zarvix.url() + "/"));
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(environment.broughtToFront, 1);

    const auto selected = waitForResult(registry::AppDatabase().getSelectedApplicationContext());
    ASSERT_TRUE(selected && selected->id);
    EXPECT_EQ(selected->type, 3);
    const nlohmann::json tokens = nlohmann::json::parse(store->item(*selected->id).value_or("{}"));
    const nlohmann::json issued = zarvix.lastIssuedTokens();
    EXPECT_EQ(tokens["accessToken"], issued["access_token"]);
    EXPECT_EQ(tokens["refreshToken"], issued["refresh_token"]);
    EXPECT_EQ(tokens["idToken"], issued["id_token"]);

    const QUrlQuery opened(browser.urls().front());
    EXPECT_EQ(opened.queryItemValue(QStringLiteral("client_id")), QStringLiteral("tessary"));
    EXPECT_EQ(opened.queryItemValue(QStringLiteral("client")), QStringLiteral("Tessary"));
    EXPECT_EQ(opened.queryItemValue(QStringLiteral("clientVersion")), QStringLiteral("2025.3.4"));
}

TEST_F(ZarvixConnectionHelperTest, APlainHttpServerGetsNothingWithoutTheUsersConsent) {
    environment.confirm = false;
    auto helper = makeHelper();
    EXPECT_FALSE(waitForResult(helper->connectZarvixFromUrl(zarvix.url())));
    EXPECT_EQ(zarvix.server().requestCount(), 0u);
    EXPECT_TRUE(browser.urls().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ZarvixConnectionHelperTest, ChecksBeforeTheGrantReportTheirMessage) {
    struct Case {
        const char* name;
        std::string url;  // "<fake>" is the fake's address
        bool unreachable;
        std::string version;
        bool mustComply;
        std::vector<std::string> errors;
        std::size_t locked;
    };
    const std::string unreachable = "ZARVIXIsUnreachableCheckYourConnectionAndMakeSureTheServerIsntOffline";
    const std::vector<Case> cases = {
        {"host without scheme", "zarvix.acme.test", false, "2025.1.0", false, {unreachable}, 0},
        {"fragment", "<fake>#x", false, "2025.1.0", false, {unreachable}, 0},
        {"server down", "<fake>", true, "2025.1.0", false, {unreachable}, 0},
        {"old server", "<fake>", false, "1.0", false, {"TheZARVIXServerIsTooOldToBeUsedWithKorvaneZovidizoVuvaror"}, 0},
        {"enforced settings win over the version", "<fake>", false, "1.0", true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        lockedSpaces.clear();
        zarvix.setUnreachable(c.unreachable);
        zarvix.setVersion(c.version);
        environment.mustComply = c.mustComply;
        std::string url = c.url;
        if (url.starts_with("<fake>")) {
            url.replace(0, 6, zarvix.url());
        }
        auto helper = makeHelper();
        EXPECT_FALSE(waitForResult(helper->connectZarvixFromUrl(url)));
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(lockedSpaces.size(), c.locked);
        EXPECT_TRUE(browser.urls().empty());
        EXPECT_EQ(preferences.getBool("skipLockedView"), c.errors.empty() ? std::nullopt : std::optional(false));
        preferences.remove("skipLockedView");
    }
}

TEST_F(ZarvixConnectionHelperTest, ARefusedDeviceRequestReportsTheConnectionError) {
    zarvix.setRefuseDevice(true);
    auto helper = makeHelper();
    EXPECT_FALSE(waitForResult(helper->connectZarvixFromUrl(zarvix.url())));
    EXPECT_THAT(errors, testing::ElementsAre("AnErrorOccurredWhileConnectingToZARVIX"));
}

TEST_F(ZarvixConnectionHelperTest, TheGrantExpiresOnTheFirstTickAfterItsLifetime) {
    zarvix.setApproveOnVisit(false);
    zarvix.setExpiresIn(5);
    auto helper = makeHelper();
    auto pending = helper->connectZarvixFromUrl(zarvix.url());
    waitForBrowser();
    clock.advance(3s);
    ASSERT_TRUE(spinUntil([&] { return zarvix.deviceTokenRequests() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return !helper->isPolling(); }));
    clock.advance(3s);
    EXPECT_FALSE(waitForResult(pending));
    EXPECT_THAT(errors, testing::ElementsAre("TheRequestHasExpiredOrHasBeenDenied"));
    EXPECT_EQ(zarvix.deviceTokenRequests(), 1u);
}

TEST_F(ZarvixConnectionHelperTest, ASlowPollKeepsTheNextTicksFromSendingAndDisposeEndsQuietly) {
    zarvix.setApproveOnVisit(false);
    zarvix.setTokenDelay(3s);
    auto helper = makeHelper();
    auto pending = helper->connectZarvixFromUrl(zarvix.url());
    waitForBrowser();
    clock.advance(3s);
    ASSERT_TRUE(spinUntil([&] { return zarvix.deviceTokenRequests() == 1; }));
    EXPECT_TRUE(helper->isPolling());
    clock.advance(3s);
    clock.advance(3s);
    spinUntil([] { return false; }, 200ms);
    helper->dispose();
    EXPECT_FALSE(waitForResult(pending));
    EXPECT_EQ(zarvix.deviceTokenRequests(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(successes, 0);
}

TEST_F(ZarvixConnectionHelperTest, TheDeviceFlowHelperHandsBackTheRawTokens) {
    ZarvixDeviceFlowHelper flow(client, browser.opener(), "2025.3.4", clock);
    auto pending = flow.launchAndAwaitGrant(zarvix.url());
    waitForBrowser();
    clock.advance(1s);
    const auto tokens = waitForResult(pending);
    ASSERT_TRUE(tokens);
    EXPECT_EQ((*tokens)["access_token"], zarvix.lastIssuedTokens()["access_token"]);

    zarvix.setRefuseDevice(true);
    EXPECT_FALSE(waitForResult(flow.launchAndAwaitGrant(zarvix.url())));
}

TEST(ZarvixAuthHelpers, TheDirectAccessProbeReadsTheRedirectTarget) {
    LogScope logScope;
    FakeHttpServer server;
    const auto redirectTo = [](std::string location) {
        FakeReply reply = FakeReply::text("", 302);
        if (!location.empty()) {
            reply.headers.emplace_back("Location", std::move(location));
        }
        return reply;
    };
    server.on("GET", "/approved", redirectTo("https://other.example/account/login-success?user=1"));
    server.on("GET", "/interactive", redirectTo("https://login.example/account/login-success/"));
    server.on("GET", "/no-location", redirectTo(""));
    server.on("GET", "/ok", FakeReply::text("fine"));
    ZarvixPreAuthDirectAccessHelper probe([] {
        http::ClientOptions options;
        return std::make_shared<http::HttpClient>(options);
    });
    using Outcome = ZarvixPreAuthDirectAccessOutcome;
    struct Case {
        std::string path;
        Outcome outcome;
        std::optional<std::string> redirect;
    };
    const std::vector<Case> cases = {
        {"/approved", Outcome::approved, std::nullopt},
        {"/interactive", Outcome::interactiveRequired, "https://login.example/account/login-success/"},
        {"/no-location", Outcome::unavailable, std::nullopt},
        {"/ok", Outcome::unavailable, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = waitForResult(probe.authenticate(server.url(c.path).toString().toStdString()));
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(result.redirectUrl, c.redirect) << c.path;
    }
    EXPECT_EQ(waitForResult(ZarvixPreAuthDirectAccessHelper({}).authenticate("https://z.example")).outcome,
              Outcome::unavailable);
    const std::string log = logText();
    EXPECT_THAT(log, HasSubstr("ZarvixPreAuthDirectAccessHelper - unexpected response: 200"));
    EXPECT_THAT(log, HasSubstr("ZarvixPreAuthDirectAccessHelper - probe failed: "));
}

TEST(ZarvixAuthHelpers, WindowsAuthenticationIsUnavailableHere) {
    EXPECT_EQ(ZarvixWindowsAuthHelper::authenticate("https://z"), ZarvixWindowsAuthOutcome::unavailable);
    EXPECT_EQ(ZarvixWindowsAuthHelper::appendFlag("https://z/device"), "https://z/device&is-windows-auth=True");
    WindowsAuthHelper check;
    EXPECT_FALSE(waitForResult(check.check()));
}

}  // namespace
}  // namespace korvane::test
