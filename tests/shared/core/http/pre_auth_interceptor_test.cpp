#include "shared/core/http/auth_test_support.h"

#include "shared/core/http/auth_interceptors.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/core/http/pre_auth_interceptor.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>

namespace korvane::test {
namespace {

using http::EntraChallenge;
using http::EntraPreAuthSession;
using http::EntraPreAuthStore;
using http::HttpClient;
using http::HttpRequest;
using http::HttpResponse;
using http::PreAuthInterceptor;
using http::TransportError;
using http::TransportErrorKind;
using testing::HasSubstr;

class FakeSession final : public EntraPreAuthSession {
public:
    std::optional<std::string> spaceId() const override { return space; }
    std::string idToken() const override { return id; }
    QCoro::Task<std::optional<std::string>> accessToken() override {
        if (invalidated && !renewals.empty()) {
            current = renewals.front();
            renewals.pop_front();
        } else if (invalidated) {
            current.reset();
        }
        invalidated = false;
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        std::optional<std::string> token = current;
        co_return token;
    }
    void invalidate() override {
        invalidated = true;
        ++invalidations;
    }
    std::string tokenDiagnostic() const override { return "audience api://zarvix, requested scope user_impersonation"; }

    std::optional<std::string> space = std::string("zarvix-3");
    std::string id;
    std::optional<std::string> current = std::string("proxy-1");
    std::deque<std::string> renewals{"proxy-2"};
    bool invalidated = false;
    int invalidations = 0;
};

class FakeStore final : public EntraPreAuthStore {
public:
    QCoro::Task<std::shared_ptr<EntraPreAuthSession>> sessionFor(QUrl address) override {
        const auto found = sessions.find(address.host().toLower().toStdString());
        co_return found == sessions.end() ? nullptr : found->second;
    }
    std::map<std::string, std::shared_ptr<EntraPreAuthSession>> sessions;
};

// The proxy's sign-in challenge as the loopback fake can send it.
class FakeChallenge final : public EntraChallenge {
public:
    bool isChallengeResponse(const HttpResponse& response) const override {
        return response.statusCode == 401 &&
               response.header("www-authenticate").value_or("").find("login.microsoftonline.com") != std::string::npos;
    }
};

FakeReply challengeReply() {
    auto reply = FakeReply::json("{}", 401);
    reply.headers.emplace_back("WWW-Authenticate", "Bearer authorization_uri=\"https://login.microsoftonline.com/t\"");
    return reply;
}

class PreAuthInterceptorTest : public testing::Test {
protected:
    PreAuthInterceptorTest() {
        store->sessions["127.0.0.1"] = session;
        server.onPattern("GET", "/api/.*", [](const RecordedRequest&) { return FakeReply::json("\"ok\""); });
        http::ClientOptions options;
        options.baseUrl = server.url("/api");
        options.validateStatus = [](int) { return true; };
        client = std::make_shared<HttpClient>(options, clock);
        client->addInterceptor(std::make_shared<PreAuthInterceptor>(store, std::make_shared<FakeChallenge>()));
    }

    static HttpRequest get(std::string path, http::HttpHeaders headers = {}) {
        HttpRequest request;
        request.path = std::move(path);
        request.headers = std::move(headers);
        return request;
    }

