#pragma once

// Connects the client to a Pellix space (a cloud vault) through the browser
// sign-in at the maker's identity service: server configurations, enforced
// settings, a key pair for this sign-in, the extra sign-in parameters, the
// desktop login manager under a 120-second time-out, the company key, then
// the space row (selected for the next start) and its tokens and company key
// in the secure store. One helper serves one sign-in; its caller disposes it.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/shared_future.h"
#include "shared/core/business/api/pellix_access.h"
#include "shared/core/business/api/server_configurations.h"
#include "shared/core/database/space_rows.h"
#include "shared/managers/login_manager/desktop_login_manager.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvane {

class CloudCompanyKeyHelper;
class PreferenceStore;

struct PellixBusinessLoginResult {
    bool success = false;
    std::optional<std::string> applicationId;
    std::optional<std::string> errorMessage;
    bool enforcementRequired = false;
    bool oauthRequired = false;
    std::optional<business::TessarySettings> tessarySettings;
    std::optional<std::string> url;
};

class PellixConnectionException : public std::runtime_error {
public:
    PellixConnectionException(std::string message, bool retryable_)
        : std::runtime_error(std::move(message)), retryable(retryable_) {}
    bool retryable;
};

// What the space answered before the sign-in.
struct ServerConfigurationsAnswer {
    std::optional<business::ServerConfigurations> configurations;
    // The error met; none when the server answered with another status than 200.
    std::optional<std::string> error;
    // The space enforces a lock that the local lock options do not meet.
    bool lockRequired = false;
};

// What the sign-in needs from the rest of the application instance.
class PellixSignInEnvironment {
public:
    virtual ~PellixSignInEnvironment() = default;

    virtual QCoro::Task<ServerConfigurationsAnswer> getServerConfigurations(std::string url, bool useDev) = 0;
    // Whether the enforced client settings leave a step to comply with.
    virtual QCoro::Task<bool> enforcementRequired(business::ServerConfigurations configurations) = 0;
    // The cloud-connection message of an unreadable configuration.
    virtual std::string cloudConnectionError(const std::optional<std::string>& error) = 0;
    virtual bool hasWindow() const = 0;
    virtual void showToast(std::string message, std::chrono::seconds duration) = 0;
    virtual void setSkipForcePrompt(bool skip) = 0;
    virtual std::string translate(const std::string& key) = 0;
    // Started without waiting after a connection; failures stay in the log.
    virtual QCoro::Task<> syncAutofill(registry::BusinessApplication space) = 0;
    virtual QCoro::Task<> startPolling() = 0;
    // The space registry's Pellix service (BusinessService): a row with the
    // same user and address keeps its id; the token map goes under the id.
    virtual QCoro::Task<bool> createOrUpdateApplication(registry::BusinessApplication space) = 0;
    virtual QCoro::Task<> saveSignInTokens(std::string spaceId, nlohmann::json tokens) = 0;
    virtual QCoro::Task<bool> updateApplication(registry::BusinessApplication space) = 0;
    // Stores the token map of a reconnected space; false without a space id.
    virtual QCoro::Task<bool> connectionSuccessful(std::string spaceId, nlohmann::json tokens,
                                                   registry::BusinessApplication space) = 0;
    // The space's pre-login: the index of the refusal reason (0 is
    // UserNotFound), none when the space let the user in. Raises on failure.
    virtual QCoro::Task<std::optional<std::int64_t>> preLogin(registry::BusinessApplication space) = 0;
};

// GET "<url>/api/server-configurations" (https, or plain http to the loopback
// interface only) with the answer's "url" set to `url`. The production
// environment reads the configurations this way.
QCoro::Task<ServerConfigurationsAnswer> readServerConfigurations(std::string url, Clock& clock);

class PellixBusinessLoginHelper {
public:
    static constexpr std::chrono::seconds signInTimeout{120};

    struct Dependencies {
        PreferenceStore* preferences = nullptr;
        PellixSignInEnvironment* environment = nullptr;
        std::shared_ptr<CloudCompanyKeyHelper> companyKeys;
        TokenStorageHelper storage;
        Clock* clock = &Clock::system();
    };

    PellixBusinessLoginHelper(Dependencies dependencies, std::unique_ptr<DesktopLoginManager> loginManager);
    ~PellixBusinessLoginHelper();

    // Never fails: every failure is a result.
    QCoro::Task<PellixBusinessLoginResult> login(std::optional<business::PellixAccess> pellixAccess,
                                                 std::optional<std::string> loginHint, std::string url);
    // The space id; fails only with PellixConnectionException.
    QCoro::Task<std::string> connectToPellix(std::string companyKey, SignInCredentials credentials, std::string url,
                                             nlohmann::json serverConfigurationsJson,
                                             std::optional<business::PellixAccess> pellixAccess = std::nullopt);
    // Brings an existing space row back to the connected state after a new
    // sign-in. Fails with PellixConnectionException; other failures give false.
    QCoro::Task<bool> reconnectToPellix(std::string applicationId, std::string companyKey,
                                        SignInCredentials credentials, bool isMobile = false);
    QCoro::Task<> dispose();

    void setUriLauncher(UriLauncher launcher);
    std::optional<QUrl> launchedAuthUri() const;
    DesktopLoginManager& loginManager() { return *manager; }

    // A bare vault name becomes "https://<name>.<cloud domain>"; an address
    // holding one of the maker's domains only gets "https://".
    static std::string completeUrl(const std::string& url, bool useDev);

private:
    QCoro::Task<> getTokens(LoginReport report);
    QCoro::Task<> endManager();
    void armTimeout();
    void complete(PellixBusinessLoginResult result);
    bool isPending() const { return pendingResult && !pendingResult->isCompleted(); }

    Dependencies deps;
    std::unique_ptr<DesktopLoginManager> manager;
    std::optional<std::string> signInPrivateKey;
    std::optional<nlohmann::json> serverConfigurationsJson;
    std::optional<business::PellixAccess> access;
    bool disposed = false;
    std::optional<Completer<PellixBusinessLoginResult>> pendingResult;
    std::unique_ptr<ClockTimer> timeoutTimer;
    Lifetime lifetime;
};

}  // namespace korvane
