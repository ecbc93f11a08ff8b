// The signed-in user's entities in a Pellix space's store: the user (unique
// `userId`) with the audit stamp, the system rights, the personal settings and
// the groups it links. `from` builds new, unstored entities (id 0); fromOB
// (pellix_records.h) rebuilds the records.
#pragma once

#include "object_store/engine/store.h"
#include "object_store/entities/shared_entities.h"
#include "object_store/pellix/ob_system_settings.h"
#include "shared/core/business/api/group.h"
#include "shared/core/business/api/user.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::store {

// The user's personal settings as the server keeps them.
struct OBUserSettings {
    std::int64_t id = 0;
    std::optional<std::string> landingVaultId;
    std::int64_t theme = 0;
    std::int64_t entryViewMode = 0;
    std::vector<std::string> favoriteVaultIds;
    std::string lastReleaseNotesVersionSeen;
    bool showNewReleaseNotesOnLoad = false;
    bool firstLogin = false;
    std::int64_t usageProfile = 0;
    std::optional<std::string> systemMessageHashToHide;
    // Kept exactly as received, never decrypted here.
    std::optional<std::string> sharedSettingsEncrypted;

    // favoriteVaultIds without its null items (empty when absent).
    static OBUserSettings from(const business::UserSettings& settings);

    static constexpr std::string_view storeEntityName = "OBUserSettings";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBUserSettings::id),
                          field("landingVaultId", &OBUserSettings::landingVaultId),
                          field("theme", &OBUserSettings::theme),
                          field("entryViewMode", &OBUserSettings::entryViewMode),
                          field("favoriteVaultIds", &OBUserSettings::favoriteVaultIds),
                          field("lastReleaseNotesVersionSeen", &OBUserSettings::lastReleaseNotesVersionSeen),
                          field("showNewReleaseNotesOnLoad", &OBUserSettings::showNewReleaseNotesOnLoad),
                          field("firstLogin", &OBUserSettings::firstLogin),
                          field("usageProfile", &OBUserSettings::usageProfile),
                          field("systemMessageHashToHide", &OBUserSettings::systemMessageHashToHide),
                          field("sharedSettingsEncrypted", &OBUserSettings::sharedSettingsEncrypted)};
    }
};

// One group of the signed-in user's record; `groupId` is unique.
struct OBGroup {
    std::int64_t id = 0;
    std::string groupId;
    std::string name;
    std::string description;
    std::vector<std::string> userIds;
    ToOne<OBAudit> audit;
    bool isOrganizationMember = false;
    bool isSynchronizedToOrganization = false;

    // Null texts give "", userIds loses its null items; always a new stamp.
    static OBGroup from(const business::Group& group);

    static constexpr std::string_view storeEntityName = "OBGroup";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBGroup::id),
                          field("groupId", &OBGroup::groupId),
                          field("name", &OBGroup::name),
                          field("description", &OBGroup::description),
                          field("userIds", &OBGroup::userIds),
                          field("audit", &OBGroup::audit),
                          field("isOrganizationMember", &OBGroup::isOrganizationMember),
                          field("isSynchronizedToOrganization", &OBGroup::isSynchronizedToOrganization)};
    }
};

// The user signed in to the space.
struct OBAuthenticatedUser {
    std::int64_t id = 0;
    std::string userId;
    std::string name;
    std::string email;
    bool deleted = false;
    bool isAdministrator = false;
    std::string gravatarUrl;
    bool isEnabled = false;
    std::string locale;
    bool emergencyIsEnabled = false;
    std::string vaultId;
    std::int64_t userInvitationState = 0;
    std::int64_t userType = 0;
    std::string userKey;
    bool canAccessOffline = false;
    std::int64_t userSendMessagePermission = 0;
    bool isOrganizationMember = false;
    bool isSynchronizedToOrganization = false;
    std::int64_t userVaultState = 0;
    ToOne<OBAudit> audit;
    ToMany<OBGroup> groups;  // relation 1
    ToOne<OBSystemPermission> systemPermission;
    ToOne<OBUserSettings> settings;

    // Null texts give "", null flags false, null integers 0; a new stamp and
    // new system rights always (every right false without them), new settings
    // only when the record has them, and one new group per group of the record.
    static OBAuthenticatedUser from(const business::AuthenticatedUser& user);

    static constexpr std::string_view storeEntityName = "OBAuthenticatedUser";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBAuthenticatedUser::id),
                          field("userId", &OBAuthenticatedUser::userId),
                          field("name", &OBAuthenticatedUser::name),
                          field("email", &OBAuthenticatedUser::email),
                          field("deleted", &OBAuthenticatedUser::deleted),
                          field("isAdministrator", &OBAuthenticatedUser::isAdministrator),
                          field("gravatarUrl", &OBAuthenticatedUser::gravatarUrl),
                          field("isEnabled", &OBAuthenticatedUser::isEnabled),
                          field("locale", &OBAuthenticatedUser::locale),
                          field("emergencyIsEnabled", &OBAuthenticatedUser::emergencyIsEnabled),
                          field("vaultId", &OBAuthenticatedUser::vaultId),
                          field("userInvitationState", &OBAuthenticatedUser::userInvitationState),
                          field("userType", &OBAuthenticatedUser::userType),
                          field("userKey", &OBAuthenticatedUser::userKey),
                          field("canAccessOffline", &OBAuthenticatedUser::canAccessOffline),
                          field("userSendMessagePermission", &OBAuthenticatedUser::userSendMessagePermission),
                          field("isOrganizationMember", &OBAuthenticatedUser::isOrganizationMember),
                          field("isSynchronizedToOrganization", &OBAuthenticatedUser::isSynchronizedToOrganization),
                          field("userVaultState", &OBAuthenticatedUser::userVaultState),
                          field("audit", &OBAuthenticatedUser::audit),
                          field("systemPermission", &OBAuthenticatedUser::systemPermission),
                          field("settings", &OBAuthenticatedUser::settings),
                          field("groups", &OBAuthenticatedUser::groups)};
    }
};

struct OBAuthenticatedUser_ {
    static constexpr Property<OBAuthenticatedUser, std::string> userId{"userId"};
};

}  // namespace korvane::store
