#include "object_store/pellix/entry_records.h"

#include "object_store/pellix/pellix_audit.h"
#include "object_store/pellix/pellix_time.h"
#include "shared/core/business/api/record_time.h"

namespace korvane::store::pellix {

namespace {

std::optional<SourceTime> sourceTime(const std::optional<schema::Timestamp>& date) {
    if (!date) {
        return std::nullopt;
    }
    return SourceTime(std::chrono::microseconds(business::utcMicroseconds(*date)));
}

RightValues rightValues(const business::EntryPermission& permission) {
    return {permission.addEntries,
            permission.deleteEntries,
            permission.editEntries,
            permission.executeEntries,
            permission.manageAttachments,
            permission.manageDocumentation,
            permission.viewEntries,
            permission.viewEntryHistory,
            permission.viewEntryLogs,
            permission.viewPassword,
            permission.viewPasswordHistory,
            permission.viewSensitive,
            permission.viewSensitiveHistory,
            permission.forceCheckin,
            permission.approveCheckout,
            permission.temporaryAccessApprover,
            permission.viewRecordings,
            permission.editVPNSSHGatewayConfiguration,
            permission.editSessionRecordingConfiguration};
}

std::vector<std::pair<std::string, EntryPermissionRoleSource>> roleSources(
    const business::EntryPermissions::Assignments& assignments) {
    std::vector<std::pair<std::string, EntryPermissionRoleSource>> sources;
    sources.reserve(assignments.size());
    for (const auto& [key, role] : assignments) {
        sources.emplace_back(key, entryPermissionRoleSource(role));
    }
    return sources;
}

std::optional<business::ExpireBool> grant(const ToOne<OBExpireBool>& relation) {
    const std::shared_ptr<OBExpireBool> target = relation.target();
    if (!target) {
        return std::nullopt;
    }
    return business::ExpireBool{target->expireInMinutes, target->value};
}

}  // namespace

AuditSource auditSource(const business::Audit& audit) {
    return AuditSource{audit.createdBy,  audit.createdByUsername,  sourceTime(audit.createdDate),  audit.createdOn,
                       audit.modifiedBy, audit.modifiedByUsername, sourceTime(audit.modifiedDate), audit.modifiedOn};
}

EntryPermissionSource entryPermissionSource(const business::EntryPermission& permission) {
    return EntryPermissionSource{rightValues(permission)};
}

EntryPermissionRoleSource entryPermissionRoleSource(const business::EntryPermissionRole& role) {
    return EntryPermissionRoleSource{role.roleId, rightValues(role)};
}

EntryPermissionsSource entryPermissionsSource(const business::EntryPermissions& permissions) {
    EntryPermissionsSource source;
    if (permissions.users) {
        source.users = roleSources(*permissions.users);
    }
    if (permissions.groups) {
        source.groups = roleSources(*permissions.groups);
    }
    return source;
}

EntryTemporaryPermissionSource entryTemporaryPermissionSource(const business::EntryTemporaryPermission& permission) {
    const std::array<const std::optional<business::ExpireBool>*, 19> grants{
        &permission.addEntries,
        &permission.deleteEntries,
        &permission.editEntries,
        &permission.executeEntries,
        &permission.manageAttachments,
        &permission.manageDocumentation,
        &permission.viewEntries,
        &permission.viewEntryHistory,
        &permission.viewEntryLogs,
        &permission.viewPassword,
        &permission.viewPasswordHistory,
        &permission.viewSensitive,
        &permission.viewSensitiveHistory,
        &permission.forceCheckin,
        &permission.approveCheckout,
        &permission.temporaryAccessApprover,
        &permission.viewRecordings,
        &permission.editVPNSSHGatewayConfiguration,
        &permission.editSessionRecordingConfiguration};
    EntryTemporaryPermissionSource source;
    for (std::size_t index = 0; index < grants.size(); ++index) {
        if (const auto& grant = *grants[index]) {
            source.rights[index] = ExpireBoolSource{grant->expireInMinutes, grant->value};
        }
    }
    return source;
}

EntryMetaDataSource entryMetaDataSource(const business::EntryMetaData& metadata) {
    EntryMetaDataSource source;
    source.description = metadata.description;
    source.name = metadata.name;
    source.version = metadata.version;
    source.sensitiveKey = metadata.sensitiveKey;
    source.passwordKey = metadata.passwordKey;
    source.passwordChanged = sourceTime(metadata.passwordChanged);
    source.type = metadata.type;
    source.parentId = metadata.parentId;
    source.vaultVersion = metadata.vaultVersion;
    source.connectionType = metadata.connectionType;
    source.targetEntryId = metadata.targetEntryId;
    if (metadata.permissions) {
        source.permissions = entryPermissionsSource(*metadata.permissions);
    }
    return source;
}

EntrySource entrySource(const business::Entry& entry) {
    EntrySource source;
    source.id = entry.id;
    source.vaultId = entry.vaultId;
    source.data = entry.data;
    source.sensitiveKey = entry.sensitiveKey;
    source.passwordKey = entry.passwordKey;
    source.version = entry.version;
    if (entry.attachments) {
        source.attachments.emplace(entry.attachments->begin(), entry.attachments->end());
    }
    if (entry.audit) {
        source.audit = auditSource(*entry.audit);
    }
    if (entry.metadata) {
        source.metadata = entryMetaDataSource(*entry.metadata);
    }
    source.offlineCreationDate = sourceTime(entry.offlineCreationDate);
    if (entry.aggregatedUserPermissions) {
        source.aggregatedUserPermissions = entryPermissionSource(*entry.aggregatedUserPermissions);
    }
    if (entry.aggregatedUserTemporaryPermissions) {
        source.aggregatedUserTemporaryPermissions =
            entryTemporaryPermissionSource(*entry.aggregatedUserTemporaryPermissions);
    }
    return source;
}

business::EntryPermission fromOB(const OBEntryPermission& permission) {
    business::EntryPermission record;
    record.addEntries = permission.addEntries;
    record.deleteEntries = permission.deleteEntries;
    record.editEntries = permission.editEntries;
    record.executeEntries = permission.executeEntries;
    record.manageAttachments = permission.manageAttachments;
    record.manageDocumentation = permission.manageDocumentation;
    record.viewEntries = permission.viewEntries;
    record.viewEntryHistory = permission.viewEntryHistory;
    record.viewEntryLogs = permission.viewEntryLogs;
    record.viewPassword = permission.viewPassword;
    record.viewPasswordHistory = permission.viewPasswordHistory;
    record.viewSensitive = permission.viewSensitive;
    record.viewSensitiveHistory = permission.viewSensitiveHistory;
    record.forceCheckin = permission.forceCheckin;
    record.approveCheckout = permission.approveCheckout;
    record.temporaryAccessApprover = permission.temporaryAccessApprover;
    record.viewRecordings = false;
    record.editVPNSSHGatewayConfiguration = false;
    record.editSessionRecordingConfiguration = false;
    return record;
}

business::EntryPermissionRole fromOB(const OBEntryPermissionRole& role) {
    business::EntryPermissionRole record;
    record.roleId = role.roleId;
    record.addEntries = role.addEntries;
    record.deleteEntries = role.deleteEntries;
    record.editEntries = role.editEntries;
    record.executeEntries = role.executeEntries;
    record.manageAttachments = role.manageAttachments;
    record.manageDocumentation = role.manageDocumentation;
    record.viewEntries = role.viewEntries;
    record.viewEntryHistory = role.viewEntryHistory;
    record.viewEntryLogs = role.viewEntryLogs;
    record.viewPassword = role.viewPassword;
    record.viewPasswordHistory = role.viewPasswordHistory;
    record.viewSensitive = role.viewSensitive;
    record.viewSensitiveHistory = role.viewSensitiveHistory;
    record.forceCheckin = role.forceCheckin;
    record.approveCheckout = role.approveCheckout;
    record.temporaryAccessApprover = role.temporaryAccessApprover;
    record.viewRecordings = false;
    record.editVPNSSHGatewayConfiguration = false;
    record.editSessionRecordingConfiguration = false;
    return record;
}

business::EntryPermissions fromOB(const OBEntryPermissions& permissions) {
    auto assignments = [](const ToMany<OBEntryPermissionAssignment>& list) {
        business::EntryPermissions::Assignments map;
        for (const OBEntryPermissionAssignment& assignment : list) {
            const std::shared_ptr<OBEntryPermissionRole> role = assignment.permissionRole.target();
            map.insert_or_assign(assignment.key, role ? fromOB(*role) : business::EntryPermissionRole{});
        }
        return map;
    };
    business::EntryPermissions record;
    record.users = assignments(permissions.users);
    record.groups = assignments(permissions.groups);
    return record;
}

business::EntryTemporaryPermission fromOB(const OBEntryTemporaryPermission& permission) {
    business::EntryTemporaryPermission record;
    record.addEntries = grant(permission.addEntries);
    record.deleteEntries = grant(permission.deleteEntries);
    record.editEntries = grant(permission.editEntries);
    record.executeEntries = grant(permission.executeEntries);
    record.manageAttachments = grant(permission.manageAttachments);
    record.manageDocumentation = grant(permission.manageDocumentation);
    record.viewEntries = grant(permission.viewEntries);
    record.viewEntryHistory = grant(permission.viewEntryHistory);
    record.viewEntryLogs = grant(permission.viewEntryLogs);
    record.viewPassword = grant(permission.viewPassword);
    record.viewPasswordHistory = grant(permission.viewPasswordHistory);
    record.viewSensitive = grant(permission.viewSensitive);
    record.viewSensitiveHistory = grant(permission.viewSensitiveHistory);
    record.forceCheckin = grant(permission.forceCheckin);
    record.approveCheckout = grant(permission.approveCheckout);
    record.temporaryAccessApprover = grant(permission.temporaryAccessApprover);
    return record;
}

business::EntryMetaData fromOB(const OBEntryMetaData& metadata) {
    business::EntryMetaData record;
    record.description = metadata.description;
    record.name = metadata.name;
    record.version = metadata.version;
    record.sensitiveKey = metadata.sensitiveKey;
    record.passwordKey = metadata.passwordKey;
    record.passwordChanged = fromStoredTime(metadata.passwordChanged);
    record.type = metadata.type;
    record.parentId = metadata.parentId;
    record.vaultVersion = metadata.vaultVersion;
    record.connectionType = metadata.connectionType;
    record.targetEntryId = metadata.targetEntryId;
    return record;
}

business::Entry fromOB(const OBEntry& entry) {
    business::Entry record;
    record.id = entry.entryId;
    record.vaultId = entry.vaultId;
    if (const auto audit = entry.audit.target()) {
        record.audit = auditFromOB(*audit);
    }
    record.data = entry.data;
    if (const auto metadata = entry.metadata.target()) {
        record.metadata = fromOB(*metadata);
    }
    record.sensitiveKey = entry.sensitiveKey;
    record.passwordKey = entry.passwordKey;
    record.attachments = entry.attachments;
    record.version = entry.version;
    if (const auto permission = entry.aggregatedUserPermissions.target()) {
        record.aggregatedUserPermissions = fromOB(*permission);
    }
    if (const auto temporary = entry.aggregatedUserTemporaryPermissions.target()) {
        record.aggregatedUserTemporaryPermissions = fromOB(*temporary);
    }
    record.offlineCreationDate = fromStoredTime(entry.offlineCreationDate);
    return record;
}

}  // namespace korvane::store::pellix
