#pragma once

// A vault of a Pellix space, the change counters the server keeps per vault,
// and a vault's PAM options.
//
// Rebuilding a vault from its cached form (OBVault and its related rows)
// belongs to the store layer; the conversions of the nested records it needs
// are theirs (VaultPermissions, VaultPermission, Audit ...).

#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/vault_permission.h"
#include "shared/core/business/enum/vault_content_type.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::business {

struct User;

// Vault type codes.
inline constexpr std::int64_t userVaultType = 0;
inline constexpr std::int64_t sharedVaultType = 1;
inline constexpr std::int64_t pamVaultType = 2;
inline constexpr std::int64_t contactsVaultType = 3;
// Vault state codes.
inline constexpr std::int64_t activeVaultState = 0;
inline constexpr std::int64_t deletedVaultState = 2;

// The change counter of one vault.
struct VaultTransactionState {
    std::optional<std::string> vaultId;
    std::optional<std::string> id;  // the last transaction
    std::optional<std::int64_t> tick;

    static VaultTransactionState fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultTransactionState&, const VaultTransactionState&) = default;
};

// The space-wide counter; carried, no decision is taken on it.
struct PellixTransactionState {
    std::optional<std::string> id;
    std::optional<std::int64_t> tick;

    static PellixTransactionState fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PellixTransactionState&, const PellixTransactionState&) = default;
};

// The answer of GET "/transaction-states": one counter per vault id.
struct TransactionStates {
    std::optional<std::map<std::string, VaultTransactionState>> vaults;
    std::optional<PellixTransactionState> system;

    // The counter under the vault's id as map key (background polling).
    const VaultTransactionState* byKey(std::string_view vaultId) const;
    // The first counter whose own vaultId is the vault's (cache validation).
    const VaultTransactionState* findByVaultId(std::string_view vaultId) const;

    static TransactionStates fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TransactionStates&, const TransactionStates&) = default;
};

struct PAMVaultConfigurations {
    std::optional<bool> usePasswordTemplateFromProvider;
    std::optional<std::string> passwordTemplateId;

    static PAMVaultConfigurations fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PAMVaultConfigurations&, const PAMVaultConfigurations&) = default;
};

// Read: every member optional, with the fallbacks below for absent or null
// ones; an unknown vaultContentType code fails the read. Written: the fifteen
// JSON members in declaration order, null ones as null; the client-only
// members are never written.
struct Vault {
    static constexpr std::string_view systemVaultId = "00000000-0000-0000-0000-000000910ba1";

    std::optional<std::string> id;
    std::string name;
    std::optional<std::string> description;
    std::optional<VaultPermissions> vaultPermissions;
    // The signed-in user's effective rights on the vault, as the server computed them.
    std::optional<VaultPermission> aggregatedUserPermissions;
    std::optional<Audit> audit;
    std::optional<std::int64_t> type = sharedVaultType;
    std::optional<std::int64_t> state = activeVaultState;
    std::optional<std::int64_t> version = 1;
    std::optional<std::int64_t> visibility = 0;
    // Higher first in the vault list.
    std::optional<std::int64_t> sortPriority = 0;
    std::optional<PAMVaultConfigurations> pamConfigurations;
    // The server's ruling on offline use; null leaves it to isOfflineEligible.
    std::optional<bool> isAllowedOffline;
    VaultContentType vaultContentType = VaultContentType::Default;
    std::optional<VaultTransactionState> vaultTransactionStates;

    // Client only.
    std::optional<schema::Timestamp> recentlyViewedDate;
    bool offlineEntriesLoaded = false;
    bool isLoading = false;

    // A user vault (type 0) whose id is the user's vaultId; false without a user.
    bool isOwnUserVault(const User* user) const;
    // The id is exactly the system vault's (lower case).
    bool isSystemVault() const;
    // isAllowedOffline when set; otherwise not for PAM content or a PAM vault.
    bool isOfflineEligible() const;

    static Vault fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // The vaults of a JSON list; a vault that cannot be read is left out with
    // one "Vault.listFromJson - ..." log line. A value that is not a list
    // raises RecordTypeError.
    static std::vector<Vault> listFromJson(const nlohmann::json& json);

    friend bool operator==(const Vault&, const Vault&) = default;
};

}  // namespace korvane::business
