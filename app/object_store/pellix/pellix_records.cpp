#include "object_store/pellix/pellix_records.h"

#include "object_store/pellix/pellix_audit.h"
#include "object_store/pellix/pellix_time.h"

#include "schema/enums/check_out_comment_mode.h"
#include "schema/enums/check_out_mode.h"

#include <utility>

namespace korvane::store::pellix {

namespace {

// The record of a relation's target, null without one.
template <class T>
auto targetRecord(const ToOne<T>& relation) -> std::optional<decltype(fromOB(std::declval<const T&>()))> {
    const std::shared_ptr<T> target = relation.target();
    if (!target) {
        return std::nullopt;
    }
    return fromOB(*target);
}

std::optional<business::Audit> auditRecord(const ToOne<OBAudit>& relation) {
    const std::shared_ptr<OBAudit> target = relation.target();
    return target ? std::optional<business::Audit>(auditFromOB(*target)) : std::nullopt;
}

// The member at a stored position of an enumeration with `count` members.
template <class E>
std::optional<E> memberAt(const std::optional<std::int64_t>& position, std::int64_t count) {
    if (!position || *position < 0 || *position >= count) {
        return std::nullopt;
    }
    return static_cast<E>(*position);
}

std::vector<std::optional<std::string>> optionalItems(const std::vector<std::string>& items) {
    return {items.begin(), items.end()};
}

}  // namespace

business::VaultPermission fromOB(const OBVaultPermission& permission) {
    business::VaultPermission record;
    record.viewVault = permission.viewVault;
    record.manageVault = permission.manageVault;
    record.addEntries = permission.addEntries;
    record.editEntries = permission.editEntries;
    record.deleteEntries = permission.deleteEntries;
    record.restoreEntries = permission.restoreEntries;
    record.executeEntries = permission.executeEntries;
    record.viewPassword = permission.viewPassword;
    record.viewPasswordHistory = permission.viewPasswordHistory;
    record.clearHistory = permission.clearHistory;
    record.manageAttachments = permission.manageAttachments;
    record.manageDocumentation = permission.manageDocumentation;
    record.viewEntryLogs = permission.viewEntryLogs;
    record.viewEntryHistory = permission.viewEntryHistory;
    record.viewActivityLogs = permission.viewActivityLogs;
    record.viewDeletedEntries = permission.viewDeletedEntries;
    record.exportEntries = permission.exportEntries;
    record.temporaryAccessApprover = permission.temporaryAccessApprover;
    record.viewSensitiveHistory = permission.viewSensitiveHistory;
    record.viewSensitive = permission.viewSensitive;
    record.forceCheckin = permission.forceCheckin;
    record.approveCheckout = permission.approveCheckout;
    record.viewEntries = permission.viewEntries;
    record.viewRecordings = permission.viewRecordings;
    record.editVPNSSHGatewayConfiguration = permission.editVPNSSHGatewayConfiguration;
    record.editSessionRecordingConfiguration = permission.editSessionRecordingConfiguration;
    return record;
}

business::VaultPermissionRole fromOB(const OBVaultPermissionRole& role) {
    business::VaultPermissionRole record;
    record.roleId = role.roleId;
    record.viewVault = role.viewVault;
    record.manageVault = role.manageVault;
    record.addEntries = role.addEntries;
    record.editEntries = role.editEntries;
    record.deleteEntries = role.deleteEntries;
    record.restoreEntries = role.restoreEntries;
    record.executeEntries = role.executeEntries;
    record.viewPassword = role.viewPassword;
    record.viewPasswordHistory = role.viewPasswordHistory;
    record.clearHistory = role.clearHistory;
    record.manageAttachments = role.manageAttachments;
    record.manageDocumentation = role.manageDocumentation;
    record.viewEntryLogs = role.viewEntryLogs;
    record.viewEntryHistory = role.viewEntryHistory;
    record.viewActivityLogs = role.viewActivityLogs;
    record.viewDeletedEntries = role.viewDeletedEntries;
    record.exportEntries = role.exportEntries;
    record.temporaryAccessApprover = role.temporaryAccessApprover;
    record.viewSensitiveHistory = role.viewSensitiveHistory;
    record.viewSensitive = role.viewSensitive;
    record.forceCheckin = role.forceCheckin;
    record.approveCheckout = role.approveCheckout;
    record.viewEntries = role.viewEntries;
    record.viewRecordings = role.viewRecordings;
    record.editVPNSSHGatewayConfiguration = role.editVPNSSHGatewayConfiguration;
    record.editSessionRecordingConfiguration = role.editSessionRecordingConfiguration;
    return record;
}

business::VaultPermissions fromOB(const OBVaultPermissions& permissions) {
    auto assignments = [](const ToMany<OBVaultPermissionAssignment>& list) {
        business::VaultPermissions::Assignments map;
        for (const OBVaultPermissionAssignment& assignment : list) {
            map.insert_or_assign(assignment.key, targetRecord(assignment.role));
        }
        return map;
    };
    business::VaultPermissions record;
    record.users = assignments(permissions.users);
    record.groups = assignments(permissions.groups);
    return record;
}

business::Vault fromOB(const OBVault& vault) {
    business::Vault record;
    record.id = vault.vaultId;
    record.name = vault.name;
    record.description = vault.description;
    record.vaultPermissions = targetRecord(vault.vaultPermissions);
    record.aggregatedUserPermissions = targetRecord(vault.aggregatedUserPermissions);
    record.audit = auditRecord(vault.audit);
    if (const auto pam = vault.pamConfigurations.target()) {
        record.pamConfigurations =
            business::PAMVaultConfigurations{pam->usePasswordTemplateFromProvider, pam->passwordTemplateId};
    } else {
        record.pamConfigurations.reset();
    }
    if (const auto state = vault.vaultTransactionStates.target()) {
        record.vaultTransactionStates =
            business::VaultTransactionState{state->vaultId, state->transactionId, state->tick};
    }
    record.type = vault.type;
    record.state = vault.state;
    record.version = vault.version;
    record.visibility = vault.visibility;
    record.sortPriority = vault.sortPriority;
    record.isAllowedOffline = vault.isAllowedOffline;
    record.vaultContentType =
        business::vaultContentTypeAt(vault.vaultContentType).value_or(business::VaultContentType::Default);
    record.recentlyViewedDate = fromStoredTime(vault.recentlyViewedDate);
    record.offlineEntriesLoaded = vault.offlineEntriesLoaded;
    return record;
}

business::SystemPermission fromOB(const OBSystemPermission& permission) {
    business::SystemPermission record;
    record.addVaults = permission.addVaults;
    record.manageEntryTemplates = permission.manageEntryTemplates;
    record.managePasswordTemplates = permission.managePasswordTemplates;
    record.manageSystemSettings = permission.manageSystemSettings;
    record.manageUsersGroups = permission.manageUsersGroups;
    record.viewAdministrationLogs = permission.viewAdministrationLogs;
    record.manageProductLicenses = permission.manageProductLicenses;
    record.manageLicense = permission.manageLicense;
    record.manageGateways = permission.manageGateways;
    record.managePAMProviders = permission.managePAMProviders;
    record.managePAMTasks = permission.managePAMTasks;
    record.addPAMVaults = permission.addPAMVaults;
    record.forceCheckin = permission.forceCheckin;
    record.releaseLock = permission.releaseLock;
    record.manageGlobalImages = permission.manageGlobalImages;
    record.manageGlobalMacrosScriptsTools = permission.manageGlobalMacrosScriptsTools;
    record.manageGlobalVpns = permission.manageGlobalVpns;
    record.licensesAdd = permission.licensesAdd;
    return record;
}

business::SystemPermissions fromOB(const OBSystemPermissions& permissions) {
    auto assignments = [](const ToMany<OBSystemPermissionAssignment>& list) {
        business::SystemPermissions::Assignments map;
        for (const OBSystemPermissionAssignment& assignment : list) {
            // The map holds no null rights: an assignment without them grants none.
            map.insert_or_assign(assignment.key,
                                 targetRecord(assignment.permission).value_or(business::SystemPermission::none()));
        }
        return map;
    };
    business::SystemPermissions record;
    record.users = assignments(permissions.users);
    record.groups = assignments(permissions.groups);
    return record;
}

business::PellixNotification fromOB(const OBPellixNotification& notification) {
    business::PellixNotification record;
    record.lastEmergencyKeyValidation = fromStoredTime(notification.lastEmergencyKeyValidation);
    record.nextEmergencyKeyNotification = fromStoredTime(notification.nextEmergencyKeyNotification);
    record.isPostFullRekey = notification.isPostFullRekey;
    record.ssoClientSecretExpirationDate = fromStoredTime(notification.ssoClientSecretExpirationDate);
    record.ssoClientSecretLastUpdated = fromStoredTime(notification.ssoClientSecretLastUpdated);
    return record;
}

business::MaxMindSettings fromOB(const OBMaxMindSettings& settings) {
    return business::MaxMindSettings{settings.accountId, settings.licenseKey, settings.enabled, settings.isEnabled};
}

business::PamHeartbeat fromOB(const OBPamHeartbeat& heartbeat) {
    return business::PamHeartbeat{heartbeat.mode, heartbeat.frequency, heartbeat.frequencyUnit,
                                  fromStoredTime(heartbeat.scheduleAtDateTime)};
}

business::PamConfigurations fromOB(const OBPamConfigurations& configurations) {
    business::PamConfigurations record;
    record.heartbeat = targetRecord(configurations.heartbeat);
    record.pamAllowCheckoutOwnerAsApprover = configurations.pamAllowCheckoutOwnerAsApprover;
    record.pamDefaultCheckoutApprovalMode = configurations.pamDefaultCheckoutApprovalMode;
    record.passwordTemplateMode = configurations.passwordTemplateMode;
    record.resetPasswordScheduleMode = configurations.resetPasswordScheduleMode;
    record.scheduleFrequencyUnit = configurations.scheduleFrequencyUnit;
    record.autoResetPasswordOnChecking = configurations.autoResetPasswordOnChecking;
    record.scheduleFrequency = configurations.scheduleFrequency;
    record.version = configurations.version;
    record.periodicTaskMode = configurations.periodicTaskMode;
    record.passwordRotationInterval = configurations.passwordRotationInterval;
    record.pamCheckoutPolicy = configurations.pamCheckoutPolicy;
    record.passwordRotationPolicy = configurations.passwordRotationPolicy;
    record.pamDefaultCheckoutReasonMode = configurations.pamDefaultCheckoutReasonMode;
    record.pamDefaultCheckoutTime = configurations.pamDefaultCheckoutTime;
    record.pamDefaultMaxCheckoutTime = configurations.pamDefaultMaxCheckoutTime;
    record.pamDefaultCheckoutMode = configurations.pamDefaultCheckoutMode;
    record.passwordTemplateIdentifier = configurations.passwordTemplateIdentifier;
    record.scheduleAtDateTime = fromStoredTime(configurations.scheduleAtDateTime);
    return record;
}

business::DefaultStatus fromOB(const OBDefaultStatus& status) {
    return business::DefaultStatus{status.connectionStatusID, status.statusMessage};
}

business::TessarySettings fromOB(const OBTessarySettings& settings) {
    business::TessarySettings record;
    record.enforceBiometricLock = settings.enforceBiometricLock;
    record.forceAutoLock = settings.forceAutoLock;
    record.forceAutoLockDuration = settings.forceAutoLockDuration;
    record.forceBackgroundLock = settings.forceBackgroundLock;
    record.clipboardSettings =
        business::TessaryClipboardSettings{settings.forceClearClipboard, settings.forceClearClipboardDelay};
    return record;
}

business::OfflineSettings fromOB(const OBOfflineSettings& settings) {
    return business::OfflineSettings{settings.expirationDays};
}

business::SystemSettings fromOB(const OBSystemSettings& settings) {
    business::SystemSettings record;
    record.allowUsersToSubmitASupportTicket = settings.allowUsersToSubmitASupportTicket;
    record.allowUserVault = settings.allowUserVault;
    record.disableUserVaultExport = settings.disableUserVaultExport;
    record.korvaneSendPassphraseMandatory = settings.korvaneSendPassphraseMandatory;
    record.audit = auditRecord(settings.audit);
    record.automaticFlagAsClosedAfter = settings.automaticFlagAsClosedAfter;
    record.automaticFlagAsClosedEnabled = settings.automaticFlagAsClosedEnabled;
    record.blockTorTraffic = settings.blockTorTraffic;
    record.debug = settings.debug;
    record.korvaneSendEnabled = settings.korvaneSendEnabled;
    record.disableReason = settings.disableReason;
    record.deletedOn = fromStoredTime(settings.deletedOn);
    record.defaultStatus = targetRecord(settings.defaultStatus);
    record.allowOfflineAccess = settings.allowOfflineAccess;
    record.defaultCheckoutMode = memberAt<schema::CheckOutMode>(settings.defaultCheckoutMode,
                                                                schema::EnumInfo<schema::CheckOutMode>::values.size());
    record.defaultCheckoutCommentMode = memberAt<schema::CheckOutCommentMode>(
        settings.defaultCheckoutCommentMode, schema::EnumInfo<schema::CheckOutCommentMode>::values.size());
    record.emergencyKeyVersion = settings.emergencyKeyVersion;
    record.encryptedEmergencyKey = settings.encryptedEmergencyKey;
    record.encryptionServiceUrl = settings.encryptionServiceUrl;
    record.fix_PX_2755 = settings.fixPX2755;
    record.forcePromptLogin = settings.forcePromptLogin;
    record.forceSSOLogin = settings.forceSSOLogin;
    record.forceTwoFactorAuthentication = settings.forceTwoFactorAuthentication;
    record.forceTwoFactorNumberMatching = settings.forceTwoFactorNumberMatching;
    record.forceTwoFactorUnlocking = settings.forceTwoFactorUnlocking;
    record.id = settings.systemSettingsId;
    record.inactivityLogoutTime = settings.inactivityLogoutTime;
    record.pellixNotification = targetRecord(settings.pellixNotification);
    record.isEnabled = settings.isEnabled;
    record.isEncryptionServiceEnabled = settings.isEncryptionServiceEnabled;
    record.isLoginViaOrganizationEnabled = settings.isLoginViaOrganizationEnabled;
    record.isOrgSyncEnabled = settings.isOrgSyncEnabled;
    record.isUsingOrganization = settings.isUsingOrganization;
    record.lastOrgSyncedDate = fromStoredTime(settings.lastOrgSyncedDate);
    record.majorVersionMismatchMode = settings.majorVersionMismatchMode;
    record.maximumLinkedAccount = settings.maximumLinkedAccount;
    record.subdomain = settings.subdomain;
    record.needPersonalSetup = settings.needPersonalSetup;
    record.offlineSettings = targetRecord(settings.offlineSettings);
    record.organizationId = settings.organizationId;
    record.pamConfigurations = targetRecord(settings.pamConfigurations);
    record.passwordTemplateEnforcement = settings.passwordTemplateEnforcement;
    record.passwordPwnedUsage = settings.passwordPwnedUsage;
    record.forbiddenPasswordUsage = memberAt<business::ForbiddenPasswordUsage>(settings.forbiddenPasswordUsage, 4);
    record.dashboardConfigurationMode =
        memberAt<business::DashboardConfigurationMode>(settings.dashboardConfigurationMode, 3);
    record.passwordTemplateId = settings.passwordTemplateId;
    record.systemPermissions = targetRecord(settings.systemPermissions);
    record.systemSettingsVersion = settings.systemSettingsVersion;
    record.systemVaultPermissions = targetRecord(settings.systemVaultPermissions);
    record.temporaryPasswordInviteType = settings.temporaryPasswordInviteType;
    record.usageProfile = settings.usageProfile;
    record.userSendMessagePermission = settings.userSendMessagePermission;
    record.vaultVersion = settings.vaultVersion;
    record.vaultVisibility = settings.vaultVisibility;
    record.version = settings.version;
    record.webBrowserExtensionMode = settings.webBrowserExtensionMode;
    record.tessarySettings = targetRecord(settings.tessarySettings);
    record.korvaneGatewayRecordingEnabled = settings.korvaneGatewayRecordingEnabled;
    record.systemMessage = settings.systemMessage;
    record.isIpAllowListEnabled = settings.isIpAllowListEnabled;
    record.isSolo = settings.isSolo;
    record.maxMindSettings = targetRecord(settings.maxMindSettings);
    record.tagConfigurationMode = memberAt<business::TagConfigurationMode>(settings.tagConfigurationMode, 3)
                                      .value_or(business::TagConfigurationMode::Default);
    record.isTrusted = settings.isTrusted;
    record.isLoginViaOrganizationPending = settings.isLoginViaOrganizationPending;
    record.hasBetaOktaSCIMAccess = settings.hasBetaOktaSCIMAccess;
    return record;
}

business::UserSettings fromOB(const OBUserSettings& settings) {
    business::UserSettings record;
    record.landingVaultId = settings.landingVaultId;
    record.theme = settings.theme;
    record.entryViewMode = settings.entryViewMode;
    record.favoriteVaultIds = optionalItems(settings.favoriteVaultIds);
    record.lastReleaseNotesVersionSeen = settings.lastReleaseNotesVersionSeen;
    record.showNewReleaseNotesOnLoad = settings.showNewReleaseNotesOnLoad;
    record.firstLogin = settings.firstLogin;
    record.usageProfile = settings.usageProfile;
    record.systemMessageHashToHide = settings.systemMessageHashToHide;
    record.sharedSettingsEncrypted = settings.sharedSettingsEncrypted;
    return record;
}

business::Group fromOB(const OBGroup& group) {
    business::Group record;
    record.id = group.groupId;
    record.name = group.name;
    record.description = group.description;
    record.userIds = optionalItems(group.userIds);
    record.audit = auditRecord(group.audit);
    record.isOrganizationMember = group.isOrganizationMember;
    record.isSynchronizedToOrganization = group.isSynchronizedToOrganization;
    return record;
}

business::AuthenticatedUser fromOB(const OBAuthenticatedUser& user) {
    business::AuthenticatedUser record;
    record.deleted = user.deleted;
    record.name = user.name;
    record.id = user.userId;
    record.email = user.email;
    record.isAdministrator = user.isAdministrator;
    record.gravatarUrl = user.gravatarUrl;
    record.isEnabled = user.isEnabled;
    record.locale = user.locale;
    record.emergencyIsEnabled = user.emergencyIsEnabled;
    record.audit = auditRecord(user.audit);
    record.vaultId = user.vaultId;
    record.settings = targetRecord(user.settings);
    record.userInvitationState = user.userInvitationState;
    record.userType = user.userType;
    record.userKey = user.userKey;
    record.canAccessOffline = user.canAccessOffline;
    record.userSendMessagePermission = user.userSendMessagePermission;
    record.isOrganizationMember = user.isOrganizationMember;
    record.isSynchronizedToOrganization = user.isSynchronizedToOrganization;
    record.userVaultState = user.userVaultState;
    std::vector<business::Group> groups;
    for (const OBGroup& group : user.groups) {
        groups.push_back(fromOB(group));
    }
    record.groups = std::move(groups);
    record.systemPermission = targetRecord(user.systemPermission);
    return record;
}

}  // namespace korvane::store::pellix
