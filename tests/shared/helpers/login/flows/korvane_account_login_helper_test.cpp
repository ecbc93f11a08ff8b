#include "shared/helpers/login/flows/korvane_account_login_helper.h"

#include "shared/core/database/app_database.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

std::string idTokenWith(const nlohmann::json& claims) {
    const auto part = [](const std::string& text) {
        return QByteArray::fromStdString(text)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            .toStdString();
    };
    return part(R"({"alg":"none"})") + "." + part(claims.dump()) + ".sig";
}

QCoro::Task<> embeddedBrowser(QUrl) {
    co_return;
}

class KorvaneAccountLoginHelperTest : public testing::Test {
protected:
    KorvaneAccountLoginHelperTest() {
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
    }
    ~KorvaneAccountLoginHelperTest() override {
        browser.join();
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
    }

    std::unique_ptr<KorvaneAccountLoginHelper> makeHelper(std::uint16_t port, Clock& clock = Clock::system()) {
        DesktopLoginManager::Dependencies dependencies;
        dependencies.configuration = configurationFor(fakes);
        dependencies.openUrl = browser.opener();
        dependencies.clock = &clock;
        dependencies.firstPort = port;
        dependencies.lastPort = std::uint16_t(port + 3);
        return std::make_unique<KorvaneAccountLoginHelper>(&preferences,
                                                           TokenStorageHelper(TessarySecureStorage(store)),
                                                           std::make_unique<DesktopLoginManager>(dependencies), clock);
    }

    std::vector<std::pair<std::string, std::string>> sentParameters() const {
        return parseForm(browser.urls().back().query(QUrl::FullyEncoded).toStdString());
    }

    LogScope logScope;
    QTemporaryDir dir;
    FakeServices fakes{FakeServices::Options{}};
    FollowingBrowser browser;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
};

TEST_F(KorvaneAccountLoginHelperTest, SignsInWithTheStoredAccountsUserNameAsHint) {
    waitForResult(registry::AppDatabase::saveKorvaneAccount(
        "Alice@Acme.test", 0, std::nullopt, std::nullopt, std::nullopt,
        nlohmann::json{{"idToken", idTokenWith({{"preferred_username", "alice-user"}})}}));
    auto helper = makeHelper(61300);

    const auto result = waitForResult(helper->login("  alice@ACME.test ", false));

    ASSERT_TRUE(result.success) << result.errorMessage.value_or("");
    ASSERT_TRUE(result.userInfo);
    std::vector<std::string> members;
    for (const auto& [key, value] : result.userInfo->items()) {
        members.push_back(key);
    }
    EXPECT_THAT(members, testing::ElementsAre("name", "email", "picture", "preferred_username", "sub", "private_key",
                                              "username", "tokens"));
    EXPECT_EQ((*result.userInfo)["email"], "alice@acme.test");
    EXPECT_EQ((*result.userInfo)["tokens"]["accessToken"], result.credentials->accessToken);

    const auto sent = sentParameters();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 3], (std::pair<std::string, std::string>{"login_hint", "alice-user"}));
    EXPECT_EQ(sent[sent.size() - 2], (std::pair<std::string, std::string>{"embedded_tessary", "true"}));
    EXPECT_FALSE(helper->loginManager().listeningPort());
}

TEST_F(KorvaneAccountLoginHelperTest, HintsWithoutAMatchingAccountAndSignUpsAreSentAsTyped) {
    waitForResult(registry::AppDatabase::saveKorvaneAccount("alice@acme.test", 1, std::nullopt, std::nullopt,
                                                            std::nullopt, nlohmann::json::object()));
    struct Case {
        const char* name;
        std::optional<std::string> hint;
        bool signUp;
        std::vector<std::pair<std::string, std::string>> pieces;
    };
    const std::vector<Case> cases = {
        {"staging account only",
         " alice@acme.test",
         false,
         {{"login_hint", " alice@acme.test"}, {"embedded_tessary", "true"}}},
        {"sign-up without hint", std::nullopt, true, {{"prompt", "create"}, {"embedded_tessary", "true"}}},
        {"sign-up with hint",
         "Alice@acme.test",
         true,
         {{"prompt", "create"}, {"login_hint", "Alice@acme.test"}, {"embedded_tessary", "true"}}},
    };
    std::uint16_t port = 61305;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto helper = makeHelper(port);
        port = std::uint16_t(port + 4);
        EXPECT_TRUE(waitForResult(helper->login(c.hint, c.signUp)).success);
        auto sent = sentParameters();
        // After the eight fixed parameters, before "disable_autofill".
        const std::vector<std::pair<std::string, std::string>> pieces(sent.begin() + 8, sent.end() - 1);
        EXPECT_EQ(pieces, c.pieces);
        browser.join();
    }
}

TEST_F(KorvaneAccountLoginHelperTest, FailuresAndTheTimeLimitAreResults) {
    fakes.setAuthorizeMode(AuthorizeMode::Refuse);
    auto refused = makeHelper(61320);
    EXPECT_EQ(waitForResult(refused->login(std::nullopt, false)).errorMessage, "Login cancelled or failed");

    FakeClock clock;
    auto waiting = makeHelper(61325, clock);
    waiting->setUriLauncher(embeddedBrowser);
    auto pending = waiting->login(std::nullopt, false);
    ASSERT_TRUE(spinUntil([&] { return waiting->launchedAuthUri().has_value(); }));
    clock.advance(120s);
    EXPECT_EQ(waitForResult(pending).errorMessage, "Authentication timed out. Please try again.");
    EXPECT_THAT(logText(), HasSubstr("KorvaneAccountLoginHelper - OAuth flow timed out after 120 seconds"));
    waitForResult(waiting->dispose());
    EXPECT_FALSE(waiting->loginManager().listeningPort());
}

TEST_F(KorvaneAccountLoginHelperTest, TheTroubleDialogOpensTheSignInPageAndMayMakeTheBrowserTheDefault) {
    browser.follow = false;
    const QUrl page(QStringLiteral("https://login.example.test/auth/oauth?x=1"));
    int opened = 0;
    EXPECT_FALSE(HavingTroubleLoginDialogHelper::isExternalBrowserLogin(&preferences));

    HavingTroubleLoginDialogHelper::openInBrowser(page, false, preferences, browser.opener(), [&] { ++opened; });
    EXPECT_FALSE(preferences.contains("pellixEmbeddedBrowser"));
    HavingTroubleLoginDialogHelper::openInBrowser(std::nullopt, true, preferences, browser.opener(), [&] { ++opened; });

    EXPECT_EQ(browser.urls(), std::vector<QUrl>{page});
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(preferences.getBool("pellixEmbeddedBrowser"), false);
    EXPECT_TRUE(HavingTroubleLoginDialogHelper::isExternalBrowserLogin(&preferences));
    EXPECT_FALSE(HavingTroubleLoginDialogHelper::isExternalBrowserLogin(nullptr));
}

}  // namespace
}  // namespace korvane::test
