#pragma once

// A Zarvix user's web settings with the settings every client shares, the
// server's clipboard and lock policies, favourite entry types, custom images
// and the entry templates of a vault.

#include "shared/core/models/record_json.h"

#include "schema/enums/connection_type.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zarvix {

// The user's favourite entry types, as the entry-type selector forms their keys.
struct FavoriteConnectionTypes {
    std::vector<std::string> typeNames;

    static FavoriteConnectionTypes fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // Appends `key` unless the list holds it in any letter case.
    void addFavorite(std::string_view key);
    // Removes every element equal to `key` in any letter case.
    void removeFavorite(std::string_view key);
};

struct ZarvixCustomImage {
    std::string createdAt;
    std::string createdBy;
    std::string data;
    std::string folder;
    std::string id;
    std::string imageMD5;
    std::string name;
    std::string updatedAt;
    std::string updatedBy;
    std::int64_t usageCount = 0;

    static ZarvixCustomImage fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// One page of the server's custom-image list; never JSON.
struct ZarvixPagedResult {
    std::vector<ZarvixCustomImage> items;
    std::optional<std::int64_t> totalPage;
    std::optional<std::int64_t> currentPage;

    // Whether a reader of all pages asks for the next one: the current page
    // (1 when unknown) is below the page count (1 when unknown).
    bool hasNextPage() const;
};

// One tag of an entry as shown under it; an inherited tag names where it
// comes from (its tooltip).
struct TagDisplayModel {
    std::string text;
    bool isInherited = false;
    std::optional<std::string> source;

    bool operator==(const TagDisplayModel&) const = default;
};

struct TessaryClipboardSettings {
    bool forceClearClipboard = false;
    std::int64_t forceClearClipboardDelay = 30;

    static TessaryClipboardSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TessaryClipboardSettings&) const = default;
};

struct TessaryBiometricSettings {
    bool enforceBiometricLock = false;
    bool forceAutoLock = false;
    std::int64_t forceAutoLockDuration = 30;
    bool forceBackgroundLock = false;

    static TessaryBiometricSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TessaryBiometricSettings&) const = default;
};

struct UserSharedSettings {
    bool hideArchivedEntriesInTree = false;
    bool hideDisabledEntriesInTree = false;
    bool hideExpiredEntriesInTree = false;
    std::optional<std::string> landingVaultId;
    std::int64_t displayVaultsSelection = 0;
    std::int64_t pamAutoCheckIn = 0;
    std::optional<FavoriteConnectionTypes> favoriteConnectionTypes;

    static UserSharedSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// A new model has a fresh cache id, navigation page 0, no interface profile and
// new shared settings; the reader instead needs `cacheID` and `theme` and gives
// navigation page 1, interface profile 0 and no shared settings when absent.
struct UserWebSettingsModel {
    std::string cacheID = newCacheId();
    std::int64_t launcherConnectionMode = 0;
    std::int64_t defaultPageSize = 10;
    std::string customDateFormat;
    std::string customTimeFormat;
    std::int64_t navigationPage = 0;
    std::int64_t dateTimeFormatMode = 0;
    bool showRepositoryImageInTreeView = false;
    std::optional<std::int64_t> userInterfaceProfile;
    std::optional<UserSharedSettings> sharedSettings = UserSharedSettings{};

    static UserWebSettingsModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // "default", "light" or "dark"; anything else reads and writes as "default".
    std::string theme() const;
    void setTheme(std::string_view value);

    static std::string newCacheId();

private:
    std::string themeText = "default";
};

// An entry template of a vault; read only.
struct ZarvixEntryTemplateModel {
    std::string id;
    std::string name;
    schema::ConnectionType connectionType = schema::ConnectionType::RDPConfigured;
    // `subType`, else `masterSubType`.
    std::optional<std::string> subType;
    std::optional<std::string> repository;
    std::int64_t dataEntryType = 0;
    std::int64_t credentialType = 0;
    std::optional<std::string> webBrowserUrlMain;

    static ZarvixEntryTemplateModel fromJson(const nlohmann::json& json);

    // Data-entry and credential templates: the name of their kind's member
    // (code 1 and up), else the sub-type, else "Default". Others: the sub-type.
    std::optional<std::string> effectiveSubType() const;
};

}  // namespace korvane::zarvix
