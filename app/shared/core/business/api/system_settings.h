#pragma once

// The organisation-wide settings of a Pellix space ("/system-settings") and
// their sub-records. Readers are tolerant: an absent member and a null member
// give the same default; a member of the wrong JSON kind, an enumeration code
// that names no member or a date that is not ISO-8601 fails the whole reading
// (RecordTypeError), except inside the network-filter and webhook lists, where
// one unreadable element is left out and logged. Writers write every member in
// declaration order, nulls included, except that "defaultCheckoutMode" and
// "defaultCheckoutCommentMode" are left out when null.
//
// A record is shared read-only once read: a new reading replaces it whole.
//
// The conversion from the object-store entities (fromOB) comes with those
// entities; nothing here reads the store.

#include "runtime/clock.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/tessary_settings.h"
#include "shared/core/business/api/vault_permission.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include "schema/schema_enums_fwd.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::business {

enum class ForbiddenPasswordUsage : std::int32_t { Default = 0, None = 1, Enabled = 2, Inherited = 3 };
enum class DashboardConfigurationMode : std::int32_t { NoChange = 0, DefaultForUsers = 1, EnforceForUsers = 2 };
enum class TagConfigurationMode : std::int32_t { Default = 0, Custom = 1, CustomInherited = 2 };
enum class NetworkFilterType : std::int32_t { AllowSingleIP = 0, AllowIPRange = 1, AllowCountry = 2 };

// "ForbiddenPasswordUsage.Enabled", "NetworkFilterType.AllowCountry", ...
std::string toString(ForbiddenPasswordUsage value);
std::string toString(DashboardConfigurationMode value);
std::string toString(TagConfigurationMode value);
std::string toString(NetworkFilterType value);

struct MaxMindSettings {
    std::optional<std::string> accountId;
    std::optional<std::string> licenseKey;
    std::optional<bool> enabled;
    std::optional<bool> isEnabled;

    static MaxMindSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const MaxMindSettings&, const MaxMindSettings&) = default;
};

struct OfflineSettings {
    // Days a cached entry stays valid.
    std::int64_t expirationDays = 7;

    static OfflineSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const OfflineSettings&, const OfflineSettings&) = default;
};

struct DefaultStatus {
    std::optional<std::string> connectionStatusID;
    std::optional<std::string> statusMessage;

    static DefaultStatus fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const DefaultStatus&, const DefaultStatus&) = default;
};

struct NetworkFilter {
    // An address, a range or a country, according to the type.
    std::optional<std::string> filter;
    std::optional<std::string> name;
    std::optional<NetworkFilterType> type;

    static NetworkFilter fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const NetworkFilter&, const NetworkFilter&) = default;
};

struct Webhook {
    std::optional<std::string> id;
    std::optional<std::string> url;
    std::optional<std::string> secret;
    std::optional<bool> enabled;
    std::optional<std::vector<std::string>> events;

    static Webhook fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const Webhook&, const Webhook&) = default;
};

// Reminder dates the server keeps for the organisation.
struct PellixNotification {
    std::optional<schema::Timestamp> lastEmergencyKeyValidation;
    std::optional<schema::Timestamp> nextEmergencyKeyNotification;
    bool isPostFullRekey = false;
    std::optional<schema::Timestamp> ssoClientSecretExpirationDate;
    std::optional<schema::Timestamp> ssoClientSecretLastUpdated;

    static PellixNotification fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const PellixNotification&, const PellixNotification&) = default;
};

struct PamHeartbeat {
    std::optional<std::int64_t> mode;
    std::optional<std::int64_t> frequency;
    std::optional<std::int64_t> frequencyUnit;
    std::optional<schema::Timestamp> scheduleAtDateTime;

    static PamHeartbeat fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const PamHeartbeat&, const PamHeartbeat&) = default;
};

// Privileged-access defaults; the codes are carried, not interpreted.
struct PamConfigurations {
    std::optional<PamHeartbeat> heartbeat;
    std::optional<std::int64_t> pamAllowCheckoutOwnerAsApprover;
    std::optional<std::int64_t> pamDefaultCheckoutApprovalMode;
    std::optional<std::int64_t> passwordTemplateMode;
    std::optional<std::int64_t> resetPasswordScheduleMode;
    std::optional<std::int64_t> scheduleFrequencyUnit;
    std::optional<std::int64_t> autoResetPasswordOnChecking;
    std::optional<std::int64_t> scheduleFrequency;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> periodicTaskMode;
    std::optional<std::int64_t> passwordRotationInterval;
    std::optional<std::int64_t> pamCheckoutPolicy;
    std::optional<std::int64_t> passwordRotationPolicy;
    std::optional<std::string> passwordTemplateIdentifier;
    std::optional<schema::Timestamp> scheduleAtDateTime;
    std::optional<std::int64_t> pamDefaultCheckoutReasonMode;
    std::optional<std::int64_t> pamDefaultCheckoutTime;
    std::optional<std::int64_t> pamDefaultMaxCheckoutTime;
    std::optional<std::int64_t> pamDefaultCheckoutMode;

