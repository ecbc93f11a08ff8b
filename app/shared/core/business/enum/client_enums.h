#pragma once

// Small enumerations of the Pellix client. The text form of a member is the
// enumeration's name, a dot and the member name ("LockedSpaceReason.Default").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::business {

// Why a Pellix space is shown locked.
enum class LockedSpaceReason {
    Default,
    // The space enforces a lock method the application does not have.
    ForceBiometricLock,
    // The space requires a fresh sign-in before it opens.
    ForcePromptLogin,
};

// What the master-password dialog does.
enum class MasterPasswordAction { Creation, Change, Delete };

// The values kept by the preference service; each stands for its preference
// key (preferencesServiceKey), which is the member's name except for
// lblUseFavicons ("useRichIcons").
enum class PreferencesServiceValues {
    masterKeyLessKey,
    companyKey,
    davDataKey,
    currentUserId,
    currentUserEmail,
    screenshotsDisabled,
    currentVaultId,
    accessToken,
    refreshToken,
    tokenIdTrelvik,
    accessTokenTimestamp,
    deviceVersion,
    needsRefresh,
    largePasswordTooltipSeen,
    appLock,
    bypassLock,
    setupCompleted,
    hasPellix,
    selectedLockOption,
    selectedLockOptionTimestamp,
    currentlyUnlocking,
    isAttachment,
    languageCode,
    countryCode,
    serverVersionPellix,
    currentPellixId,
    browserType,
    highlightSpecialCharacters,
    lblUseFavicons,
    downloadLocation,
    skipAutofillWarning,
};

std::string_view preferencesServiceKey(PreferencesServiceValues value);

// The client application that performed an action; travels as its index
// (0 to 16). 10 is this application on the desktop, the value every request
// of the Pellix layer announces.
enum class PellixPlatform {
    Unspecified,
    WebApplication,
    BrowserExtension,
    ConnectionManagerWindows,
    ConnectionManagerMac,
    ConnectionManagerIos,
    ConnectionManagerAndroid,
    PowerShellModule,
    CommandLine,
    TessaryMobile,
    TessaryDesktop,
    Scheduler,
    ScimProvisioning,
    Gateway,
    Agent,
    PublicApi,
    Other,
};

// The member at that index; none outside 0 to 16.
std::optional<PellixPlatform> pellixPlatformAt(std::int64_t index);

// The date ranges of the entry-log views, kept by the views as their index.
enum class DateFilter {
    Today,
    Yesterday,
    Last7Days,
    LastWeek,
    Last30Days,
    Last60Days,
    LastMonth,
    Last90Days,
    CurrentMonth,
    Custom,
};

// The tab of the desktop entry-edit menu a tile belongs to.
enum class MenuTabEditForm { Common, Connection, View, Security, Advanced };

// The section of the VPN and tunnel editor in which a VPN application is configured.
enum class VPNSection { Configure, Custom, Existing };

// One strength rating of a password.
enum class PasswordQualityEstimator {
    none,
    popularPassword,
    forbidden,
    veryWeak,
    weak,
    good,
    strong,
    veryStrong,
    perfect,
};

class PasswordQualityEstimatorHelper {
public:
    PasswordQualityEstimatorHelper() = delete;
    // The label's translation key ("lblGood"); empty for none.
    static std::string getStringValue(PasswordQualityEstimator level);
    // The number the strength bar compares with its thresholds (0 to 8).
    static int getIntValue(PasswordQualityEstimator level);
};

std::string toString(LockedSpaceReason value);
std::string toString(MasterPasswordAction value);
std::string toString(PreferencesServiceValues value);
std::string toString(PellixPlatform value);
std::string toString(DateFilter value);
std::string toString(MenuTabEditForm value);
std::string toString(VPNSection value);
std::string toString(PasswordQualityEstimator value);

}  // namespace korvane::business
