#include "shared/core/business/api/system_settings.h"

#include "schema/enums/check_out_comment_mode.h"
#include "schema/enums/check_out_mode.h"

#include <QDateTime>

#include <chrono>

namespace korvane {

template <>
struct record_json::EnumCodes<schema::CheckOutMode> {
    static constexpr std::string_view name = "CheckOutMode";
    static constexpr auto members = schema::EnumInfo<schema::CheckOutMode>::values;
};

template <>
struct record_json::EnumCodes<schema::CheckOutCommentMode> {
    static constexpr std::string_view name = "CheckOutCommentMode";
    static constexpr auto members = schema::EnumInfo<schema::CheckOutCommentMode>::values;
};

template <>
struct record_json::EnumCodes<business::ForbiddenPasswordUsage> {
    static constexpr std::string_view name = "ForbiddenPasswordUsage";
    static constexpr std::array members{
        business::ForbiddenPasswordUsage::Default, business::ForbiddenPasswordUsage::None,
        business::ForbiddenPasswordUsage::Enabled, business::ForbiddenPasswordUsage::Inherited};
};

template <>
struct record_json::EnumCodes<business::DashboardConfigurationMode> {
    static constexpr std::string_view name = "DashboardConfigurationMode";
    static constexpr std::array members{business::DashboardConfigurationMode::NoChange,
                                        business::DashboardConfigurationMode::DefaultForUsers,
                                        business::DashboardConfigurationMode::EnforceForUsers};
};

template <>
struct record_json::EnumCodes<business::TagConfigurationMode> {
    static constexpr std::string_view name = "TagConfigurationMode";
    static constexpr std::array members{business::TagConfigurationMode::Default, business::TagConfigurationMode::Custom,
                                        business::TagConfigurationMode::CustomInherited};
};

template <>
struct record_json::EnumCodes<business::NetworkFilterType> {
    static constexpr std::string_view name = "NetworkFilterType";
    static constexpr std::array members{business::NetworkFilterType::AllowSingleIP,
                                        business::NetworkFilterType::AllowIPRange,
                                        business::NetworkFilterType::AllowCountry};
};

}  // namespace korvane

