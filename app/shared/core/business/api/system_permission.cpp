#include "shared/core/business/api/system_permission.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

// The eighteen rights in JSON order.
#define KORVANE_SYSTEM_RIGHTS(X)      \
    X(addVaults)                      \
    X(manageEntryTemplates)           \
    X(managePasswordTemplates)        \
    X(manageSystemSettings)           \
    X(manageUsersGroups)              \
    X(viewAdministrationLogs)         \
    X(manageProductLicenses)          \
    X(licensesAdd)                    \
    X(manageLicense)                  \
    X(manageGateways)                 \
    X(managePAMProviders)             \
    X(managePAMTasks)                 \
    X(addPAMVaults)                   \
    X(forceCheckin)                   \
    X(releaseLock)                    \
    X(manageGlobalImages)             \
    X(manageGlobalMacrosScriptsTools) \
    X(manageGlobalVpns)

#define KORVANE_RIGHT_FIELD(name) field<&SystemPermission::name>(#name),
constexpr std::array<RecordField<SystemPermission>, 18> rightFields{{KORVANE_SYSTEM_RIGHTS(KORVANE_RIGHT_FIELD)}};
#undef KORVANE_RIGHT_FIELD

constexpr std::array<RecordField<SystemPermissions>, 2> permissionsFields{{
    field<&SystemPermissions::users>("users"),
    field<&SystemPermissions::groups>("groups"),
}};

// The rights userHasAtLeastOneAdminPermission looks at.
constexpr std::array<std::optional<bool> SystemPermission::*, 16> administrativeRights{
    &SystemPermission::addVaults,
    &SystemPermission::manageEntryTemplates,
    &SystemPermission::managePasswordTemplates,
    &SystemPermission::manageSystemSettings,
    &SystemPermission::manageUsersGroups,
    &SystemPermission::viewAdministrationLogs,
    &SystemPermission::manageProductLicenses,
    &SystemPermission::manageLicense,
    &SystemPermission::manageGateways,
    &SystemPermission::managePAMProviders,
    &SystemPermission::managePAMTasks,
    &SystemPermission::addPAMVaults,
    &SystemPermission::forceCheckin,
    &SystemPermission::releaseLock,
    &SystemPermission::manageGlobalMacrosScriptsTools,
    &SystemPermission::manageGlobalVpns,
};

}  // namespace

SystemPermission SystemPermission::none() {
    SystemPermission permission;
#define KORVANE_CLEAR_RIGHT(name) permission.name = false;
    KORVANE_SYSTEM_RIGHTS(KORVANE_CLEAR_RIGHT)
#undef KORVANE_CLEAR_RIGHT
    return permission;
}

bool SystemPermission::hasAdministrativeRight() const {
    for (const auto right : administrativeRights) {
        if ((this->*right).value_or(false)) {
            return true;
        }
    }
    return false;
}

SystemPermission SystemPermission::fromJson(const nlohmann::json& json) {
    SystemPermission permission = none();
    record_json::readRecordInto(json, permission, rightFields, "SystemPermission.fromJson");
    return permission;
}

nlohmann::ordered_json SystemPermission::toJson() const {
    return record_json::writeRecord(*this, rightFields);
}

bool SystemPermissions::userHasAtLeastOneAdminPermission(const std::optional<std::string>& userId,
                                                         const std::vector<std::optional<Group>>& spaceGroups) const {
    if (!userId) {
        return false;
    }
    if (users) {
        if (const auto own = users->find(*userId); own != users->end()) {
            return own->second.hasAdministrativeRight();
        }
    }
    const std::optional<Group>* firstGroup = nullptr;
    for (const auto& group : spaceGroups) {
        if (group && group->hasMember(*userId)) {
            firstGroup = &group;
            break;
        }
    }
    if (!firstGroup || !groups || !(*firstGroup)->id) {
        return false;
    }
    const auto assigned = groups->find(*(*firstGroup)->id);
    return assigned != groups->end() && assigned->second.hasAdministrativeRight();
}

SystemPermissions SystemPermissions::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, permissionsFields, "SystemPermissions.fromJson");
}

nlohmann::ordered_json SystemPermissions::toJson() const {
    return record_json::writeRecord(*this, permissionsFields);
}

}  // namespace korvane::business