    static PamConfigurations fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const PamConfigurations&, const PamConfigurations&) = default;
};

struct SystemSettings {
    std::optional<bool> allowUsersToSubmitASupportTicket;
    // false also blocks the export of user-vault entries.
    std::optional<bool> allowUserVault;
    bool disableUserVaultExport = false;
    std::optional<bool> korvaneSendPassphraseMandatory;
    std::optional<Audit> audit;
    std::optional<std::int64_t> automaticFlagAsClosedAfter;
    std::optional<bool> automaticFlagAsClosedEnabled;
    std::optional<bool> blockTorTraffic;
    std::optional<bool> debug;
    std::optional<bool> korvaneSendEnabled;
    std::int64_t disableReason = 0;
    std::optional<schema::Timestamp> deletedOn;
    std::optional<DefaultStatus> defaultStatus;
    std::optional<bool> allowOfflineAccess;
    std::optional<schema::CheckOutMode> defaultCheckoutMode;
    std::optional<schema::CheckOutCommentMode> defaultCheckoutCommentMode;
    std::optional<std::int64_t> emergencyKeyVersion;
    // "temporary" marks a temporary emergency key.
    std::optional<std::string> encryptedEmergencyKey;
    std::optional<std::string> encryptionServiceUrl;
    std::optional<bool> fix_PX_2755;
    std::optional<bool> forcePromptLogin;
    std::optional<bool> forceSSOLogin;
    std::optional<bool> forceTwoFactorAuthentication;
    std::optional<bool> forceTwoFactorNumberMatching;
    std::optional<bool> forceTwoFactorUnlocking;
    std::optional<std::string> id;
    std::int64_t inactivityLogoutTime = 0;
    std::optional<PellixNotification> pellixNotification;
    std::optional<bool> isEnabled;
    std::optional<bool> isEncryptionServiceEnabled;
    std::optional<bool> isLoginViaOrganizationEnabled;
    std::optional<bool> isOrgSyncEnabled;
    std::optional<bool> isUsingOrganization;
    std::optional<schema::Timestamp> lastOrgSyncedDate;
    std::optional<std::int64_t> majorVersionMismatchMode;
    std::optional<std::int64_t> maximumLinkedAccount;
    std::optional<std::string> subdomain;
    std::optional<bool> needPersonalSetup;
    std::optional<std::vector<NetworkFilter>> networkFilters;
    std::optional<std::vector<Webhook>> webhooks;
    std::optional<OfflineSettings> offlineSettings;
    std::optional<std::string> organizationId;
    std::optional<PamConfigurations> pamConfigurations;
    std::optional<std::int64_t> passwordTemplateEnforcement;
    std::optional<std::int64_t> passwordPwnedUsage;
    std::optional<ForbiddenPasswordUsage> forbiddenPasswordUsage;
    std::optional<DashboardConfigurationMode> dashboardConfigurationMode;
    std::optional<std::string> passwordTemplateId;
    std::optional<SystemPermissions> systemPermissions;
    std::optional<std::int64_t> systemSettingsVersion;
    std::optional<VaultPermissions> systemVaultPermissions;
    std::optional<std::int64_t> temporaryPasswordInviteType;
    std::int64_t usageProfile = 1;
    std::int64_t userSendMessagePermission = 0;
    std::optional<std::int64_t> vaultVersion;
    std::optional<std::int64_t> vaultVisibility;
    std::optional<std::int64_t> version;
    // 1 switches the space's autofill on; any other value off.
    std::int64_t webBrowserExtensionMode = 0;
    std::optional<TessarySettings> tessarySettings;
    std::optional<bool> korvaneGatewayRecordingEnabled;
    std::optional<std::string> systemMessage;
    std::optional<bool> isIpAllowListEnabled;
    std::optional<bool> isSolo;
    std::optional<MaxMindSettings> maxMindSettings;
    TagConfigurationMode tagConfigurationMode = TagConfigurationMode::Default;
    std::optional<bool> isTrusted;
    std::optional<bool> isLoginViaOrganizationPending;
    std::optional<bool> hasBetaOktaSCIMAccess;

    static SystemSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // The emergency-key reminder is due: no reminder date, or one less than
    // five minutes after `now`.
    bool isNextEmergencyKeyNotificationDue(Clock::TimePoint now) const;
    // "encryptedEmergencyKey" is "temporary".
    bool isEncryptedEmergencyKeyTemporary() const;
    // The key is temporary and `now` lies within the 15 days before the
    // reminder date (false without a date).
    bool isEncryptedEmergencyKeyTemporaryHalfDue(Clock::TimePoint now) const;
    // The "createdBy" of the settings' audit: the user who created the space.
    std::optional<std::string> creatorId() const;

    friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};

}  // namespace korvane::business
