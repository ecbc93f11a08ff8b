// The system-settings entities of a Pellix space's store: the organisation's
// settings (one object per store, unique `systemSettingsId`) with their nine
// sub-entities, the system permission set with its assignments and rights,
// and the webhook entity the model lists. `from` builds new, unstored entities
// (id 0); fromOB (pellix_records.h) rebuilds the records.
#pragma once

#include "object_store/engine/store.h"
#include "object_store/entities/shared_entities.h"
#include "object_store/pellix/ob_vault.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/system_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::store {

// One set of system rights; every right is always stored and reads back false
// when absent. The model keeps manageProductLicenses, manageLicense and
// licensesAdd besides the fifteen rights the client acts on; they are stored
// too, so the record survives the store whole.
struct OBSystemPermission {
    std::int64_t id = 0;
    bool addVaults = false;
    bool manageEntryTemplates = false;
    bool managePasswordTemplates = false;
    bool manageSystemSettings = false;
    bool manageUsersGroups = false;
    bool viewAdministrationLogs = false;
    bool manageProductLicenses = false;
    bool manageLicense = false;
    bool manageGateways = false;
    bool managePAMProviders = false;
    bool managePAMTasks = false;
    bool addPAMVaults = false;
    bool forceCheckin = false;
    bool releaseLock = false;
    bool manageGlobalImages = false;
    bool manageGlobalMacrosScriptsTools = false;
    bool manageGlobalVpns = false;
    bool licensesAdd = false;

    // A null right gives false.
    static OBSystemPermission from(const business::SystemPermission& permission);

    static constexpr std::string_view storeEntityName = "OBSystemPermission";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBSystemPermission::id),
                          field("addVaults", &OBSystemPermission::addVaults),
                          field("manageEntryTemplates", &OBSystemPermission::manageEntryTemplates),
                          field("managePasswordTemplates", &OBSystemPermission::managePasswordTemplates),
                          field("manageSystemSettings", &OBSystemPermission::manageSystemSettings),
                          field("manageUsersGroups", &OBSystemPermission::manageUsersGroups),
                          field("viewAdministrationLogs", &OBSystemPermission::viewAdministrationLogs),
                          field("manageProductLicenses", &OBSystemPermission::manageProductLicenses),
                          field("manageLicense", &OBSystemPermission::manageLicense),
                          field("manageGateways", &OBSystemPermission::manageGateways),
                          field("managePAMProviders", &OBSystemPermission::managePAMProviders),
                          field("managePAMTasks", &OBSystemPermission::managePAMTasks),
                          field("addPAMVaults", &OBSystemPermission::addPAMVaults),
                          field("forceCheckin", &OBSystemPermission::forceCheckin),
                          field("releaseLock", &OBSystemPermission::releaseLock),
                          field("manageGlobalImages", &OBSystemPermission::manageGlobalImages),
                          field("manageGlobalMacrosScriptsTools", &OBSystemPermission::manageGlobalMacrosScriptsTools),
                          field("manageGlobalVpns", &OBSystemPermission::manageGlobalVpns),
                          field("licensesAdd", &OBSystemPermission::licensesAdd)};
    }
};

struct OBSystemPermissions;

// One entry of the system permission set's user or group map.
struct OBSystemPermissionAssignment {
    std::int64_t id = 0;
    std::string key;
    ToOne<OBSystemPermission> permission;
    ToOne<OBSystemPermissions> permissionsUser;
    ToOne<OBSystemPermissions> permissionsGroup;

    static constexpr std::string_view storeEntityName = "OBSystemPermissionAssignment";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBSystemPermissionAssignment::id),
                          field("key", &OBSystemPermissionAssignment::key),
                          field("permission", &OBSystemPermissionAssignment::permission),
                          field("permissionsUser", &OBSystemPermissionAssignment::permissionsUser),
                          field("permissionsGroup", &OBSystemPermissionAssignment::permissionsGroup)};
    }
};

