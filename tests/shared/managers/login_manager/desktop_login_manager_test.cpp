#include "shared/managers/login_manager/desktop_login_manager.h"

#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QUrlQuery>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

template <typename T>
QCoro::Task<T> awaitFuture(SharedFuture<T> future) {
    T value = co_await future;
    co_return value;
}

// Receives the manager's reports.
class Reports {
public:
    LoginCallback callback() {
        return [this](LoginReport report) { return record(std::move(report)); };
    }

    // The next report, waiting up to 15 s of real time for it.
    LoginReport next() {
        if (received.size() > consumed) {
            return received[consumed++];
        }
        auto future = arrival.future();
        const LoginReport report = waitForResult(withTimeLimit(awaitFuture(future), 15s, Clock::system()));
        ++consumed;
        return report;
    }

    std::size_t count() const { return received.size(); }

private:
    QCoro::Task<> record(LoginReport report) {
        received.push_back(report);
        const auto done = arrival;
        arrival = {};
        done.complete(std::move(report));
        co_return;
    }

    std::vector<LoginReport> received;
    std::size_t consumed = 0;
    Completer<LoginReport> arrival;
};

std::vector<std::pair<std::string, std::string>> queryOf(const QUrl& uri) {
    return parseForm(uri.query(QUrl::FullyEncoded).toStdString());
}

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return "<absent>";
}

// Posts a form to the manager's listener as a browser would; the status and
// the Location header of the answer (status 0 when nothing came back).
std::pair<int, std::string> postToListener(int port, const std::string& path, const std::string& body) {
    std::pair<int, std::string> answer{0, {}};
    std::atomic<bool> done{false};
    std::thread poster([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(5));
        if (auto result = client.Post(path, body, "application/x-www-form-urlencoded")) {
            answer = {result->status, result->get_header_value("Location")};
        }
        done = true;
    });
    // The listener lives on this thread's event loop: keep it turning.
    spinUntil([&] { return done.load(); }, std::chrono::seconds(15));
    poster.join();
    return answer;
}

class DesktopLoginManagerTest : public testing::Test {
protected:
    // Each case binds its own port range, so cases may run side by side.
    std::unique_ptr<DesktopLoginManager> makeManager(std::uint16_t first, std::uint16_t last, Clock& clock) {
        DesktopLoginManager::Dependencies dependencies;
        dependencies.configuration = configurationFor(fakes);
        dependencies.openUrl = browser.opener();
        dependencies.bringToFront = [this] { ++broughtToFront; };
        dependencies.companyKeys = companyKeys;
        dependencies.clock = &clock;
        dependencies.firstPort = first;
        dependencies.lastPort = last;
        return std::make_unique<DesktopLoginManager>(std::move(dependencies));
    }

    LogScope logScope;
    FakeServices fakes{FakeServices::Options{}};
    FollowingBrowser browser;
    std::shared_ptr<CloudCompanyKeyHelper> companyKeys = std::make_shared<CloudCompanyKeyHelper>();
    Reports reports;
    int broughtToFront = 0;
};

