#pragma once

// What a user may do with one Pellix entry. Every entry permission record has
// the same nineteen rights, in the order below (the order of their JSON keys);
// rights only add up, none denies. The permissions service decides what a
// user may do; these records carry the rights and merge them.
//
// The cached entry keeps its aggregated permission as sixteen rights (through
// temporaryAccessApprover); the store layer reads viewRecordings,
// editVPNSSHGatewayConfiguration and editSessionRecordingConfiguration back as
// false, and leaves the same three temporary grants absent.

#include "shared/core/business/enum/entry_permission_type.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace korvane::business {

struct VaultPermission;

// One time-limited right: the minutes the grant still runs (as the server
// computed them when it answered) and the granted value. Both members are
// always written, null included.
struct ExpireBool {
    std::optional<std::int64_t> expireInMinutes;
    std::optional<bool> value;

    static ExpireBool fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ExpireBool&, const ExpireBool&) = default;
};

struct EntryTemporaryPermission;

// Read: a right absent or null is false. Written: only the rights that are
// not null.
struct EntryPermission {
    std::optional<bool> addEntries = false;
    std::optional<bool> deleteEntries = false;
    std::optional<bool> editEntries = false;
    std::optional<bool> executeEntries = false;
    std::optional<bool> manageAttachments = false;
    std::optional<bool> manageDocumentation = false;
    std::optional<bool> viewEntries = false;
    std::optional<bool> viewEntryHistory = false;
    std::optional<bool> viewEntryLogs = false;
    std::optional<bool> viewPassword = false;
    std::optional<bool> viewPasswordHistory = false;
    std::optional<bool> viewSensitive = false;
    std::optional<bool> viewSensitiveHistory = false;
    std::optional<bool> forceCheckin = false;
    std::optional<bool> approveCheckout = false;
    std::optional<bool> temporaryAccessApprover = false;
    std::optional<bool> viewRecordings = false;
    std::optional<bool> editVPNSSHGatewayConfiguration = false;
    std::optional<bool> editSessionRecordingConfiguration = false;

    // Every right true.
    static EntryPermission admin();
    // viewEntries only.
    static EntryPermission reader();

    // The right a permission test names.
    std::optional<bool> right(EntryPermissionType type) const;

    // The effective permission with the temporary grants: a right this
    // permission holds stays; otherwise an unexpired grant (expireInMinutes
    // above 0, absent counting as 0) gives its value (absent: false). Every
    // right of the result is set.
    EntryPermission mergeTemporaryPermission(const EntryTemporaryPermission& temporary) const;
    // This permission completed from the vault's: a right is true when this
    // permission or the vault permission grants it. Every right is set.
    EntryPermission mergeVaultPermission(const std::optional<VaultPermission>& vault) const;

    // The translated refusal for a reason code of the on-premises folder
    // check: 1 "lblCannotEditEntry", 2 "lblCannotDeleteEntry",
    // 3 "lblCannotMoveEntry", anything else "lblEntryIsSealed".
    static std::string getPermissionDeniedString(std::int64_t code);

    static EntryPermission fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryPermission&, const EntryPermission&) = default;
};

// An entry permission assigned through a role of the organisation's catalogue.
// Written with all nineteen rights (null as null), then "roleId".
struct EntryPermissionRole : EntryPermission {
    std::optional<std::string> roleId;

    // A role with that id and the permission's rights (an absent permission or
    // right gives false).
    static EntryPermissionRole fromEntryPermission(std::optional<std::string> id,
                                                   const std::optional<EntryPermission>& permission);

    static EntryPermissionRole fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryPermissionRole&, const EntryPermissionRole&) = default;
};

// The role assignments on one entry. Constructed, both maps are absent
// (written as null); read from JSON, both are present (an absent or null
// member gives an empty map). A null role inside a map fails the read.
struct EntryPermissions {
    using Assignments = std::map<std::string, EntryPermissionRole>;

    std::optional<Assignments> groups;
    std::optional<Assignments> users;

    static EntryPermissions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryPermissions&, const EntryPermissions&) = default;
};

// The user's time-limited rights on an entry; a right without grant is absent
// and is left out when written.
struct EntryTemporaryPermission {
    std::optional<ExpireBool> addEntries;
    std::optional<ExpireBool> deleteEntries;
    std::optional<ExpireBool> editEntries;
    std::optional<ExpireBool> executeEntries;
    std::optional<ExpireBool> manageAttachments;
    std::optional<ExpireBool> manageDocumentation;
    std::optional<ExpireBool> viewEntries;
    std::optional<ExpireBool> viewEntryHistory;
    std::optional<ExpireBool> viewEntryLogs;
    std::optional<ExpireBool> viewPassword;
    std::optional<ExpireBool> viewPasswordHistory;
    std::optional<ExpireBool> viewSensitive;
    std::optional<ExpireBool> viewSensitiveHistory;
    std::optional<ExpireBool> forceCheckin;
    std::optional<ExpireBool> approveCheckout;
    std::optional<ExpireBool> temporaryAccessApprover;
    std::optional<ExpireBool> viewRecordings;
    std::optional<ExpireBool> editVPNSSHGatewayConfiguration;
    std::optional<ExpireBool> editSessionRecordingConfiguration;

    static EntryTemporaryPermission fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryTemporaryPermission&, const EntryTemporaryPermission&) = default;
};

// One role of the organisation's entry-role catalogue.
struct EntryRole {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<EntryPermission> permission;

    static EntryRole fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryRole&, const EntryRole&) = default;
};

}  // namespace korvane::business