// The organisation's system rights by user id and group id.
struct OBSystemPermissions {
    std::int64_t id = 0;
    ToMany<OBSystemPermissionAssignment> users;   // relation 7
    ToMany<OBSystemPermissionAssignment> groups;  // relation 8

    // One assignment with new rights per map entry, users first.
    static std::shared_ptr<OBSystemPermissions> from(const business::SystemPermissions& permissions);

    static constexpr std::string_view storeEntityName = "OBSystemPermissions";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBSystemPermissions::id), field("users", &OBSystemPermissions::users),
                          field("groups", &OBSystemPermissions::groups)};
    }
};

// The organisation's reminder state. The two emergency-key dates are never
// null: a missing one is the Unix epoch.
struct OBPellixNotification {
    std::int64_t id = 0;
    Timestamp lastEmergencyKeyValidation{};
    Timestamp nextEmergencyKeyNotification{};
    std::optional<Timestamp> ssoClientSecretExpirationDate;
    std::optional<Timestamp> ssoClientSecretLastUpdated;
    bool isPostFullRekey = false;

    static OBPellixNotification from(const business::PellixNotification& notification);

    static constexpr std::string_view storeEntityName = "OBPellixNotification";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBPellixNotification::id),
                          field("lastEmergencyKeyValidation", &OBPellixNotification::lastEmergencyKeyValidation),
                          field("nextEmergencyKeyNotification", &OBPellixNotification::nextEmergencyKeyNotification),
                          field("ssoClientSecretExpirationDate", &OBPellixNotification::ssoClientSecretExpirationDate),
                          field("ssoClientSecretLastUpdated", &OBPellixNotification::ssoClientSecretLastUpdated),
                          field("isPostFullRekey", &OBPellixNotification::isPostFullRekey)};
    }
};

// A webhook of the organisation. The model lists the entity; nothing converts
// the settings' webhooks into it.
struct OBWebhook {
    std::int64_t id = 0;
    std::string webhookId;
    std::optional<std::string> url;
    std::optional<std::string> secret;
    bool enabled = false;
    std::optional<std::string> events;

    static constexpr std::string_view storeEntityName = "OBWebhook";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBWebhook::id),           field("webhookId", &OBWebhook::webhookId),
                          field("url", &OBWebhook::url),         field("secret", &OBWebhook::secret),
                          field("enabled", &OBWebhook::enabled), field("events", &OBWebhook::events)};
    }
};

// The MaxMind geolocation settings. The cache never keeps the account's key:
// `from` leaves licenseKey null.
struct OBMaxMindSettings {
    std::int64_t id = 0;
    std::optional<std::string> accountId;
    std::optional<std::string> licenseKey;
    bool enabled = false;
    bool isEnabled = false;

    static OBMaxMindSettings from(const business::MaxMindSettings& settings);

    static constexpr std::string_view storeEntityName = "OBMaxMindSettings";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBMaxMindSettings::id), field("accountId", &OBMaxMindSettings::accountId),
                          field("licenseKey", &OBMaxMindSettings::licenseKey),
                          field("enabled", &OBMaxMindSettings::enabled),
                          field("isEnabled", &OBMaxMindSettings::isEnabled)};
    }
};

// The organisation's heartbeat schedule.
struct OBPamHeartbeat {
    std::int64_t id = 0;
    std::int64_t mode = 0;
    std::int64_t frequency = 0;
    std::int64_t frequencyUnit = 0;
    std::optional<Timestamp> scheduleAtDateTime;

    static constexpr std::string_view storeEntityName = "OBPamHeartbeat";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBPamHeartbeat::id), field("mode", &OBPamHeartbeat::mode),
                          field("frequency", &OBPamHeartbeat::frequency),
                          field("frequencyUnit", &OBPamHeartbeat::frequencyUnit),
                          field("scheduleAtDateTime", &OBPamHeartbeat::scheduleAtDateTime)};
    }
};

