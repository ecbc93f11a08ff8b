#include "shared/core/business/api/vault.h"

#include "shared/core/business/api/user.h"
#include "shared/core/models/record_json.h"

namespace korvane::record_json {

template <>
struct EnumCodes<business::VaultContentType> {
    static constexpr std::string_view name = "VaultContentType";
    static constexpr std::array members{
        business::VaultContentType::Default,
        business::VaultContentType::Everything,
        business::VaultContentType::Secrets,
        business::VaultContentType::Credentials,
        business::VaultContentType::BusinessInformation,
        business::VaultContentType::PAM,
    };
};

}  // namespace korvane::record_json

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<VaultTransactionState>, 3> transactionStateFields{{
    field<&VaultTransactionState::vaultId>("vaultId"),
    field<&VaultTransactionState::id>("id"),
    field<&VaultTransactionState::tick>("tick"),
}};

constexpr std::array<RecordField<PellixTransactionState>, 2> pellixTransactionStateFields{{
    field<&PellixTransactionState::id>("id"),
    field<&PellixTransactionState::tick>("tick"),
}};

constexpr std::array<RecordField<TransactionStates>, 2> transactionStatesFields{{
    field<&TransactionStates::vaults>("vaults"),
    field<&TransactionStates::system>("system"),
}};

constexpr std::array<RecordField<PAMVaultConfigurations>, 2> pamFields{{
    field<&PAMVaultConfigurations::usePasswordTemplateFromProvider>("usePasswordTemplateFromProvider"),
    field<&PAMVaultConfigurations::passwordTemplateId>("passwordTemplateId"),
}};

constexpr std::array<RecordField<Vault>, 15> vaultFields{{
    field<&Vault::id>("id"),
    field<&Vault::name>("name"),
    field<&Vault::description>("description"),
    field<&Vault::vaultPermissions>("vaultPermissions"),
    field<&Vault::aggregatedUserPermissions>("aggregatedUserPermissions"),
    field<&Vault::audit>("audit"),
    field<&Vault::type>("type"),
    field<&Vault::state>("state"),
    field<&Vault::version>("version"),
    field<&Vault::visibility>("visibility"),
    field<&Vault::sortPriority>("sortPriority"),
    field<&Vault::pamConfigurations>("pamConfigurations"),
    field<&Vault::isAllowedOffline>("isAllowedOffline"),
    field<&Vault::vaultContentType>("vaultContentType"),
    field<&Vault::vaultTransactionStates>("vaultTransactionStates"),
}};

}  // namespace

VaultTransactionState VaultTransactionState::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, transactionStateFields, "VaultTransactionState.fromJson");
}

nlohmann::ordered_json VaultTransactionState::toJson() const {
    return record_json::writeRecord(*this, transactionStateFields);
}

PellixTransactionState PellixTransactionState::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, pellixTransactionStateFields, "PellixTransactionState.fromJson");
}

nlohmann::ordered_json PellixTransactionState::toJson() const {
    return record_json::writeRecord(*this, pellixTransactionStateFields);
}

const VaultTransactionState* TransactionStates::byKey(std::string_view vaultId) const {
    if (!vaults) {
        return nullptr;
    }
    const auto found = vaults->find(std::string(vaultId));
    return found == vaults->end() ? nullptr : &found->second;
}

const VaultTransactionState* TransactionStates::findByVaultId(std::string_view vaultId) const {
    if (!vaults) {
        return nullptr;
    }
    for (const auto& [key, state] : *vaults) {
        if (state.vaultId == vaultId) {
            return &state;
        }
    }
    return nullptr;
}

TransactionStates TransactionStates::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, transactionStatesFields, "TransactionStates.fromJson");
}

nlohmann::ordered_json TransactionStates::toJson() const {
    return record_json::writeRecord(*this, transactionStatesFields);
}

PAMVaultConfigurations PAMVaultConfigurations::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, pamFields, "PAMVaultConfigurations.fromJson");
}

nlohmann::ordered_json PAMVaultConfigurations::toJson() const {
    return record_json::writeRecord(*this, pamFields);
}

bool Vault::isOwnUserVault(const User* user) const {
    return user && id && type == userVaultType && user->vaultId == id;
}

bool Vault::isSystemVault() const {
    return id == systemVaultId;
}

bool Vault::isOfflineEligible() const {
    if (isAllowedOffline) {
        return *isAllowedOffline;
    }
    return vaultContentType != VaultContentType::PAM && type != pamVaultType;
}

Vault Vault::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, vaultFields, "Vault.fromJson");
}

nlohmann::ordered_json Vault::toJson() const {
    return record_json::writeRecord(*this, vaultFields);
}

std::vector<Vault> Vault::listFromJson(const nlohmann::json& json) {
    return record_json::readRecordList<Vault>(json, "Vault.listFromJson");
}

}  // namespace korvane::business
