#include "shared/core/http/korvane_account_error_interceptor.h"

#include "shared/core/http/http_exceptions.h"
#include "shared/helpers/log/log_helper.h"

#include <exception>
#include <utility>

namespace korvane::http {

KorvaneAccountErrorInterceptor::KorvaneAccountErrorInterceptor(std::string applicationKey)
    : key(std::move(applicationKey)) {}

QCoro::Task<ErrorDecision> KorvaneAccountErrorInterceptor::onError(TransportError error, HttpClient& /*client*/) {
    if (!error.response || error.response->statusCode != 401 || !isKorvaneAccountKey(key)) {
        co_return ErrorDecision::next(std::move(error));
    }
    LogHelper::writeInLog("KorvaneAccountErrorInterceptor - 401 error after refresh failed for application " + key +
                          ". Re-authentication required.");
    // The e-mail is not known here; the caller only needs to know the account
    // must sign in again.
    const KorvaneAccountReauthRequiredException reauth{std::string()};
    TransportError rejected(std::move(error.request), TransportErrorKind::BadResponse, reauth.what(),
                            std::move(error.response));
    rejected.inner = std::make_exception_ptr(reauth);
    co_return ErrorDecision::reject(std::move(rejected));
}

}  // namespace korvane::http
