#include "shared/helpers/token_refresh/token_refresh_helper.h"

#include "fixtures/fakes/fake_services.h"
#include "fixtures/fakes/fake_zarvix.h"
#include "shared/core/database/app_database.h"
#include "shared/core/http/http_client_factory.h"
#include "shared/core/http/space_records.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane::test {
namespace {

using testing::HasSubstr;

constexpr const char* alice = "alice@acme.test";
constexpr const char* spaceId = "6f1c0a3e-1111-4222-8333-000000000001";

class TokenRefreshHelperTest : public testing::Test {
protected:
    TokenRefreshHelperTest() {
        SecureStore::setShared(store);
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
        registry::BusinessApplication row;
        row.id = spaceId;
        row.url = fakes.pellixUrl();
        row.userId = "u";
        row.type = "Pellix";
        EXPECT_TRUE(waitForResult(registry::AppDatabase().createBusinessApplication(row)));
        helper = std::make_shared<TokenRefreshHelper>(
            TokenRefreshHelper::Dependencies{storage, configurationFor(fakes), {}, &Clock::system()});
    }
    ~TokenRefreshHelperTest() override {
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
        SecureStore::setShared(nullptr);
    }

    // Stores a fresh token set of Alice for the space, with a company key.
    nlohmann::json storeTokens() {
        const FakeJson issued = fakes.issueTokens(alice);
        nlohmann::json map{{"accessToken", issued["access_token"]},
                           {"refreshToken", issued["refresh_token"]},
                           {"idToken", issued["id_token"]},
                           {"companyKey", "ck"}};
        store->setItem(spaceId, map.dump());
        return map;
    }

    nlohmann::json stored() const { return nlohmann::json::parse(store->item(spaceId).value_or("null")); }

    std::size_t refreshRequests() const {
        std::size_t count = 0;
        for (const auto& request : fakes.requests(FakeService::Identity)) {
            count += request.path == "/auth/token" ? 1 : 0;
        }
        return count;
    }

    LogScope logScope;
    QTemporaryDir dir;
    FakeServices fakes{FakeServices::Options{}};
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    TokenStorageHelper storage{TessarySecureStorage(store)};
    std::shared_ptr<TokenRefreshHelper> helper;
};

TEST_F(TokenRefreshHelperTest, RequestsForOneKeyWhileItRefreshesShareOneRequest) {
    const nlohmann::json before = storeTokens();
    fakes.setDelay(FakeService::Identity, "/auth/token", std::chrono::milliseconds(150));

    auto first = helper->refreshTokenForApplication(spaceId);
    auto second = helper->refreshTokenForApplication(spaceId);
    EXPECT_TRUE(helper->isRefreshing(spaceId));
    EXPECT_TRUE(waitForResult(first));
    EXPECT_TRUE(waitForResult(second));
    EXPECT_FALSE(helper->isRefreshing(spaceId));
    EXPECT_EQ(refreshRequests(), 1u);

    const nlohmann::json after = stored();
    EXPECT_NE(after["accessToken"], before["accessToken"]);
    EXPECT_NE(after["refreshToken"], before["refreshToken"]);
    EXPECT_EQ(after["companyKey"], "ck");

    // The key is free again: the next request refreshes with the rotated token.
    EXPECT_TRUE(waitForResult(helper->refreshTokenForApplication(spaceId)));
    EXPECT_EQ(refreshRequests(), 2u);
    const auto form = fakes.requests(FakeService::Identity).back().body;
    EXPECT_THAT(form, HasSubstr("grant_type=refresh_token"));
    EXPECT_THAT(form, HasSubstr("client_id=" + fakes.clientId()));
}

TEST_F(TokenRefreshHelperTest, AnswersWithoutSomeTokensKeepTheStoredOnes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool refreshed;
        const char* accessToken;  // expected afterwards; empty: unchanged
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"only an access token", 200, R"({"access_token":"new-a"})", true, "new-a", ""},
        {"no access token", 200, R"({"refresh_token":"r2"})", false, "",
         "TokenRefreshHelper._performBusinessRefresh - Response missing access_token for app "},
        {"refused", 400, R"({"error":"invalid_grant"})", false, "",
         "TokenRefreshHelper._performBusinessRefresh - Refresh failed with status 400 for app "},
        {"server error", 500, "", false, "", "Refresh failed with status 500 for app "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLog();
        const nlohmann::json before = storeTokens();
        fakes.clearOverrides();
        fakes.overrideStatus(FakeService::Identity, "POST", "/auth/token", c.status, c.body);

        EXPECT_EQ(waitForResult(helper->refreshTokenForApplication(spaceId)), c.refreshed);
        const nlohmann::json after = stored();
        if (std::string(c.accessToken).empty()) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after["accessToken"], c.accessToken);
            EXPECT_EQ(after["refreshToken"], before["refreshToken"]);
            EXPECT_EQ(after["idToken"], before["idToken"]);
        }
        EXPECT_THAT(logText(), HasSubstr(c.logLine));
    }
}

