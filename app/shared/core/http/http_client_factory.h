#pragma once

// Builds the configured HTTP clients: one kind per server kind (a Pellix space,
// a Zarvix space, the maker's identity service, the secure-send service) plus
// the unauthenticated Zarvix client and the Zarvix redirect probe. Each
// operation fixes the base address, the timeouts, the status rule, the redirect
// rule, the certificate decision and the order of the interceptor chain, and
// returns a new client; nothing is cached here.
//
// What the interceptors need from the rest of the application instance (the
// certificate trust store and prompt, the application-proxy sessions, the
// Pellix guards, the registry for the key hash ...) comes in one
// HttpClientDependencies value, made once per instance.

#include "runtime/clock.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/request_seams.h"
#include "shared/core/http/space_records.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane {
class Configuration;
class EnvironmentPreferences;
}  // namespace korvane

namespace korvane::http {

class ActiveSpaceConnection;
struct CertificateTrustContext;
class EntraChallenge;
class EntraPreAuthStore;
class PellixPromptLoginGuard;
class PellixStaleKeyGuard;
class TokenRefresher;

// The production and staging addresses of the maker's identity service.
struct IdentityServiceAddresses {
    QUrl production;
    QUrl staging;

    // "oidc_scheme" + "://" + "oidc_url" of each environment map.
    static IdentityServiceAddresses from(const Configuration& configuration);
};

struct HttpClientDependencies {
    // Zarvix clients: the user's certificate decisions and the trust question.
    // Without it the Zarvix clients refuse every certificate that fails validation.
    std::shared_ptr<CertificateTrustContext> certificateTrust;
    // Zarvix clients: application-proxy sessions; none: no host has one.
    std::shared_ptr<EntraPreAuthStore> preAuthSessions;
    std::shared_ptr<const EntraChallenge> preAuthChallenge;
    // Pellix space clients: the stale-key and sign-in guards.
    std::shared_ptr<PellixStaleKeyGuard> staleKeyGuard;
    std::shared_ptr<PellixPromptLoginGuard> promptLoginGuard;
    // Zarvix clients: the connection state of the space the main window shows.
    std::shared_ptr<ActiveSpaceConnection> activeSpace;
    // Pellix space clients: the registry the key hash is read from again.
    std::shared_ptr<SpaceRegistry> registry;
    // Whether cloud addresses are made on the staging domain ("useDev"); none:
    // production.
    std::shared_ptr<const EnvironmentPreferences> environment;
    IdentityServiceAddresses identityService;
    // Timers of the clients and their interceptors.
    Clock* clock = &Clock::system();
};

class HttpClientFactory {
public:
    HttpClientFactory() = delete;

    static std::shared_ptr<HttpClient> createBusinessClient(const HttpClientDependencies& dependencies,
                                                            const BusinessApplication& space,
                                                            TokenStorageHelper tokenStorage,
                                                            std::shared_ptr<TokenRefresher> tokenRefresh);
    static std::shared_ptr<HttpClient> createZarvixClient(const HttpClientDependencies& dependencies,
                                                          const ZarvixApplication& space,
                                                          TokenStorageHelper tokenStorage,
                                                          std::shared_ptr<TokenRefresher> tokenRefresh);
    static std::shared_ptr<HttpClient> createUnauthenticatedZarvixClient(const HttpClientDependencies& dependencies);
    static std::shared_ptr<HttpClient> createKorvaneAccountClient(const HttpClientDependencies& dependencies,
                                                                  const KorvaneAccount& account,
                                                                  TokenStorageHelper tokenStorage,
                                                                  std::shared_ptr<TokenRefresher> tokenRefresh);
    static std::shared_ptr<HttpClient> createKorvaneSendClient(const HttpClientDependencies& dependencies,
                                                               const KorvaneAccount& account, const QUrl& baseUrl,
                                                               TokenStorageHelper tokenStorage,
                                                               std::shared_ptr<TokenRefresher> tokenRefresh);
    static std::shared_ptr<HttpClient> createZarvixRedirectProbeClient(const HttpClientDependencies& dependencies);

    // The base addresses: the space's cloud address + "/api", the Zarvix server
    // address + "/api" (an unset address counts as the empty text).
    static QUrl getBusinessBaseUrl(const HttpClientDependencies& dependencies, const BusinessApplication& space);
    static QUrl getZarvixBaseUrl(const ZarvixApplication& space);

    // The status rule of the four authenticated kinds: 200-299, and 401 so that
    // the token refresh sees it in the response stage.
    static bool acceptsAuthenticatedStatus(int status);

    // Installs the certificate decision on the client and appends the
    // certificate-trust interceptor; runs before any other interceptor is
    // added, so that interceptor sees errors first.
    static void setupZarvixTrustCallback(HttpClient& client, const HttpClientDependencies& dependencies);
};

// The production SpaceClientMaker of the request wrappers: each client gets a
// new TokenStorageHelper and a new token refresher over it.
class HttpClientMaker final : public SpaceClientMaker {
public:
    using RefresherFactory = std::function<std::shared_ptr<TokenRefresher>(const TokenStorageHelper&)>;
    using StorageFactory = std::function<TokenStorageHelper()>;

    HttpClientMaker(HttpClientDependencies dependencies, RefresherFactory makeRefresher,
                    StorageFactory makeStorage = {});

    std::shared_ptr<HttpClient> createBusinessClient(const BusinessApplication& space) override;
    std::shared_ptr<HttpClient> createZarvixClient(const ZarvixApplication& space) override;
    std::shared_ptr<HttpClient> createUnauthenticatedZarvixClient() override;

private:
    TokenStorageHelper newStorage() const;

    HttpClientDependencies deps;
    RefresherFactory refresherFor;
    StorageFactory storageFor;
};

}  // namespace korvane::http