TEST_F(DesktopLoginManagerTest, SignsInThroughTheBrowserWithPkceAndFormPost) {
    auto manager = makeManager(61100, 61109, Clock::system());
    manager->applicationId = "space-7";

    waitForResult(manager->login(reports.callback(), "&login_hint=first&login_hint=a+b@acme.test"));
    const LoginReport report = reports.next();

    ASSERT_TRUE(report.success);
    ASSERT_TRUE(report.credentials);
    EXPECT_FALSE(report.credentials->accessToken.empty());
    EXPECT_TRUE(report.credentials->refreshToken);
    EXPECT_TRUE(report.credentials->idToken);
    EXPECT_EQ(report.applicationId, "space-7");
    EXPECT_EQ(broughtToFront, 1);
    // The listener is closed once the answer came.
    EXPECT_FALSE(manager->listeningPort());

    ASSERT_EQ(browser.urls().size(), 1u);
    const QUrl uri = browser.urls().front();
    EXPECT_EQ(uri.path(), QStringLiteral("/auth/oauth"));
    const auto query = queryOf(uri);
    std::vector<std::string> keys;
    for (const auto& [key, value] : query) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys,
                testing::ElementsAre("client_id", "response_type", "response_mode", "redirect_uri", "scope", "state",
                                     "code_challenge", "code_challenge_method", "login_hint", "disable_autofill"));
    EXPECT_EQ(valueOf(query, "response_mode"), "form_post");
    EXPECT_EQ(valueOf(query, "code_challenge_method"), "S256");
    EXPECT_EQ(valueOf(query, "disable_autofill"), "false");
    EXPECT_EQ(valueOf(query, "state").size(), 43u);
    EXPECT_EQ(valueOf(query, "redirect_uri").rfind("http://localhost:611", 0), 0u);
    // The hint is written unencoded in the parameters and encoded on the wire.
    EXPECT_THAT(uri.query(QUrl::FullyEncoded).toStdString(), HasSubstr("login_hint=a%2Bb%40acme.test"));
}

TEST_F(DesktopLoginManagerTest, TakesTheNextPortWhenTheFirstIsBusy) {
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress(QHostAddress::LocalHost), DesktopLoginManager::firstPort));
    auto manager = makeManager(DesktopLoginManager::firstPort, DesktopLoginManager::lastPort, Clock::system());

    waitForResult(manager->login(reports.callback(), ""));
    ASSERT_TRUE(reports.next().success);

    ASSERT_EQ(browser.urls().size(), 1u);
    EXPECT_EQ(valueOf(queryOf(browser.urls().front()), "redirect_uri"), "http://localhost:60371/tessary-auth-callback");
    EXPECT_THAT(browser.urls().front().query(QUrl::FullyEncoded).toStdString(),
                HasSubstr("redirect_uri=http%3A%2F%2Flocalhost%3A60371%2Ftessary-auth-callback"));
}

TEST_F(DesktopLoginManagerTest, EveryPortBusyFailsTheStartWithoutTryingFurther) {
    QTcpServer first;
    QTcpServer second;
    ASSERT_TRUE(first.listen(QHostAddress(QHostAddress::LocalHost), 61120));
    ASSERT_TRUE(second.listen(QHostAddress(QHostAddress::LocalHost), 61121));
    auto manager = makeManager(61120, 61121, Clock::system());

    waitForResult(manager->login(reports.callback(), ""));
    const LoginReport report = reports.next();

    EXPECT_FALSE(report.success);
    EXPECT_TRUE(browser.urls().empty());
    EXPECT_THAT(logText(), HasSubstr("DesktopLoginManager - Auth code flow exception: No available port in range "
                                     "61120-61121"));
}

TEST_F(DesktopLoginManagerTest, CallbackAnswersEndTheSignInAndAlwaysRedirectToTheSuccessPage) {
    struct Case {
        const char* name;
        std::string body;  // "<state>" is replaced by the right state
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"other state", "code=abc&state=forged", "DesktopLoginManager - Invalid OAuth state"},
        {"missing state", "code=abc", "DesktopLoginManager - Invalid OAuth state"},
        {"refused", "error=access_denied&state=<state>", "DesktopLoginManager - Auth callback error: access_denied"},
        {"no error text", "state=<state>", "DesktopLoginManager - Auth callback error: unknown"},
    };
    browser.follow = false;
    std::uint16_t port = 61130;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLog();
        auto manager = makeManager(port, port, Clock::system());
        waitForResult(manager->login(reports.callback(), ""));
        const std::string state = valueOf(queryOf(*manager->launchedAuthUri()), "state");

        // A site icon request first: 404, and the sign-in goes on.
        EXPECT_EQ(postToListener(port, "/favicon.ico", "").first, 404);
        std::string body = c.body;
        if (const auto at = body.find("<state>"); at != std::string::npos) {
            body.replace(at, 7, state);
        }
        const auto [status, location] = postToListener(port, "/tessary-auth-callback", body);
        EXPECT_EQ(status, 302);
        EXPECT_EQ(location, fakes.identityUrl() + "/op/success");

        const LoginReport report = reports.next();
        EXPECT_FALSE(report.success);
        EXPECT_FALSE(report.credentials);
        EXPECT_THAT(logText(), HasSubstr(c.logLine));
        waitForResult(manager->deinit());
        ++port;
    }
}

