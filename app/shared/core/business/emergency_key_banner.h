#pragma once

// When the banner that asks the space's creator to save the emergency kit
// shows: the key is still temporary and the next reminder is at most 15 days
// away, in a Pellix space. The banner's view reads this on every build.

#include "runtime/clock.h"
#include "shared/core/business/api/system_settings.h"
#include "shared/core/utils/app_enums.h"

namespace korvane::business {

struct EmergencyKeyBanner {
    static constexpr const char* textKey = "PellixBusinessRecoveryKeyExpiringSoon";
    static constexpr const char* buttonKey = "lblDownload";

    // The settings of the space notifier, or, when it has none, those the
    // system settings service loaded last; no settings: no banner.
    static bool isShown(const SystemSettings* notifierSettings, const SystemSettings* lastLoadedSettings,
                        ApplicationType shownContent, Clock::TimePoint now);
};

}  // namespace korvane::business
