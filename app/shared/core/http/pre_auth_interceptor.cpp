#include "shared/core/http/pre_auth_interceptor.h"

#include "runtime/async.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/helpers/log/log_helper.h"

#include <exception>
#include <utility>
#include <vector>

namespace korvane::http {

namespace {

constexpr const char* kAuthorization = "Authorization";
constexpr const char* kZarvixAuthorization = "X-ZARVIX-Authorization";

std::optional<std::string> extraText(const HttpRequest& request, const char* name) {
    const auto found = request.extra.find(name);
    if (found == request.extra.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::exception_ptr reauthFor(const EntraPreAuthSession& session) {
    return std::make_exception_ptr(ZarvixReauthRequiredException(session.spaceId().value_or("")));
}

}  // namespace

PreAuthInterceptor::PreAuthInterceptor(std::shared_ptr<EntraPreAuthStore> store,
                                       std::shared_ptr<const EntraChallenge> challenge)
    : sessions(std::move(store)), challengeRule(std::move(challenge)) {}

void PreAuthInterceptor::moveZarvixAuthorization(HttpRequest& request, const std::optional<std::string>& injected) {
    std::vector<std::string> values;
    for (const auto& [name, value] : request.headers) {
        if (headerNamesEqual(name, kAuthorization)) {
            values.push_back(value);
        }
    }
    removeHeader(request.headers, kAuthorization);
    for (auto& value : values) {
        // The proxy bearer put on by an earlier pass is dropped, not moved: the
        // server must never see it as its own authorization.
        if (injected && value == *injected) {
            continue;
        }
        setHeader(request.headers, kZarvixAuthorization, std::move(value));
    }
}

std::string PreAuthInterceptor::challengeTarget(const HttpResponse& response) {
    QUrl target;
    if (const auto location = response.header("location")) {
        target = QUrl(QString::fromStdString(*location));
    }
    if (!target.isValid() || target.host().isEmpty()) {
        target = response.url;
    }
    return (target.host() + target.path()).toStdString();
}

QCoro::Task<RequestDecision> PreAuthInterceptor::onRequest(HttpRequest request, HttpClient& client) {
    if (!sessions) {
        co_return RequestDecision::next(std::move(request));
    }
    const std::shared_ptr<EntraPreAuthStore> store = sessions;
    const std::shared_ptr<EntraPreAuthSession> session = co_await store->sessionFor(client.resolve(request));
    if (!session) {
        co_return RequestDecision::next(std::move(request));
    }

    const std::optional<std::string> token = co_await session->accessToken();
    if (!token || token->empty()) {
        TransportError error(std::move(request), TransportErrorKind::Unknown,
                             "No application-proxy token: sign in again");
        error.inner = reauthFor(*session);
        co_return RequestDecision::reject(std::move(error));
    }

    moveZarvixAuthorization(request, extraText(request, kPreAuthInjectedBearer));
    const std::string bearer = "Bearer " + *token;
    setHeader(request.headers, kAuthorization, bearer);
    request.extra[kPreAuthInjectedBearer] = bearer;

    if (hasExtraFlag(request, kPreAuthDirectAccessProbe)) {
        if (const std::string idToken = session->idToken(); !idToken.empty()) {
            setHeader(request.headers, "X-ZARVIX-DirectAccess", "true");
            setHeader(request.headers, "X-ZARVIX-Provider", "AzureAD");
            setHeader(request.headers, "X-ZARVIX-ProviderToken", *token);
            setHeader(request.headers, "X-ZARVIX-TokenId", idToken);
        }
    }
    co_return RequestDecision::next(std::move(request));
}

QCoro::Task<ResponseDecision> PreAuthInterceptor::onResponse(HttpResponse response, HttpClient& client) {
    if (!sessions || !challengeRule || !challengeRule->isChallengeResponse(response)) {
        co_return ResponseDecision::next(std::move(response));
    }
    const std::shared_ptr<EntraPreAuthStore> store = sessions;
    const std::shared_ptr<EntraPreAuthSession> session = co_await store->sessionFor(client.resolve(response.request));
    if (!session) {
        co_return ResponseDecision::next(std::move(response));
    }

    if (hasExtraFlag(response.request, kPreAuthRetried)) {
        LogHelper::writeInLog("PreAuthInterceptor - Azure App Proxy still refuses " +
                              client.resolve(response.request).path().toStdString() + " after a fresh token (" +
                              session->tokenDiagnostic() + "); it redirected to " + challengeTarget(response) +
                              ". Check the publication's Application ID URI and that the user is assigned to the "
                              "enterprise application.");
    } else {
        session->invalidate();
        const std::optional<std::string> token = co_await session->accessToken();
        if (token && !token->empty()) {
            HttpRequest repeat = response.request;
            repeat.extra[kPreAuthRetried] = true;
            Outcome<HttpResponse> replayed = co_await capture(client.refetch(std::move(repeat)));
            co_return replayDecision(std::move(replayed), response);
        }
    }

    HttpRequest request = response.request;
    TransportError error(std::move(request), TransportErrorKind::BadResponse,
                         "The application proxy asks for a new sign-in", std::move(response));
    error.inner = reauthFor(*session);
    co_return ResponseDecision::reject(std::move(error));
}

}  // namespace korvane::http
