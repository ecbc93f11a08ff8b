#include "shared/core/business/emergency_key_banner.h"

namespace korvane::business {

bool EmergencyKeyBanner::isShown(const SystemSettings* notifierSettings, const SystemSettings* lastLoadedSettings,
                                 ApplicationType shownContent, Clock::TimePoint now) {
    const SystemSettings* settings = notifierSettings != nullptr ? notifierSettings : lastLoadedSettings;
    if (settings == nullptr || shownContent != ApplicationType::Cloud) {
        return false;
    }
    return settings->isEncryptedEmergencyKeyTemporaryHalfDue(now);
}

}  // namespace korvane::business
