#pragma once

// Exchanges the stored refresh token of a Pellix space, a Zarvix space or a
// maker's account for new tokens and stores them back. Answers true when new
// tokens were stored; never raises (every failure is logged and gives false).
//
// One refresh per key runs at a time: a request for a key whose refresh is
// under way shares that refresh and its answer. The application instance keeps
// ONE helper (tokenRefreshHelperProvider) and every HTTP client of the
// instance refreshes through it: identity services rotate refresh tokens, so
// two refreshes of one key from two clients would spend the same refresh
// token twice and the second would sign the user out.

#include "runtime/async.h"
#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/provider_container.h"
#include "shared/core/database/account_rows.h"
#include "shared/core/database/space_rows.h"
#include "shared/core/http/token_refresher.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::http {
class HttpClient;
}

namespace korvane {

class TokenRefreshHelper final : public http::TokenRefresher {
public:
    struct Dependencies {
        TokenStorageHelper storage;
        // "oidc_url", "oidc_scheme", "oidc_client_id", "zarvix_token_url", "zarvix_scopes".
        ConfigurationLookup configuration;
        // The unauthenticated Zarvix client (certificate trust and
        // pre-authentication); empty: a plain client with the Zarvix time-outs.
        std::function<std::shared_ptr<http::HttpClient>()> makeZarvixClient;
        Clock* clock = &Clock::system();
    };

    explicit TokenRefreshHelper(Dependencies dependencies);

    QCoro::Task<bool> refreshTokenForApplication(std::string key) override;
    QCoro::Task<bool> refreshKorvaneAccountToken(registry::KorvaneAccount account);
    QCoro::Task<bool> refreshBusinessToken(registry::BusinessApplication app);
    QCoro::Task<bool> refreshZarvixToken(registry::ZarvixApplication app);

    bool isRefreshing(const std::string& key) const { return flights.isPending(key); }

    // "007", " +7 " and "0x7" all read as 7; none for anything else.
    static std::optional<std::string> integerKey(const std::string& key);

private:
    struct Answer {
        int status = 0;
        std::optional<std::string> body;
    };

    QCoro::Task<bool> guarded(std::string method, QCoro::Task<bool> work);
    QCoro::Task<bool> performKorvaneAccountRefresh(std::string accountId);
    QCoro::Task<bool> performBusinessRefresh(std::string id);
    QCoro::Task<bool> performZarvixRefresh(std::string id);
    QCoro::Task<Answer> post(std::shared_ptr<http::HttpClient> client, QUrl url,
                             std::vector<std::pair<std::string, std::string>> form);
    // The refresh grant at the identity service for `stored` tokens: the
    // stored map updated with the answer, or none (logged as `method` for
    // `who`). Throws when the identity service address is not https.
    QCoro::Task<std::optional<nlohmann::json>> refreshAtIdentityService(nlohmann::json stored, std::string refreshToken,
                                                                        std::string method, std::string who);
    std::optional<QUrl> identityTokenUrl() const;
    std::string configurationText(std::string_view key, std::string fallback = {}) const;

    Dependencies deps;
    SingleFlight<std::string, bool> flights;
    Lifetime lifetime;
};

// The instance's one refresh helper (kept alive), over the shared secure store
// and the environment configuration of the shared preference store; the
// Zarvix refreshes use plain clients until start-up overrides the provider
// with the instance's client factory.
struct TokenRefreshHelperHandle {
    std::shared_ptr<TokenRefreshHelper> helper;
};
extern const Provider<TokenRefreshHelperHandle> tokenRefreshHelperProvider;

// For HttpClientMaker: every client the maker builds refreshes through this
// one helper, whatever token storage the client itself was given.
std::function<std::shared_ptr<http::TokenRefresher>(const TokenStorageHelper&)> sharedRefresherFactory(
    std::shared_ptr<TokenRefreshHelper> helper);

}  // namespace korvane
