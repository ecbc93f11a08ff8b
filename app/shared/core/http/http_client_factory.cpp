#include "shared/core/http/http_client_factory.h"

#include "shared/core/http/auth_interceptors.h"
#include "shared/core/http/certificate_trust_interceptor.h"
#include "shared/core/http/error_handler_interceptor.h"
#include "shared/core/http/korvane_account_error_interceptor.h"
#include "shared/core/http/pre_auth_interceptor.h"
#include "shared/core/http/token_refresher.h"
#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"

#include <chrono>
#include <utility>

namespace korvane::http {
namespace {

using namespace std::chrono_literals;

bool acceptsEveryStatus(int) {
    return true;
}

std::shared_ptr<HttpClient> newClient(const HttpClientDependencies& dependencies, QUrl baseUrl,
                                      std::chrono::milliseconds connectTimeout,
                                      std::chrono::milliseconds receiveTimeout, bool authenticated,
                                      bool followRedirects = true) {
    ClientOptions options;
    options.baseUrl = std::move(baseUrl);
    options.connectTimeout = connectTimeout;
    options.receiveTimeout = receiveTimeout;
    options.validateStatus = authenticated ? &HttpClientFactory::acceptsAuthenticatedStatus : &acceptsEveryStatus;
    options.followRedirects = followRedirects;
    return std::make_shared<HttpClient>(std::move(options), *dependencies.clock);
}

QUrl identityAddress(const EnvironmentMap& environment) {
    const auto text = [&](const char* key) -> std::string {
        const auto found = environment.find(key);
        if (found == environment.end()) {
            return {};
        }
        const auto* value = std::get_if<std::string>(&found->second);
        return value != nullptr ? *value : std::string();
    };
    std::string scheme = text("oidc_scheme");
    if (scheme.empty()) {
        scheme = "https";
    }
    return QUrl(QString::fromStdString(scheme + "://" + text("oidc_url")));
}

std::shared_ptr<PreAuthInterceptor> preAuthFor(const HttpClientDependencies& dependencies) {
    if (!dependencies.preAuthSessions || !dependencies.preAuthChallenge) {
        return std::make_shared<PreAuthInterceptor>();
    }
    return std::make_shared<PreAuthInterceptor>(dependencies.preAuthSessions, dependencies.preAuthChallenge);
}

// The account and secure-send clients differ only in their base address.
std::shared_ptr<HttpClient> accountClient(const HttpClientDependencies& dependencies, const KorvaneAccount& account,
                                          QUrl baseUrl, TokenStorageHelper tokenStorage,
                                          std::shared_ptr<TokenRefresher> tokenRefresh) {
    auto client = newClient(dependencies, std::move(baseUrl), 30s, 30s, true);
    const std::string key = account.tokenStorageKey();
    auto auth = std::make_shared<AuthInterceptor>(key, std::move(tokenStorage), false);
    client->addInterceptor(auth);
    TokenRefreshInterceptor::Options refreshOptions;
    refreshOptions.email = account.email;
    client->addInterceptor(
        std::make_shared<TokenRefreshInterceptor>(key, auth, std::move(tokenRefresh), std::move(refreshOptions)));
    client->addInterceptor(std::make_shared<ErrorHandlerInterceptor>(std::nullopt));
    client->addInterceptor(std::make_shared<KorvaneAccountErrorInterceptor>(key));
    return client;
}

}  // namespace

IdentityServiceAddresses IdentityServiceAddresses::from(const Configuration& configuration) {
    return {identityAddress(configuration.production()), identityAddress(configuration.staging())};
}

bool HttpClientFactory::acceptsAuthenticatedStatus(int status) {
    return (status >= 200 && status <= 299) || status == 401;
}

QUrl HttpClientFactory::getBusinessBaseUrl(const HttpClientDependencies& dependencies,
                                           const BusinessApplication& space) {
    const std::string address = space.url.value_or(std::string());
    const std::string cloud = dependencies.environment
                                  ? CloudUrlExtension::toCloudUrl(address, *dependencies.environment)
                                  : CloudUrlExtension::toCloudUrl(address, false);
    return QUrl(QString::fromStdString(cloud + "/api"));
}

QUrl HttpClientFactory::getZarvixBaseUrl(const ZarvixApplication& space) {
    return QUrl(QString::fromStdString(space.serverUrl.value_or(std::string()) + "/api"));
}

void HttpClientFactory::setupZarvixTrustCallback(HttpClient& client, const HttpClientDependencies& dependencies) {
    const auto& trust = dependencies.certificateTrust;
    if (!trust || !trust->store) {
        return;
    }
    client.setBadCertificateCallback(certificateDecision(trust->store));
    client.addInterceptor(std::make_shared<CertificateTrustInterceptor>(trust));
}

std::shared_ptr<HttpClient> HttpClientFactory::createBusinessClient(const HttpClientDependencies& dependencies,
                                                                    const BusinessApplication& space,
                                                                    TokenStorageHelper tokenStorage,
                                                                    std::shared_ptr<TokenRefresher> tokenRefresh) {
    auto client = newClient(dependencies, getBusinessBaseUrl(dependencies, space), 30s, 30s, true);
    // The key hash is read from the registry row again on each use: sign-in
    // writes it after the client may already exist.
    KeyHashSource keyHash = [registry = dependencies.registry, id = space.id]() -> std::optional<std::string> {
        if (!registry) {
            return std::nullopt;
        }
        const auto row = registry->getBusinessApplication(id);
        return row ? row->hash : std::nullopt;
    };
    auto auth = std::make_shared<AuthInterceptor>(space.id, std::move(tokenStorage), false, std::move(keyHash));
    client->addInterceptor(auth);
    client->addInterceptor(std::make_shared<TokenRefreshInterceptor>(space.id, auth, std::move(tokenRefresh)));
    client->addInterceptor(
        std::make_shared<ErrorHandlerInterceptor>(space.id, dependencies.staleKeyGuard, dependencies.promptLoginGuard));
    return client;
}

std::shared_ptr<HttpClient> HttpClientFactory::createZarvixClient(const HttpClientDependencies& dependencies,
                                                                  const ZarvixApplication& space,
                                                                  TokenStorageHelper tokenStorage,
                                                                  std::shared_ptr<TokenRefresher> tokenRefresh) {
    auto client = newClient(dependencies, getZarvixBaseUrl(space), 30s, 60s, true);
    setupZarvixTrustCallback(*client, dependencies);
    auto auth = std::make_shared<AuthInterceptor>(space.id, std::move(tokenStorage), true);
    client->addInterceptor(auth);
    client->addInterceptor(preAuthFor(dependencies));
    TokenRefreshInterceptor::Options refreshOptions;
    refreshOptions.isZarvix = true;
    refreshOptions.activeSpace = dependencies.activeSpace;
    client->addInterceptor(
        std::make_shared<TokenRefreshInterceptor>(space.id, auth, std::move(tokenRefresh), std::move(refreshOptions)));
    client->addInterceptor(std::make_shared<ErrorHandlerInterceptor>(std::nullopt));
    return client;
}

std::shared_ptr<HttpClient> HttpClientFactory::createUnauthenticatedZarvixClient(
    const HttpClientDependencies& dependencies) {
    auto client = newClient(dependencies, QUrl(), 30s, 60s, false);
    setupZarvixTrustCallback(*client, dependencies);
    client->addInterceptor(preAuthFor(dependencies));
    return client;
}

std::shared_ptr<HttpClient> HttpClientFactory::createKorvaneAccountClient(
    const HttpClientDependencies& dependencies, const KorvaneAccount& account, TokenStorageHelper tokenStorage,
    std::shared_ptr<TokenRefresher> tokenRefresh) {
    const QUrl& base =
        account.isStaging == 1 ? dependencies.identityService.staging : dependencies.identityService.production;
    return accountClient(dependencies, account, base, std::move(tokenStorage), std::move(tokenRefresh));
}

std::shared_ptr<HttpClient> HttpClientFactory::createKorvaneSendClient(const HttpClientDependencies& dependencies,
                                                                       const KorvaneAccount& account,
                                                                       const QUrl& baseUrl,
                                                                       TokenStorageHelper tokenStorage,
                                                                       std::shared_ptr<TokenRefresher> tokenRefresh) {
    return accountClient(dependencies, account, baseUrl, std::move(tokenStorage), std::move(tokenRefresh));
}

std::shared_ptr<HttpClient> HttpClientFactory::createZarvixRedirectProbeClient(
    const HttpClientDependencies& dependencies) {
    auto client = newClient(dependencies, QUrl(), 15s, 15s, false, false);
    setupZarvixTrustCallback(*client, dependencies);
    return client;
}

// --- HttpClientMaker -------------------------------------------------------------

HttpClientMaker::HttpClientMaker(HttpClientDependencies dependencies, RefresherFactory makeRefresher,
                                 StorageFactory makeStorage)
    : deps(std::move(dependencies)), refresherFor(std::move(makeRefresher)), storageFor(std::move(makeStorage)) {}

TokenStorageHelper HttpClientMaker::newStorage() const {
    return storageFor ? storageFor() : TokenStorageHelper();
}

std::shared_ptr<HttpClient> HttpClientMaker::createBusinessClient(const BusinessApplication& space) {
    TokenStorageHelper storage = newStorage();
    auto refresher = refresherFor(storage);
    return HttpClientFactory::createBusinessClient(deps, space, std::move(storage), std::move(refresher));
}

std::shared_ptr<HttpClient> HttpClientMaker::createZarvixClient(const ZarvixApplication& space) {
    TokenStorageHelper storage = newStorage();
    auto refresher = refresherFor(storage);
    return HttpClientFactory::createZarvixClient(deps, space, std::move(storage), std::move(refresher));
}

std::shared_ptr<HttpClient> HttpClientMaker::createUnauthenticatedZarvixClient() {
    return HttpClientFactory::createUnauthenticatedZarvixClient(deps);
}

}  // namespace korvane::http