// The organisation's PAM defaults; the codes are kept as the server sends them.
// A configuration made here links a heartbeat of its own (OBPamConfigurations::make).
struct OBPamConfigurations {
    std::int64_t id = 0;
    std::int64_t pamAllowCheckoutOwnerAsApprover = 0;
    std::int64_t pamDefaultCheckoutApprovalMode = 0;
    std::int64_t passwordTemplateMode = 0;
    std::int64_t resetPasswordScheduleMode = 0;
    std::int64_t scheduleFrequencyUnit = 0;
    std::int64_t autoResetPasswordOnChecking = 0;
    std::int64_t scheduleFrequency = 0;
    std::int64_t version = 0;
    std::int64_t periodicTaskMode = 0;
    std::int64_t passwordRotationInterval = 0;
    std::int64_t pamCheckoutPolicy = 0;
    std::int64_t passwordRotationPolicy = 0;
    std::optional<std::string> passwordTemplateIdentifier;
    std::optional<Timestamp> scheduleAtDateTime;
    std::int64_t pamDefaultCheckoutReasonMode = 0;
    std::int64_t pamDefaultCheckoutTime = 0;
    std::int64_t pamDefaultMaxCheckoutTime = 0;
    std::int64_t pamDefaultCheckoutMode = 0;
    ToOne<OBPamHeartbeat> heartbeat;

    // The plain constructor's result: every value 0 or null and a new empty heartbeat.
    static OBPamConfigurations make();
    // A null integer gives 0; a new heartbeat (empty when the record has none).
    static OBPamConfigurations from(const business::PamConfigurations& configurations);

    static constexpr std::string_view storeEntityName = "OBPamConfigurations";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBPamConfigurations::id),
            field("pamAllowCheckoutOwnerAsApprover", &OBPamConfigurations::pamAllowCheckoutOwnerAsApprover),
            field("pamDefaultCheckoutApprovalMode", &OBPamConfigurations::pamDefaultCheckoutApprovalMode),
            field("passwordTemplateMode", &OBPamConfigurations::passwordTemplateMode),
            field("resetPasswordScheduleMode", &OBPamConfigurations::resetPasswordScheduleMode),
            field("scheduleFrequencyUnit", &OBPamConfigurations::scheduleFrequencyUnit),
            field("autoResetPasswordOnChecking", &OBPamConfigurations::autoResetPasswordOnChecking),
            field("scheduleFrequency", &OBPamConfigurations::scheduleFrequency),
            field("version", &OBPamConfigurations::version),
            field("periodicTaskMode", &OBPamConfigurations::periodicTaskMode),
            field("passwordRotationInterval", &OBPamConfigurations::passwordRotationInterval),
            field("pamCheckoutPolicy", &OBPamConfigurations::pamCheckoutPolicy),
            field("passwordRotationPolicy", &OBPamConfigurations::passwordRotationPolicy),
            field("passwordTemplateIdentifier", &OBPamConfigurations::passwordTemplateIdentifier),
            field("scheduleAtDateTime", &OBPamConfigurations::scheduleAtDateTime),
            field("pamDefaultCheckoutReasonMode", &OBPamConfigurations::pamDefaultCheckoutReasonMode),
            field("pamDefaultCheckoutTime", &OBPamConfigurations::pamDefaultCheckoutTime),
            field("pamDefaultMaxCheckoutTime", &OBPamConfigurations::pamDefaultMaxCheckoutTime),
            field("pamDefaultCheckoutMode", &OBPamConfigurations::pamDefaultCheckoutMode),
            field("heartbeat", &OBPamConfigurations::heartbeat)};
    }
};

// The status the organisation gives new entries.
struct OBDefaultStatus {
    std::int64_t id = 0;
    std::optional<std::string> connectionStatusID;
    std::optional<std::string> statusMessage;