TEST_F(TokenRefreshHelperTest, ANetworkFailureGivesFalseAndFreesTheKey) {
    const nlohmann::json before = storeTokens();
    fakes.setOffline(FakeService::Identity, true);
    EXPECT_FALSE(waitForResult(helper->refreshTokenForApplication(spaceId)));
    EXPECT_FALSE(helper->isRefreshing(spaceId));
    EXPECT_EQ(stored(), before);
    fakes.setOffline(FakeService::Identity, false);
    EXPECT_TRUE(waitForResult(helper->refreshTokenForApplication(spaceId)));
}

TEST_F(TokenRefreshHelperTest, KeysThatNameNothingGiveFalseWithoutARequest) {
    EXPECT_FALSE(waitForResult(helper->refreshTokenForApplication(spaceId)));  // no tokens stored
    EXPECT_FALSE(waitForResult(helper->refreshTokenForApplication("korvane_account.nobody")));
    EXPECT_FALSE(waitForResult(helper->refreshTokenForApplication("no-such-space")));
    EXPECT_EQ(refreshRequests(), 0u);
    const std::string log = logText();
    EXPECT_THAT(log, HasSubstr("TokenRefreshHelper.refreshTokenForApplication - Korvane Account not found: nobody"));
    EXPECT_THAT(log, HasSubstr("TokenRefreshHelper.refreshTokenForApplication - No application found for id: "
                               "no-such-space"));
}

TEST_F(TokenRefreshHelperTest, AZarvixSpaceRefreshesAtItsServerWithItsRecordedVersion) {
    FakeZarvix zarvix;
    registry::ZarvixApplication space;
    space.id = "42";
    space.serverUrl = zarvix.url() + "/";
    space.serverVersion = "2024.2.1";
    ASSERT_TRUE(waitForResult(registry::AppDatabase::createZarvixApplication(space)));
    const nlohmann::json issued = zarvix.issueTokens();
    store->setItem("42", nlohmann::json{{"accessToken", issued["access_token"]},
                                        {"refreshToken", issued["refresh_token"]},
                                        {"idToken", issued["id_token"]}}
                             .dump());

    // "042" names the same space as "42".
    EXPECT_TRUE(waitForResult(helper->refreshTokenForApplication(" 042 ")));

    EXPECT_EQ(zarvix.refreshRequests(), 1u);
    const auto requests = zarvix.server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/api/connect/token");
    const auto form = parseForm(requests.back().body);
    EXPECT_EQ(form, (std::vector<std::pair<std::string, std::string>>{
                        {"grant_type", "refresh_token"},
                        {"refresh_token", issued["refresh_token"].get<std::string>()},
                        {"client_id", "tessary"},
                        {"clientVersion", "2024.2.1"},
                        {"clientApp", "Tessary"},
                        {"platform", "Default"},
                        {"scope", "openid offline_access"}}));
    const nlohmann::json after = nlohmann::json::parse(store->item("42").value_or("{}"));
    EXPECT_NE(after["refreshToken"], issued["refresh_token"]);
}

