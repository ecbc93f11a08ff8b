#include "shared/core/models/zarvix/search_records.h"

#include <array>

namespace korvane::zarvix {

namespace {

constexpr auto passkeyFields = std::to_array<record_json::RecordField<CredentialPasskey>>({
    record_json::field<&CredentialPasskey::passkeyOtherUI>("passkeyOtherUI"),
    record_json::field<&CredentialPasskey::passkeyPrivateKey>("passkeyPrivateKey"),
    record_json::field<&CredentialPasskey::passkeyRpID>("passkeyRpID"),
    record_json::field<&CredentialPasskey::passkeyID>("passkeyID"),
    record_json::field<&CredentialPasskey::passkeySignCount>("passkeySignCount"),
    record_json::field<&CredentialPasskey::passkeyUserHandle>("passkeyUserHandle"),
});

constexpr auto resultFields = std::to_array<record_json::RecordField<SearchResultConnection>>({
    record_json::field<&SearchResultConnection::id>("id"),
    record_json::field<&SearchResultConnection::repositoryId>("repositoryId"),
    record_json::field<&SearchResultConnection::parentConnectionId>("parentConnectionId"),
    record_json::field<&SearchResultConnection::parentFolderId>("parentFolderId"),
    record_json::field<&SearchResultConnection::group>("group"),
    record_json::field<&SearchResultConnection::name>("name"),
    record_json::field<&SearchResultConnection::imageBytes>("imageBytes"),
    record_json::field<&SearchResultConnection::description>("description"),
    record_json::field<&SearchResultConnection::createdDate>("createdDate"),
    record_json::field<&SearchResultConnection::createdBy>("createdBy"),
    record_json::field<&SearchResultConnection::modifiedDate>("modifiedDate"),
    record_json::field<&SearchResultConnection::modifiedBy>("modifiedBy"),
    record_json::field<&SearchResultConnection::userName>("userName"),
    record_json::field<&SearchResultConnection::userNameFormatted>("userNameFormatted"),
    record_json::field<&SearchResultConnection::keywords>("keywords"),
    record_json::field<&SearchResultConnection::imageName>("imageName"),
    record_json::field<&SearchResultConnection::customImageId>("customImageId"),
    record_json::field<&SearchResultConnection::connectionSubType>("connectionSubType"),
    record_json::field<&SearchResultConnection::connectionType>("connectionType"),
    record_json::field<&SearchResultConnection::isPamAccount>("isPamAccount"),
    record_json::field<&SearchResultConnection::vaultName>("vaultName"),
    record_json::field<&SearchResultConnection::pamConnectionType>("pamConnectionType"),
    record_json::field<&SearchResultConnection::vpnApplication>("vpnApplication"),
    record_json::field<&SearchResultConnection::awsCredentialMode>("awsCredentialMode"),
    record_json::field<&SearchResultConnection::status>("status"),
    record_json::field<&SearchResultConnection::webBrowserExtensionMode>("webBrowserExtensionMode"),
    record_json::field<&SearchResultConnection::states>("states"),
    record_json::field<&SearchResultConnection::statusLockedBy>("statusLockedBy"),
    record_json::field<&SearchResultConnection::canAdd>("canAdd"),
    record_json::field<&SearchResultConnection::canEdit>("canEdit"),
    record_json::field<&SearchResultConnection::canDelete>("canDelete"),
    record_json::field<&SearchResultConnection::canExecute>("canExecute"),
    record_json::field<&SearchResultConnection::canViewPassword>("canViewPassword"),
    record_json::field<&SearchResultConnection::canCopyPassword>("canCopyPassword"),
    record_json::field<&SearchResultConnection::hasUsername>("hasUsername"),
    record_json::field<&SearchResultConnection::hasPassword>("hasPassword"),
    record_json::field<&SearchResultConnection::hasOTP>("hasOTP"),
    record_json::field<&SearchResultConnection::canViewOTP>("canViewOTP"),
    record_json::field<&SearchResultConnection::canCopyOTP>("canCopyOTP"),
    record_json::field<&SearchResultConnection::sealState>("sealState"),
    record_json::field<&SearchResultConnection::sortPriority>("sortPriority"),
    record_json::field<&SearchResultConnection::tags>("tags"),
    record_json::field<&SearchResultConnection::inheritedTagSources>("inheritedTagSources"),
    record_json::field<&SearchResultConnection::urls>("urls"),
    record_json::field<&SearchResultConnection::equivalentUrlItems>("equivalentUrlItems"),
    record_json::field<&SearchResultConnection::credentialDomain>("credentialDomain"),
    record_json::field<&SearchResultConnection::credentialUserName>("credentialUserName"),
    record_json::field<&SearchResultConnection::credentialPassword>("credentialPassword"),
    record_json::field<&SearchResultConnection::passkey>("passkey"),
    record_json::field<&SearchResultConnection::otpInfo>("otpInfo"),
    record_json::field<&SearchResultConnection::otpCombineString>("otpCombineString"),
    record_json::field<&SearchResultConnection::otpCombineMode>("otpCombineMode"),
    record_json::field<&SearchResultConnection::creditCardInformations>("creditCardInformations"),
    record_json::field<&SearchResultConnection::iconCacheDomain>("iconCacheDomain"),
});

constexpr auto conditionFields = std::to_array<record_json::RecordField<MultiVaultSearchItemData>>({
    record_json::field<&MultiVaultSearchItemData::beginDate>("beginDate"),
    record_json::field<&MultiVaultSearchItemData::boolValue>("boolValue"),
    record_json::field<&MultiVaultSearchItemData::caseSensitive>("caseSensitive"),
    record_json::field<&MultiVaultSearchItemData::customField>("customField"),
    record_json::field<&MultiVaultSearchItemData::customFieldTitle>("customFieldTitle"),
    record_json::field<&MultiVaultSearchItemData::dateFilter>("dateFilter"),
    record_json::field<&MultiVaultSearchItemData::endDate>("endDate"),
    record_json::field<&MultiVaultSearchItemData::expirationOptions>("expirationOptions"),
    record_json::field<&MultiVaultSearchItemData::expressionLogicalOperator>("expressionLogicalOperator"),
    record_json::field<&MultiVaultSearchItemData::expressionOption>("expressionOption"),
    record_json::field<&MultiVaultSearchItemData::freeSearch>("freeSearch"),
    record_json::field<&MultiVaultSearchItemData::includeInherited>("includeInherited"),
    record_json::field<&MultiVaultSearchItemData::includePamVaults>("includePamVaults"),
    record_json::field<&MultiVaultSearchItemData::searchItemType>("searchItemType"),
    record_json::field<&MultiVaultSearchItemData::value>("value"),
});

constexpr auto groupFields = std::to_array<record_json::RecordField<SearchEngineConditionGroup>>({
    record_json::field<&SearchEngineConditionGroup::logicalOperator>("logicalOperator"),
    record_json::field<&SearchEngineConditionGroup::simpleCondition>("simpleCondition"),
    record_json::field<&SearchEngineConditionGroup::subConditions>("subConditions"),
});

constexpr auto parameterFields = std::to_array<record_json::RecordField<SearchEngineParameters>>({
    record_json::field<&SearchEngineParameters::data>("data"),
    record_json::field<&SearchEngineParameters::description>("description"),
    record_json::field<&SearchEngineParameters::exportType>("exportType"),
    record_json::field<&SearchEngineParameters::hideDuplicates>("hideDuplicates"),
    record_json::field<&SearchEngineParameters::includePamVaults>("includePamVaults"),
    record_json::field<&SearchEngineParameters::includePrivateVault>("includePrivateVault"),
    record_json::field<&SearchEngineParameters::includeSystemVault>("includeSystemVault"),
    record_json::field<&SearchEngineParameters::name>("name"),
    record_json::field<&SearchEngineParameters::repositoryIDs>("repositoryIDs"),
    record_json::field<&SearchEngineParameters::subConnectionMode>("subConnectionMode"),
});

}  // namespace

CredentialPasskey CredentialPasskey::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, passkeyFields, "CredentialPasskey.fromJson");
}

nlohmann::ordered_json CredentialPasskey::toJson() const {
    return record_json::writeRecord(*this, passkeyFields);
}

SearchResultConnection SearchResultConnection::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, resultFields, "SearchResultConnection.fromJson");
}

nlohmann::ordered_json SearchResultConnection::toJson() const {
    return record_json::writeRecord(*this, resultFields);
}

nlohmann::ordered_json MultiVaultSearchItemData::toJson() const {
    return record_json::writeRecord(*this, conditionFields);
}

nlohmann::ordered_json SearchEngineConditionGroup::toJson() const {
    return record_json::writeRecord(*this, groupFields);
}

nlohmann::ordered_json SearchEngineParameters::toJson() const {
    return record_json::writeRecord(*this, parameterFields);
}

}  // namespace korvane::zarvix
