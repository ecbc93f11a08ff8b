#include "shared/core/http/auth_test_support.h"

#include "shared/core/http/auth_interceptors.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/services/app_settings/app_utils.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using http::AuthInterceptor;
using http::HttpClient;
using http::HttpRequest;
using http::TransportError;
using http::TransportErrorKind;

class AuthInterceptorTest : public testing::Test {
protected:
    AuthInterceptorTest() {
        server.onPattern("GET", "/api/.*", [](const RecordedRequest&) { return FakeReply::json("{}"); });
    }

    std::shared_ptr<HttpClient> clientWith(std::shared_ptr<AuthInterceptor> interceptor) {
        auto client = std::make_shared<HttpClient>(acceptingUnauthorized(server.url("/api")), clock);
        client->addInterceptor(std::move(interceptor));
        return client;
    }

    // Sends one GET and returns what the server saw.
    RecordedRequest send(HttpClient& client, http::HttpHeaders headers = {}) {
        waitForResult(client.get("/items", std::move(headers)));
        return server.requests().back();
    }

    FakeClock clock;
    FakeHttpServer server;
    TokenFixture tokens;
};

TEST_F(AuthInterceptorTest, PellixModeSendsBearerPlatformHeadersAndCachedKeyHash) {
    tokens.setAccessToken("space-1", "token-1");
    int hashLookups = 0;
    auto auth = std::make_shared<AuthInterceptor>("space-1", tokens.helper(), false, [&hashLookups] {
        ++hashLookups;
        return std::optional<std::string>("hash-1");
    });
    auto client = clientWith(auth);

    const auto first = send(*client);
    const auto second = send(*client);

    const std::string version = AppUtils::getApplicationVersion();
    for (const auto& seen : {first, second}) {
        EXPECT_EQ(seen.header("Authorization"), "Bearer token-1");
        EXPECT_EQ(seen.header("pellix-platform"), "10");
        EXPECT_EQ(seen.header("pellix-platform-version"), version);
        EXPECT_EQ(seen.header("User-Agent"), "Tessary desktop/" + version);
        EXPECT_EQ(seen.header("pellix-hash"), "hash-1");
    }
    EXPECT_EQ(hashLookups, 1);
}

TEST_F(AuthInterceptorTest, MissingKeyHashIsAskedForAgainUntilKnown) {
    tokens.setAccessToken("space-1", "token-1");
    std::vector<std::optional<std::string>> answers{std::nullopt, std::string("hash-2")};
    std::size_t lookups = 0;
    auto auth = std::make_shared<AuthInterceptor>("space-1", tokens.helper(), false,
                                                  [&] { return answers.at(std::min(lookups++, answers.size() - 1)); });
    auto client = clientWith(auth);

    EXPECT_EQ(send(*client).header("pellix-hash"), "");
    EXPECT_EQ(send(*client).header("pellix-hash"), "hash-2");
    EXPECT_EQ(send(*client).header("pellix-hash"), "hash-2");
    EXPECT_EQ(lookups, 2u);
}

TEST_F(AuthInterceptorTest, ZarvixModeSendsBearerOnly) {
    tokens.setAccessToken("zarvix-1", "token-z");
    auto client = clientWith(std::make_shared<AuthInterceptor>("zarvix-1", tokens.helper(), true));

    const auto seen = send(*client);

    EXPECT_EQ(seen.header("Authorization"), "Bearer token-z");
    EXPECT_EQ(seen.header("pellix-platform"), "");
    EXPECT_EQ(seen.header("pellix-platform-version"), "");
    EXPECT_EQ(seen.header("User-Agent").rfind("Tessary", 0), std::string::npos);
}

TEST_F(AuthInterceptorTest, ExistingAuthorizationIsKeptAndPlatformHeadersStillAdded) {
    tokens.setAccessToken("space-1", "token-1");
    auto client = clientWith(std::make_shared<AuthInterceptor>("space-1", tokens.helper()));

    const auto seen = send(*client, {{"authorization", "Basic c2VydmVy"}});

    EXPECT_EQ(seen.header("Authorization"), "Basic c2VydmVy");
    EXPECT_EQ(seen.header("pellix-platform"), "10");
}

