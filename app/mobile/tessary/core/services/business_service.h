#pragma once

// How a Pellix space enters the registry and stays usable there: a space
// signed in for the first time is registered (autofill offered, address
// remembered, local store opened, row inserted), a space signed in again is
// updated in place, a pre-configured space is recorded as pending until its
// first sign-in, the tokens of a sign-in are stored, and short addresses of
// older versions are rewritten into full cloud URLs at every start.

#include "runtime/clock.h"
#include "shared/core/database/space_rows.h"
#include "shared/core/models/autofill_records.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class SecureStore;

// A pre-configured Pellix space.
struct PellixBusinessConfiguration {
    std::string url;
    std::optional<std::string> organizationId;
};

struct PreLoginResult {
    std::optional<std::string> forbidReason;
    bool serverError = false;
};

// What registration needs from the rest of the instance.
class BusinessServiceEnvironment {
public:
    virtual ~BusinessServiceEnvironment() = default;

    virtual AutofillOptions getAutofillOptions() = 0;
    virtual bool setAutofillOptions(const AutofillOptions& options) = 0;
    // Opens (or reuses) the space's local object store.
    virtual void openBusinessInstance(const std::string& spaceId) = 0;
    // Drops the space's cached HTTP client.
    virtual void invalidateHttpClient(const std::string& spaceId) = 0;
    // The cloud pre-login of the space (the current Pellix space when none).
    virtual QCoro::Task<PreLoginResult> preLogin(std::optional<registry::BusinessApplication> space) = 0;
    // The preference "useDev": staging rather than production.
    virtual bool useStaging() const = 0;
};

class BusinessService {
public:
    // Without an environment the shared state is missing: registration then
    // fails with "RefHolder not initialized".
    explicit BusinessService(BusinessServiceEnvironment* environment, std::shared_ptr<SecureStore> store = {},
                             Clock& clock = Clock::system());

    QCoro::Task<bool> createOrUpdateApplication(registry::BusinessApplication application);
    QCoro::Task<bool> createApplication(registry::BusinessApplication application);
    QCoro::Task<bool> updateApplication(registry::BusinessApplication application);
    QCoro::Task<bool> updateApplicationByUserIdAndUrl(registry::BusinessApplication application);

    QCoro::Task<> saveSignInTokens(std::string spaceId, nlohmann::json tokens);
    // False (nothing stored) without a space id.
    QCoro::Task<bool> connectionSuccessful(std::optional<std::string> spaceId, std::string accessToken,
                                           std::string companyKey, std::string idToken, std::string refreshToken,
                                           std::optional<registry::BusinessApplication> application = std::nullopt);

    // Rewrites an http(s) `url` of the configuration to its host name.
    QCoro::Task<bool> createPendingApplication(PellixBusinessConfiguration& configuration,
                                               std::optional<std::string> name = std::nullopt);

    // Each in list order; `staging` absent follows the preference.
    QCoro::Task<> migrateUrls(std::vector<registry::BusinessApplication> applications,
                              std::optional<bool> staging = std::nullopt);
    QCoro::Task<bool> migrateUrl(registry::BusinessApplication application, std::optional<bool> staging = std::nullopt);

    // "https://<label>.<cloud domain>[/...]", case-insensitive.
    static bool isFullUrl(std::string_view address);

private:
    BusinessServiceEnvironment& requireEnvironment() const;

    BusinessServiceEnvironment* environment;
    std::shared_ptr<SecureStore> store;
    Clock& clock;
};

}  // namespace korvane
