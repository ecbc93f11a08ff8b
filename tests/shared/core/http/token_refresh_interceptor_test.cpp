#include "shared/core/http/auth_test_support.h"

#include "shared/core/http/auth_interceptors.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"
#include "support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using http::AuthInterceptor;
using http::HttpClient;
using http::HttpResponse;
using http::TokenRefreshInterceptor;
using http::TransportError;
using http::TransportErrorKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

enum class InnerError { None, Zarvix, Account };

InnerError innerKind(const TransportError& error, std::string* detail = nullptr) {
    if (!error.inner) {
        return InnerError::None;
    }
    try {
        std::rethrow_exception(error.inner);
    } catch (const http::ZarvixReauthRequiredException& e) {
        if (detail) {
            *detail = e.applicationKey();
        }
        return InnerError::Zarvix;
    } catch (const http::KorvaneAccountReauthRequiredException& e) {
        if (detail) {
            *detail = e.email();
        }
        return InnerError::Account;
    } catch (...) {
        ADD_FAILURE() << "unexpected inner error";
    }
    return InnerError::None;
}

// Fails the test unless the task fails with a TransportError; returns it.
TransportError expectTransportError(QCoro::Task<HttpResponse>& task) {
    try {
        const HttpResponse answer = waitForResult(task);
        ADD_FAILURE() << "the request succeeded with status " << answer.statusCode;
    } catch (const TransportError& error) {
        return error;
    }
    return TransportError({}, TransportErrorKind::Unknown, "no error");
}

class TokenRefreshInterceptorTest : public testing::Test {
protected:
    TokenRefreshInterceptorTest() {
        // The server accepts only the token the refresh stores.
        server.onPattern("GET", "/api/.*", [](const RecordedRequest& request) {
            if (request.header("Authorization") == "Bearer new-token") {
                return FakeReply::json("\"" + request.path + "\"");
            }
            return FakeReply::json("{}", 401);
        });
    }

    void build(std::string key, bool isZarvix = false, std::optional<std::string> email = std::nullopt) {
        client = std::make_shared<HttpClient>(acceptingUnauthorized(server.url("/api")), clock);
        auth = std::make_shared<AuthInterceptor>(key, tokens.helper(), isZarvix);
        TokenRefreshInterceptor::Options options;
        options.email = std::move(email);
        options.isZarvix = isZarvix;
        options.activeSpace = activeSpace;
        refresh = std::make_shared<TokenRefreshInterceptor>(key, auth, refresher, options);
        client->addInterceptor(auth);
        client->addInterceptor(refresh);
    }

    // Starts a GET and waits until its 401 is parked behind the refresh.
    QCoro::Task<HttpResponse> startParked(const std::string& path) {
        const std::size_t before = refresh->parkedRequests();
        auto task = client->get(path);
        EXPECT_TRUE(spinUntil([&] { return refresh->parkedRequests() == before + 1; })) << path;
        return task;
    }

    FakeClock clock;
    FakeHttpServer server;
    TokenFixture tokens;
    std::shared_ptr<FakeTokenRefresher> refresher = std::make_shared<FakeTokenRefresher>(tokens);
    std::shared_ptr<FakeActiveSpace> activeSpace = std::make_shared<FakeActiveSpace>();
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<AuthInterceptor> auth;
    std::shared_ptr<TokenRefreshInterceptor> refresh;
    LogScope logScope;
};

TEST_F(TokenRefreshInterceptorTest, ThreeConcurrent401sShareOneRefreshAndReplayInOrder) {
    tokens.setAccessToken("space-1", "old-token");
    build("space-1");
    refresher->holdRefreshes();

    auto first = startParked("/a");
    auto second = startParked("/b");
    auto third = startParked("/c");
    EXPECT_EQ(refresher->calls.size(), 1u);
    EXPECT_TRUE(refresh->isRefreshing());

    refresher->gate->complete(true);
    for (auto* task : {&first, &second, &third}) {
        const HttpResponse answer = waitForResult(*task);
        EXPECT_EQ(answer.statusCode, 200);
        EXPECT_EQ(answer.request.extra.value(http::kIsRetryAfterRefresh, false), true);
    }

    EXPECT_THAT(refresher->calls, ElementsAre("space-1"));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 6u);
    std::vector<std::pair<std::string, std::string>> wire;
    for (const auto& request : seen) {
        wire.emplace_back(request.path, request.header("Authorization"));
    }
    EXPECT_THAT(wire, ElementsAre(std::pair{"/api/a", "Bearer old-token"}, std::pair{"/api/b", "Bearer old-token"},
                                  std::pair{"/api/c", "Bearer old-token"}, std::pair{"/api/a", "Bearer new-token"},
                                  std::pair{"/api/b", "Bearer new-token"}, std::pair{"/api/c", "Bearer new-token"}));
    EXPECT_EQ(waitForResult(client->get("/d")).statusCode, 200);  // the new token is now cached
    EXPECT_FALSE(refresh->isRefreshing());
}

