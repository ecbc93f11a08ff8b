#include "object_store/pellix/ob_system_settings.h"

#include "object_store/pellix/pellix_audit.h"
#include "object_store/pellix/pellix_time.h"

namespace korvane::store {

namespace {

template <class E>
std::optional<std::int64_t> position(const std::optional<E>& value) {
    return value ? std::optional<std::int64_t>(static_cast<std::int64_t>(*value)) : std::nullopt;
}

Timestamp epochWhenNull(const std::optional<schema::Timestamp>& date) {
    return date ? pellix::toStoredTime(*date) : Timestamp{};
}

}  // namespace

OBSystemPermission OBSystemPermission::from(const business::SystemPermission& permission) {
    OBSystemPermission stored;
    stored.addVaults = permission.addVaults.value_or(false);
    stored.manageEntryTemplates = permission.manageEntryTemplates.value_or(false);
    stored.managePasswordTemplates = permission.managePasswordTemplates.value_or(false);
    stored.manageSystemSettings = permission.manageSystemSettings.value_or(false);
    stored.manageUsersGroups = permission.manageUsersGroups.value_or(false);
    stored.viewAdministrationLogs = permission.viewAdministrationLogs.value_or(false);
    stored.manageProductLicenses = permission.manageProductLicenses.value_or(false);
    stored.manageLicense = permission.manageLicense.value_or(false);
    stored.manageGateways = permission.manageGateways.value_or(false);
    stored.managePAMProviders = permission.managePAMProviders.value_or(false);
    stored.managePAMTasks = permission.managePAMTasks.value_or(false);
    stored.addPAMVaults = permission.addPAMVaults.value_or(false);
    stored.forceCheckin = permission.forceCheckin.value_or(false);
    stored.releaseLock = permission.releaseLock.value_or(false);
    stored.manageGlobalImages = permission.manageGlobalImages.value_or(false);
    stored.manageGlobalMacrosScriptsTools = permission.manageGlobalMacrosScriptsTools.value_or(false);
    stored.manageGlobalVpns = permission.manageGlobalVpns.value_or(false);
    stored.licensesAdd = permission.licensesAdd.value_or(false);
    return stored;
}

std::shared_ptr<OBSystemPermissions> OBSystemPermissions::from(const business::SystemPermissions& permissions) {
    auto stored = std::make_shared<OBSystemPermissions>();
    auto assign = [&stored](const auto& holders, ToMany<OBSystemPermissionAssignment>& list, bool users) {
        if (!holders) {
            return;
        }
        for (const auto& [key, permission] : *holders) {
            OBSystemPermissionAssignment assignment;
            assignment.key = key;
            assignment.permission.setTarget(OBSystemPermission::from(permission));
            (users ? assignment.permissionsUser : assignment.permissionsGroup).setBackTarget(stored);
            list.add(std::move(assignment));
        }
    };
    assign(permissions.users, stored->users, true);
    assign(permissions.groups, stored->groups, false);
    return stored;
}

OBPellixNotification OBPellixNotification::from(const business::PellixNotification& notification) {
    OBPellixNotification stored;
    stored.lastEmergencyKeyValidation = epochWhenNull(notification.lastEmergencyKeyValidation);
    stored.nextEmergencyKeyNotification = epochWhenNull(notification.nextEmergencyKeyNotification);
    stored.ssoClientSecretExpirationDate = pellix::toStoredTime(notification.ssoClientSecretExpirationDate);
    stored.ssoClientSecretLastUpdated = pellix::toStoredTime(notification.ssoClientSecretLastUpdated);
    stored.isPostFullRekey = notification.isPostFullRekey;
    return stored;
}

OBMaxMindSettings OBMaxMindSettings::from(const business::MaxMindSettings& settings) {
    OBMaxMindSettings stored;
    stored.accountId = settings.accountId;
    stored.enabled = settings.enabled.value_or(false);
    stored.isEnabled = settings.isEnabled.value_or(false);
    return stored;
}

OBPamConfigurations OBPamConfigurations::make() {
    OBPamConfigurations stored;
    stored.heartbeat.setTarget(OBPamHeartbeat{});
    return stored;
}

OBPamConfigurations OBPamConfigurations::from(const business::PamConfigurations& configurations) {
    OBPamConfigurations stored;
    stored.pamAllowCheckoutOwnerAsApprover = configurations.pamAllowCheckoutOwnerAsApprover.value_or(0);
    stored.pamDefaultCheckoutApprovalMode = configurations.pamDefaultCheckoutApprovalMode.value_or(0);
    stored.passwordTemplateMode = configurations.passwordTemplateMode.value_or(0);
    stored.resetPasswordScheduleMode = configurations.resetPasswordScheduleMode.value_or(0);
    stored.scheduleFrequencyUnit = configurations.scheduleFrequencyUnit.value_or(0);
    stored.autoResetPasswordOnChecking = configurations.autoResetPasswordOnChecking.value_or(0);
    stored.scheduleFrequency = configurations.scheduleFrequency.value_or(0);
    stored.version = configurations.version.value_or(0);
    stored.periodicTaskMode = configurations.periodicTaskMode.value_or(0);
    stored.passwordRotationInterval = configurations.passwordRotationInterval.value_or(0);
    stored.pamCheckoutPolicy = configurations.pamCheckoutPolicy.value_or(0);
    stored.passwordRotationPolicy = configurations.passwordRotationPolicy.value_or(0);
    stored.pamDefaultCheckoutReasonMode = configurations.pamDefaultCheckoutReasonMode.value_or(0);
    stored.pamDefaultCheckoutTime = configurations.pamDefaultCheckoutTime.value_or(0);
    stored.pamDefaultMaxCheckoutTime = configurations.pamDefaultMaxCheckoutTime.value_or(0);
    stored.pamDefaultCheckoutMode = configurations.pamDefaultCheckoutMode.value_or(0);
    stored.passwordTemplateIdentifier = configurations.passwordTemplateIdentifier;
    stored.scheduleAtDateTime = pellix::toStoredTime(configurations.scheduleAtDateTime);
    OBPamHeartbeat heartbeat;
    if (configurations.heartbeat) {
        heartbeat.mode = configurations.heartbeat->mode.value_or(0);
        heartbeat.frequency = configurations.heartbeat->frequency.value_or(0);
        heartbeat.frequencyUnit = configurations.heartbeat->frequencyUnit.value_or(0);
        heartbeat.scheduleAtDateTime = pellix::toStoredTime(configurations.heartbeat->scheduleAtDateTime);
    }
    stored.heartbeat.setTarget(std::move(heartbeat));
    return stored;
}

OBTessarySettings OBTessarySettings::from(const business::TessarySettings& settings) {
    OBTessarySettings stored;
    stored.enforceBiometricLock = settings.enforceBiometricLock;
    stored.forceAutoLock = settings.forceAutoLock;
    stored.forceAutoLockDuration = settings.forceAutoLockDuration;
    stored.forceBackgroundLock = settings.forceBackgroundLock;
    if (settings.clipboardSettings) {
        stored.forceClearClipboard = settings.clipboardSettings->forceClearClipboard;
        stored.forceClearClipboardDelay = settings.clipboardSettings->forceClearClipboardDelay;
    }
    return stored;
}

OBSystemSettings OBSystemSettings::make() {
    OBSystemSettings stored;
    stored.systemPermissions.setTarget(std::make_shared<OBSystemPermissions>());
    stored.systemVaultPermissions.setTarget(std::make_shared<OBVaultPermissions>());
    stored.offlineSettings.setTarget(OBOfflineSettings{});
    stored.tessarySettings.setTarget(OBTessarySettings{});
    stored.pellixNotification.setTarget(OBPellixNotification{});
    stored.audit.setTarget(OBAudit{});
    stored.defaultStatus.setTarget(OBDefaultStatus{});
    stored.pamConfigurations.setTarget(OBPamConfigurations::make());
    stored.maxMindSettings.setTarget(OBMaxMindSettings{});
    return stored;
}

OBSystemSettings OBSystemSettings::from(const business::SystemSettings& settings) {
    OBSystemSettings stored;
    stored.allowUserVault = settings.allowUserVault.value_or(false);
    stored.automaticFlagAsClosedEnabled = settings.automaticFlagAsClosedEnabled.value_or(false);
    stored.automaticFlagAsClosedAfter = settings.automaticFlagAsClosedAfter.value_or(0);
    stored.blockTorTraffic = settings.blockTorTraffic.value_or(false);
    stored.disableReason = settings.disableReason;
    stored.encryptedEmergencyKey = settings.encryptedEmergencyKey;
    stored.emergencyKeyVersion = settings.emergencyKeyVersion.value_or(0);
    stored.forceTwoFactorAuthentication = settings.forceTwoFactorAuthentication.value_or(false);
    stored.forceTwoFactorUnlocking = settings.forceTwoFactorUnlocking.value_or(false);
    stored.inactivityLogoutTime = settings.inactivityLogoutTime;
    stored.isEnabled = settings.isEnabled.value_or(false);
    stored.isTrusted = settings.isTrusted.value_or(false);
    stored.passwordTemplateEnforcement = settings.passwordTemplateEnforcement.value_or(0);
    stored.passwordTemplateId = settings.passwordTemplateId;
    stored.temporaryPasswordInviteType = settings.temporaryPasswordInviteType.value_or(0);
    stored.isLoginViaOrganizationEnabled = settings.isLoginViaOrganizationEnabled.value_or(false);
    stored.isLoginViaOrganizationPending = settings.isLoginViaOrganizationPending.value_or(false);
    stored.isOrgSyncEnabled = settings.isOrgSyncEnabled.value_or(false);
    stored.hasBetaOktaSCIMAccess = settings.hasBetaOktaSCIMAccess.value_or(false);
    stored.lastOrgSyncedDate = pellix::toStoredTime(settings.lastOrgSyncedDate);
    stored.organizationId = settings.organizationId;
    stored.forcePromptLogin = settings.forcePromptLogin.value_or(false);
    stored.forceSSOLogin = settings.forceSSOLogin.value_or(false);
    stored.vaultVersion = settings.vaultVersion.value_or(0);
    stored.usageProfile = settings.usageProfile;
    stored.userSendMessagePermission = settings.userSendMessagePermission;
    stored.webBrowserExtensionMode = settings.webBrowserExtensionMode;
    stored.systemMessage = settings.systemMessage;
    stored.allowUsersToSubmitASupportTicket = settings.allowUsersToSubmitASupportTicket.value_or(false);
    stored.korvaneSendPassphraseMandatory = settings.korvaneSendPassphraseMandatory.value_or(false);
    stored.debug = settings.debug.value_or(false);
    stored.deletedOn = pellix::toStoredTime(settings.deletedOn);
    stored.allowOfflineAccess = settings.allowOfflineAccess.value_or(false);
    stored.encryptionServiceUrl = settings.encryptionServiceUrl;
    stored.forceTwoFactorNumberMatching = settings.forceTwoFactorNumberMatching.value_or(false);
    stored.isEncryptionServiceEnabled = settings.isEncryptionServiceEnabled.value_or(false);
    stored.isUsingOrganization = settings.isUsingOrganization.value_or(false);
    stored.majorVersionMismatchMode = settings.majorVersionMismatchMode.value_or(0);
    stored.maximumLinkedAccount = settings.maximumLinkedAccount.value_or(0);
    stored.subdomain = settings.subdomain;
    stored.needPersonalSetup = settings.needPersonalSetup.value_or(false);
    stored.passwordPwnedUsage = settings.passwordPwnedUsage.value_or(0);
    stored.systemSettingsVersion = settings.systemSettingsVersion.value_or(0);
    stored.vaultVisibility = settings.vaultVisibility.value_or(0);
    stored.version = settings.version.value_or(0);
    stored.korvaneGatewayRecordingEnabled = settings.korvaneGatewayRecordingEnabled.value_or(false);
    stored.isIpAllowListEnabled = settings.isIpAllowListEnabled.value_or(false);
    stored.isSolo = settings.isSolo.value_or(false);
    stored.disableUserVaultExport = settings.disableUserVaultExport;
    stored.systemSettingsId = settings.id.value_or(std::string());
    stored.korvaneSendEnabled = settings.korvaneSendEnabled.value_or(true);
    stored.fixPX2755 = settings.fix_PX_2755.value_or(false);
    stored.defaultCheckoutMode = position(settings.defaultCheckoutMode);
    stored.defaultCheckoutCommentMode = position(settings.defaultCheckoutCommentMode);
    stored.tagConfigurationMode = static_cast<std::int64_t>(settings.tagConfigurationMode);
    stored.dashboardConfigurationMode = position(settings.dashboardConfigurationMode);
    stored.forbiddenPasswordUsage = position(settings.forbiddenPasswordUsage);

    stored.audit.setTarget(pellix::auditFrom(settings.audit));
    OBDefaultStatus defaultStatus;
    if (settings.defaultStatus) {
        defaultStatus.connectionStatusID = settings.defaultStatus->connectionStatusID;
        defaultStatus.statusMessage = settings.defaultStatus->statusMessage;
    }
    stored.defaultStatus.setTarget(std::move(defaultStatus));
    stored.pellixNotification.setTarget(settings.pellixNotification
                                            ? OBPellixNotification::from(*settings.pellixNotification)
                                            : OBPellixNotification{});
    OBOfflineSettings offline;
    if (settings.offlineSettings) {
        offline.expirationDays = settings.offlineSettings->expirationDays;
    }
    stored.offlineSettings.setTarget(std::move(offline));
    stored.pamConfigurations.setTarget(settings.pamConfigurations
                                           ? OBPamConfigurations::from(*settings.pamConfigurations)
                                           : OBPamConfigurations::make());
    stored.systemPermissions.setTarget(settings.systemPermissions
                                           ? OBSystemPermissions::from(*settings.systemPermissions)
                                           : std::make_shared<OBSystemPermissions>());
    stored.systemVaultPermissions.setTarget(settings.systemVaultPermissions
                                                ? OBVaultPermissions::from(*settings.systemVaultPermissions)
                                                : std::make_shared<OBVaultPermissions>());
    stored.tessarySettings.setTarget(settings.tessarySettings ? OBTessarySettings::from(*settings.tessarySettings)
                                                              : OBTessarySettings{});
    stored.maxMindSettings.setTarget(settings.maxMindSettings ? OBMaxMindSettings::from(*settings.maxMindSettings)
                                                              : OBMaxMindSettings{});
    return stored;
}

}  // namespace korvane::store
