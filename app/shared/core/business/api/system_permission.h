#pragma once

// The administrative rights a Pellix organisation grants outside any vault.
// The object-store form (OBSystemPermissions) is read back by the store layer:
// both maps present, an assignment row without its permission row giving an
// all-false permission.

#include "shared/core/business/api/group.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

// Eighteen rights in JSON order. Constructed, every right is absent; read, a
// right absent or null is false. Written: all eighteen, null as null.
struct SystemPermission {
    std::optional<bool> addVaults;
    std::optional<bool> manageEntryTemplates;
    std::optional<bool> managePasswordTemplates;
    std::optional<bool> manageSystemSettings;
    std::optional<bool> manageUsersGroups;
    std::optional<bool> viewAdministrationLogs;
    std::optional<bool> manageProductLicenses;
    std::optional<bool> licensesAdd;
    std::optional<bool> manageLicense;
    std::optional<bool> manageGateways;
    std::optional<bool> managePAMProviders;
    std::optional<bool> managePAMTasks;
    std::optional<bool> addPAMVaults;
    std::optional<bool> forceCheckin;
    std::optional<bool> releaseLock;
    std::optional<bool> manageGlobalImages;
    std::optional<bool> manageGlobalMacrosScriptsTools;
    std::optional<bool> manageGlobalVpns;

    // Every right false.
    static SystemPermission none();

    // Whether one of the sixteen administrative rights (all but licensesAdd
    // and manageGlobalImages) is true.
    bool hasAdministrativeRight() const;

    static SystemPermission fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const SystemPermission&, const SystemPermission&) = default;
};

// The organisation's assignments by user id and group id. A map absent in the
// JSON stays absent (written as null); a null permission inside a map fails
// the read.
struct SystemPermissions {
    using Assignments = std::map<std::string, SystemPermission>;

    std::optional<Assignments> users;
    std::optional<Assignments> groups;

    // When the user has an own entry, whether it grants an administrative
    // right (the groups are then not looked at). Otherwise the first present
    // group of `spaceGroups` that lists the user decides, through its entry in
    // `groups`. False whenever the data needed is absent.
    bool userHasAtLeastOneAdminPermission(const std::optional<std::string>& userId,
                                          const std::vector<std::optional<Group>>& spaceGroups) const;

    static SystemPermissions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const SystemPermissions&, const SystemPermissions&) = default;
};

// The answer of the web-based session test; never stored or sent.
struct WebBasedSessionPermissions {
    bool canOpen = false;
    // The gateway the entry connects through, when it does.
    std::optional<std::string> gatewayId;

    friend bool operator==(const WebBasedSessionPermissions&, const WebBasedSessionPermissions&) = default;
};

}  // namespace korvane::business
