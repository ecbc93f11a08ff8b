#include "shared/core/business/api/entry_permission.h"

#include "shared/core/business/api/vault_permission.h"
#include "shared/core/models/record_json.h"
#include "shared/core/utils/translations/app_localizations.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

// The nineteen rights in JSON order.
#define KORVANE_ENTRY_RIGHTS(X)       \
    X(addEntries)                     \
    X(deleteEntries)                  \
    X(editEntries)                    \
    X(executeEntries)                 \
    X(manageAttachments)              \
    X(manageDocumentation)            \
    X(viewEntries)                    \
    X(viewEntryHistory)               \
    X(viewEntryLogs)                  \
    X(viewPassword)                   \
    X(viewPasswordHistory)            \
    X(viewSensitive)                  \
    X(viewSensitiveHistory)           \
    X(forceCheckin)                   \
    X(approveCheckout)                \
    X(temporaryAccessApprover)        \
    X(viewRecordings)                 \
    X(editVPNSSHGatewayConfiguration) \
    X(editSessionRecordingConfiguration)

// EntryPermission leaves null rights out; a role writes them as null.
#define KORVANE_RIGHT_FIELD_OMIT(name) field<&EntryPermission::name>(#name, WhenAbsent::omit),
constexpr std::array<RecordField<EntryPermission>, 19> rightFields{{KORVANE_ENTRY_RIGHTS(KORVANE_RIGHT_FIELD_OMIT)}};
#undef KORVANE_RIGHT_FIELD_OMIT

#define KORVANE_RIGHT_FIELD(name) field<&EntryPermission::name>(#name),
constexpr std::array<RecordField<EntryPermission>, 19> roleRightFields{{KORVANE_ENTRY_RIGHTS(KORVANE_RIGHT_FIELD)}};
#undef KORVANE_RIGHT_FIELD

#define KORVANE_GRANT_FIELD(name) field<&EntryTemporaryPermission::name>(#name, WhenAbsent::omit),
constexpr std::array<RecordField<EntryTemporaryPermission>, 19> grantFields{
    {KORVANE_ENTRY_RIGHTS(KORVANE_GRANT_FIELD)}};
#undef KORVANE_GRANT_FIELD

constexpr std::array<RecordField<ExpireBool>, 2> expireBoolFields{{
    field<&ExpireBool::expireInMinutes>("expireInMinutes"),
    field<&ExpireBool::value>("value"),
}};

constexpr std::array<RecordField<EntryPermissionRole>, 1> roleFields{{
    field<&EntryPermissionRole::roleId>("roleId"),
}};

constexpr std::array<RecordField<EntryPermissions>, 2> permissionsFields{{
    field<&EntryPermissions::groups>("groups"),
    field<&EntryPermissions::users>("users"),
}};

constexpr std::array<RecordField<EntryRole>, 3> entryRoleFields{{
    field<&EntryRole::id>("id"),
    field<&EntryRole::name>("name"),
    field<&EntryRole::permission>("permission"),
}};

// The rights in EntryPermissionType order.
constexpr std::array<std::optional<bool> EntryPermission::*, entryPermissionTypeCount> rightsByType{
    &EntryPermission::viewEntries,
    &EntryPermission::addEntries,
    &EntryPermission::editEntries,
    &EntryPermission::deleteEntries,
    &EntryPermission::executeEntries,
    &EntryPermission::viewPassword,
    &EntryPermission::viewPasswordHistory,
    &EntryPermission::manageAttachments,
    &EntryPermission::manageDocumentation,
    &EntryPermission::viewEntryLogs,
    &EntryPermission::viewEntryHistory,
    &EntryPermission::viewSensitive,
    &EntryPermission::viewSensitiveHistory,
    &EntryPermission::forceCheckin,
    &EntryPermission::approveCheckout,
    &EntryPermission::temporaryAccessApprover,
    &EntryPermission::viewRecordings,
    &EntryPermission::editVPNSSHGatewayConfiguration,
    &EntryPermission::editSessionRecordingConfiguration,
};

bool grantHolds(const std::optional<ExpireBool>& grant) {
    if (!grant) {
        return false;
    }
    if (grant->expireInMinutes.value_or(0) <= 0) {
        return false;
    }
    return grant->value.value_or(false);
}

}  // namespace

