#pragma once

// Small services consulted when a space or the start page opens: whether the
// current Zarvix space may be used and its server reached, whether a Zarvix
// server's enforced lock settings are stricter than the application's own,
// the reconnection of a Zarvix space, and the start-up landing page.

#include "shared/core/database/space_rows.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

class PreferenceStore;

enum class ZarvixForbidResultReason { TessaryDisabled };

// What the unreachable-server check needs from the rest of the instance.
class SpaceHelperEnvironment {
public:
    virtual ~SpaceHelperEnvironment() = default;
    virtual QCoro::Task<bool> hasNetwork() = 0;
    // The cached user record's "hasAccessTessary" of the space's user; none
    // when there is no record or the value is null.
    virtual QCoro::Task<std::optional<bool>> hasAccessTessary(registry::ZarvixApplication space) = 0;
    // An administrator on a server older than 2026.2.0.0.
    virtual QCoro::Task<bool> adminBypassesTessaryGate(registry::ZarvixApplication space) = 0;
    virtual QCoro::Task<bool> isServerHealthy(std::string serverUrl) = 0;
    // The offline state of the application.
    virtual void setIsCurrentSpaceUnreachable(bool unreachable, bool offline) = 0;
};

class SpaceHelper {
public:
    explicit SpaceHelper(SpaceHelperEnvironment& environment);

    // (may continue, refusal). Reports reachability to the offline state on
    // every path but the refusal.
    QCoro::Task<std::pair<bool, std::optional<ZarvixForbidResultReason>>> handleZarvixUnreachableServer();

private:
    SpaceHelperEnvironment& environment;
};

class ZarvixSpaceHelper {
public:
    ZarvixSpaceHelper() = delete;

    // True (the ForceBiometricLock reason) when the server's
    // "tessaryBiometricSettings" enforce a lock the application's lock options
    // (the "lockingOptions" record) do not meet.
    static bool isZarvixSpaceLocked(const std::optional<nlohmann::json>& information,
                                    const nlohmann::json& lockingOptions);

    // Shows the reconnect view for the space; calls `onReconnected` when it
    // ended with true.
    static QCoro::Task<> reconnectZarvix(registry::ZarvixApplication space,
                                         std::function<QCoro::Task<bool>(registry::ZarvixApplication)> showReconnect,
                                         std::function<QCoro::Task<>()> onReconnected);
};

enum class StartupLandingPageType { LastUsed, DataSource };

class LandingPageUtils {
public:
    explicit LandingPageUtils(const PreferenceStore& preferences);

    // "startupLandingPage" absent or "1": the space used last; any other text
    // names the space to open (spaceId()). Read once.
    StartupLandingPageType getStartupLandingPageType();
    const std::optional<std::string>& spaceId() const { return cachedText; }

private:
    const PreferenceStore& preferences;
    std::optional<std::string> cachedText;
    std::optional<StartupLandingPageType> cachedType;
};

}  // namespace korvane