namespace korvane::business {

namespace {

using record_json::BadElement;
using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

template <typename E>
std::string enumText(E value, std::initializer_list<const char*> names) {
    const auto index = static_cast<std::size_t>(value);
    const std::string member = index < names.size() ? names.begin()[index] : std::to_string(index);
    return std::string(record_json::EnumCodes<E>::name) + "." + member;
}

constexpr auto kMaxMindFields = std::to_array<RecordField<MaxMindSettings>>({
    field<&MaxMindSettings::accountId>("accountId"),
    field<&MaxMindSettings::licenseKey>("licenseKey"),
    field<&MaxMindSettings::enabled>("enabled"),
    field<&MaxMindSettings::isEnabled>("isEnabled"),
});

constexpr auto kOfflineFields = std::to_array<RecordField<OfflineSettings>>({
    field<&OfflineSettings::expirationDays>("expirationDays"),
});

constexpr auto kDefaultStatusFields = std::to_array<RecordField<DefaultStatus>>({
    field<&DefaultStatus::connectionStatusID>("connectionStatusID"),
    field<&DefaultStatus::statusMessage>("statusMessage"),
});

constexpr auto kNetworkFilterFields = std::to_array<RecordField<NetworkFilter>>({
    field<&NetworkFilter::filter>("filter"),
    field<&NetworkFilter::name>("name"),
    field<&NetworkFilter::type>("type"),
});

constexpr auto kWebhookFields = std::to_array<RecordField<Webhook>>({
    field<&Webhook::id>("id"),
    field<&Webhook::url>("url"),
    field<&Webhook::secret>("secret"),
    field<&Webhook::enabled>("enabled"),
    field<&Webhook::events>("events"),
});

constexpr auto kPellixNotificationFields = std::to_array<RecordField<PellixNotification>>({
    field<&PellixNotification::lastEmergencyKeyValidation>("lastEmergencyKeyValidation"),
    field<&PellixNotification::nextEmergencyKeyNotification>("nextEmergencyKeyNotification"),
    field<&PellixNotification::isPostFullRekey>("isPostFullRekey"),
    field<&PellixNotification::ssoClientSecretExpirationDate>("ssoClientSecretExpirationDate"),
    field<&PellixNotification::ssoClientSecretLastUpdated>("ssoClientSecretLastUpdated"),
});

constexpr auto kPamHeartbeatFields = std::to_array<RecordField<PamHeartbeat>>({
    field<&PamHeartbeat::mode>("mode"),
    field<&PamHeartbeat::frequency>("frequency"),
    field<&PamHeartbeat::frequencyUnit>("frequencyUnit"),
    field<&PamHeartbeat::scheduleAtDateTime>("scheduleAtDateTime"),
});

constexpr auto kPamConfigurationFields = std::to_array<RecordField<PamConfigurations>>({
    field<&PamConfigurations::heartbeat>("heartbeat"),
    field<&PamConfigurations::pamAllowCheckoutOwnerAsApprover>("pamAllowCheckoutOwnerAsApprover"),
    field<&PamConfigurations::pamDefaultCheckoutApprovalMode>("pamDefaultCheckoutApprovalMode"),
    field<&PamConfigurations::passwordTemplateMode>("passwordTemplateMode"),
    field<&PamConfigurations::resetPasswordScheduleMode>("resetPasswordScheduleMode"),
    field<&PamConfigurations::scheduleFrequencyUnit>("scheduleFrequencyUnit"),
    field<&PamConfigurations::autoResetPasswordOnChecking>("autoResetPasswordOnChecking"),
    field<&PamConfigurations::scheduleFrequency>("scheduleFrequency"),
    field<&PamConfigurations::version>("version"),
    field<&PamConfigurations::periodicTaskMode>("periodicTaskMode"),
    field<&PamConfigurations::passwordRotationInterval>("passwordRotationInterval"),
    field<&PamConfigurations::pamCheckoutPolicy>("pamCheckoutPolicy"),
    field<&PamConfigurations::passwordRotationPolicy>("passwordRotationPolicy"),
    field<&PamConfigurations::passwordTemplateIdentifier>("passwordTemplateIdentifier"),
    field<&PamConfigurations::scheduleAtDateTime>("scheduleAtDateTime"),
    field<&PamConfigurations::pamDefaultCheckoutReasonMode>("pamDefaultCheckoutReasonMode"),
    field<&PamConfigurations::pamDefaultCheckoutTime>("pamDefaultCheckoutTime"),
    field<&PamConfigurations::pamDefaultMaxCheckoutTime>("pamDefaultMaxCheckoutTime"),
    field<&PamConfigurations::pamDefaultCheckoutMode>("pamDefaultCheckoutMode"),
});

using S = SystemSettings;
constexpr auto kSystemSettingsFields = std::to_array<RecordField<S>>({
    field<&S::allowUsersToSubmitASupportTicket>("allowUsersToSubmitASupportTicket"),
    field<&S::allowUserVault>("allowUserVault"),
    field<&S::disableUserVaultExport>("disableUserVaultExport"),
    field<&S::korvaneSendPassphraseMandatory>("korvaneSendPassphraseMandatory"),
    field<&S::audit>("audit"),
    field<&S::automaticFlagAsClosedAfter>("automaticFlagAsClosedAfter"),
    field<&S::automaticFlagAsClosedEnabled>("automaticFlagAsClosedEnabled"),
    field<&S::blockTorTraffic>("blockTorTraffic"),
    field<&S::debug>("debug"),
    field<&S::korvaneSendEnabled>("korvaneSendEnabled"),
    field<&S::disableReason>("disableReason"),
    field<&S::deletedOn>("deletedOn"),
    field<&S::defaultStatus>("defaultStatus"),
    field<&S::allowOfflineAccess>("allowOfflineAccess"),
    field<&S::defaultCheckoutMode>("defaultCheckoutMode", WhenAbsent::omit),
    field<&S::defaultCheckoutCommentMode>("defaultCheckoutCommentMode", WhenAbsent::omit),
    field<&S::emergencyKeyVersion>("emergencyKeyVersion"),
    field<&S::encryptedEmergencyKey>("encryptedEmergencyKey"),
    field<&S::encryptionServiceUrl>("encryptionServiceUrl"),
    field<&S::fix_PX_2755>("fix_PX_2755"),
    field<&S::forcePromptLogin>("forcePromptLogin"),
    field<&S::forceSSOLogin>("forceSSOLogin"),
    field<&S::forceTwoFactorAuthentication>("forceTwoFactorAuthentication"),
    field<&S::forceTwoFactorNumberMatching>("forceTwoFactorNumberMatching"),
    field<&S::forceTwoFactorUnlocking>("forceTwoFactorUnlocking"),
    field<&S::id>("id"),
    field<&S::inactivityLogoutTime>("inactivityLogoutTime"),
    field<&S::pellixNotification>("pellixNotification"),
    field<&S::isEnabled>("isEnabled"),
    field<&S::isEncryptionServiceEnabled>("isEncryptionServiceEnabled"),
    field<&S::isLoginViaOrganizationEnabled>("isLoginViaOrganizationEnabled"),
    field<&S::isOrgSyncEnabled>("isOrgSyncEnabled"),
    field<&S::isUsingOrganization>("isUsingOrganization"),
    field<&S::lastOrgSyncedDate>("lastOrgSyncedDate"),
    field<&S::majorVersionMismatchMode>("majorVersionMismatchMode"),
    field<&S::maximumLinkedAccount>("maximumLinkedAccount"),
    field<&S::subdomain>("subdomain"),
    field<&S::needPersonalSetup>("needPersonalSetup"),
    field<&S::networkFilters>("networkFilters", BadElement::skipAndLog),
    field<&S::webhooks>("webhooks", BadElement::skipAndLog),
    field<&S::offlineSettings>("offlineSettings"),
    field<&S::organizationId>("organizationId"),
    field<&S::pamConfigurations>("pamConfigurations"),
    field<&S::passwordTemplateEnforcement>("passwordTemplateEnforcement"),
    field<&S::passwordPwnedUsage>("passwordPwnedUsage"),
    field<&S::forbiddenPasswordUsage>("forbiddenPasswordUsage"),
    field<&S::dashboardConfigurationMode>("dashboardConfigurationMode"),
    field<&S::passwordTemplateId>("passwordTemplateId"),
    field<&S::systemPermissions>("systemPermissions"),
    field<&S::systemSettingsVersion>("systemSettingsVersion"),
    field<&S::systemVaultPermissions>("systemVaultPermissions"),
    field<&S::temporaryPasswordInviteType>("temporaryPasswordInviteType"),
    field<&S::usageProfile>("usageProfile"),
    field<&S::userSendMessagePermission>("userSendMessagePermission"),
    field<&S::vaultVersion>("vaultVersion"),
    field<&S::vaultVisibility>("vaultVisibility"),
    field<&S::version>("version"),
    field<&S::webBrowserExtensionMode>("webBrowserExtensionMode"),
    field<&S::tessarySettings>("tessarySettings"),
    field<&S::korvaneGatewayRecordingEnabled>("korvaneGatewayRecordingEnabled"),
    field<&S::systemMessage>("systemMessage"),
    field<&S::isIpAllowListEnabled>("isIpAllowListEnabled"),
    field<&S::isSolo>("isSolo"),
    field<&S::maxMindSettings>("maxMindSettings"),
    field<&S::tagConfigurationMode>("tagConfigurationMode"),
    field<&S::isTrusted>("isTrusted"),
    field<&S::isLoginViaOrganizationPending>("isLoginViaOrganizationPending"),
    field<&S::hasBetaOktaSCIMAccess>("hasBetaOktaSCIMAccess"),
});

// Microseconds of `now` on the time line of `stamp`: UTC for a UTC stamp, the
// local wall clock for a stamp without zone.
std::int64_t nowMicrosecondsFor(const schema::Timestamp& stamp, Clock::TimePoint now) {
    const auto utcMicros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    if (stamp.isUtc()) {
        return utcMicros;
    }
    const qint64 millis = utcMicros / 1000;
    const qint64 offsetSeconds = QDateTime::fromMSecsSinceEpoch(millis).offsetFromUtc();
    return utcMicros + offsetSeconds * 1'000'000;
}

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

}  // namespace

std::string toString(ForbiddenPasswordUsage value) {
    return enumText(value, {"Default", "None", "Enabled", "Inherited"});
}

std::string toString(DashboardConfigurationMode value) {
    return enumText(value, {"NoChange", "DefaultForUsers", "EnforceForUsers"});
}

std::string toString(TagConfigurationMode value) {
    return enumText(value, {"Default", "Custom", "CustomInherited"});
}

std::string toString(NetworkFilterType value) {
    return enumText(value, {"AllowSingleIP", "AllowIPRange", "AllowCountry"});
}

MaxMindSettings MaxMindSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kMaxMindFields, "MaxMindSettings.fromJson");
}
nlohmann::ordered_json MaxMindSettings::toJson() const {
    return record_json::writeRecord(*this, kMaxMindFields);
}

