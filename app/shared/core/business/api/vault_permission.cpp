#include "shared/core/business/api/vault_permission.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

// The twenty-six rights in JSON order.
#define KORVANE_VAULT_RIGHTS(X)       \
    X(viewVault)                      \
    X(manageVault)                    \
    X(addEntries)                     \
    X(editEntries)                    \
    X(deleteEntries)                  \
    X(restoreEntries)                 \
    X(executeEntries)                 \
    X(viewPassword)                   \
    X(viewPasswordHistory)            \
    X(clearHistory)                   \
    X(manageAttachments)              \
    X(manageDocumentation)            \
    X(viewEntryLogs)                  \
    X(viewEntryHistory)               \
    X(viewActivityLogs)               \
    X(viewDeletedEntries)             \
    X(exportEntries)                  \
    X(temporaryAccessApprover)        \
    X(viewSensitiveHistory)           \
    X(viewSensitive)                  \
    X(forceCheckin)                   \
    X(approveCheckout)                \
    X(viewEntries)                    \
    X(viewRecordings)                 \
    X(editVPNSSHGatewayConfiguration) \
    X(editSessionRecordingConfiguration)

#define KORVANE_RIGHT_FIELD(name) field<&VaultPermission::name>(#name),
constexpr std::array<RecordField<VaultPermission>, 26> rightFields{{KORVANE_VAULT_RIGHTS(KORVANE_RIGHT_FIELD)}};
#undef KORVANE_RIGHT_FIELD

constexpr std::array<RecordField<VaultPermissionRole>, 1> roleFields{{
    field<&VaultPermissionRole::roleId>("roleId"),
}};

constexpr std::array<RecordField<VaultPermissions>, 2> permissionsFields{{
    field<&VaultPermissions::users>("users"),
    field<&VaultPermissions::groups>("groups"),
}};

constexpr std::array<RecordField<VaultRole>, 3> vaultRoleFields{{
    field<&VaultRole::id>("id"),
    field<&VaultRole::name>("name"),
    field<&VaultRole::permission>("permission"),
}};

VaultPermission allRights(bool value) {
    VaultPermission permission;
#define KORVANE_SET_RIGHT(name) permission.name = value;
    KORVANE_VAULT_RIGHTS(KORVANE_SET_RIGHT)
#undef KORVANE_SET_RIGHT
    return permission;
}

}  // namespace

VaultPermission VaultPermission::admin() {
    return allRights(true);
}

VaultPermission VaultPermission::empty() {
    return allRights(false);
}

VaultPermission VaultPermission::merge(const VaultPermission& first, const VaultPermission& second) {
    VaultPermission result;
#define KORVANE_MERGE_RIGHT(name) result.name = first.name.value_or(false) || second.name.value_or(false);
    KORVANE_VAULT_RIGHTS(KORVANE_MERGE_RIGHT)
#undef KORVANE_MERGE_RIGHT
    return result;
}

VaultPermission VaultPermission::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, rightFields, "VaultPermission.fromJson");
}

nlohmann::ordered_json VaultPermission::toJson() const {
    return record_json::writeRecord(*this, rightFields);
}

VaultPermissionRole VaultPermissionRole::fromVaultPermission(std::optional<std::string> id,
                                                             const VaultPermission& permission) {
    VaultPermissionRole role;
    static_cast<VaultPermission&>(role) = permission;
    role.roleId = std::move(id);
    return role;
}

VaultPermissionRole VaultPermissionRole::fromJson(const nlohmann::json& json) {
    VaultPermissionRole role;
    record_json::readRecordInto(json, static_cast<VaultPermission&>(role), rightFields, "VaultPermissionRole.fromJson");
    record_json::readRecordInto(json, role, roleFields, "VaultPermissionRole.fromJson");
    return role;
}

nlohmann::ordered_json VaultPermissionRole::toJson() const {
    nlohmann::ordered_json json = VaultPermission::toJson();
    record_json::writeRecordInto(json, *this, roleFields);
    return json;
}

VaultPermissions VaultPermissions::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, permissionsFields, "VaultPermissions.fromJson");
}

nlohmann::ordered_json VaultPermissions::toJson() const {
    return record_json::writeRecord(*this, permissionsFields);
}

VaultRole VaultRole::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, vaultRoleFields, "VaultRole.fromJson");
}

nlohmann::ordered_json VaultRole::toJson() const {
    return record_json::writeRecord(*this, vaultRoleFields);
}

}  // namespace korvane::business
