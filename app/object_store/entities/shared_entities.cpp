#include "object_store/entities/shared_entities.h"

#include <QDateTime>
#include <QTimeZone>

namespace korvane::store {

Timestamp toStoredTime(SourceTime instant) {
    return std::chrono::floor<std::chrono::milliseconds>(instant);
}

namespace {

std::optional<Timestamp> storedTime(const std::optional<SourceTime>& instant) {
    return instant ? std::optional<Timestamp>(toStoredTime(*instant)) : std::nullopt;
}

}  // namespace

OBAudit OBAudit::from(const AuditSource& audit) {
    OBAudit stored;
    stored.createdBy = audit.createdBy;
    stored.createdByUsername = audit.createdByUsername;
    stored.createdDate = storedTime(audit.createdDate);
    stored.createdOn = audit.createdOn;
    stored.modifiedBy = audit.modifiedBy;
    stored.modifiedByUsername = audit.modifiedByUsername;
    stored.modifiedDate = storedTime(audit.modifiedDate);
    stored.modifiedOn = audit.modifiedOn;
    return stored;
}

OBEntryPermission OBEntryPermission::from(const EntryPermissionSource& permission) {
    OBEntryPermission stored;
    stored.addEntries = permission.rights[0].value_or(false);
    stored.deleteEntries = permission.rights[1].value_or(false);
    stored.editEntries = permission.rights[2].value_or(false);
    stored.executeEntries = permission.rights[3].value_or(false);
    stored.manageAttachments = permission.rights[4].value_or(false);
    stored.manageDocumentation = permission.rights[5].value_or(false);
    stored.viewEntries = permission.rights[6].value_or(false);
    stored.viewEntryHistory = permission.rights[7].value_or(false);
    stored.viewEntryLogs = permission.rights[8].value_or(false);
    stored.viewPassword = permission.rights[9].value_or(false);
    stored.viewPasswordHistory = permission.rights[10].value_or(false);
    stored.viewSensitive = permission.rights[11].value_or(false);
    stored.viewSensitiveHistory = permission.rights[12].value_or(false);
    stored.forceCheckin = permission.rights[13].value_or(false);
    stored.approveCheckout = permission.rights[14].value_or(false);
    stored.temporaryAccessApprover = permission.rights[15].value_or(false);
    return stored;
}

std::array<bool, StoredRightCount> OBEntryPermission::rights() const {
    return {addEntries,           deleteEntries,       editEntries,         executeEntries,
            manageAttachments,    manageDocumentation, viewEntries,         viewEntryHistory,
            viewEntryLogs,        viewPassword,        viewPasswordHistory, viewSensitive,
            viewSensitiveHistory, forceCheckin,        approveCheckout,     temporaryAccessApprover};
}

OBEntryPermissionRole OBEntryPermissionRole::from(const EntryPermissionRoleSource& role) {
    OBEntryPermissionRole stored;
    stored.roleId = role.roleId.value_or(std::string());
    stored.addEntries = role.rights[0].value_or(false);
    stored.deleteEntries = role.rights[1].value_or(false);
    stored.editEntries = role.rights[2].value_or(false);
    stored.executeEntries = role.rights[3].value_or(false);
    stored.manageAttachments = role.rights[4].value_or(false);
    stored.manageDocumentation = role.rights[5].value_or(false);
    stored.viewEntries = role.rights[6].value_or(false);
    stored.viewEntryHistory = role.rights[7].value_or(false);
    stored.viewEntryLogs = role.rights[8].value_or(false);
    stored.viewPassword = role.rights[9].value_or(false);
    stored.viewPasswordHistory = role.rights[10].value_or(false);
    stored.viewSensitive = role.rights[11].value_or(false);
    stored.viewSensitiveHistory = role.rights[12].value_or(false);
    stored.forceCheckin = role.rights[13].value_or(false);
    stored.approveCheckout = role.rights[14].value_or(false);
    stored.temporaryAccessApprover = role.rights[15].value_or(false);
    return stored;
}

std::array<bool, StoredRightCount> OBEntryPermissionRole::rights() const {
    return {addEntries,           deleteEntries,       editEntries,         executeEntries,
            manageAttachments,    manageDocumentation, viewEntries,         viewEntryHistory,
            viewEntryLogs,        viewPassword,        viewPasswordHistory, viewSensitive,
            viewSensitiveHistory, forceCheckin,        approveCheckout,     temporaryAccessApprover};
}

std::shared_ptr<OBEntryPermissions> OBEntryPermissions::from(const EntryPermissionsSource& permissions) {
    auto stored = std::make_shared<OBEntryPermissions>();
    auto assign = [&stored](const auto& holders, ToMany<OBEntryPermissionAssignment>& list, bool users) {
        if (!holders) {
            return;
        }
        for (const auto& [key, role] : *holders) {
            OBEntryPermissionAssignment assignment;
            assignment.key = key;
            assignment.permissionRole.setTarget(OBEntryPermissionRole::from(role));
            (users ? assignment.permissionsUser : assignment.permissionsGroup).setBackTarget(stored);
            list.add(std::move(assignment));
        }
    };
    assign(permissions.users, stored->users, true);
    assign(permissions.groups, stored->groups, false);
    return stored;
}

OBEntryTemporaryPermission OBEntryTemporaryPermission::from(const EntryTemporaryPermissionSource& permission) {
    OBEntryTemporaryPermission stored;
    auto target = [&permission](std::size_t index) {
        OBExpireBool right;
        if (const auto& source = permission.rights[index]) {
            right.expireInMinutes = source->expireInMinutes.value_or(0);
            right.value = source->value.value_or(false);
        }
        return right;
    };
    stored.addEntries.setTarget(target(0));
    stored.deleteEntries.setTarget(target(1));
    stored.editEntries.setTarget(target(2));
    stored.executeEntries.setTarget(target(3));
    stored.manageAttachments.setTarget(target(4));
    stored.manageDocumentation.setTarget(target(5));
    stored.viewEntries.setTarget(target(6));
    stored.viewEntryHistory.setTarget(target(7));
    stored.viewEntryLogs.setTarget(target(8));
    stored.viewPassword.setTarget(target(9));
    stored.viewPasswordHistory.setTarget(target(10));
    stored.viewSensitive.setTarget(target(11));
    stored.viewSensitiveHistory.setTarget(target(12));
    stored.forceCheckin.setTarget(target(13));
    stored.approveCheckout.setTarget(target(14));
    stored.temporaryAccessApprover.setTarget(target(15));
    stored.viewRecordings.setTarget(target(16));
    stored.editVPNSSHGatewayConfiguration.setTarget(target(17));
    stored.editSessionRecordingConfiguration.setTarget(target(18));
    return stored;
}

std::array<const ToOne<OBExpireBool>*, 19> OBEntryTemporaryPermission::rights() const {
    return {&addEntries,
            &deleteEntries,
            &editEntries,
            &executeEntries,
            &manageAttachments,
            &manageDocumentation,
            &viewEntries,
            &viewEntryHistory,
            &viewEntryLogs,
            &viewPassword,
            &viewPasswordHistory,
            &viewSensitive,
            &viewSensitiveHistory,
            &forceCheckin,
            &approveCheckout,
            &temporaryAccessApprover,
            &viewRecordings,
            &editVPNSSHGatewayConfiguration,
            &editSessionRecordingConfiguration};
}

OBEntryMetaData OBEntryMetaData::from(const EntryMetaDataSource& metadata) {
    OBEntryMetaData stored;
    stored.description = metadata.description.value_or(std::string());
    stored.name = metadata.name.value_or(std::string());
    stored.version = metadata.version.value_or(0);
    stored.sensitiveKey = metadata.sensitiveKey.value_or(std::string());
    stored.passwordKey = metadata.passwordKey.value_or(std::string());
    stored.passwordChanged = storedTime(metadata.passwordChanged);
    stored.type = metadata.type.value_or(0);
    stored.parentId = metadata.parentId;
    stored.vaultVersion = metadata.vaultVersion.value_or(0);
    stored.connectionType = metadata.connectionType.value_or(0);
    stored.targetEntryId = metadata.targetEntryId;
    stored.permissions.setTarget(OBEntryPermissions::from(metadata.permissions.value_or(EntryPermissionsSource{})));
    return stored;
}

OBEntry OBEntry::from(const EntrySource& entry) {
    if (!entry.audit) {
        throw StoreError("OBEntry.from - the entry has no audit");
    }
    if (!entry.metadata) {
        throw StoreError("OBEntry.from - the entry has no metadata");
    }
    OBEntry stored;
    stored.entryId = entry.id.value_or(std::string());
    stored.vaultId = entry.vaultId.value_or(std::string());
    stored.data = entry.data.value_or(std::string());
    stored.sensitiveKey = entry.sensitiveKey.value_or(std::string());
    stored.passwordKey = entry.passwordKey.value_or(std::string());
    stored.version = entry.version.value_or(std::string());
    if (entry.attachments) {
        for (const auto& attachment : *entry.attachments) {
            if (attachment) {
                stored.attachments.push_back(*attachment);
            }
        }
    }
    stored.audit.setTarget(OBAudit::from(*entry.audit));
    stored.metadata.setTarget(OBEntryMetaData::from(*entry.metadata));
    if (entry.offlineCreationDate) {
        stored.offlineCreationDate = toStoredTime(*entry.offlineCreationDate);
    }
    if (entry.aggregatedUserPermissions) {
        stored.aggregatedUserPermissions.setTarget(OBEntryPermission::from(*entry.aggregatedUserPermissions));
    }
    if (entry.aggregatedUserTemporaryPermissions) {
        stored.aggregatedUserTemporaryPermissions.setTarget(
            OBEntryTemporaryPermission::from(*entry.aggregatedUserTemporaryPermissions));
    }
    return stored;
}

RecentSpaceKind recentSpaceKind(const std::optional<std::string>& appType) {
    if (appType == "ApplicationType.Cloud" || appType == "PasswordPellix") {
        return RecentSpaceKind::Pellix;
    }
    if (appType == "ApplicationType.Zarvix" || appType == "Zarvix") {
        return RecentSpaceKind::Zarvix;
    }
    return RecentSpaceKind::None;
}

OBSharedSetting OBSharedSetting::from(const std::optional<std::string>& name, const std::optional<std::string>& value) {
    OBSharedSetting setting;
    setting.name = name.value_or(std::string());
    setting.value = value.value_or(std::string());
    return setting;
}

nlohmann::ordered_json BusinessRecent::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
    json["url"] = url ? nlohmann::ordered_json(*url) : nlohmann::ordered_json(nullptr);
    if (!created) {
        json["created"] = nullptr;
        return json;
    }
    const auto micros = created->time_since_epoch().count();
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(*created).time_since_epoch().count();
    const QDateTime when = createdIsUtc ? QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc())
                                        : QDateTime::fromMSecsSinceEpoch(millis);
    QString text = when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (const auto extra = micros - millis * 1000; extra != 0) {
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    }
    if (createdIsUtc) {
        text += QLatin1Char('Z');
    }
    json["created"] = text.toStdString();
    return json;
}

}  // namespace korvane::store