OfflineSettings OfflineSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kOfflineFields, "OfflineSettings.fromJson");
}
nlohmann::ordered_json OfflineSettings::toJson() const {
    return record_json::writeRecord(*this, kOfflineFields);
}

DefaultStatus DefaultStatus::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kDefaultStatusFields, "DefaultStatus.fromJson");
}
nlohmann::ordered_json DefaultStatus::toJson() const {
    return record_json::writeRecord(*this, kDefaultStatusFields);
}

NetworkFilter NetworkFilter::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kNetworkFilterFields, "NetworkFilter.fromJson");
}
nlohmann::ordered_json NetworkFilter::toJson() const {
    return record_json::writeRecord(*this, kNetworkFilterFields);
}

Webhook Webhook::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kWebhookFields, "Webhook.fromJson");
}
nlohmann::ordered_json Webhook::toJson() const {
    return record_json::writeRecord(*this, kWebhookFields);
}

PellixNotification PellixNotification::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPellixNotificationFields, "PellixNotification.fromJson");
}
nlohmann::ordered_json PellixNotification::toJson() const {
    return record_json::writeRecord(*this, kPellixNotificationFields);
}

PamHeartbeat PamHeartbeat::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPamHeartbeatFields, "PamHeartbeat.fromJson");
}
nlohmann::ordered_json PamHeartbeat::toJson() const {
    return record_json::writeRecord(*this, kPamHeartbeatFields);
}

