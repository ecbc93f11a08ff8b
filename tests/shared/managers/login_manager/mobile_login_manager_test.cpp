#include "shared/managers/login_manager/mobile_login_manager.h"

#include "shared/helpers/login/form_encoding.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

class MobileLoginManagerTest : public testing::Test {
protected:
    MobileLoginManagerTest() {
        // The phone flow is not the fake's form-post flow: the token endpoint
        // answers any code here.
        fakes.overrideStatus(FakeService::Identity, "POST", "/auth/token", 200,
                             R"({"access_token":"a","refresh_token":"r","id_token":null})");
        browser.follow = false;
    }

    std::unique_ptr<MobileLoginManager> makeManager() {
        MobileLoginManager::Dependencies dependencies;
        dependencies.configuration = configurationFor(fakes);
        dependencies.openUrl = browser.opener();
        dependencies.redirects = &redirects;
        dependencies.clock = &clock;
        return std::make_unique<MobileLoginManager>(std::move(dependencies));
    }

    LoginCallback record() {
        return [this](LoginReport report) { return store(std::move(report)); };
    }
    QCoro::Task<> store(LoginReport report) {
        reports.push_back(std::move(report));
        co_return;
    }

    std::string stateOf(std::size_t launch = 0) const {
        for (const auto& [key, value] : parseForm(browser.urls().at(launch).query(QUrl::FullyEncoded).toStdString())) {
            if (key == "state") {
                return value;
            }
        }
        return {};
    }

    std::size_t tokenRequests() const {
        std::size_t count = 0;
        for (const auto& request : fakes.requests(FakeService::Identity)) {
            count += request.path == "/auth/token" ? 1 : 0;
        }
        return count;
    }

    LogScope logScope;
    FakeServices fakes{FakeServices::Options{}};
    FollowingBrowser browser;
    OAuthRedirectHandler redirects;
    FakeClock clock;
    std::vector<LoginReport> reports;
};

TEST_F(MobileLoginManagerTest, TheAppSchemeRedirectWithTheRightStateEndsTheSignInOnce) {
    auto manager = makeManager();
    waitForResult(manager->login(record(), "&login_hint=a@b.c"));
    ASSERT_EQ(browser.urls().size(), 1u);
    const std::string query = browser.urls().front().query(QUrl::FullyEncoded).toStdString();
    EXPECT_THAT(query, HasSubstr("redirect_uri=tessary%3A%2F%2Foauth%2Fcallback"));
    EXPECT_THAT(query, testing::Not(HasSubstr("response_mode")));

    const std::string redirect = "tessary://oauth/callback?code=abc&state=" + stateOf();
    EXPECT_TRUE(redirects.handleUrl("tessary://oauth/callback?code=abc&state=stale"));
    EXPECT_TRUE(redirects.handleUrl(redirect));
    EXPECT_TRUE(redirects.handleUrl(redirect));
    EXPECT_FALSE(redirects.handleUrl("https://example.test/?code=abc"));
    ASSERT_TRUE(spinUntil([&] { return !reports.empty(); }));
    spinUntil([] { return false; }, 100ms);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].success);
    EXPECT_EQ(reports[0].credentials->accessToken, "a");
    EXPECT_FALSE(reports[0].credentials->idToken);
    EXPECT_EQ(tokenRequests(), 1u);
    EXPECT_THAT(logText(), HasSubstr("MobileLoginManager - Ignoring URL with mismatched state"));
    const auto form = parseForm(fakes.requests(FakeService::Identity).back().body);
    EXPECT_THAT(form,
                testing::Contains(std::pair<std::string, std::string>{"redirect_uri", "tessary://oauth/callback"}));
}

TEST_F(MobileLoginManagerTest, ALaterSubscriberTakesTheRedirectsAndTheFirstFailsByItsCountdown) {
    auto first = makeManager();
    waitForResult(first->login(record(), ""));
    auto second = makeManager();
    waitForResult(second->login(record(), ""));
    EXPECT_FALSE(first->isSubscribed());
    EXPECT_TRUE(second->isSubscribed());

    redirects.handleUrl("tessary://oauth/callback?code=abc&state=" + stateOf(0));
    spinUntil([] { return false; }, 100ms);
    EXPECT_TRUE(reports.empty());

    clock.advance(300s);
    EXPECT_TRUE(reports.empty());
    clock.advance(1s);
    ASSERT_TRUE(spinUntil([&] { return reports.size() == 2; }));
    EXPECT_FALSE(reports[0].success);
    EXPECT_FALSE(reports[1].success);
}

TEST_F(MobileLoginManagerTest, ATokenRequestSlowerThanThirtySecondsFails) {
    fakes.setDelay(FakeService::Identity, "/auth/token", 3s);
    auto manager = makeManager();
    waitForResult(manager->login(record(), ""));
    redirects.handleUrl("tessary://oauth/callback?code=abc&state=" + stateOf());
    ASSERT_TRUE(spinUntil([&] { return tokenRequests() == 1; }));
    clock.advance(30s);
    ASSERT_TRUE(spinUntil([&] { return !reports.empty(); }));
    EXPECT_FALSE(reports[0].success);
    EXPECT_THAT(logText(),
                HasSubstr("MobileLoginManager - Token exchange exception: the token request took longer than "
                          "30 seconds"));
}

TEST_F(MobileLoginManagerTest, RelaunchSubscribesAgainWithPromptLoginOnce) {
    auto manager = makeManager();
    waitForResult(manager->login(record(), "&prompt=select_account"));
    waitForResult(manager->deinit());
    EXPECT_FALSE(manager->isSubscribed());
    EXPECT_TRUE(waitForResult(manager->relaunchWithPromptLogin()));
    EXPECT_TRUE(manager->isSubscribed());
    EXPECT_THAT(browser.urls().back().query(QUrl::FullyEncoded).toStdString(), HasSubstr("prompt=login"));
    EXPECT_FALSE(waitForResult(manager->relaunchWithPromptLogin()));
}

TEST(OAuthRedirectHandlerTest, CodeAndStateComeFromTheQuery) {
    LogScope logScope;
    EXPECT_EQ(OAuthRedirectHandler::extractAuthCodeFromUrl("tessary://oauth/callback?code=a%2Bb&state=s"),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{"a+b", "s"}));
    EXPECT_EQ(OAuthRedirectHandler::extractAuthCodeFromUrl("tessary://oauth/callback?error=x"),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{}));
    EXPECT_EQ(OAuthRedirectHandler::extractAuthCodeFromUrl("http://a b/%zz"),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{}));
    EXPECT_THAT(logText(), HasSubstr("OAuthRedirectHandler.extractAuthCodeFromUrl - Error parsing URL: "));
}

}  // namespace
}  // namespace korvane::test
