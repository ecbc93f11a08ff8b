#include "shared/core/http/error_handler_interceptor.h"

#include "runtime/shared_future.h"
#include "shared/core/http/pellix_session_guards.h"
#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvane::http {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class FakeGuardServices : public PellixGuardServices {
public:
    QCoro::Task<> storeSecurePreference(std::string key, std::string value) override {
        if (failStore) {
            throw std::runtime_error("keychain locked");
        }
        stored.emplace_back(std::move(key), std::move(value));
        co_return;
    }
    void invalidateHttpClient(const std::string& spaceId) override { invalidated.push_back(spaceId); }
    QCoro::Task<> loadCloudView(std::optional<int> businessForbidReason) override {
        loads.push_back(businessForbidReason);
        if (holdLoad) {
            const SharedFuture<void> released = holdLoad->future();
            co_await released;
        }
    }
    QCoro::Task<std::optional<SelectedApplication>> selectedApplicationContext() override {
        if (failSelected) {
            throw std::runtime_error("registry closed");
        }
        // QCoro 0.8 moves from the expression of co_return, so hand it a copy.
        std::optional<SelectedApplication> answer = selected;
        co_return answer;
    }

    std::vector<std::pair<std::string, std::string>> stored;
    std::vector<std::string> invalidated;
    std::vector<std::optional<int>> loads;
    std::optional<SelectedApplication> selected;
    std::optional<Completer<void>> holdLoad;
    bool failStore = false;
    bool failSelected = false;
};

class ErrorHandlerInterceptorTest : public testing::Test {
protected:
    ErrorHandlerInterceptorTest() {
        services->selected = SelectedApplication{spaceId, 2};
        test::restartLog();
    }

    static ClientOptions pellixOptions() {
        ClientOptions options;
        options.baseUrl = QUrl(QStringLiteral("https://vault.example/api"));
        return options;
    }

    static HttpResponse answer(int status, std::string body, std::string method = "GET", std::string path = "/vaults") {
        HttpResponse response;
        response.request.method = std::move(method);
        response.request.path = std::move(path);
        response.statusCode = status;
        response.body = QByteArray::fromStdString(body);
        return response;
    }

    // A non-accepted status reaches the error stage inside a BadResponse error.
    void fail(ErrorHandlerInterceptor& interceptor, HttpResponse response) {
        TransportError error(response.request, TransportErrorKind::BadResponse, "bad response", response);
        const ErrorDecision decision = test::waitForResult(interceptor.onError(std::move(error), client));
        ASSERT_EQ(decision.outcome.index(), 0U) << "the error is always passed on";
        const TransportError& passed = std::get<0>(decision.outcome);
        ASSERT_TRUE(passed.response.has_value());
        EXPECT_EQ(passed.response->statusCode, response.statusCode);
    }

    void succeed(ErrorHandlerInterceptor& interceptor, HttpResponse response) {
        const ResponseDecision decision = test::waitForResult(interceptor.onResponse(response, client));
        ASSERT_EQ(decision.outcome.index(), 0U) << "the response is always passed on";
        EXPECT_EQ(std::get<0>(decision.outcome).statusCode, response.statusCode);
    }

    const std::string spaceId = "space-1";
    std::shared_ptr<FakeGuardServices> services = std::make_shared<FakeGuardServices>();
    std::shared_ptr<PellixStaleKeyGuard> staleKey = PellixStaleKeyGuard::create(services);
    std::shared_ptr<PellixPromptLoginGuard> promptLogin = PellixPromptLoginGuard::create(services);
    ErrorHandlerInterceptor pellix{spaceId, staleKey, promptLogin};
    ErrorHandlerInterceptor keyless{std::nullopt, staleKey, promptLogin};
    HttpClient client{pellixOptions()};
    test::LogScope logScope;
};

// --- sign-in prompt ----------------------------------------------------------------

