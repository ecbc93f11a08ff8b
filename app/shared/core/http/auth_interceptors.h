#pragma once

// Bearer tokens on authenticated clients.
//
// AuthInterceptor (request stage) puts the stored access token of the client's
// application key on every request, caching it until 30 seconds before it
// expires, and on Pellix-style clients adds the platform headers.
//
// TokenRefreshInterceptor (response stage) reacts to a 401: it parks the
// request, refreshes the key's tokens once for every request parked meanwhile,
// then replays them in arrival order with the new token. When the refresh
// fails, every parked request fails with the re-authentication error and each
// 401 of the next 5 seconds (measured on the client's Clock) fails at once
// without another refresh. A replay that is answered 401 again fails; it never
// starts a second refresh.
//
// Neither interceptor ever logs a token or an "Authorization" value.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/shared_future.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/token_refresher.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QDateTime>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane::http {

// Extra-map key set true on a request replayed after a token refresh.
inline constexpr const char* kIsRetryAfterRefresh = "isRetryAfterRefresh";

// How long a failed refresh blocks further refreshes of the same client.
inline constexpr std::chrono::seconds kRefreshBlockAfterFailure{5};

// Gives the key hash of a Pellix space ("pellix-hash"), read again from the
// space registry; no value when the row or its hash is missing.
using KeyHashSource = std::function<std::optional<std::string>()>;

class AuthInterceptor final : public Interceptor {
public:
    // `isZarvix`: a Zarvix client (no platform headers). `keyHashSource`: Pellix
    // space clients only; empty for every other client.
    AuthInterceptor(std::string applicationKey, TokenStorageHelper tokenStorage, bool isZarvix = false,
                    KeyHashSource keyHashSource = {});

    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient& client) override;

    // Forgets the cached token and its expiry (the cached key hash stays); the
    // next request reads the token map again.
    void invalidateAccessToken();

    const std::string& applicationKey() const { return key; }
    bool isZarvix() const { return zarvix; }

private:
    // A token is cached and it has no known expiry or expires more than 30
    // seconds after `now`.
    bool isCachedTokenUsable(const QDateTime& now) const;
    void addPlatformHeaders(HttpRequest& request);

    std::string key;
    TokenStorageHelper storage;
    bool zarvix;
    KeyHashSource keyHash;

    std::optional<std::string> cachedToken;
    std::optional<QDateTime> cachedExpiry;
    std::optional<std::string> cachedKeyHash;
    Lifetime lifetime;
};

class TokenRefreshInterceptor final : public Interceptor {
public:
    struct Options {
        // The account's e-mail (account and secure-send clients); it names the
        // account in the re-authentication error.
        std::optional<std::string> email;
        bool isZarvix = false;
        // Zarvix clients: the window's connection state; may be empty (no window).
        std::shared_ptr<ActiveSpaceConnection> activeSpace;
    };

    // Replays go through the client whose response stage calls this interceptor.
    TokenRefreshInterceptor(std::string applicationKey, std::shared_ptr<AuthInterceptor> authInterceptor,
                            std::shared_ptr<TokenRefresher> refresher, Options options);
    TokenRefreshInterceptor(std::string applicationKey, std::shared_ptr<AuthInterceptor> authInterceptor,
                            std::shared_ptr<TokenRefresher> refresher);

    QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient& client) override;

    const std::string& applicationKey() const { return key; }
    bool isRefreshing() const { return refreshing; }
    // Requests answered 401 that wait for the running refresh.
    std::size_t parkedRequests() const { return queue.size(); }
    // Set after a failed refresh; a 401 before this instant fails without a refresh.
    std::optional<Clock::Instant> blockedUntil() const { return blockedUntilInstant; }

private:
    struct QueueItem {
        HttpRequest request;
        Completer<HttpResponse> handle;
        HttpResponse response;  // the 401 that parked the request
    };

    // Refresh, then replay or fail everything parked. Runs once per refresh.
    QCoro::Task<> refreshAndSettle(HttpClient& client);
    QCoro::Task<bool> performRefresh();
    QCoro::Task<> retryQueuedRequests(HttpClient& client);
    void failQueuedRequests();
    void completeQueuedRequestWithError(const QueueItem& item, TransportError error);
    TransportError buildReauthError(const HttpRequest& request, const HttpResponse& response) const;
    void setZarvixDisconnectedIfActive(bool disconnected);
    void blockFurtherRefreshes(Clock& clock);

    std::string key;
    std::shared_ptr<AuthInterceptor> auth;
    std::shared_ptr<TokenRefresher> tokenRefresher;
    Options opts;

    std::deque<QueueItem> queue;
    bool refreshing = false;
    std::optional<Clock::Instant> blockedUntilInstant;
    Lifetime lifetime;
};

}  // namespace korvane::http