TEST_F(DesktopLoginManagerTest, TokenAnswersThatAreNotUsableReportFailure) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"server error", 500, R"({"error":"boom"})", "DesktopLoginManager - Token exchange failed: 500 "},
        {"no refresh token", 200, R"({"access_token":"a"})",
         "DesktopLoginManager - Token exchange returned incomplete tokens"},
        {"null access token", 200, R"({"access_token":null,"refresh_token":"r"})",
         "DesktopLoginManager - Token exchange returned incomplete tokens"},
        {"not an object", 200, R"(["a"])", "DesktopLoginManager - Token exchange exception: "},
    };
    std::uint16_t port = 61140;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLog();
        fakes.clearOverrides();
        fakes.overrideStatus(FakeService::Identity, "POST", "/auth/token", c.status, c.body);
        auto manager = makeManager(port, port, Clock::system());
        ++port;
        waitForResult(manager->login(reports.callback(), ""));
        const LoginReport report = reports.next();
        EXPECT_FALSE(report.success);
        EXPECT_THAT(logText(), HasSubstr(c.logLine));
        browser.join();
    }
}

TEST_F(DesktopLoginManagerTest, ATokenAnswerWithoutIdTokenSucceedsAndHasNoUserInfo) {
    fakes.overrideStatus(FakeService::Identity, "POST", "/auth/token", 200,
                         R"({"access_token":"a","refresh_token":"r"})");
    auto manager = makeManager(61150, 61151, Clock::system());
    waitForResult(manager->login(reports.callback(), ""));
    const LoginReport report = reports.next();
    ASSERT_TRUE(report.success);
    EXPECT_FALSE(report.credentials->idToken);
    EXPECT_FALSE(DesktopLoginManager::getUserInfo(*report.credentials));
}

TEST_F(DesktopLoginManagerTest, TheCountdownReportsFailureOnTheTickThatFindsZero) {
    FakeClock clock;
    browser.follow = false;
    auto manager = makeManager(61155, 61156, clock);
    waitForResult(manager->login(reports.callback(), ""));
    const std::uint16_t port = *manager->listeningPort();

    clock.advance(90s);
    EXPECT_EQ(reports.count(), 0u);
    clock.advance(1s);
    const LoginReport report = reports.next();
    EXPECT_FALSE(report.success);
    // The countdown leaves the listener to deinit, which frees the port.
    EXPECT_TRUE(manager->listeningPort());
    waitForResult(manager->deinit());
    EXPECT_FALSE(manager->listeningPort());
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress(QHostAddress::LocalHost), port));
}

TEST_F(DesktopLoginManagerTest, AnEmbeddedBrowserRunsNoCountdown) {
    FakeClock clock;
    auto manager = makeManager(61157, 61158, clock);
    std::vector<QUrl> shown;
    manager->uriLauncher = [&shown](QUrl uri) -> QCoro::Task<> {
        shown.push_back(std::move(uri));
        return []() -> QCoro::Task<> { co_return; }();
    };
    waitForResult(manager->login(reports.callback(), ""));
    clock.advance(200s);
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(browser.urls().empty());
}

