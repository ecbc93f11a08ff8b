#pragma once

// The people of a Pellix space: any user as the user list gives it, the
// signed-in user with its groups and administrative rights, the user's
// server-kept preferences and the short cards of the users-history list.
//
// Rebuilding the signed-in user, its settings and groups from their cached
// forms (OBAuthenticatedUser, OBUserSettings, OBGroup) belongs to the store
// layer; the store writes "" for absent texts, so a user read back from it has
// texts where the server sent null.

#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/group.h"
#include "shared/core/business/api/system_permission.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

struct UserSettings {
    std::optional<std::string> landingVaultId;
    std::int64_t theme = 0;
    std::int64_t entryViewMode = 2;
    std::optional<std::vector<std::optional<std::string>>> favoriteVaultIds;
    std::string lastReleaseNotesVersionSeen;
    bool showNewReleaseNotesOnLoad = false;
    bool firstLogin = false;
    std::int64_t usageProfile = 0;
    std::optional<std::string> systemMessageHashToHide;
    // The shared-setting records, encrypted with the space key.
    std::optional<std::string> sharedSettingsEncrypted;

    // Written: the ten members in declaration order.
    static UserSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const UserSettings&, const UserSettings&) = default;
};

// userVaultState values.
inline constexpr std::int64_t userVaultStateBySetting = 0;
inline constexpr std::int64_t userVaultStateAvailable = 1;
inline constexpr std::int64_t userVaultStateUnavailable = 2;

// Read: every member optional, with the fallbacks below for absent or null
// ones. Written: fourteen members, null included:
// name, id, email, isAdministrator, isEnabled, locale, userInvitationState,
// userType, userKey, canAccessOffline, userSendMessagePermission,
// isOrganizationMember, isSynchronizedToOrganization, userVaultState.
// gravatarUrl, emergencyIsEnabled, audit, vaultId and settings are read but
// never written.
struct User {
    // Client only: kept in the object store.
    bool deleted = false;
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> email;
    // Only true counts.
    std::optional<bool> isAdministrator;
    std::optional<std::string> gravatarUrl;
    std::optional<bool> isEnabled;
    std::optional<std::string> locale;
    std::optional<bool> emergencyIsEnabled;
    std::optional<Audit> audit;
    // The user's own user vault.
    std::optional<std::string> vaultId;
    std::optional<UserSettings> settings;
    std::optional<std::int64_t> userInvitationState;
    // 0 for an ordinary user.
    std::optional<std::int64_t> userType;
    std::optional<std::string> userKey;
    // Only true allows offline use.
    std::optional<bool> canAccessOffline;
    std::optional<std::int64_t> userSendMessagePermission;
    bool isOrganizationMember = false;
    bool isSynchronizedToOrganization = false;
    std::int64_t userVaultState = userVaultStateBySetting;

    // Whether the user has a user vault: state 0 follows the space's
    // allowUserVault setting (false when the setting is absent), 2 means no,
    // any other value yes. Without system settings at all the vault counts as
    // available.
    bool isUserVaultAvailable(bool haveSystemSettings, std::optional<bool> allowUserVault) const;

    static User fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const User&, const User&) = default;
};

// The signed-in user: written as a User followed by "groups" and
// "systemPermission". A group that cannot be read is left out with a log line.
struct AuthenticatedUser : User {
    std::optional<std::vector<Group>> groups;
    std::optional<SystemPermission> systemPermission;

    static AuthenticatedUser fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const AuthenticatedUser&, const AuthenticatedUser&) = default;
};

// A user card of the users-history list; written with all five members.
struct UserHistory {
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> gravatarUrl;
    std::optional<std::map<std::string, nlohmann::json>> tags;

    static UserHistory fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const UserHistory&, const UserHistory&) = default;
};

}  // namespace korvane::business