TEST_F(TokenRefreshHelperTest, AnAccountRefreshDropsDebugMembersAndStampsTheAccount) {
    nlohmann::json tokens = storeTokens();
    const registry::KorvaneAccount account = waitForResult(
        registry::AppDatabase::saveKorvaneAccount(alice, 0, std::nullopt, std::nullopt, std::nullopt, tokens));
    const std::string key = account.tokenStorageKey();
    tokens["debugRefreshTokenExpiry"] = "2000-01-01T00:00:00Z";
    store->setItem(key, tokens.dump());

    EXPECT_FALSE(waitForResult(helper->refreshTokenForApplication(key)));
    EXPECT_EQ(refreshRequests(), 0u);
    EXPECT_THAT(logText(), HasSubstr("Refresh token expired (debug mode) for alice@acme.test"));

    tokens["debugRefreshTokenExpiry"] = "not a date";
    tokens["debugAccessTokenExpiry"] = "2000-01-01T00:00:00Z";
    store->setItem(key, tokens.dump());
    EXPECT_TRUE(waitForResult(helper->refreshTokenForApplication(key)));
    const nlohmann::json after = nlohmann::json::parse(store->item(key).value_or("{}"));
    EXPECT_FALSE(after.contains("debugRefreshTokenExpiry"));
    EXPECT_FALSE(after.contains("debugAccessTokenExpiry"));
    EXPECT_TRUE(after.contains("expiresAt"));
    EXPECT_THAT(logText(), HasSubstr("Token refreshed successfully for alice@acme.test"));
}

TEST(TokenRefreshHelperInstance, EveryClientOfAnInstanceRefreshesThroughItsOneHelper) {
    ProviderContainer first;
    ProviderContainer second;
    const std::shared_ptr<TokenRefreshHelper> helper = first.read(tokenRefreshHelperProvider).helper;
    EXPECT_EQ(first.read(tokenRefreshHelperProvider).helper, helper);
    EXPECT_NE(second.read(tokenRefreshHelperProvider).helper, helper);
    const auto factory = sharedRefresherFactory(helper);
    EXPECT_EQ(factory(TokenStorageHelper()), helper);
    EXPECT_EQ(factory(TokenStorageHelper()), factory(TokenStorageHelper()));
}

TEST(TokenRefreshHelperKeys, IntegerKeysAreLookedUpByTheirDecimalText) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"7", "7"},
        {"007", "7"},
        {" +7 ", "7"},
        {"0x1F", "31"},
        {"-3", "-3"},
        {"7a", {}},
        {"", {}},
        {"0x", {}},
        {"+-1", {}},
        {"space-1", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(TokenRefreshHelper::integerKey(key), expected) << key;
    }
}

// Two clients of one space both meet a 401: the instance's one helper makes
// one refresh, and both requests go through again with the new token.
TEST_F(TokenRefreshHelperTest, TwoClientsOfOneSpaceShareTheRefreshAfterSimultaneous401s) {
    fakes.setIssueExpiredTokens(true);
    storeTokens();
    fakes.setIssueExpiredTokens(false);
    fakes.clearRequests();
    // Long enough for the second 401 to arrive while the refresh runs.
    fakes.setDelay(FakeService::Identity, "/auth/token", std::chrono::milliseconds(400));

    http::HttpClientDependencies dependencies;
    http::HttpClientMaker maker(dependencies, sharedRefresherFactory(helper),
                                [this] { return TokenStorageHelper(TessarySecureStorage(store)); });
    const BusinessApplication space{spaceId, fakes.pellixUrl(), {}};
    auto vaults = maker.createBusinessClient(space);
    auto users = maker.createBusinessClient(space);

    auto first = vaults->get("vaults");
    auto second = users->get("users/current");
    const http::HttpResponse firstAnswer = waitForResult(first);
    const http::HttpResponse secondAnswer = waitForResult(second);

    EXPECT_EQ(firstAnswer.statusCode, 200);
    EXPECT_EQ(secondAnswer.statusCode, 200);
    EXPECT_EQ(refreshRequests(), 1u);
    std::size_t unauthorised = 0;
    std::size_t answered = 0;
    for (const auto& request : fakes.requests(FakeService::Pellix)) {
        unauthorised += request.status == 401 ? 1 : 0;
        answered += request.status == 200 ? 1 : 0;
    }
    EXPECT_EQ(unauthorised, 2u);
    EXPECT_EQ(answered, 2u);
}

}  // namespace
}  // namespace korvane::test
