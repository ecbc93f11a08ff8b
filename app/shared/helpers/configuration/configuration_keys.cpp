#include "shared/helpers/configuration/configuration_keys.h"

#include <array>
#include <utility>

namespace korvane {

namespace {

struct KeyRow {
    std::string_view configuration;
    std::string_view preference;
    std::string_view exported;
};

constexpr std::array<KeyRow, 10> keyRows{{
    {"language", "languageCode", "language"},
    {"reduceToTrayOnClose", "minimizeOnClose", "reduceToTrayOnClose"},
    {"clearClipboardSensitiveData", "removeSensitiveFromKeyboard", "clearClipboardSensitiveData"},
    {"useFavicon", "useRichIcons", "useFavicon"},
    {"useEntriesSyncOnDatasourceAccess", "useEntriesSyncSpaceAccess", "useEntriesSyncOnDatasourceAccess"},
    {"useCloudEmbeddedBrowser", "pellixEmbeddedBrowser", "useCloudEmbeddedBrowser"},
    {"usePellixEmbeddedBrowser", "pellixEmbeddedBrowser", "useCloudEmbeddedBrowser"},
    {"shareUsageData", "shareAnonymousData", "shareUsageData"},
    {"clipboardTimer", "clipboardTimer", "clipboardTimer"},
    {"useWindowsAuthentication", "useWindowsAuthentication", "useWindowsAuthentication"},
}};

struct MetadataRow {
    std::string_view key;
    std::string_view label;
    std::string_view description;
};

constexpr std::array<MetadataRow, 14> metadataRows{{
    {"language", "lblLanguage", "SelectTheDefaultLanguageForTessary"},
    {"reduceToTrayOnClose", "lblTrayiconTaskbar", "lblMinimizeOnClose"},
    {"clearClipboardSensitiveData", "lblClipboard", "RemoveSensitiveDataFromClipboardAfterACertainAmountOfTime"},
    {"clipboardTimer", "lblClipboardTimeout", "DurationBeforeClearingTheClipboardWhenEnabled"},
    {"useFavicon", "lblEnableWebsiteBrandLogos", ""},
    {"useEntriesSyncOnDatasourceAccess", "lblSyncEntriesOnDataSourceAccess",
     "ActivateEntriesSynchronizationWhenAccessingADataSource"},
    {"useCloudEmbeddedBrowser", "lblOpenPellixInEmbeddedBrowser",
     "OpenPellixConnectionInEmbeddedBrowserDisableIfUsingCredentialProviders"},
    {"useWindowsAuthentication", "lblUseDomainSingleSignOn",
     "SignInAutomaticallyUsingYourWindowsDomainAccountWhenTheServerSupportsIt"},
    {"shareUsageData", "lblUsageData", "lblShareAnonymousUsageDataWithKorvane"},
    {"lockingOption", "lblLockingOptions", "ChooseHowTessaryLocksWhenBackgroundedOrResumed"},
    {"useBackgroundLock", "lblBackgroundLock", "LockAppWhenMinimizedOrSentToTray"},
    {"backgroundLockDelay", "lblBackgroundLockDelay", "TimeToWaitBeforeLockingWhenBackgrounded"},
    {"useLockWhenInactive", "lblAutoLock", "lblAutoLockAppWhenInactive"},
    {"lockInactivityDelay", "lblInactivityTime", "TimeToWaitBeforeLockingTheAppDueToInactivity"},
}};

std::optional<ConfigurationKeyMetadata> find(std::string_view key) {
    for (const auto& row : metadataRows) {
        if (row.key == key) {
            return ConfigurationKeyMetadata{std::string(row.label), std::string(row.description)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ConfigurationKeyMapping::getPrefsKey(std::string_view key) {
    for (const auto& row : keyRows) {
        if (row.configuration == key) {
            return std::string(row.preference);
        }
    }
    return std::string(key);
}

std::string ConfigurationKeyMapping::getExportKey(std::string_view key) {
    for (const auto& row : keyRows) {
        if (row.preference == key) {
            return std::string(row.exported);
        }
    }
    return std::string(key);
}

std::optional<ConfigurationKeyMetadata> ConfigurationKeys::getMetadata(std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    if (auto found = find(key)) {
        return found;
    }
    if (auto found = find(ConfigurationKeyMapping::getExportKey(key))) {
        return found;
    }
    return find(ConfigurationKeyMapping::getPrefsKey(key));
}

}  // namespace korvane