// A failed refresh fails every parked request with the re-authentication error
// of the client's kind, then refuses refreshes for 5 seconds of the client's clock.
TEST_F(TokenRefreshInterceptorTest, FailedRefreshFailsParkedRequestsAndBlocksForFiveSeconds) {
    struct Case {
        const char* key;
        bool isZarvix;
        std::optional<std::string> email;
        InnerError inner;
        std::string innerDetail;
        std::string logLine;
        std::vector<bool> disconnectedFlags;  // what the window hears, failure then success
    };
    const Case cases[] = {
        {"space-1", false, std::nullopt, InnerError::None, "", "", {}},
        {"zarvix-7",
         true,
         std::nullopt,
         InnerError::Zarvix,
         "zarvix-7",
         "TokenRefreshInterceptor - Refresh failed for ZARVIX application zarvix-7, throwing re-auth exception",
         {true, false}},
        {"korvane_account.9",
         false,
         std::string("ann@example.test"),
         InnerError::Account,
         "ann@example.test",
         "TokenRefreshInterceptor - Refresh failed for Korvane Account (ann@example.test), throwing re-auth exception",
         {}},
        {"korvane_account.10",
         false,
         std::nullopt,
         InnerError::Account,
         "",
         "TokenRefreshInterceptor - Refresh failed for Korvane Account (unknown), throwing re-auth exception",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t logBefore = logText().size();
        server.clearRequests();
        refresher = std::make_shared<FakeTokenRefresher>(tokens);
        activeSpace->flags.clear();
        activeSpace->shownSpace = c.key;
        tokens.setAccessToken(c.key, "old-token");
        build(c.key, c.isZarvix, c.email);
        refresher->holdRefreshes();

        auto first = startParked("/a");
        auto second = startParked("/b");
        refresher->gate->complete(false);
        for (auto* task : {&first, &second}) {
            const TransportError error = expectTransportError(*task);
            EXPECT_EQ(error.kind, TransportErrorKind::BadResponse);
            ASSERT_TRUE(error.response);
            EXPECT_EQ(error.response->statusCode, 401);
            std::string detail;
            EXPECT_EQ(innerKind(error, &detail), c.inner);
            EXPECT_EQ(detail, c.innerDetail);
        }
        EXPECT_EQ(server.requestCount(), 2u);  // nothing replayed
        ASSERT_TRUE(refresh->blockedUntil());

        // Within the 5 seconds a 401 fails at once, without a refresh.
        clock.advance(4999ms);
        auto blocked = client->get("/c");
        const TransportError refused = expectTransportError(blocked);
        EXPECT_EQ(innerKind(refused), c.inner);
        EXPECT_EQ(refresher->calls.size(), 1u);

        // Once they are over, the next 401 refreshes again.
        clock.advance(1ms);
        refresher->gate.reset();
        refresher->result = true;
        EXPECT_EQ(waitForResult(client->get("/d")).statusCode, 200);
        EXPECT_EQ(refresher->calls.size(), 2u);
        EXPECT_FALSE(refresh->blockedUntil());

        EXPECT_EQ(activeSpace->flags, c.disconnectedFlags);
        const std::string log = logText().substr(logBefore);
        if (!c.logLine.empty()) {
            // One line per parked request; the refused 401 logs nothing.
            const auto firstAt = log.find(c.logLine);
            ASSERT_NE(firstAt, std::string::npos) << log;
            const auto secondAt = log.find(c.logLine, firstAt + 1);
            EXPECT_NE(secondAt, std::string::npos);
            EXPECT_EQ(log.find(c.logLine, secondAt + 1), std::string::npos);
        } else {
            EXPECT_THAT(log, Not(HasSubstr("Refresh failed")));
        }
    }
}

TEST_F(TokenRefreshInterceptorTest, ZarvixSpaceNotShownIsNotMarked) {
    activeSpace->shownSpace = "another-space";
    tokens.setAccessToken("zarvix-7", "old-token");
    build("zarvix-7", true);
    refresher->result = false;

    auto task = client->get("/a");
    expectTransportError(task);

    EXPECT_TRUE(activeSpace->flags.empty());
}

TEST_F(TokenRefreshInterceptorTest, ReplayAnswered401FailsWithoutSecondRefresh) {
    server.onPattern("GET", "/api/.*", [](const RecordedRequest&) { return FakeReply::json("{}", 401); });
    tokens.setAccessToken("space-1", "old-token");
    build("space-1");

    auto task = client->get("/vault?key=hidden");
    const TransportError error = expectTransportError(task);

    EXPECT_EQ(error.kind, TransportErrorKind::BadResponse);
    ASSERT_TRUE(error.response);
    EXPECT_EQ(error.response->statusCode, 401);
    EXPECT_EQ(innerKind(error), InnerError::None);
    EXPECT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_FALSE(refresh->blockedUntil());  // the refresh itself worked
    // The address is logged without its query, which may carry secrets.
    EXPECT_THAT(logText(), HasSubstr("[Auth] 401 persists after a successful token refresh (app=space-1, "
                                     "zarvix=false) on " +
                                     server.url("/api/vault").toString().toStdString() +
                                     " \u2014 likely a non-token authorization issue (e.g. vault/session not "
                                     "established)."));
}

TEST_F(TokenRefreshInterceptorTest, RefreshThatThrowsCountsAsFailure) {
    tokens.setAccessToken("zarvix-7", "old-token");
    build("zarvix-7", true);
    refresher->throwInstead = true;

    auto task = client->get("/a");
    const TransportError error = expectTransportError(task);

    EXPECT_EQ(innerKind(error), InnerError::Zarvix);
    EXPECT_TRUE(refresh->blockedUntil());
    EXPECT_FALSE(refresh->isRefreshing());
}

// A 401 that arrives while the parked requests are being replayed is not left
// waiting: it is replayed after them with the new token, with no new refresh.
TEST_F(TokenRefreshInterceptorTest, Late401DuringReplayIsReplayedAfterThePass) {
    auto lateCalls = std::make_shared<std::atomic<int>>(0);
    server.on("GET", "/api/slow", [](const RecordedRequest& request) {
        if (request.header("Authorization") != "Bearer new-token") {
            return FakeReply::json("{}", 401);
        }
        auto reply = FakeReply::json("\"slow\"");
        reply.delay = 300ms;
        return reply;
    });
    server.on("GET", "/api/late", [lateCalls](const RecordedRequest&) {
        return ++*lateCalls == 1 ? FakeReply::json("{}", 401) : FakeReply::json("\"late\"");
    });
    tokens.setAccessToken("space-1", "old-token");
    build("space-1");
    refresher->holdRefreshes();

    auto slow = startParked("/slow");
    refresher->gate->complete(true);
    ASSERT_TRUE(server.waitForRequests(2));  // the slow replay is on its way
    auto late = startParked("/late");

    EXPECT_EQ(waitForResult(slow).body, "\"slow\"");
    EXPECT_EQ(waitForResult(late).body, "\"late\"");
    EXPECT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(lateCalls->load(), 2);
}

// Tokens, Authorization values and secrets in request bodies never reach the
// log, also with advanced logging on and on every failure path.
TEST_F(TokenRefreshInterceptorTest, TokensAndBodiesNeverReachTheLog) {
    const SecretCanary oldToken;
    const SecretCanary newToken;
    const SecretCanary password;
    PreferenceStore preferences(currentTestHome() + QStringLiteral("/prefs.json"));
    preferences.set("advancedLogging", PreferenceStore::Value(true));
    LogHelper::usePreferenceStore(&preferences);
    CapturedLog captured;

    server.on("POST", "/api/secret", [](const RecordedRequest&) { return FakeReply::json("{}", 401); });
    tokens.setAccessToken("zarvix-7", oldToken.utf8());
    build("zarvix-7", true);
    refresher->newToken = newToken.utf8();

    // Refresh works, the replay is refused again.
    auto refused = client->post("/secret", QByteArray::fromStdString(R"({"password":")" + password.utf8() + "\"}"),
                                {{"Authorization", "Bearer " + oldToken.utf8()}});
    expectTransportError(refused);
    // Refresh throws.
    refresher->throwInstead = true;
    auto failed = client->post("/secret", QByteArray::fromStdString(password.utf8()));
    expectTransportError(failed);
    // Blocked.
    auto blocked = client->post("/secret", QByteArray::fromStdString(password.utf8()));
    expectTransportError(blocked);

    const std::string log = logText();
    ASSERT_THAT(log, HasSubstr("Token refresh exception for application zarvix-7: identity service unreachable"));
    for (const auto* canary : {&oldToken, &newToken, &password}) {
        canary->expectAbsentFrom(QByteArray::fromStdString(log), "log file");
        canary->expectAbsentFromLog(captured);
    }
    LogHelper::usePreferenceStore(nullptr);
}

TEST_F(TokenRefreshInterceptorTest, OtherStatusesPassUntouched) {
    server.on("GET", "/api/missing", FakeReply::json("{}", 404));
    server.on("GET", "/api/ok", FakeReply::json("\"ok\""));
    tokens.setAccessToken("space-1", "new-token");
    build("space-1");

    EXPECT_EQ(waitForResult(client->get("/ok")).body, "\"ok\"");
    auto missing = client->get("/missing");
    const TransportError error = expectTransportError(missing);  // 404 is no accepted status here
    ASSERT_TRUE(error.response);
    EXPECT_EQ(error.response->statusCode, 404);
    EXPECT_TRUE(refresher->calls.empty());
}

}  // namespace
}  // namespace korvane::test
