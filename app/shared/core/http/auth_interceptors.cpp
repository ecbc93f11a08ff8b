#include "shared/core/http/auth_interceptors.h"

#include "runtime/async.h"
#include "runtime/error_sink.h"
#include "runtime/errors.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/app_settings/app_utils.h"

#include <exception>
#include <utility>
#include <vector>

namespace korvane::http {

namespace {

constexpr const char* kAuthorization = "Authorization";
constexpr auto kExpiryMargin = std::chrono::seconds(30);

// The stored "debugAccessTokenExpiry": an ISO 8601 date-time, with "T" or a
// space between date and time; without an offset it is local time.
std::optional<QDateTime> parseDebugExpiry(const nlohmann::json& tokens) {
    const auto found = tokens.find("debugAccessTokenExpiry");
    if (found == tokens.end() || !found->is_string()) {
        return std::nullopt;
    }
    QString text = QString::fromStdString(found->get<std::string>()).trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid() && text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        text[10] = QLatin1Char('T');
        parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

// The address for log lines: no user info, query or fragment, which may carry
// credentials.
std::string addressForLog(const HttpClient& client, const HttpRequest& request) {
    return client.resolve(request)
        .toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toStdString();
}

}  // namespace

// -- AuthInterceptor

AuthInterceptor::AuthInterceptor(std::string applicationKey, TokenStorageHelper tokenStorage, bool isZarvix,
                                 KeyHashSource keyHashSource)
    : key(std::move(applicationKey)),
      storage(std::move(tokenStorage)),
      zarvix(isZarvix),
      keyHash(std::move(keyHashSource)) {}

void AuthInterceptor::invalidateAccessToken() {
    cachedToken.reset();
    cachedExpiry.reset();
}

bool AuthInterceptor::isCachedTokenUsable(const QDateTime& now) const {
    if (!cachedToken) {
        return false;
    }
    return !cachedExpiry || now < cachedExpiry->addSecs(-kExpiryMargin.count());
}

QCoro::Task<RequestDecision> AuthInterceptor::onRequest(HttpRequest request, HttpClient& client) {
    if (!headerValue(request.headers, kAuthorization)) {
        std::optional<std::string> token;
        if (isCachedTokenUsable(client.clock().currentDateTimeUtc())) {
            token = cachedToken;
        } else {
            const auto alive = lifetime.guard();
            // The helper is copied into this frame: it must outlive the read
            // even when this interceptor goes away meanwhile.
            const TokenStorageHelper tokens = storage;
            const std::optional<nlohmann::json> stored = co_await tokens.getTokens(key);
            if (!alive) {
                co_return RequestDecision::reject(
                    TransportError(std::move(request), TransportErrorKind::Cancelled, "The HTTP client was closed"));
            }
            if (stored && stored->is_object()) {
                const auto access = stored->find("accessToken");
                if (access != stored->end() && access->is_string() && !access->get<std::string>().empty()) {
                    token = access->get<std::string>();
                }
                // A developer switch: a past debug expiry sends requests bare,
                // to exercise the 401 handling.
                if (const auto debugExpiry = parseDebugExpiry(*stored);
                    debugExpiry && client.clock().currentDateTimeUtc() > *debugExpiry) {
                    invalidateAccessToken();
                    co_return RequestDecision::next(std::move(request));
                }
            }
            cachedToken = token;
            cachedExpiry = token ? TokenStorageHelper::getTokenExpiration(*token) : std::nullopt;
        }

        if (!token && isKorvaneAccountKey(key)) {
            TransportError error(std::move(request), TransportErrorKind::Cancelled,
                                 "No stored tokens for this account: sign in again");
            error.inner = std::make_exception_ptr(KorvaneAccountReauthRequiredException());
            co_return RequestDecision::reject(std::move(error));
        }
        if (token) {
            setHeader(request.headers, kAuthorization, "Bearer " + *token);
        }
    }

    if (!zarvix) {
        addPlatformHeaders(request);
    }
    co_return RequestDecision::next(std::move(request));
}

void AuthInterceptor::addPlatformHeaders(HttpRequest& request) {
    const std::string version = AppUtils::getApplicationVersion();
    setHeader(request.headers, "pellix-platform", "10");
    setHeader(request.headers, "pellix-platform-version", version);
    setHeader(request.headers, "User-Agent", "Tessary desktop/" + version);
    if (!keyHash) {
        return;
    }
    if (!cachedKeyHash) {
        // No value is not cached: the registry is asked again next time.
        try {
            cachedKeyHash = keyHash();
        } catch (const std::exception& error) {
            reportError(std::string("AuthInterceptor.onRequest - key hash lookup failed: ") + error.what());
        }
    }
    if (cachedKeyHash) {
        setHeader(request.headers, "pellix-hash", *cachedKeyHash);
    }
}

// -- TokenRefreshInterceptor

TokenRefreshInterceptor::TokenRefreshInterceptor(std::string applicationKey,
                                                 std::shared_ptr<AuthInterceptor> authInterceptor,
                                                 std::shared_ptr<TokenRefresher> refresher, Options options)
    : key(std::move(applicationKey)),
      auth(std::move(authInterceptor)),
      tokenRefresher(std::move(refresher)),
      opts(std::move(options)) {}

TokenRefreshInterceptor::TokenRefreshInterceptor(std::string applicationKey,
                                                 std::shared_ptr<AuthInterceptor> authInterceptor,
                                                 std::shared_ptr<TokenRefresher> refresher)
    : TokenRefreshInterceptor(std::move(applicationKey), std::move(authInterceptor), std::move(refresher), Options{}) {}

QCoro::Task<ResponseDecision> TokenRefreshInterceptor::onResponse(HttpResponse response, HttpClient& client) {
    if (response.statusCode != 401) {
        co_return ResponseDecision::next(std::move(response));
    }

    if (hasExtraFlag(response.request, kIsRetryAfterRefresh)) {
        LogHelper::writeInLog("[Auth] 401 persists after a successful token refresh (app=" + key + ", zarvix=" +
                              (opts.isZarvix ? "true" : "false") + ") on " + addressForLog(client, response.request) +
                              " \u2014 likely a non-token authorization issue (e.g. vault/session not established).");
        HttpRequest request = response.request;
        co_return ResponseDecision::reject(TransportError(std::move(request), TransportErrorKind::BadResponse,
                                                          "HTTP 401 after a token refresh", std::move(response)));
    }

    if (blockedUntilInstant && client.clock().monotonicNow() < *blockedUntilInstant) {
        co_return ResponseDecision::reject(buildReauthError(response.request, response));
    }

    // The queue holds the only completer: when the interceptor goes away the
    // completer goes with it and this request sees a broken promise instead of
    // waiting forever.
    Completer<HttpResponse> handle;
    const SharedFuture<HttpResponse> replay = handle.future();
    const HttpResponse unauthorized = response;
    queue.push_back(QueueItem{response.request, std::move(handle), std::move(response)});

    if (!refreshing) {
        co_await refreshAndSettle(client);
    }

    // Waits for the replay (or the failure) of this request. The future holds
    // its own state, so this is safe even when the interceptor is gone by now.
    Outcome<HttpResponse> replayed = co_await capture(replay);
    co_return replayDecision(std::move(replayed), unauthorized);
}

QCoro::Task<> TokenRefreshInterceptor::refreshAndSettle(HttpClient& client) {
    const auto alive = lifetime.guard();
    refreshing = true;
    std::exception_ptr failure;
    try {
        const bool refreshed = co_await performRefresh();
        if (!alive) {
            co_return;
        }
        if (refreshed) {
            auth->invalidateAccessToken();
            blockedUntilInstant.reset();
            setZarvixDisconnectedIfActive(false);
            co_await retryQueuedRequests(client);
            if (!alive) {
                co_return;
            }
        } else {
            blockFurtherRefreshes(client.clock());
            failQueuedRequests();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    if (failure) {
        LogHelper::writeAdvanced("Token refresh failed with exception for application " + key + ": " +
                                 describe(failure));
        blockFurtherRefreshes(client.clock());
        failQueuedRequests();
    }
    refreshing = false;
}

QCoro::Task<bool> TokenRefreshInterceptor::performRefresh() {
    // Held here so the refresher outlives its own task.
    const std::shared_ptr<TokenRefresher> refresher = tokenRefresher;
    const std::string applicationKey = key;
    const Outcome<bool> refreshed =
        co_await captureCall([&] { return refresher->refreshTokenForApplication(applicationKey); });
    if (refreshed.hasError()) {
        LogHelper::writeAdvanced("Token refresh exception for application " + applicationKey + ": " +
                                 describe(refreshed.error()));
        co_return false;
    }
    co_return refreshed.get();
}

QCoro::Task<> TokenRefreshInterceptor::retryQueuedRequests(HttpClient& client) {
    const auto alive = lifetime.guard();
    // A 401 that arrives while a pass replays is parked behind it; it gets a
    // further pass with the new token instead of waiting for a refresh that
    // nobody starts. Replays that fail with 401 are not parked again, so the
    // passes end.
    while (!queue.empty()) {
        std::vector<QueueItem> snapshot(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
        queue.clear();
        for (auto& item : snapshot) {
            if (item.handle.isCompleted()) {
                continue;
            }
            HttpRequest replay = item.request;
            replay.extra[kIsRetryAfterRefresh] = true;
            removeHeader(replay.headers, kAuthorization);
            Outcome<HttpResponse> answer = co_await capture(client.refetch(std::move(replay)));
            item.handle.settle(std::move(answer));
            if (!alive) {
                // The client is going away: the rest of the snapshot is
                // dropped with this frame and its waiters see a broken promise.
                co_return;
            }
        }
    }
}

void TokenRefreshInterceptor::failQueuedRequests() {
    const bool accountKey = isKorvaneAccountKey(key);
    setZarvixDisconnectedIfActive(true);
    std::vector<QueueItem> snapshot(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.clear();
    for (const auto& item : snapshot) {
        if (item.handle.isCompleted()) {
            continue;
        }
        if (accountKey) {
            LogHelper::writeInLog("TokenRefreshInterceptor - Refresh failed for Korvane Account (" +
                                  opts.email.value_or("unknown") + "), throwing re-auth exception");
        } else if (opts.isZarvix) {
            LogHelper::writeInLog("TokenRefreshInterceptor - Refresh failed for ZARVIX application " + key +
                                  ", throwing re-auth exception");
        }
        completeQueuedRequestWithError(item, buildReauthError(item.request, item.response));
    }
}

void TokenRefreshInterceptor::completeQueuedRequestWithError(const QueueItem& item, TransportError error) {
    if (item.handle.isCompleted()) {
        return;
    }
    if (!item.handle.completeError(std::move(error))) {
        LogHelper::writeInLog("TokenRefreshInterceptor - Queued request was already completed for application " + key +
                              ": the request had already completed");
    }
}

TransportError TokenRefreshInterceptor::buildReauthError(const HttpRequest& request,
                                                         const HttpResponse& response) const {
    TransportError error(request, TransportErrorKind::BadResponse, "HTTP 401: the token refresh failed", response);
    if (isKorvaneAccountKey(key)) {
        error.inner = std::make_exception_ptr(KorvaneAccountReauthRequiredException(opts.email.value_or("")));
    } else if (opts.isZarvix) {
        error.inner = std::make_exception_ptr(ZarvixReauthRequiredException(key));
    }
    return error;
}

void TokenRefreshInterceptor::setZarvixDisconnectedIfActive(bool disconnected) {
    if (!opts.isZarvix || !opts.activeSpace) {
        return;
    }
    try {
        if (const auto current = opts.activeSpace->currentSpaceId(); current && *current == key) {
            opts.activeSpace->setIsDisconnected(disconnected);
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog(
            std::string("TokenRefreshInterceptor - Unexpected error in _setZarvixDisconnectedIfActive: ") +
            error.what());
    }
}

void TokenRefreshInterceptor::blockFurtherRefreshes(Clock& clock) {
    blockedUntilInstant = clock.monotonicNow() + kRefreshBlockAfterFailure;
}

}  // namespace korvane::http