PamConfigurations PamConfigurations::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPamConfigurationFields, "PamConfigurations.fromJson");
}
nlohmann::ordered_json PamConfigurations::toJson() const {
    return record_json::writeRecord(*this, kPamConfigurationFields);
}

SystemSettings SystemSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kSystemSettingsFields, "SystemSettings.fromJson");
}
nlohmann::ordered_json SystemSettings::toJson() const {
    return record_json::writeRecord(*this, kSystemSettingsFields);
}

bool SystemSettings::isNextEmergencyKeyNotificationDue(Clock::TimePoint now) const {
    if (!pellixNotification || !pellixNotification->nextEmergencyKeyNotification) {
        return true;
    }
    const schema::Timestamp& due = *pellixNotification->nextEmergencyKeyNotification;
    return due.microseconds() < nowMicrosecondsFor(due, now) + 300 * kMicrosPerSecond;
}

bool SystemSettings::isEncryptedEmergencyKeyTemporary() const {
    return encryptedEmergencyKey == "temporary";
}

bool SystemSettings::isEncryptedEmergencyKeyTemporaryHalfDue(Clock::TimePoint now) const {
    if (!pellixNotification || !pellixNotification->nextEmergencyKeyNotification ||
        !isEncryptedEmergencyKeyTemporary()) {
        return false;
    }
    const schema::Timestamp& due = *pellixNotification->nextEmergencyKeyNotification;
    const std::int64_t current = nowMicrosecondsFor(due, now);
    return current > due.microseconds() - 1'296'000 * kMicrosPerSecond && current < due.microseconds();
}

std::optional<std::string> SystemSettings::creatorId() const {
    if (!audit) {
        return std::nullopt;
    }
    return audit->createdBy;
}

}  // namespace korvane::business
