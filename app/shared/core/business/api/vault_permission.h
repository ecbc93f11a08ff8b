#pragma once

// What users and groups may do in a Pellix vault. Every vault permission has
// the same twenty-six rights, in the order below (the order of their JSON
// keys); a right only ever adds, none denies. Which rights a user has in the
// end is the permissions service's decision.
//
// The object-store forms (OBVaultPermission, OBVaultPermissions) are read back
// by the store layer: every right copied, both assignment maps present (an
// assignment row without its role row left out).

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

namespace korvane::business {

// Read: a right absent or null is false. Written: all twenty-six, null as null.
struct VaultPermission {
    std::optional<bool> viewVault = false;
    std::optional<bool> manageVault = false;
    std::optional<bool> addEntries = false;
    std::optional<bool> editEntries = false;
    std::optional<bool> deleteEntries = false;
    std::optional<bool> restoreEntries = false;
    std::optional<bool> executeEntries = false;
    std::optional<bool> viewPassword = false;
    std::optional<bool> viewPasswordHistory = false;
    std::optional<bool> clearHistory = false;
    std::optional<bool> manageAttachments = false;
    std::optional<bool> manageDocumentation = false;
    std::optional<bool> viewEntryLogs = false;
    std::optional<bool> viewEntryHistory = false;
    std::optional<bool> viewActivityLogs = false;
    std::optional<bool> viewDeletedEntries = false;
    std::optional<bool> exportEntries = false;
    std::optional<bool> temporaryAccessApprover = false;
    std::optional<bool> viewSensitiveHistory = false;
    std::optional<bool> viewSensitive = false;
    std::optional<bool> forceCheckin = false;
    std::optional<bool> approveCheckout = false;
    std::optional<bool> viewEntries = false;
    std::optional<bool> viewRecordings = false;
    std::optional<bool> editVPNSSHGatewayConfiguration = false;
    std::optional<bool> editSessionRecordingConfiguration = false;

    // Every right true.
    static VaultPermission admin();
    // Every right false.
    static VaultPermission empty();

    // The union: a right is true when `first` grants it, otherwise it is
    // `second`'s (an absent right counts as false). Every right of the result
    // is set.
    static VaultPermission merge(const VaultPermission& first, const VaultPermission& second);

    static VaultPermission fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultPermission&, const VaultPermission&) = default;
};

// A vault permission assigned through a role of the organisation's catalogue:
// when the catalogue lists `roleId`, its rights replace the ones carried here.
struct VaultPermissionRole : VaultPermission {
    std::optional<std::string> roleId;

    // A role with that id and the permission's twenty-six rights.
    static VaultPermissionRole fromVaultPermission(std::optional<std::string> id, const VaultPermission& permission);

    // "roleId" and the rights as for VaultPermission; written with the
    // twenty-six rights first, then "roleId".
    static VaultPermissionRole fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultPermissionRole&, const VaultPermissionRole&) = default;
};

// The role assignments of one vault, by user id and group id. A map absent in
// the JSON stays absent (written as null); a role may itself be null.
struct VaultPermissions {
    using Assignments = std::map<std::string, std::optional<VaultPermissionRole>>;

    std::optional<Assignments> users;
    std::optional<Assignments> groups;

    static VaultPermissions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultPermissions&, const VaultPermissions&) = default;
};

// One role of the organisation's vault-role catalogue.
struct VaultRole {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<VaultPermission> permission;

    static VaultRole fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultRole&, const VaultRole&) = default;
};

}  // namespace korvane::business