    static constexpr std::string_view storeEntityName = "OBDefaultStatus";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBDefaultStatus::id),
                          field("connectionStatusID", &OBDefaultStatus::connectionStatusID),
                          field("statusMessage", &OBDefaultStatus::statusMessage)};
    }
};

// The lock and clipboard settings the organisation enforces (durations in
// seconds). A stored row without a duration reads back 0, not 30.
struct OBTessarySettings {
    std::int64_t id = 0;
    bool enforceBiometricLock = false;
    bool forceAutoLock = false;
    std::int64_t forceAutoLockDuration = 30;
    bool forceBackgroundLock = false;
    bool forceClearClipboard = false;
    std::int64_t forceClearClipboardDelay = 30;

    // The clipboard values come from the record's clipboardSettings (false
    // and 30 without them).
    static OBTessarySettings from(const business::TessarySettings& settings);

    static constexpr std::string_view storeEntityName = "OBTessarySettings";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBTessarySettings::id),
                          field("enforceBiometricLock", &OBTessarySettings::enforceBiometricLock),
                          field("forceAutoLock", &OBTessarySettings::forceAutoLock),
                          field("forceAutoLockDuration", &OBTessarySettings::forceAutoLockDuration),
                          field("forceBackgroundLock", &OBTessarySettings::forceBackgroundLock),
                          field("forceClearClipboard", &OBTessarySettings::forceClearClipboard),
                          field("forceClearClipboardDelay", &OBTessarySettings::forceClearClipboardDelay)};
    }
};

// Offline access settings: days after which an entry cached offline expires.
struct OBOfflineSettings {
    std::int64_t id = 0;
    std::int64_t expirationDays = 7;

    static constexpr std::string_view storeEntityName = "OBOfflineSettings";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBOfflineSettings::id),
                          field("expirationDays", &OBOfflineSettings::expirationDays)};
    }
};

// The organisation's settings as the store keeps them. The four enumerations
// (defaultCheckoutMode, defaultCheckoutCommentMode, dashboardConfigurationMode,
// forbiddenPasswordUsage) and tagConfigurationMode are kept as the member's
// position, null when unset. The record's network filters and webhooks are not
// kept.
struct OBSystemSettings {
    std::int64_t id = 0;
    bool allowUserVault = false;
    bool automaticFlagAsClosedEnabled = false;
    std::int64_t automaticFlagAsClosedAfter = 0;
    bool blockTorTraffic = false;
    std::int64_t disableReason = 0;
    std::optional<std::string> encryptedEmergencyKey;
    std::int64_t emergencyKeyVersion = 0;
    bool forceTwoFactorAuthentication = false;
    bool forceTwoFactorUnlocking = false;
    std::string systemSettingsId;
    std::int64_t inactivityLogoutTime = 0;
    bool isEnabled = false;
    bool isTrusted = false;
    std::int64_t passwordTemplateEnforcement = 0;
    std::optional<std::string> passwordTemplateId;
    std::int64_t temporaryPasswordInviteType = 0;
    bool isLoginViaOrganizationEnabled = false;
    bool isLoginViaOrganizationPending = false;
    bool isOrgSyncEnabled = false;
    bool hasBetaOktaSCIMAccess = false;
    std::optional<Timestamp> lastOrgSyncedDate;
    std::optional<std::string> organizationId;
    bool forcePromptLogin = false;
    bool forceSSOLogin = false;
    std::int64_t vaultVersion = 0;
    std::int64_t usageProfile = 0;
    std::int64_t userSendMessagePermission = 0;
    std::int64_t webBrowserExtensionMode = 0;
    bool korvaneSendEnabled = false;
    std::optional<std::string> systemMessage;
    ToOne<OBSystemPermissions> systemPermissions;
    ToOne<OBVaultPermissions> systemVaultPermissions;
    ToOne<OBOfflineSettings> offlineSettings;
    ToOne<OBTessarySettings> tessarySettings;
    ToOne<OBPellixNotification> pellixNotification;
    ToOne<OBAudit> audit;
    std::optional<std::int64_t> defaultCheckoutMode;
    std::optional<std::int64_t> defaultCheckoutCommentMode;
    bool allowUsersToSubmitASupportTicket = false;
    bool korvaneSendPassphraseMandatory = false;
    bool debug = false;
    std::optional<Timestamp> deletedOn;
    bool allowOfflineAccess = false;
    std::optional<std::string> encryptionServiceUrl;
    bool fixPX2755 = false;
    bool forceTwoFactorNumberMatching = false;
    bool isEncryptionServiceEnabled = false;
    bool isUsingOrganization = false;
    std::int64_t majorVersionMismatchMode = 0;
    std::int64_t maximumLinkedAccount = 0;
    std::optional<std::string> subdomain;
    bool needPersonalSetup = false;
    std::int64_t passwordPwnedUsage = 0;
    std::int64_t systemSettingsVersion = 0;
    std::int64_t vaultVisibility = 0;
    std::int64_t version = 0;
    bool korvaneGatewayRecordingEnabled = false;
    bool isIpAllowListEnabled = false;
    bool isSolo = false;
    ToOne<OBDefaultStatus> defaultStatus;
    ToOne<OBPamConfigurations> pamConfigurations;
    ToOne<OBMaxMindSettings> maxMindSettings;
    std::optional<std::int64_t> tagConfigurationMode;
    std::optional<std::int64_t> dashboardConfigurationMode;
    std::optional<std::int64_t> forbiddenPasswordUsage;
    bool disableUserVaultExport = false;

