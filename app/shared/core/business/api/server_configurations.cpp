#include "shared/core/business/api/server_configurations.h"

#include "shared/core/models/record_json.h"

#include <array>

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr auto kIntegrationFields = std::to_array<RecordField<Integration>>({
    field<&Integration::attachmentBlobMaximumBytesSize>("attachmentBlobMaximumBytesSize"),
    field<&Integration::attachmentContainerMaximumBytesSize>("attachmentContainerMaximumBytesSize"),
    field<&Integration::pellixDomain>("pellixDomain"),
    field<&Integration::pellixPersonalHost>("pellixPersonalHost"),
    field<&Integration::isPellixPersonal>("isPellixPersonal"),
    field<&Integration::maximalORVXVersion>("maximalORVXVersion"),
    field<&Integration::minimalORVXVersion>("minimalORVXVersion"),
    field<&Integration::maximalTessaryVersion>("maximalTessaryVersion"),
    field<&Integration::minimalTessaryVersion>("minimalTessaryVersion"),
    field<&Integration::maximalORVXPowershellVersion>("maximalORVXPowershellVersion"),
    field<&Integration::minimalORVXPowershellVersion>("minimalORVXPowershellVersion"),
    field<&Integration::maximalPellixServicesVersion>("maximalPellixServicesVersion"),
    field<&Integration::minimalPellixServicesVersion>("minimalPellixServicesVersion"),
    field<&Integration::minimumReleaseNotesVersion>("minimumReleaseNotesVersion"),
    field<&Integration::minimumWhatNewVersion>("minimumWhatNewVersion"),
    field<&Integration::domainValidationMaxDate>("domainValidationMaxDate"),
    field<&Integration::scimTokenExpirationNotification>("scimTokenExpirationNotification"),
});

constexpr auto kOidcFields = std::to_array<RecordField<Oidc>>({
    field<&Oidc::authority>("authority"),
    field<&Oidc::baseUrl>("baseUrl"),
    field<&Oidc::clientId>("clientId"),
    field<&Oidc::clientIdWexlan>("clientIdWexlan"),
    field<&Oidc::clientIdPellixPersonal>("clientIdPellixPersonal"),
    field<&Oidc::clientIdTessary>("clientIdTessary"),
    field<&Oidc::environment>("environment"),
    field<&Oidc::deviceAuthorizationURL>("deviceAuthorizationURL"),
});

constexpr auto kPellixSettingsFields = std::to_array<RecordField<PellixSettings>>({
    field<&PellixSettings::useCreateBatchEntryWithoutLogs>("useCreateBatchEntryWithoutLogs"),
    field<&PellixSettings::maximumLinkedAccount>("maximumLinkedAccount"),
    field<&PellixSettings::requireValidPellixKeyHash>("requireValidPellixKeyHash"),
});

using C = ServerConfigurations;
constexpr auto kServerConfigurationFields = std::to_array<RecordField<C>>({
    field<&C::integration>("integration"),
    field<&C::oidc>("oidc"),
    field<&C::forcePromptLogin>("forcePromptLogin"),
    field<&C::forceTwoFactorAuthentication>("forceTwoFactorAuthentication"),
    field<&C::forceSSOLogin>("forceSSOLogin"),
    field<&C::forceTwoFactorNumberMatching>("forceTwoFactorNumberMatching"),
    field<&C::isLoginViaOrganizationEnabled>("isLoginViaOrganizationEnabled"),
    field<&C::organizationId>("organizationId"),
    field<&C::showShowMigrationSuccessDialog>("showShowMigrationSuccessDialog"),
    field<&C::pellixSettings>("pellixSettings"),
    field<&C::encryptionServiceUrl>("encryptionServiceUrl"),
    field<&C::sendUrl>("sendUrl"),
    field<&C::tessary>("tessary"),
    field<&C::isSolo>("isSolo"),
    field<&C::url>("url"),
    field<&C::regionId>("regionId"),
    field<&C::regionUrl>("regionUrl"),
    field<&C::preferredUrl>("preferredUrl"),
    field<&C::inactivityLogoutTime>("inactivityLogoutTime"),
});

constexpr auto kAuthenticationResultFields = std::to_array<RecordField<AuthenticationResult>>({
    field<&AuthenticationResult::authenticatedUser>("authenticatedUser"),
    field<&AuthenticationResult::canUseEmergencyKey>("canUseEmergencyKey"),
    field<&AuthenticationResult::emergencyKeyVersion>("emergencyKeyVersion"),
    field<&AuthenticationResult::encryptedPellixKey>("encryptedPellixKey"),
});

}  // namespace

Integration Integration::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kIntegrationFields, "Integration.fromJson");
}
nlohmann::ordered_json Integration::toJson() const {
    return record_json::writeRecord(*this, kIntegrationFields);
}

Oidc Oidc::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kOidcFields, "Oidc.fromJson");
}
nlohmann::ordered_json Oidc::toJson() const {
    return record_json::writeRecord(*this, kOidcFields);
}

PellixSettings PellixSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPellixSettingsFields, "PellixSettings.fromJson");
}
nlohmann::ordered_json PellixSettings::toJson() const {
    return record_json::writeRecord(*this, kPellixSettingsFields);
}

ServerConfigurations ServerConfigurations::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kServerConfigurationFields, "ServerConfigurations.fromJson");
}
nlohmann::ordered_json ServerConfigurations::toJson() const {
    return record_json::writeRecord(*this, kServerConfigurationFields);
}

AuthenticationResult AuthenticationResult::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kAuthenticationResultFields, "AuthenticationResult.fromJson");
}
nlohmann::ordered_json AuthenticationResult::toJson() const {
    return record_json::writeRecord(*this, kAuthenticationResultFields);
}

}  // namespace korvane::business
