#include "shared/helpers/space/space_helpers.h"

#include "shared/core/database/app_database.h"
#include "shared/services/preferences/preference_store.h"

#include <array>

namespace korvane {

namespace {

bool isTrue(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

SpaceHelper::SpaceHelper(SpaceHelperEnvironment& environment_) : environment(environment_) {}

QCoro::Task<std::pair<bool, std::optional<ZarvixForbidResultReason>>> SpaceHelper::handleZarvixUnreachableServer() {
    using Answer = std::pair<bool, std::optional<ZarvixForbidResultReason>>;
    const bool network = co_await environment.hasNetwork();
    if (!network) {
        environment.setIsCurrentSpaceUnreachable(false, true);
        co_return Answer{true, std::nullopt};
    }
    const std::optional<registry::ZarvixApplication> space = co_await registry::AppDatabase::getZarvixApplication();
    if (space) {
        const std::optional<bool> access = co_await environment.hasAccessTessary(*space);
        if (access == false) {
            const bool bypass = co_await environment.adminBypassesTessaryGate(*space);
            if (!bypass) {
                co_return Answer{false, ZarvixForbidResultReason::TessaryDisabled};
            }
        }
    }
    std::string serverUrl;
    if (space && space->serverUrl) {
        serverUrl = *space->serverUrl;
    }
    const bool healthy = co_await environment.isServerHealthy(std::move(serverUrl));
    environment.setIsCurrentSpaceUnreachable(!healthy, false);
    co_return Answer{true, std::nullopt};
}

bool ZarvixSpaceHelper::isZarvixSpaceLocked(const std::optional<nlohmann::json>& information,
                                            const nlohmann::json& lockingOptions) {
    if (!information || !information->is_object()) {
        return false;
    }
    const auto settings = information->find("tessaryBiometricSettings");
    if (settings == information->end() || !settings->is_object() || !isTrue(*settings, "enforceBiometricLock")) {
        return false;
    }
    const nlohmann::json options = lockingOptions.is_object() ? lockingOptions : nlohmann::json::object();
    if (!isTrue(options, "useBiometric") && !isTrue(options, "usePIN")) {
        return true;
    }
    if (isTrue(*settings, "forceAutoLock")) {
        if (!isTrue(options, "lockWhenInactive")) {
            return true;
        }
        static constexpr std::array<std::int64_t, 6> inactivitySeconds{30, 60, 120, 180, 240, 300};
        std::int64_t applicationSeconds = 30;
        if (const auto index = options.find("selectedInactiveTime");
            index != options.end() && index->is_number_integer()) {
            const auto at = index->get<std::int64_t>();
            if (at >= 0 && at < std::int64_t(inactivitySeconds.size())) {
                applicationSeconds = inactivitySeconds[std::size_t(at)];
            }
        }
        std::int64_t serverSeconds = 30;
        if (const auto duration = settings->find("forceAutoLockDuration");
            duration != settings->end() && duration->is_number()) {
            serverSeconds = duration->get<std::int64_t>();
        }
        if (serverSeconds < applicationSeconds) {
            return true;
        }
    }
    return isTrue(*settings, "forceBackgroundLock") && !isTrue(options, "lockWhenPause");
}

QCoro::Task<> ZarvixSpaceHelper::reconnectZarvix(
    registry::ZarvixApplication space, std::function<QCoro::Task<bool>(registry::ZarvixApplication)> showReconnect,
    std::function<QCoro::Task<>()> onReconnected) {
    if (!showReconnect) {
        co_return;
    }
    const bool reconnected = co_await showReconnect(std::move(space));
    if (reconnected && onReconnected) {
        co_await onReconnected();
    }
}

LandingPageUtils::LandingPageUtils(const PreferenceStore& preferences_) : preferences(preferences_) {}

StartupLandingPageType LandingPageUtils::getStartupLandingPageType() {
    if (cachedType && cachedText) {
        return *cachedType;
    }
    cachedText = preferences.getString("startupLandingPage").value_or("1");
    cachedType = *cachedText == "1" ? StartupLandingPageType::LastUsed : StartupLandingPageType::DataSource;
    return *cachedType;
}

}  // namespace korvane