    FakeClock clock;
    FakeHttpServer server;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<HttpClient> client;
    LogScope logScope;
};

TEST_F(PreAuthInterceptorTest, HostWithoutSessionPassesUntouched) {
    store->sessions.clear();
    store->sessions["proxy.example.test"] = session;
    server.onPattern("GET", "/api/.*", [](const RecordedRequest&) { return challengeReply(); });

    const HttpResponse answer = waitForResult(client->fetch(get("/x", {{"Authorization", "Bearer server"}})));

    EXPECT_EQ(answer.statusCode, 401);  // handed on, not repeated
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer server");
    EXPECT_EQ(server.requests()[0].header("X-ZARVIX-Authorization"), "");
    EXPECT_EQ(session->invalidations, 0);
}

TEST_F(PreAuthInterceptorTest, ServerAuthorizationMovesBehindTheProxyBearer) {
    waitForResult(client->fetch(get("/x", {{"authorization", "Bearer server"}})));

    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.header("Authorization"), "Bearer proxy-1");
    EXPECT_EQ(seen.header("X-ZARVIX-Authorization"), "Bearer server");
    EXPECT_EQ(seen.header("X-ZARVIX-DirectAccess"), "");
}

TEST_F(PreAuthInterceptorTest, ChallengeRenewsTheProxyTokenOnceAndRepeats) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    server.onPattern("GET", "/api/.*", [calls](const RecordedRequest&) {
        return ++*calls == 1 ? challengeReply() : FakeReply::json("\"ok\"");
    });

    const HttpResponse answer = waitForResult(client->fetch(get("/x", {{"Authorization", "Bearer server"}})));

    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_EQ(answer.body, "\"ok\"");
    EXPECT_EQ(session->invalidations, 1);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    // The repeat carries the new proxy bearer only; the old one is not taken
    // for the server's authorization.
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer proxy-2");
    EXPECT_EQ(seen[1].header("X-ZARVIX-Authorization"), "Bearer server");
}

