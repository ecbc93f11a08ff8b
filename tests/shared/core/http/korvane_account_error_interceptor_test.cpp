#include "shared/core/http/korvane_account_error_interceptor.h"

#include "shared/core/http/http_exceptions.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane::http {
namespace {

using testing::HasSubstr;

HttpResponse answer(int status) {
    HttpResponse response;
    response.request.path = "/api/account/me";
    response.statusCode = status;
    response.body = QByteArrayLiteral("{}");
    return response;
}

ErrorDecision run(const std::string& key, TransportError error) {
    HttpClient client{ClientOptions{}};
    KorvaneAccountErrorInterceptor interceptor(key);
    return test::waitForResult(interceptor.onError(std::move(error), client));
}

TEST(KorvaneAccountErrorInterceptorTest, A401OfAnAccountBecomesTheReauthenticationError) {
    const test::LogScope logScope;
    const HttpResponse unauthorized = answer(401);

    const ErrorDecision decision =
        run("korvane_account.42",
            TransportError(unauthorized.request, TransportErrorKind::BadResponse, "401", unauthorized));

    ASSERT_EQ(decision.outcome.index(), 2U) << "rejected";
    const TransportError& rejected = std::get<2>(decision.outcome);
    EXPECT_EQ(rejected.kind, TransportErrorKind::BadResponse);
    ASSERT_TRUE(rejected.response.has_value());
    EXPECT_EQ(rejected.response->statusCode, 401);
    ASSERT_TRUE(rejected.inner);
    try {
        std::rethrow_exception(rejected.inner);
    } catch (const KorvaneAccountReauthRequiredException& reauth) {
        EXPECT_EQ(reauth.email(), "");
        EXPECT_STREQ(reauth.what(), "KorvaneAccountReauthRequiredException: Account  requires re-authentication");
    } catch (...) {
        ADD_FAILURE() << "inner error of another type";
    }
    EXPECT_THAT(test::logText(), HasSubstr("KorvaneAccountErrorInterceptor - 401 error after refresh failed for "
                                           "application korvane_account.42. Re-authentication required."));
}

TEST(KorvaneAccountErrorInterceptorTest, EverythingElsePassesOn) {
    struct Case {
        const char* name;
        std::string key;
        std::optional<int> status;
        TransportErrorKind kind;
    };
    const Case cases[] = {
        {"403 of an account", "korvane_account.42", 403, TransportErrorKind::BadResponse},
        {"no response", "korvane_account.42", std::nullopt, TransportErrorKind::Unknown},
        {"401 of a space key", "space-1", 401, TransportErrorKind::BadResponse},
        {"prefix not at the start", "x.korvane_account.42", 401, TransportErrorKind::BadResponse},
    };
    for (const Case& c : cases) {
        std::optional<HttpResponse> response;
        if (c.status) {
            response = answer(*c.status);
        }
        const ErrorDecision decision = run(c.key, TransportError(HttpRequest{}, c.kind, "failed", response));
        ASSERT_EQ(decision.outcome.index(), 0U) << c.name;
        EXPECT_FALSE(std::get<0>(decision.outcome).inner) << c.name;
    }
}

TEST(HttpExceptionsTest, TextForms) {
    EXPECT_STREQ(ZarvixReauthRequiredException("7").what(),
                 "ZarvixReauthRequiredException: ZARVIX application 7 requires re-authentication");
    EXPECT_EQ(ZarvixReauthRequiredException("7").applicationKey(), "7");
    EXPECT_STREQ(KorvaneAccountReauthRequiredException("a@b.c").what(),
                 "KorvaneAccountReauthRequiredException: Account a@b.c requires re-authentication");
}

}  // namespace
}  // namespace korvane::http
