#include "object_store/pellix/ob_authenticated_user.h"

#include "object_store/pellix/pellix_audit.h"

namespace korvane::store {

namespace {

std::vector<std::string> withoutNulls(const std::optional<std::vector<std::optional<std::string>>>& items) {
    std::vector<std::string> kept;
    if (items) {
        for (const auto& item : *items) {
            if (item) {
                kept.push_back(*item);
            }
        }
    }
    return kept;
}

}  // namespace

OBUserSettings OBUserSettings::from(const business::UserSettings& settings) {
    OBUserSettings stored;
    stored.landingVaultId = settings.landingVaultId;
    stored.theme = settings.theme;
    stored.entryViewMode = settings.entryViewMode;
    stored.favoriteVaultIds = withoutNulls(settings.favoriteVaultIds);
    stored.lastReleaseNotesVersionSeen = settings.lastReleaseNotesVersionSeen;
    stored.showNewReleaseNotesOnLoad = settings.showNewReleaseNotesOnLoad;
    stored.firstLogin = settings.firstLogin;
    stored.usageProfile = settings.usageProfile;
    stored.systemMessageHashToHide = settings.systemMessageHashToHide;
    stored.sharedSettingsEncrypted = settings.sharedSettingsEncrypted;
    return stored;
}

OBGroup OBGroup::from(const business::Group& group) {
    OBGroup stored;
    stored.groupId = group.id.value_or(std::string());
    stored.name = group.name.value_or(std::string());
    stored.description = group.description.value_or(std::string());
    stored.userIds = withoutNulls(group.userIds);
    stored.isOrganizationMember = group.isOrganizationMember;
    stored.isSynchronizedToOrganization = group.isSynchronizedToOrganization;
    stored.audit.setTarget(pellix::auditFrom(group.audit));
    return stored;
}

OBAuthenticatedUser OBAuthenticatedUser::from(const business::AuthenticatedUser& user) {
    OBAuthenticatedUser stored;
    stored.userId = user.id.value_or(std::string());
    stored.name = user.name.value_or(std::string());
    stored.email = user.email.value_or(std::string());
    stored.deleted = user.deleted;
    stored.isAdministrator = user.isAdministrator.value_or(false);
    stored.gravatarUrl = user.gravatarUrl.value_or(std::string());
    stored.isEnabled = user.isEnabled.value_or(false);
    stored.locale = user.locale.value_or(std::string());
    stored.emergencyIsEnabled = user.emergencyIsEnabled.value_or(false);
    stored.vaultId = user.vaultId.value_or(std::string());
    stored.userInvitationState = user.userInvitationState.value_or(0);
    stored.userType = user.userType.value_or(0);
    stored.userKey = user.userKey.value_or(std::string());
    stored.canAccessOffline = user.canAccessOffline.value_or(false);
    stored.userSendMessagePermission = user.userSendMessagePermission.value_or(0);
    stored.isOrganizationMember = user.isOrganizationMember;
    stored.isSynchronizedToOrganization = user.isSynchronizedToOrganization;
    stored.userVaultState = user.userVaultState;
    stored.audit.setTarget(pellix::auditFrom(user.audit));
    if (user.groups) {
        std::vector<OBGroup> groups;
        groups.reserve(user.groups->size());
        for (const business::Group& group : *user.groups) {
            groups.push_back(OBGroup::from(group));
        }
        stored.groups.assign(std::move(groups));
    }
    stored.systemPermission.setTarget(
        OBSystemPermission::from(user.systemPermission.value_or(business::SystemPermission{})));
    if (user.settings) {
        stored.settings.setTarget(OBUserSettings::from(*user.settings));
    }
    return stored;
}

}  // namespace korvane::store