    // The constructor's result: every scalar 0, false or null and a new
    // target on each of the nine relations, with that entity's defaults.
    static OBSystemSettings make();
    // A new entity with nine new sub-entities from the record.
    static OBSystemSettings from(const business::SystemSettings& settings);

    static constexpr std::string_view storeEntityName = "OBSystemSettings";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBSystemSettings::id),
            field("allowUserVault", &OBSystemSettings::allowUserVault),
            field("automaticFlagAsClosedEnabled", &OBSystemSettings::automaticFlagAsClosedEnabled),
            field("automaticFlagAsClosedAfter", &OBSystemSettings::automaticFlagAsClosedAfter),
            field("blockTorTraffic", &OBSystemSettings::blockTorTraffic),
            field("disableReason", &OBSystemSettings::disableReason),
            field("encryptedEmergencyKey", &OBSystemSettings::encryptedEmergencyKey),
            field("emergencyKeyVersion", &OBSystemSettings::emergencyKeyVersion),
            field("forceTwoFactorAuthentication", &OBSystemSettings::forceTwoFactorAuthentication),
            field("forceTwoFactorUnlocking", &OBSystemSettings::forceTwoFactorUnlocking),
            field("systemSettingsId", &OBSystemSettings::systemSettingsId),
            field("inactivityLogoutTime", &OBSystemSettings::inactivityLogoutTime),
            field("isEnabled", &OBSystemSettings::isEnabled),
            field("isTrusted", &OBSystemSettings::isTrusted),
            field("passwordTemplateEnforcement", &OBSystemSettings::passwordTemplateEnforcement),
            field("passwordTemplateId", &OBSystemSettings::passwordTemplateId),
            field("temporaryPasswordInviteType", &OBSystemSettings::temporaryPasswordInviteType),
            field("isLoginViaOrganizationEnabled", &OBSystemSettings::isLoginViaOrganizationEnabled),
            field("isLoginViaOrganizationPending", &OBSystemSettings::isLoginViaOrganizationPending),
            field("isOrgSyncEnabled", &OBSystemSettings::isOrgSyncEnabled),
            field("hasBetaOktaSCIMAccess", &OBSystemSettings::hasBetaOktaSCIMAccess),
            field("lastOrgSyncedDate", &OBSystemSettings::lastOrgSyncedDate),
            field("organizationId", &OBSystemSettings::organizationId),
            field("forcePromptLogin", &OBSystemSettings::forcePromptLogin),
            field("forceSSOLogin", &OBSystemSettings::forceSSOLogin),
            field("vaultVersion", &OBSystemSettings::vaultVersion),
            field("usageProfile", &OBSystemSettings::usageProfile),
            field("userSendMessagePermission", &OBSystemSettings::userSendMessagePermission),
            field("webBrowserExtensionMode", &OBSystemSettings::webBrowserExtensionMode),
            field("korvaneSendEnabled", &OBSystemSettings::korvaneSendEnabled),
            field("systemMessage", &OBSystemSettings::systemMessage),
            field("systemPermissions", &OBSystemSettings::systemPermissions),
            field("systemVaultPermissions", &OBSystemSettings::systemVaultPermissions),
            field("offlineSettings", &OBSystemSettings::offlineSettings),
            field("tessarySettings", &OBSystemSettings::tessarySettings),
            field("pellixNotification", &OBSystemSettings::pellixNotification),
            field("audit", &OBSystemSettings::audit),
            field("defaultCheckoutMode", &OBSystemSettings::defaultCheckoutMode),
            field("defaultCheckoutCommentMode", &OBSystemSettings::defaultCheckoutCommentMode),
            field("allowUsersToSubmitASupportTicket", &OBSystemSettings::allowUsersToSubmitASupportTicket),
            field("korvaneSendPassphraseMandatory", &OBSystemSettings::korvaneSendPassphraseMandatory),
            field("debug", &OBSystemSettings::debug),
            field("deletedOn", &OBSystemSettings::deletedOn),
            field("allowOfflineAccess", &OBSystemSettings::allowOfflineAccess),
            field("encryptionServiceUrl", &OBSystemSettings::encryptionServiceUrl),
            field("fixPX2755", &OBSystemSettings::fixPX2755),
            field("forceTwoFactorNumberMatching", &OBSystemSettings::forceTwoFactorNumberMatching),
            field("isEncryptionServiceEnabled", &OBSystemSettings::isEncryptionServiceEnabled),
            field("isUsingOrganization", &OBSystemSettings::isUsingOrganization),
            field("majorVersionMismatchMode", &OBSystemSettings::majorVersionMismatchMode),
            field("maximumLinkedAccount", &OBSystemSettings::maximumLinkedAccount),
            field("subdomain", &OBSystemSettings::subdomain),
            field("needPersonalSetup", &OBSystemSettings::needPersonalSetup),
            field("passwordPwnedUsage", &OBSystemSettings::passwordPwnedUsage),
            field("systemSettingsVersion", &OBSystemSettings::systemSettingsVersion),
            field("vaultVisibility", &OBSystemSettings::vaultVisibility),
            field("version", &OBSystemSettings::version),
            field("korvaneGatewayRecordingEnabled", &OBSystemSettings::korvaneGatewayRecordingEnabled),
            field("isIpAllowListEnabled", &OBSystemSettings::isIpAllowListEnabled),
            field("isSolo", &OBSystemSettings::isSolo),
            field("defaultStatus", &OBSystemSettings::defaultStatus),
            field("pamConfigurations", &OBSystemSettings::pamConfigurations),
            field("maxMindSettings", &OBSystemSettings::maxMindSettings),
            field("tagConfigurationMode", &OBSystemSettings::tagConfigurationMode),
            field("dashboardConfigurationMode", &OBSystemSettings::dashboardConfigurationMode),
            field("forbiddenPasswordUsage", &OBSystemSettings::forbiddenPasswordUsage),
            field("disableUserVaultExport", &OBSystemSettings::disableUserVaultExport)};
    }
};

}  // namespace korvane::store
