#include "shared/core/models/zarvix/zarvix_vault.h"

#include <algorithm>
#include <array>

namespace korvane::zarvix {

namespace {

constexpr auto quickAddFields = std::to_array<record_json::RecordField<QuickAddEntry>>({
    record_json::field<&QuickAddEntry::id>("id"),
    record_json::field<&QuickAddEntry::connectionType>("connectionType"),
    record_json::field<&QuickAddEntry::name>("name"),
    record_json::field<&QuickAddEntry::subConnectionType>("subConnectionType"),
    record_json::field<&QuickAddEntry::unknownProperties>("unknownProperties"),
});

constexpr auto repositoryFields = std::to_array<record_json::RecordField<RepositorySettings>>({
    record_json::field<&RepositorySettings::allowSave>("allowSave"),
    record_json::field<&RepositorySettings::alwaysAskForOldPassword>("alwaysAskForOldPassword"),
    record_json::field<&RepositorySettings::isPasswordProtected>("isPasswordProtected"),
    record_json::field<&RepositorySettings::isVersionCompatible>("isVersionCompatible"),
    record_json::field<&RepositorySettings::masterPasswordHash>("masterPasswordHash"),
    record_json::field<&RepositorySettings::quickAddEntries>("quickAddEntries"),
    record_json::field<&RepositorySettings::securityProviderName>("securityProviderName"),
    record_json::field<&RepositorySettings::securityProviderSettings>("securityProviderSettings"),
    record_json::field<&RepositorySettings::sortPriority>("sortPriority"),
    record_json::field<&RepositorySettings::vaultAllowAccessRequestRole>("vaultAllowAccessRequestRole"),
    record_json::field<&RepositorySettings::vaultContentType>("vaultContentType"),
    record_json::field<&RepositorySettings::vaultOwnerUsersAndRoles>("vaultOwnerUsersAndRoles"),
    record_json::field<&RepositorySettings::vaultOwnerUsersAndRolesIDs>("vaultOwnerUsersAndRolesIDs"),
    record_json::field<&RepositorySettings::vaultSecurityLevel>("vaultSecurityLevel"),
    record_json::field<&RepositorySettings::vaultType>("vaultType"),
    record_json::field<&RepositorySettings::version>("version"),
    record_json::field<&RepositorySettings::isEmpty>("isEmpty"),
});

constexpr auto vaultFields = std::to_array<record_json::RecordField<ZarvixVault>>({
    record_json::field<&ZarvixVault::id>("id"),
    record_json::field<&ZarvixVault::name>("name"),
    record_json::field<&ZarvixVault::description>("description"),
    record_json::field<&ZarvixVault::hasCustomImage>("hasCustomImage"),
    record_json::field<&ZarvixVault::idString>("idString"),
    record_json::field<&ZarvixVault::isPrivate>("isPrivate"),
    record_json::field<&ZarvixVault::repositorySettings>("repositorySettings"),
    record_json::field<&ZarvixVault::repositorySettingsValue>("repositorySettingsValue"),
    record_json::field<&ZarvixVault::selected>("selected"),
    record_json::field<&ZarvixVault::hasSecurityProvider>("hasSecurityProvider"),
    record_json::field<&ZarvixVault::creationDate>("creationDate"),
    record_json::field<&ZarvixVault::imageBytes>("imageBytes"),
    record_json::field<&ZarvixVault::imageName>("imageName"),
    record_json::field<&ZarvixVault::isAllowedOffline>("isAllowedOffline"),
    record_json::field<&ZarvixVault::modifiedDate>("modifiedDate"),
    record_json::field<&ZarvixVault::modifiedLoggedUserName>("modifiedLoggedUserName"),
    record_json::field<&ZarvixVault::modifiedUserName>("modifiedUserName"),
    record_json::field<&ZarvixVault::isLocked>("isLocked"),
    record_json::field<&ZarvixVault::image>("image"),
    record_json::field<&ZarvixVault::sortPriority>("sortPriority"),
});

constexpr std::int64_t pamVaultType = 2;

}  // namespace

QuickAddEntry QuickAddEntry::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, quickAddFields, "QuickAddEntry.fromJson");
}

nlohmann::ordered_json QuickAddEntry::toJson() const {
    return record_json::writeRecord(*this, quickAddFields);
}

RepositorySettings RepositorySettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, repositoryFields, "RepositorySettings.fromJson");
}

nlohmann::ordered_json RepositorySettings::toJson() const {
    return record_json::writeRecord(*this, repositoryFields);
}

ZarvixVault ZarvixVault::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, vaultFields, "ZarvixVault.fromJson");
}

nlohmann::ordered_json ZarvixVault::toJson() const {
    return record_json::writeRecord(*this, vaultFields);
}

ZarvixVault ZarvixVault::systemVault() {
    ZarvixVault vault;
    vault.id = std::string(systemVaultId);
    vault.name = "System Vault";
    return vault;
}

ZarvixVault ZarvixVault::empty() {
    ZarvixVault vault;
    vault.id = std::string(emptyId);
    return vault;
}

bool ZarvixVault::isSystemVault() const {
    return id == systemVaultId;
}

bool ZarvixVault::isPamVault() const {
    if (pamVaultsMerged) {
        return false;
    }
    return hasPamContentBadge();
}

bool ZarvixVault::hasPamContentBadge() const {
    return repositorySettings && (repositorySettings->vaultType == pamVaultType ||
                                  repositorySettings->vaultContentType == schema::VaultContentType::PAM);
}

bool ZarvixVault::isOwnUserVault(const std::optional<std::optional<std::string>>& accountInfoId) const {
    if (!accountInfoId) {
        return false;
    }
    if (isPrivate) {
        return true;
    }
    if (!repositorySettings || !*accountInfoId) {
        return false;
    }
    const std::vector<std::string>& owners = repositorySettings->vaultOwnerUsersAndRolesIDs;
    return std::find(owners.begin(), owners.end(), **accountInfoId) != owners.end();
}

}  // namespace korvane::zarvix