ExpireBool ExpireBool::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, expireBoolFields, "ExpireBool.fromJson");
}

nlohmann::ordered_json ExpireBool::toJson() const {
    return record_json::writeRecord(*this, expireBoolFields);
}

EntryPermission EntryPermission::admin() {
    EntryPermission permission;
#define KORVANE_GRANT_RIGHT(name) permission.name = true;
    KORVANE_ENTRY_RIGHTS(KORVANE_GRANT_RIGHT)
#undef KORVANE_GRANT_RIGHT
    return permission;
}

EntryPermission EntryPermission::reader() {
    EntryPermission permission;
    permission.viewEntries = true;
    return permission;
}

std::optional<bool> EntryPermission::right(EntryPermissionType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < rightsByType.size() ? this->*rightsByType[index] : std::nullopt;
}

EntryPermission EntryPermission::mergeTemporaryPermission(const EntryTemporaryPermission& temporary) const {
    EntryPermission result;
#define KORVANE_MERGE_GRANT(name) result.name = name.value_or(false) || grantHolds(temporary.name);
    KORVANE_ENTRY_RIGHTS(KORVANE_MERGE_GRANT)
#undef KORVANE_MERGE_GRANT
    return result;
}

EntryPermission EntryPermission::mergeVaultPermission(const std::optional<VaultPermission>& vault) const {
    EntryPermission result;
#define KORVANE_MERGE_VAULT(name) result.name = name.value_or(false) || (vault && vault->name.value_or(false));
    KORVANE_ENTRY_RIGHTS(KORVANE_MERGE_VAULT)
#undef KORVANE_MERGE_VAULT
    return result;
}

std::string EntryPermission::getPermissionDeniedString(std::int64_t code) {
    switch (code) {
        case 1:
            return Translate("lblCannotEditEntry");
        case 2:
            return Translate("lblCannotDeleteEntry");
        case 3:
            return Translate("lblCannotMoveEntry");
        default:
            return Translate("lblEntryIsSealed");
    }
}

EntryPermission EntryPermission::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, rightFields, "EntryPermission.fromJson");
}

nlohmann::ordered_json EntryPermission::toJson() const {
    return record_json::writeRecord(*this, rightFields);
}

EntryPermissionRole EntryPermissionRole::fromEntryPermission(std::optional<std::string> id,
                                                             const std::optional<EntryPermission>& permission) {
    EntryPermissionRole role;
    role.roleId = std::move(id);
    if (permission) {
#define KORVANE_COPY_RIGHT(name) role.name = permission->name.value_or(false);
        KORVANE_ENTRY_RIGHTS(KORVANE_COPY_RIGHT)
#undef KORVANE_COPY_RIGHT
    }
    return role;
}

EntryPermissionRole EntryPermissionRole::fromJson(const nlohmann::json& json) {
    EntryPermissionRole role;
    record_json::readRecordInto(json, static_cast<EntryPermission&>(role), roleRightFields,
                                "EntryPermissionRole.fromJson");
    record_json::readRecordInto(json, role, roleFields, "EntryPermissionRole.fromJson");
    return role;
}

nlohmann::ordered_json EntryPermissionRole::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(static_cast<const EntryPermission&>(*this), roleRightFields);
    record_json::writeRecordInto(json, *this, roleFields);
    return json;
}

EntryPermissions EntryPermissions::fromJson(const nlohmann::json& json) {
    EntryPermissions permissions = record_json::readRecord(json, permissionsFields, "EntryPermissions.fromJson");
    if (!permissions.groups) {
        permissions.groups.emplace();
    }
    if (!permissions.users) {
        permissions.users.emplace();
    }
    return permissions;
}

nlohmann::ordered_json EntryPermissions::toJson() const {
    return record_json::writeRecord(*this, permissionsFields);
}

EntryTemporaryPermission EntryTemporaryPermission::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, grantFields, "EntryTemporaryPermission.fromJson");
}

nlohmann::ordered_json EntryTemporaryPermission::toJson() const {
    return record_json::writeRecord(*this, grantFields);
}

EntryRole EntryRole::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, entryRoleFields, "EntryRole.fromJson");
}

nlohmann::ordered_json EntryRole::toJson() const {
    return record_json::writeRecord(*this, entryRoleFields);
}

}  // namespace korvane::business