TEST_F(DesktopLoginManagerTest, ABrowserThatDoesNotOpenFailsTheStartAndFreesThePort) {
    browser.follow = false;
    browser.answer = false;
    auto manager = makeManager(61160, 61160, Clock::system());
    waitForResult(manager->login(reports.callback(), ""));
    EXPECT_FALSE(reports.next().success);
    EXPECT_THAT(logText(),
                HasSubstr("DesktopLoginManager - Auth code flow exception: Failed to launch authorization URL"));
    waitForResult(manager->deinit());
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress(QHostAddress::LocalHost), 61160));
}

TEST_F(DesktopLoginManagerTest, APlainHttpIdentityServiceOffTheLoopbackIsRefused) {
    DesktopLoginManager::Dependencies dependencies;
    const auto loopback = configurationFor(fakes);
    dependencies.configuration = [loopback](std::string_view key) -> std::optional<ConfigurationValue> {
        if (key == "oidc_url") {
            return std::string("id.example.test");
        }
        return loopback(key);
    };
    dependencies.openUrl = browser.opener();
    dependencies.firstPort = 61162;
    dependencies.lastPort = 61162;
    DesktopLoginManager manager(std::move(dependencies));
    waitForResult(manager.login(reports.callback(), ""));
    EXPECT_FALSE(reports.next().success);
    EXPECT_TRUE(browser.urls().empty());
    EXPECT_FALSE(manager.listeningPort());
}

TEST_F(DesktopLoginManagerTest, RelaunchAddsPromptLoginOnceAndAMarkedVaultStartsWithIt) {
    auto manager = makeManager(61165, 61169, Clock::system());
    waitForResult(manager->login(reports.callback(), "&prompt=select_account&login_hint=x"));
    ASSERT_TRUE(reports.next().success);

    EXPECT_TRUE(waitForResult(manager->relaunchWithPromptLogin()));
    ASSERT_TRUE(reports.next().success);
    ASSERT_EQ(browser.urls().size(), 2u);
    const auto second = queryOf(browser.urls().back());
    EXPECT_EQ(valueOf(second, "prompt"), "login");
    EXPECT_EQ(valueOf(second, "login_hint"), "x");
    EXPECT_NE(valueOf(second, "state"), valueOf(queryOf(browser.urls().front()), "state"));
    EXPECT_FALSE(waitForResult(manager->relaunchWithPromptLogin()));
    waitForResult(manager->deinit());
    waitForResult(manager->deinit());

    // A vault marked for a fresh authentication starts with it at once.
    companyKeys->requirePromptLogin("HTTPS://Acme.PellixVault.com/");
    auto marked = makeManager(61165, 61169, Clock::system());
    marked->cloudUrl = "acme.pellixvault.com";
    waitForResult(marked->login(reports.callback(), "&x=1"));
    ASSERT_TRUE(reports.next().success);
    EXPECT_EQ(valueOf(queryOf(browser.urls().back()), "prompt"), "login");
    EXPECT_FALSE(waitForResult(marked->relaunchWithPromptLogin()));
}

TEST(DesktopLoginManagerValues, StateVerifierAndChallengeAreBase64UrlOf32BytesAndItsHash) {
    const std::string state = DesktopLoginManager::generateState();
    EXPECT_EQ(state.size(), 43u);
    EXPECT_EQ(state.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(state, DesktopLoginManager::generateState());
    // RFC 7636, appendix B.
    EXPECT_EQ(DesktopLoginManager::generateCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(DesktopLoginManagerValues, ParametersTextIsSplitOnlyAtTheFirstEqualsSign) {
    std::vector<std::pair<std::string, std::string>> map{{"client_id", "c"}};
    DesktopLoginManager::parseAndAddParams(map, "&&=skipped&noequals&client_id=d&public_key=a=b&x=");
    EXPECT_EQ(map,
              (std::vector<std::pair<std::string, std::string>>{{"client_id", "d"}, {"public_key", "a=b"}, {"x", ""}}));
}

}  // namespace
}  // namespace korvane::test
