#pragma once

// A vault of a Zarvix space with its settings. Dates stay the text the server
// sent. The client-only members of ZarvixVault never travel in JSON.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include "schema/enums/vault_content_type.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zarvix {

// The identifier of the built-in system vault.
inline constexpr std::string_view systemVaultId = "00000000-0000-0000-0000-000000910ba1";
// The all-zero identifier: no vault, no entry.
inline constexpr std::string_view emptyId = "00000000-0000-0000-0000-000000000000";

// One quick-add entry type of a vault.
struct QuickAddEntry {
    std::string id;
    std::int64_t connectionType = 0;
    std::string name;
    std::optional<std::int64_t> subConnectionType;
    nlohmann::json unknownProperties;

    static QuickAddEntry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const QuickAddEntry&) const = default;
};

struct RepositorySettings {
    bool allowSave = false;
    bool alwaysAskForOldPassword = false;
    bool isPasswordProtected = false;
    bool isVersionCompatible = false;
    std::string masterPasswordHash;
    std::optional<std::vector<std::optional<QuickAddEntry>>> quickAddEntries;
    std::string securityProviderName;
    std::string securityProviderSettings;
    std::int64_t sortPriority = 0;
    std::int64_t vaultAllowAccessRequestRole = 0;
    schema::VaultContentType vaultContentType = schema::VaultContentType::Default;
    std::vector<std::string> vaultOwnerUsersAndRoles;
    std::vector<std::string> vaultOwnerUsersAndRolesIDs;
    std::int64_t vaultSecurityLevel = 0;
    std::int64_t vaultType = 0;
    std::int64_t version = 1;
    bool isEmpty = false;

    static RepositorySettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const RepositorySettings&) const = default;
};

struct ZarvixVault {
    std::optional<std::string> id;
    std::string name;
    std::string description;
    bool hasCustomImage = false;
    std::string idString;
    bool isPrivate = false;
    std::optional<RepositorySettings> repositorySettings;
    std::string repositorySettingsValue;
    bool selected = false;
    bool hasSecurityProvider = false;
    std::optional<std::string> creationDate;
    std::string imageBytes;
    std::string imageName;
    bool isAllowedOffline = true;
    std::optional<std::string> modifiedDate;
    std::string modifiedLoggedUserName;
    std::string modifiedUserName;
    bool isLocked = false;
    std::string image;
    std::int64_t sortPriority = 0;

    // Client only.
    std::optional<schema::Timestamp> recentlyViewedDate;
    bool offlineEntriesLoaded = false;
    // The vault password encrypted with the space's entry key, for offline
    // unlocking; kept in the object store only.
    std::optional<std::string> masterPassword;
    bool isLoading = false;
    // The server shows privileged-access vaults as ordinary vaults.
    bool pamVaultsMerged = false;

    static ZarvixVault fromJson(const nlohmann::json& json);
    // The twenty JSON members; the client-only ones are never written.
    nlohmann::ordered_json toJson() const;

    static ZarvixVault systemVault();
    // The placeholder vault whose id is all zeros.
    static ZarvixVault empty();

    bool isSystemVault() const;
    // A PAM vault (type 2 or PAM content) unless the server merges PAM vaults.
    bool isPamVault() const;
    // Shown with the PAM badge, merged or not.
    bool hasPamContentBadge() const;
    // `accountInfoId` is the id of the signed-in user's account information,
    // nothing when none is loaded (then false).
    bool isOwnUserVault(const std::optional<std::optional<std::string>>& accountInfoId) const;
};

}  // namespace korvane::zarvix