TEST_F(ErrorHandlerInterceptorTest, PromptLoginShowsTheSignInViewOncePerSpaceUntilASuccessfulRequest) {
    fail(pellix, answer(403, "28"));
    EXPECT_THAT(services->loads, ElementsAre(std::optional<int>(forbid_code::PromptLoginRequired)));
    EXPECT_TRUE(promptLogin->isPending(spaceId));
    EXPECT_THAT(
        test::logText(),
        HasSubstr("[PellixPromptLogin] space-1 requires a new sign-in (ForbidResultReason.PromptLoginRequired)"));

    fail(pellix, answer(403, "28"));
    fail(pellix, answer(403, "2"));
    EXPECT_EQ(services->loads.size(), 1U) << "no second prompt while one is pending";

    // A successful pre-login request does not count as signed in; another does.
    succeed(pellix, answer(200, "{}", "POST", "/authentication/pre-login"));
    fail(pellix, answer(403, "28"));
    EXPECT_EQ(services->loads.size(), 1U);
    succeed(pellix, answer(200, "[]", "GET", "/vaults"));
    EXPECT_FALSE(promptLogin->isPending(spaceId));
    fail(pellix, answer(403, " 2\n"));
    EXPECT_TRUE(promptLogin->isPending(spaceId));
    EXPECT_THAT(services->loads, ElementsAre(std::optional<int>(forbid_code::PromptLoginRequired),
                                             std::optional<int>(forbid_code::TwoFactorRequired)));
}

TEST_F(ErrorHandlerInterceptorTest, ForbidDuringTheSignInSequenceOnlyMarksThePromptPending) {
    fail(pellix, answer(403, "28", "POST", "/authentication/pre-login"));

    EXPECT_TRUE(services->loads.empty());
    EXPECT_TRUE(promptLogin->isPending(spaceId));
    fail(pellix, answer(403, "28"));
    EXPECT_TRUE(services->loads.empty()) << "the sign-in sequence already shows the sign-in";
}

TEST_F(ErrorHandlerInterceptorTest, PromptOnlyForTheSelectedPellixSpace) {
    struct Case {
        const char* name;
        std::optional<SelectedApplication> selected;
    };
    const Case cases[] = {
        {"another space selected", SelectedApplication{"space-2", 2}},
        {"a Zarvix space with the same id", SelectedApplication{"space-1", 3}},
        {"nothing selected", std::nullopt},
    };
    for (const Case& c : cases) {
        services->selected = c.selected;
        fail(pellix, answer(403, "28"));
        EXPECT_TRUE(services->loads.empty()) << c.name;
        EXPECT_FALSE(promptLogin->isPending(spaceId)) << c.name << ": a later 403 may prompt again";
    }
}

TEST_F(ErrorHandlerInterceptorTest, PromptFailureIsLoggedAndClearsPending) {
    services->failSelected = true;

    fail(pellix, answer(403, "28"));

    EXPECT_FALSE(promptLogin->isPending(spaceId));
    EXPECT_THAT(test::logText(), HasSubstr("[PellixPromptLogin] could not show the sign-in view: registry closed"));
}

TEST_F(ErrorHandlerInterceptorTest, OtherForbidBodiesDoNothing) {
    // Code 36 arrives as text from this client and is not acted on here; the
    // stale key is reported through the 409 answer.
    for (const char* body : {"36", "3", "28.0", "\"28\"", "abc", "", "99999999999999999999"}) {
        fail(pellix, answer(403, body));
    }
    EXPECT_TRUE(services->loads.empty());
    EXPECT_TRUE(services->stored.empty());
    EXPECT_FALSE(promptLogin->isPending(spaceId));
}

TEST_F(ErrorHandlerInterceptorTest, ClientsWithoutKeyNeverPrompt) {
    fail(keyless, answer(403, "28"));
    EXPECT_TRUE(services->loads.empty());
    EXPECT_FALSE(promptLogin->isPending(spaceId));
}

// --- stale key hash ----------------------------------------------------------------

