#pragma once

// Requests to a Zarvix server published behind the Microsoft Entra application
// proxy must carry the user's Entra access token for that publication. For a
// host with a pre-authentication session the interceptor sends the proxy's
// bearer in "Authorization" and moves the server's own authorization to
// "X-ZARVIX-Authorization". When the proxy still answers with its sign-in
// challenge, the proxy token is renewed once and the request repeated;
// otherwise the request fails with ZarvixReauthRequiredException. Requests to
// hosts without a session pass through untouched.

#include "shared/core/http/http_client.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace korvane::http {

// Extra-map keys.
inline constexpr const char* kPreAuthInjectedBearer = "zarvixPreAuthInjectedBearer";  // the "Authorization" we set
inline constexpr const char* kPreAuthDirectAccessProbe = "zarvixPreAuthDirectAccessProbe";  // sign-in's probe
inline constexpr const char* kPreAuthRetried = "zarvixPreAuthRetried";  // the one repeat after a challenge

// The proxy session of one host, as the pre-authentication layer keeps it. The
// renewal state belongs to the session, so every client of that host shares it.
class EntraPreAuthSession {
public:
    virtual ~EntraPreAuthSession() = default;

    // The Zarvix space the session belongs to; no value when unknown.
    virtual std::optional<std::string> spaceId() const = 0;
    // The session's ID token; empty when it has none.
    virtual std::string idToken() const = 0;
    // A valid proxy access token, renewed when near expiry or invalidated; no
    // value when none can be had.
    virtual QCoro::Task<std::optional<std::string>> accessToken() = 0;
    // Forces a renewal at the next accessToken().
    virtual void invalidate() = 0;
    // A short text naming the token's audience and the requested scope (never
    // the token itself).
    virtual std::string tokenDiagnostic() const = 0;
};

// Finds the session of an address's host (compared in lower case).
class EntraPreAuthStore {
public:
    virtual ~EntraPreAuthStore() = default;

    // No session (nullptr) for an address without host or a host without one.
    virtual QCoro::Task<std::shared_ptr<EntraPreAuthSession>> sessionFor(QUrl address) = 0;
};

// Recognises the proxy's sign-in challenge.
class EntraChallenge {
public:
    virtual ~EntraChallenge() = default;

    // True when the final address is on an Entra sign-in authority host, or the
    // response is a redirect (300-399) whose "location" points to such a host,
    // or a 401 whose "www-authenticate" names the sign-in authority.
    virtual bool isChallengeResponse(const HttpResponse& response) const = 0;
};

class PreAuthInterceptor final : public Interceptor {
public:
    // Without a store (or a challenge rule) no host has a session and every
    // request and response passes through untouched.
    PreAuthInterceptor(std::shared_ptr<EntraPreAuthStore> store, std::shared_ptr<const EntraChallenge> challenge);
    PreAuthInterceptor() = default;

    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient& client) override;
    QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient& client) override;

    // The host followed by the path the challenge pointed to: its "location"
    // header, else the response's final address.
    static std::string challengeTarget(const HttpResponse& response);

private:
    // Removes every "Authorization" field; a value other than `injected` (the
    // proxy bearer this interceptor put on earlier) moves to
    // "X-ZARVIX-Authorization".
    static void moveZarvixAuthorization(HttpRequest& request, const std::optional<std::string>& injected);

    std::shared_ptr<EntraPreAuthStore> sessions;
    std::shared_ptr<const EntraChallenge> challengeRule;
};

}  // namespace korvane::http