// The cached token is used until 30 seconds before its expiry; a token without
// a readable expiry stays until the cache is invalidated.
TEST_F(AuthInterceptorTest, CachedTokenIsReusedUntilThirtySecondsBeforeExpiry) {
    struct Case {
        const char* name;
        std::function<std::string(Clock::TimePoint now)> token;
        std::chrono::milliseconds advance;
        bool invalidate;
        bool expectStoreRead;
    };
    const Case cases[] = {
        {"expires in 20 s: read again", [](auto now) { return jwtExpiringAt(now + 20s, "a"); }, 0ms, false, true},
        {"expires in 10 min: cached", [](auto now) { return jwtExpiringAt(now + 10min); }, 0ms, false, false},
        {"31 s later a 60 s token is too old", [](auto now) { return jwtExpiringAt(now + 60s); }, 31s, false, true},
        {"29 s later a 60 s token is fine", [](auto now) { return jwtExpiringAt(now + 60s); }, 29s, false, false},
        {"no expiry: cached for good", [](auto) { return std::string("opaque-token"); }, 24h, false, false},
        {"no expiry, then invalidated", [](auto) { return std::string("opaque-token"); }, 0ms, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("space-") + c.name;
        const std::string original = c.token(clock.now());
        tokens.setAccessToken(key, original);
        auto auth = std::make_shared<AuthInterceptor>(key, tokens.helper(), true);
        auto client = clientWith(auth);

        EXPECT_EQ(send(*client).header("Authorization"), "Bearer " + original);
        tokens.setAccessToken(key, "replacement");
        clock.advance(c.advance);
        if (c.invalidate) {
            auth->invalidateAccessToken();
        }
        EXPECT_EQ(send(*client).header("Authorization"),
                  c.expectStoreRead ? "Bearer replacement" : "Bearer " + original);
    }
}

TEST_F(AuthInterceptorTest, PastDebugExpirySendsRequestsBare) {
    struct Case {
        const char* debugExpiry;
        bool bare;
    };
    // The fake clock stands at 2026-01-01T00:00:00 (UTC, also the local zone here).
    const Case cases[] = {
        {"2025-12-31T23:59:00", true},
        {"2025-12-31 23:59:00.000", true},
        {"2026-01-01T00:10:00Z", false},
        {"not a date", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debugExpiry);
        tokens.setTokens("space-1", {{"accessToken", "token-1"}, {"debugAccessTokenExpiry", c.debugExpiry}});
        auto client = clientWith(std::make_shared<AuthInterceptor>("space-1", tokens.helper()));

        const auto seen = send(*client);

        EXPECT_EQ(seen.header("Authorization"), c.bare ? "" : "Bearer token-1");
        EXPECT_EQ(seen.header("pellix-platform"), c.bare ? "" : "10");
    }
}

TEST_F(AuthInterceptorTest, AccountWithoutTokensFailsBeforeAnyTraffic) {
    auto client = clientWith(std::make_shared<AuthInterceptor>("korvane_account.42", tokens.helper()));

    try {
        waitForResult(client->get("/items"));
        FAIL() << "the request went out";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.kind, TransportErrorKind::Cancelled);
        ASSERT_TRUE(error.inner);
        try {
            std::rethrow_exception(error.inner);
        } catch (const http::KorvaneAccountReauthRequiredException& reauth) {
            EXPECT_EQ(reauth.email(), "");
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AuthInterceptorTest, SpaceWithoutTokensGoesWithoutAuthorization) {
    auto client = clientWith(std::make_shared<AuthInterceptor>("space-1", tokens.helper()));

    const auto seen = send(*client);

    EXPECT_EQ(seen.header("Authorization"), "");
    EXPECT_EQ(seen.header("pellix-platform"), "10");
}

}  // namespace
}  // namespace korvane::test
