#include "shared/core/models/zarvix/request_bodies.h"

#include <array>
#include <functional>

namespace korvane::zarvix {

namespace {

constexpr auto checkOutFields = std::to_array<record_json::RecordField<CheckOutParameters>>({
    record_json::field<&CheckOutParameters::comment>("comment"),
    record_json::field<&CheckOutParameters::connectionID>("connectionID"),
    record_json::field<&CheckOutParameters::expirationDate>("expirationDate"),
});

constexpr auto statusFields = std::to_array<record_json::RecordField<StatusParameter>>({
    record_json::field<&StatusParameter::status>("status"),
    record_json::field<&StatusParameter::message>("message"),
    record_json::field<&StatusParameter::expirationDate>("expirationDate"),
});

constexpr auto transferEntryFields = std::to_array<record_json::RecordField<TransferEntryIdentifier>>({
    record_json::field<&TransferEntryIdentifier::group>("group"),
    record_json::field<&TransferEntryIdentifier::id>("id"),
});

constexpr auto transferFields = std::to_array<record_json::RecordField<TransferEntriesToRepositoryParameters>>({
    record_json::field<&TransferEntriesToRepositoryParameters::entries>("entries"),
    record_json::field<&TransferEntriesToRepositoryParameters::repositoryID>("repositoryID"),
});

constexpr auto pamCredentialFields = std::to_array<record_json::RecordField<PamCheckoutCredentials>>({
    record_json::field<&PamCheckoutCredentials::id>("id"),
    record_json::field<&PamCheckoutCredentials::folderID>("folderID"),
    record_json::field<&PamCheckoutCredentials::folderName>("folderName"),
    record_json::field<&PamCheckoutCredentials::teamFolderID>("teamFolderID"),
    record_json::field<&PamCheckoutCredentials::tags>("tags"),
    record_json::field<&PamCheckoutCredentials::passwordTemplateIdentifier>("passwordTemplateIdentifier"),
    record_json::field<&PamCheckoutCredentials::label>("label"),
    record_json::field<&PamCheckoutCredentials::checkoutID>("checkoutID"),
    record_json::field<&PamCheckoutCredentials::port>("port"),
    record_json::field<&PamCheckoutCredentials::username>("username"),
    record_json::field<&PamCheckoutCredentials::password>("password"),
    record_json::field<&PamCheckoutCredentials::domainName>("domainName"),
    record_json::field<&PamCheckoutCredentials::ipAdress>("ipAdress"),
    record_json::field<&PamCheckoutCredentials::sid>("sid"),
    record_json::field<&PamCheckoutCredentials::createdBy>("createdBy"),
    record_json::field<&PamCheckoutCredentials::createdDateTime>("createdDateTime"),
    record_json::field<&PamCheckoutCredentials::updatedBy>("updatedBy"),
    record_json::field<&PamCheckoutCredentials::updatedDateTime>("updatedDateTime"),
    record_json::field<&PamCheckoutCredentials::lastHeartbeatSuccessful>("lastHeartbeatSuccessful"),
    record_json::field<&PamCheckoutCredentials::autoResetPasswordOnCheckIn>("autoResetPasswordOnCheckIn"),
    record_json::field<&PamCheckoutCredentials::pamAccount>("pamAccount"),
    record_json::field<&PamCheckoutCredentials::adminCredentialID>("adminCredentialID"),
    record_json::field<&PamCheckoutCredentials::isSelfApproveCheckoutRequestAllowed>(
        "isSelfApproveCheckoutRequestAllowed"),
    record_json::field<&PamCheckoutCredentials::checkoutDefaultTime>("checkoutDefaultTime"),
    record_json::field<&PamCheckoutCredentials::maxCheckoutDefaultTime>("maxCheckoutDefaultTime"),
    record_json::field<&PamCheckoutCredentials::isUnmanaged>("isUnmanaged"),
    record_json::field<&PamCheckoutCredentials::description>("description"),
    record_json::field<&PamCheckoutCredentials::propagationScriptConfigIds>("propagationScriptConfigIds"),
    record_json::field<&PamCheckoutCredentials::providerLinkedCredentialID>("providerLinkedCredentialID"),
});

constexpr auto baseConnectionInfoFields = std::to_array<record_json::RecordField<BaseConnectionInfo>>({
    record_json::field<&BaseConnectionInfo::id>("id"),
    record_json::field<&BaseConnectionInfo::name>("name"),
    record_json::field<&BaseConnectionInfo::group>("group"),
    record_json::field<&BaseConnectionInfo::connectionType>("connectionType"),
});

constexpr auto expiringSummaryFields = std::to_array<record_json::RecordField<ExpiringPartialConnectionsSummary>>({
    record_json::field<&ExpiringPartialConnectionsSummary::expiredEntriesCount>("expiredEntriesCount"),
    record_json::field<&ExpiringPartialConnectionsSummary::expiringEntriesCount>("expiringEntriesCount"),
    record_json::field<&ExpiringPartialConnectionsSummary::expiringPartialConnections>("expiringPartialConnections"),
});

constexpr auto expiringFilterFields = std::to_array<record_json::RecordField<ExpiringFilter>>({
    record_json::field<&ExpiringFilter::connectionSubType>("connectionSubType"),
    record_json::field<&ExpiringFilter::connectionType>("connectionType"),
    record_json::field<&ExpiringFilter::includeExpired>("includeExpired"),
    record_json::field<&ExpiringFilter::includeStatusExpired>("includeStatusExpired"),
    record_json::field<&ExpiringFilter::numberOfDays>("numberOfDays"),
    record_json::field<&ExpiringFilter::repositoriesId>("repositoriesId"),
    record_json::field<&ExpiringFilter::repositoryId>("repositoryId"),
});

}  // namespace

nlohmann::ordered_json CheckOutParameters::toJson() const {
    return record_json::writeRecord(*this, checkOutFields);
}

nlohmann::ordered_json StatusParameter::toJson() const {
    return record_json::writeRecord(*this, statusFields);
}

nlohmann::ordered_json TransferEntryIdentifier::toJson() const {
    return record_json::writeRecord(*this, transferEntryFields);
}

nlohmann::ordered_json TransferEntriesToRepositoryParameters::toJson() const {
    return record_json::writeRecord(*this, transferFields);
}

PamCheckoutCredentials PamCheckoutCredentials::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, pamCredentialFields, "PamCheckoutCredentials.fromJson");
}

