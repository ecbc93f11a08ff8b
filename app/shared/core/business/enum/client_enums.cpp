#include "shared/core/business/enum/client_enums.h"

#include <array>
#include <type_traits>

namespace korvane::business {

namespace {

template <typename E, std::size_t N>
std::string textOf(std::string_view enumName, const std::array<std::string_view, N>& members, E value) {
    const auto index = static_cast<std::underlying_type_t<E>>(value);
    std::string text(enumName);
    text += '.';
    if (index >= 0 && static_cast<std::size_t>(index) < N) {
        text += members[static_cast<std::size_t>(index)];
    } else {
        text += std::to_string(index);
    }
    return text;
}

// Every member in declaration order; a member missing from a table leaves its
// last slot empty and fails to compile.
#define KORVANE_BUSINESS_ENUM_NAMES(Enum, Last, ...)                                                              \
    constexpr std::array<std::string_view, static_cast<std::size_t>(Enum::Last) + 1> k##Enum##Names{__VA_ARGS__}; \
    static_assert(k##Enum##Names.back() == #Last);

KORVANE_BUSINESS_ENUM_NAMES(LockedSpaceReason, ForcePromptLogin, "Default", "ForceBiometricLock", "ForcePromptLogin")
KORVANE_BUSINESS_ENUM_NAMES(MasterPasswordAction, Delete, "Creation", "Change", "Delete")
KORVANE_BUSINESS_ENUM_NAMES(PreferencesServiceValues, skipAutofillWarning, "masterKeyLessKey", "companyKey",
                            "davDataKey", "currentUserId", "currentUserEmail", "screenshotsDisabled", "currentVaultId",
                            "accessToken", "refreshToken", "tokenIdTrelvik", "accessTokenTimestamp", "deviceVersion",
                            "needsRefresh", "largePasswordTooltipSeen", "appLock", "bypassLock", "setupCompleted",
                            "hasPellix", "selectedLockOption", "selectedLockOptionTimestamp", "currentlyUnlocking",
                            "isAttachment", "languageCode", "countryCode", "serverVersionPellix", "currentPellixId",
                            "browserType", "highlightSpecialCharacters", "lblUseFavicons", "downloadLocation",
                            "skipAutofillWarning")
KORVANE_BUSINESS_ENUM_NAMES(PellixPlatform, Other, "Unspecified", "WebApplication", "BrowserExtension",
                            "ConnectionManagerWindows", "ConnectionManagerMac", "ConnectionManagerIos",
                            "ConnectionManagerAndroid", "PowerShellModule", "CommandLine", "TessaryMobile",
                            "TessaryDesktop", "Scheduler", "ScimProvisioning", "Gateway", "Agent", "PublicApi", "Other")
KORVANE_BUSINESS_ENUM_NAMES(DateFilter, Custom, "Today", "Yesterday", "Last7Days", "LastWeek", "Last30Days",
                            "Last60Days", "LastMonth", "Last90Days", "CurrentMonth", "Custom")
KORVANE_BUSINESS_ENUM_NAMES(MenuTabEditForm, Advanced, "Common", "Connection", "View", "Security", "Advanced")
KORVANE_BUSINESS_ENUM_NAMES(VPNSection, Existing, "Configure", "Custom", "Existing")
KORVANE_BUSINESS_ENUM_NAMES(PasswordQualityEstimator, perfect, "none", "popularPassword", "forbidden", "veryWeak",
                            "weak", "good", "strong", "veryStrong", "perfect")

#undef KORVANE_BUSINESS_ENUM_NAMES

struct QualityLevel {
    std::string_view labelKey;
    int number;
};

constexpr std::array<QualityLevel, 9> kQualityLevels{{
    {"", 0},
    {"lblPopular", 1},
    {"lblForbidden", 2},
    {"lblVeryWeak", 3},
    {"lblWeak", 4},
    {"lblGood", 5},
    {"lblStrong", 6},
    {"lblVeryStrong", 7},
    {"lblPerfect", 8},
}};

const QualityLevel& qualityLevel(PasswordQualityEstimator level) {
    const auto index = static_cast<std::size_t>(level);
    return index < kQualityLevels.size() ? kQualityLevels[index] : kQualityLevels[0];
}

}  // namespace

#define KORVANE_BUSINESS_ENUM_TEXT(Enum)             \
    std::string toString(Enum value) {               \
        return textOf(#Enum, k##Enum##Names, value); \
    }

KORVANE_BUSINESS_ENUM_TEXT(LockedSpaceReason)
KORVANE_BUSINESS_ENUM_TEXT(MasterPasswordAction)
KORVANE_BUSINESS_ENUM_TEXT(PreferencesServiceValues)
KORVANE_BUSINESS_ENUM_TEXT(PellixPlatform)
KORVANE_BUSINESS_ENUM_TEXT(DateFilter)
KORVANE_BUSINESS_ENUM_TEXT(MenuTabEditForm)
KORVANE_BUSINESS_ENUM_TEXT(VPNSection)
KORVANE_BUSINESS_ENUM_TEXT(PasswordQualityEstimator)

#undef KORVANE_BUSINESS_ENUM_TEXT

std::string_view preferencesServiceKey(PreferencesServiceValues value) {
    if (value == PreferencesServiceValues::lblUseFavicons) {
        return "useRichIcons";
    }
    const auto index = static_cast<std::size_t>(value);
    return index < kPreferencesServiceValuesNames.size() ? kPreferencesServiceValuesNames[index] : std::string_view();
}

std::optional<PellixPlatform> pellixPlatformAt(std::int64_t index) {
    if (index < 0 || index > static_cast<std::int64_t>(PellixPlatform::Other)) {
        return std::nullopt;
    }
    return static_cast<PellixPlatform>(index);
}

std::string PasswordQualityEstimatorHelper::getStringValue(PasswordQualityEstimator level) {
    return std::string(qualityLevel(level).labelKey);
}

int PasswordQualityEstimatorHelper::getIntValue(PasswordQualityEstimator level) {
    return qualityLevel(level).number;
}

}  // namespace korvane::business