TEST_F(ErrorHandlerInterceptorTest, StaleKeyHashClearsTheKeyDropsTheClientAndReloadsTwiceAtMost) {
    const auto staleAnswer = answer(409, R"({"message":"Invalid Key Hash"})", "PUT", "/vaults/v1/entries/e1");

    fail(pellix, staleAnswer);
    EXPECT_THAT(services->stored, ElementsAre(std::pair<std::string, std::string>("company-key-space-1", "")));
    EXPECT_THAT(services->invalidated, ElementsAre("space-1"));
    EXPECT_THAT(services->loads, ElementsAre(std::nullopt));

    // A successful GET does not give the attempts back.
    succeed(pellix, answer(200, "[]", "GET", "/vaults"));
    fail(pellix, staleAnswer);
    EXPECT_EQ(services->loads.size(), 2U);
    fail(pellix, staleAnswer);
    EXPECT_EQ(services->loads.size(), 2U);
    EXPECT_THAT(test::logText(), HasSubstr("[PellixStaleKey] gave up refreshing space-1 after 2 attempts"));

    // Nor does a successful changing request of the sign-in sequence; any other one does.
    succeed(pellix, answer(200, "{}", "POST", "/authentication/pre-login"));
    fail(pellix, staleAnswer);
    EXPECT_EQ(services->loads.size(), 2U);
    succeed(pellix, answer(200, "{}", "put", "/vaults/v1/entries/e1"));
    fail(pellix, staleAnswer);
    EXPECT_EQ(services->loads.size(), 3U);
}

TEST_F(ErrorHandlerInterceptorTest, OneStaleKeyReloadAtATime) {
    services->holdLoad.emplace();
    fail(pellix, answer(409, "Key Hash mismatch"));
    ASSERT_TRUE(staleKey->isBusy());

    fail(pellix, answer(409, "Key Hash mismatch"));
    EXPECT_EQ(services->loads.size(), 1U);
    EXPECT_EQ(staleKey->attempts(spaceId), 1);

    services->holdLoad->complete();
    EXPECT_FALSE(staleKey->isBusy());
    fail(pellix, answer(409, "Key Hash mismatch"));
    EXPECT_EQ(services->loads.size(), 2U);
}

TEST_F(ErrorHandlerInterceptorTest, StaleKeyFailureIsLoggedAndReleasesTheGuard) {
    services->failStore = true;

    fail(pellix, answer(409, "Key Hash mismatch"));

    EXPECT_FALSE(staleKey->isBusy());
    EXPECT_EQ(staleKey->attempts(spaceId), 1) << "a failed reload still counts";
    EXPECT_TRUE(services->invalidated.empty());
    EXPECT_THAT(test::logText(), HasSubstr("[PellixStaleKey] refresh failed: keychain locked"));
}

TEST_F(ErrorHandlerInterceptorTest, ConflictsWithoutKeyHashOrWithoutSpaceKeyDoNothing) {
    fail(pellix, answer(409, "Version conflict"));
    fail(keyless, answer(409, "Key Hash mismatch"));  // a Zarvix or account client
    EXPECT_TRUE(services->stored.empty());
    EXPECT_TRUE(services->loads.empty());
}

// --- server failures -----------------------------------------------------------------

TEST_F(ErrorHandlerInterceptorTest, ServerFailuresAreLoggedOnEveryClientAndStillReachTheCaller) {
    fail(keyless, answer(500, "boom", "GET", "/vaults"));
    fail(pellix, answer(412, "precondition", "PUT", "/vaults/v1"));
    fail(pellix, answer(404, "missing", "GET", "/vaults/v9"));

    const std::string log = test::logText();
    EXPECT_THAT(log, HasSubstr("Error 500: boom - URL: https://vault.example/api/vaults"));
    EXPECT_THAT(log, HasSubstr("Error 412: precondition - URL: https://vault.example/api/vaults/v1"));
    EXPECT_THAT(log, Not(HasSubstr("missing")));
}

TEST_F(ErrorHandlerInterceptorTest, TheLogLineCarriesNoTokenNoRequestBodyAndNoUserInfo) {
    const test::SecretCanary token;
    const test::SecretCanary password;
    HttpResponse response = answer(500, "internal error", "POST", "/vaults");
    response.request.headers.emplace_back("Authorization", "Bearer " + token.utf8());
    response.request.body = QByteArray::fromStdString(R"({"password":")" + password.utf8() + R"("})");
    response.request.path = "https://user:" + password.utf8() + "@vault.example/api/vaults";

    fail(pellix, response);

    const std::string log = test::logText();
    EXPECT_THAT(log, HasSubstr("Error 500: internal error - URL: https://vault.example/api/vaults"));
    token.expectAbsentFrom(QByteArray::fromStdString(log), "log");
    password.expectAbsentFrom(QByteArray::fromStdString(log), "log");
}

}  // namespace
}  // namespace korvane::http