nlohmann::ordered_json PamCheckoutCredentials::toJson() const {
    return record_json::writeRecord(*this, pamCredentialFields);
}

BaseConnectionInfo BaseConnectionInfo::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, baseConnectionInfoFields, "BaseConnectionInfo.fromJson");
}

nlohmann::ordered_json BaseConnectionInfo::toJson() const {
    return record_json::writeRecord(*this, baseConnectionInfoFields);
}

ExpiringPartialConnectionsSummary ExpiringPartialConnectionsSummary::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, expiringSummaryFields, "ExpiringPartialConnectionsSummary.fromJson");
}

nlohmann::ordered_json ExpiringPartialConnectionsSummary::toJson() const {
    return record_json::writeRecord(*this, expiringSummaryFields);
}

nlohmann::ordered_json ExpiringFilter::toJson() const {
    return record_json::writeRecord(*this, expiringFilterFields);
}

ZarvixFolderPermissionCheckResult ZarvixFolderPermissionCheckResult::result() {
    ZarvixFolderPermissionCheckResult refused;
    refused.allowed = false;
    return refused;
}

ResolvedCredentials::ResolvedCredentials(std::string password, std::string userName,
                                         std::optional<std::string> connectionID,
                                         std::shared_ptr<const PartialConnectionModel> linkedPartial, bool isSealed)
    : passwordText(std::move(password)),
      userNameText(std::move(userName)),
      connectionId(std::move(connectionID)),
      linked(std::move(linkedPartial)),
      sealed(isSealed) {}

bool ResolvedCredentials::operator==(const ResolvedCredentials& other) const {
    return passwordText == other.passwordText && userNameText == other.userNameText &&
           connectionId == other.connectionId && linked == other.linked && sealed == other.sealed;
}

std::string ResolvedCredentials::toString() const {
    std::string text =
        "ResolvedCredentials(domain: " + domainText + ", type: null, credentialType: null, userName: " + userNameText +
        ", pamCredentialID: " + pamCredentialIdText + ", connectionID: " + connectionId.value_or("null") +
        ", credentialDynamicValue: null" + ", linkedPartial: " + (linked ? "PartialConnectionModel" : "null") +
        ", isSealed: " + (sealed ? "true" : "false") + ")";
    return text;
}

std::size_t ResolvedCredentialsHash::operator()(const ResolvedCredentials& credentials) const {
    std::size_t seed = 0;
    const auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    const std::hash<std::string> text;
    combine(text(credentials.password()));
    combine(text(credentials.userName()));
    combine(text(credentials.connectionID().value_or(std::string())));
    combine(std::hash<const void*>()(credentials.linkedPartial().get()));
    combine(std::hash<bool>()(credentials.isSealed()));
    return seed;
}

}  // namespace korvane::zarvix