TEST_F(PreAuthInterceptorTest, ChallengeWithoutRenewalOrAfterTheRepeatFails) {
    struct Case {
        const char* name;
        std::deque<std::string> renewals;
        std::optional<std::string> space;
        std::size_t requests;
        bool logsDiagnostic;
        std::string expectedSpace;
    };
    const Case cases[] = {
        {"repeat challenged again", {"proxy-2"}, std::string("zarvix-3"), 2, true, "zarvix-3"},
        {"no renewed token", {}, std::string("zarvix-3"), 1, false, "zarvix-3"},
        {"session without space", {}, std::nullopt, 1, false, ""},
    };
    server.onPattern("GET", "/api/.*", [](const RecordedRequest&) { return challengeReply(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logBefore = logText().size();
        server.clearRequests();
        session->current = "proxy-1";
        session->renewals = c.renewals;
        session->space = c.space;

        try {
            waitForResult(client->fetch(get("/vault/items?x=1")));
            ADD_FAILURE() << "the challenge was accepted";
        } catch (const TransportError& error) {
            EXPECT_EQ(error.kind, TransportErrorKind::BadResponse);
            ASSERT_TRUE(error.response);
            EXPECT_EQ(error.response->statusCode, 401);
            ASSERT_TRUE(error.inner);
            try {
                std::rethrow_exception(error.inner);
            } catch (const http::ZarvixReauthRequiredException& reauth) {
                EXPECT_EQ(reauth.applicationKey(), c.expectedSpace);
            }
        }
        EXPECT_EQ(server.requestCount(), c.requests);
        const std::string line =
            "PreAuthInterceptor - Azure App Proxy still refuses /api/vault/items after a fresh token (audience "
            "api://zarvix, requested scope user_impersonation); it redirected to 127.0.0.1/api/vault/items. Check "
            "the publication's Application ID URI and that the user is assigned to the enterprise application.";
        const std::string log = logText();
        const auto at = log.find(line, logBefore);
        EXPECT_EQ(at != std::string::npos, c.logsDiagnostic) << log;
        if (at != std::string::npos) {
            EXPECT_EQ(log.find(line, at + 1), std::string::npos);  // once
        }
    }
}

TEST_F(PreAuthInterceptorTest, NoProxyTokenRefusesBeforeSending) {
    session->current.reset();
    session->space.reset();

    try {
        waitForResult(client->fetch(get("/x")));
        ADD_FAILURE() << "the request went out";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.kind, TransportErrorKind::Unknown);
        ASSERT_TRUE(error.inner);
        try {
            std::rethrow_exception(error.inner);
        } catch (const http::ZarvixReauthRequiredException& reauth) {
            EXPECT_EQ(reauth.applicationKey(), "");
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PreAuthInterceptorTest, DirectAccessProbeHeadersNeedAnIdToken) {
    struct Case {
        std::string idToken;
        bool probe;
        bool headers;
    };
    const Case cases[] = {{"id-token-1", true, true}, {"", true, false}, {"id-token-1", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idToken + (c.probe ? " probe" : " plain"));
        server.clearRequests();
        session->id = c.idToken;
        auto request = get("/x");
        if (c.probe) {
            request.extra[http::kPreAuthDirectAccessProbe] = true;
        }

        waitForResult(client->fetch(request));

        const auto seen = server.requests().at(0);
        EXPECT_EQ(seen.header("Authorization"), "Bearer proxy-1");
        EXPECT_EQ(seen.header("X-ZARVIX-DirectAccess"), c.headers ? "true" : "");
        EXPECT_EQ(seen.header("X-ZARVIX-Provider"), c.headers ? "AzureAD" : "");
        EXPECT_EQ(seen.header("X-ZARVIX-ProviderToken"), c.headers ? "proxy-1" : "");
        EXPECT_EQ(seen.header("X-ZARVIX-TokenId"), c.headers ? c.idToken : "");
    }
}

// The Zarvix chain: a 401 of the server (not the proxy) is refreshed and
// replayed; the replay carries the proxy bearer and the server's new token.
TEST_F(PreAuthInterceptorTest, TokenRefreshReplayBehindTheProxy) {
    server.onPattern("GET", "/api/.*", [](const RecordedRequest& request) {
        return request.header("X-ZARVIX-Authorization") == "Bearer new-token" ? FakeReply::json("\"ok\"")
                                                                              : FakeReply::json("{}", 401);
    });
    TokenFixture tokens;
    tokens.setAccessToken("zarvix-3", "old-token");
    auto refresher = std::make_shared<FakeTokenRefresher>(tokens);
    auto chained = std::make_shared<HttpClient>(acceptingUnauthorized(server.url("/api")), clock);
    auto auth = std::make_shared<http::AuthInterceptor>("zarvix-3", tokens.helper(), true);
    chained->addInterceptor(auth);
    chained->addInterceptor(std::make_shared<PreAuthInterceptor>(store, std::make_shared<FakeChallenge>()));
    http::TokenRefreshInterceptor::Options options;
    options.isZarvix = true;
    chained->addInterceptor(std::make_shared<http::TokenRefreshInterceptor>("zarvix-3", auth, refresher, options));

    EXPECT_EQ(waitForResult(chained->get("/x")).statusCode, 200);

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer proxy-1");
    EXPECT_EQ(seen[0].header("X-ZARVIX-Authorization"), "Bearer old-token");
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer proxy-1");
    EXPECT_EQ(seen[1].header("X-ZARVIX-Authorization"), "Bearer new-token");
    EXPECT_EQ(refresher->calls.size(), 1u);
}

TEST(PreAuthChallengeTarget, NamesHostAndPathOfTheChallenge) {
    struct Case {
        std::optional<std::string> location;
        const char* finalUrl;
        std::string expected;
    };
    const Case cases[] = {
        {std::string("https://login.microsoftonline.com/tenant/oauth2/authorize?client_id=x"),
         "https://zarvix.example/api/x", "login.microsoftonline.com/tenant/oauth2/authorize"},
        {std::string("/relative/only"), "https://login.microsoftonline.com/t/authorize?x=1",
         "login.microsoftonline.com/t/authorize"},
        {std::nullopt, "https://zarvix.example/api/y", "zarvix.example/api/y"},
    };
    for (const auto& c : cases) {
        HttpResponse response;
        response.url = QUrl(QString::fromLatin1(c.finalUrl));
        if (c.location) {
            response.headers.emplace_back("Location", *c.location);
        }
        EXPECT_EQ(PreAuthInterceptor::challengeTarget(response), c.expected) << c.finalUrl;
    }
}

}  // namespace
}  // namespace korvane::test
