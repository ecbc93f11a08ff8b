// The entities that both kinds of space share: the cached entry with its
// metadata, its rights and their assignments, the recent entries of the global
// store, recently viewed vaults and shared settings, with their conversions
// from what the server delivered.
#pragma once

#include "object_store/engine/store.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::store {

// ---- What the conversions read ----------------------------------------------
// The Pellix REST records (Entry, EntryMetaData, EntryPermission …) fill these
// plain values; absent members stay absent. Instants carry microseconds, as
// the server's date-times do.

using SourceTime = std::chrono::sys_time<std::chrono::microseconds>;

// The entry rights in their fixed order: sixteen that every rights record
// stores, then three that only temporary rights keep.
inline constexpr std::array<std::string_view, 19> EntryRightNames{"addEntries",
                                                                  "deleteEntries",
                                                                  "editEntries",
                                                                  "executeEntries",
                                                                  "manageAttachments",
                                                                  "manageDocumentation",
                                                                  "viewEntries",
                                                                  "viewEntryHistory",
                                                                  "viewEntryLogs",
                                                                  "viewPassword",
                                                                  "viewPasswordHistory",
                                                                  "viewSensitive",
                                                                  "viewSensitiveHistory",
                                                                  "forceCheckin",
                                                                  "approveCheckout",
                                                                  "temporaryAccessApprover",
                                                                  "viewRecordings",
                                                                  "editVPNSSHGatewayConfiguration",
                                                                  "editSessionRecordingConfiguration"};
inline constexpr std::size_t StoredRightCount = 16;

using RightValues = std::array<std::optional<bool>, 19>;  // in the order of EntryRightNames

struct AuditSource {
    std::optional<std::string> createdBy;
    std::optional<std::string> createdByUsername;
    std::optional<SourceTime> createdDate;
    std::optional<std::int64_t> createdOn;
    std::optional<std::string> modifiedBy;
    std::optional<std::string> modifiedByUsername;
    std::optional<SourceTime> modifiedDate;
    std::optional<std::int64_t> modifiedOn;
};

struct EntryPermissionSource {
    RightValues rights;
};

struct EntryPermissionRoleSource {
    std::optional<std::string> roleId;
    RightValues rights;
};

// User and group ids with their roles, in the order of the server's maps.
struct EntryPermissionsSource {
    std::optional<std::vector<std::pair<std::string, EntryPermissionRoleSource>>> users;
    std::optional<std::vector<std::pair<std::string, EntryPermissionRoleSource>>> groups;
};

struct ExpireBoolSource {
    std::optional<std::int64_t> expireInMinutes;
    std::optional<bool> value;
};

struct EntryTemporaryPermissionSource {
    std::array<std::optional<ExpireBoolSource>, 19> rights;  // in the order of EntryRightNames
};

struct EntryMetaDataSource {
    std::optional<std::string> description;
    std::optional<std::string> name;
    std::optional<std::int64_t> version;
    std::optional<std::string> sensitiveKey;
    std::optional<std::string> passwordKey;
    std::optional<SourceTime> passwordChanged;
    std::optional<std::int64_t> type;
    std::optional<std::string> parentId;
    std::optional<std::int64_t> vaultVersion;
    std::optional<std::int64_t> connectionType;
    std::optional<std::string> targetEntryId;
    std::optional<EntryPermissionsSource> permissions;
};

struct EntrySource {
    std::optional<std::string> id;
    std::optional<std::string> vaultId;
    std::optional<std::string> data;
    std::optional<std::string> sensitiveKey;
    std::optional<std::string> passwordKey;
    std::optional<std::string> version;
    // The attachment list as received; a member that is not a text is nullopt.
    std::optional<std::vector<std::optional<std::string>>> attachments;
    std::optional<AuditSource> audit;
    std::optional<EntryMetaDataSource> metadata;
    std::optional<SourceTime> offlineCreationDate;
    std::optional<EntryPermissionSource> aggregatedUserPermissions;
    std::optional<EntryTemporaryPermissionSource> aggregatedUserTemporaryPermissions;
};

// The stored form of an instant: whole milliseconds, rounded towards the past.
Timestamp toStoredTime(SourceTime instant);

// ---- Entities ------------------------------------------------------------------

// The audit stamp of a cached record (its schema belongs to the Pellix
// entities). Every member but the id may be absent, the two counters included:
// a stamp keeps 0 and "none" apart.
struct OBAudit {
    std::int64_t id = 0;
    std::optional<std::string> createdBy;
    std::optional<std::string> createdByUsername;
    std::optional<Timestamp> createdDate;
    std::optional<std::int64_t> createdOn;
    std::optional<std::string> modifiedBy;
    std::optional<std::string> modifiedByUsername;
    std::optional<Timestamp> modifiedDate;
    std::optional<std::int64_t> modifiedOn;

    static OBAudit from(const AuditSource& audit);

    static constexpr std::string_view storeEntityName = "OBAudit";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBAudit::id),
                          field("createdBy", &OBAudit::createdBy),
                          field("createdByUsername", &OBAudit::createdByUsername),
                          field("createdDate", &OBAudit::createdDate),
                          field("createdOn", &OBAudit::createdOn),
                          field("modifiedBy", &OBAudit::modifiedBy),
                          field("modifiedByUsername", &OBAudit::modifiedByUsername),
                          field("modifiedDate", &OBAudit::modifiedDate),
                          field("modifiedOn", &OBAudit::modifiedOn)};
    }
};

// One right with an expiry: its value and the minutes it had left when fetched.
struct OBExpireBool {
    std::int64_t id = 0;
    std::int64_t expireInMinutes = 0;
    bool value = false;

    // Granted when the value is true and minutes were left.
    bool grants() const { return expireInMinutes > 0 && value; }

    static constexpr std::string_view storeEntityName = "OBExpireBool";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBExpireBool::id), field("expireInMinutes", &OBExpireBool::expireInMinutes),
                          field("value", &OBExpireBool::value)};
    }
};

// The current user's aggregated rights on an entry (sixteen flags).
struct OBEntryPermission {
    std::int64_t id = 0;
    bool addEntries = false;
    bool deleteEntries = false;
    bool editEntries = false;
    bool executeEntries = false;
    bool manageAttachments = false;
    bool manageDocumentation = false;
    bool viewEntries = false;
    bool viewEntryHistory = false;
    bool viewEntryLogs = false;
    bool viewPassword = false;
    bool viewPasswordHistory = false;
    bool viewSensitive = false;
    bool viewSensitiveHistory = false;
    bool forceCheckin = false;
    bool approveCheckout = false;
    bool temporaryAccessApprover = false;

    static OBEntryPermission from(const EntryPermissionSource& permission);
    // The sixteen rights in their order.
    std::array<bool, StoredRightCount> rights() const;

    static constexpr std::string_view storeEntityName = "OBEntryPermission";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntryPermission::id),
                          field("addEntries", &OBEntryPermission::addEntries),
                          field("deleteEntries", &OBEntryPermission::deleteEntries),
                          field("editEntries", &OBEntryPermission::editEntries),
                          field("executeEntries", &OBEntryPermission::executeEntries),
                          field("manageAttachments", &OBEntryPermission::manageAttachments),
                          field("manageDocumentation", &OBEntryPermission::manageDocumentation),
                          field("viewEntries", &OBEntryPermission::viewEntries),
                          field("viewEntryHistory", &OBEntryPermission::viewEntryHistory),
                          field("viewEntryLogs", &OBEntryPermission::viewEntryLogs),
                          field("viewPassword", &OBEntryPermission::viewPassword),
                          field("viewPasswordHistory", &OBEntryPermission::viewPasswordHistory),
                          field("viewSensitive", &OBEntryPermission::viewSensitive),
                          field("viewSensitiveHistory", &OBEntryPermission::viewSensitiveHistory),
                          field("forceCheckin", &OBEntryPermission::forceCheckin),
                          field("approveCheckout", &OBEntryPermission::approveCheckout),
                          field("temporaryAccessApprover", &OBEntryPermission::temporaryAccessApprover)};
    }
};

// The role of one assignment: its role id and the sixteen rights it grants.
struct OBEntryPermissionRole {
    std::int64_t id = 0;
    std::string roleId;
    bool addEntries = false;
    bool deleteEntries = false;
    bool editEntries = false;
    bool executeEntries = false;
    bool manageAttachments = false;
    bool manageDocumentation = false;
    bool viewEntries = false;
    bool viewEntryHistory = false;
    bool viewEntryLogs = false;
    bool viewPassword = false;
    bool viewPasswordHistory = false;
    bool viewSensitive = false;
    bool viewSensitiveHistory = false;
    bool forceCheckin = false;
    bool approveCheckout = false;
    bool temporaryAccessApprover = false;

    static OBEntryPermissionRole from(const EntryPermissionRoleSource& role);
    std::array<bool, StoredRightCount> rights() const;

    static constexpr std::string_view storeEntityName = "OBEntryPermissionRole";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntryPermissionRole::id),
                          field("roleId", &OBEntryPermissionRole::roleId),
                          field("addEntries", &OBEntryPermissionRole::addEntries),
                          field("deleteEntries", &OBEntryPermissionRole::deleteEntries),
                          field("editEntries", &OBEntryPermissionRole::editEntries),
                          field("executeEntries", &OBEntryPermissionRole::executeEntries),
                          field("manageAttachments", &OBEntryPermissionRole::manageAttachments),
                          field("manageDocumentation", &OBEntryPermissionRole::manageDocumentation),
                          field("viewEntries", &OBEntryPermissionRole::viewEntries),
                          field("viewEntryHistory", &OBEntryPermissionRole::viewEntryHistory),
                          field("viewEntryLogs", &OBEntryPermissionRole::viewEntryLogs),
                          field("viewPassword", &OBEntryPermissionRole::viewPassword),
                          field("viewPasswordHistory", &OBEntryPermissionRole::viewPasswordHistory),
                          field("viewSensitive", &OBEntryPermissionRole::viewSensitive),
                          field("viewSensitiveHistory", &OBEntryPermissionRole::viewSensitiveHistory),
                          field("forceCheckin", &OBEntryPermissionRole::forceCheckin),
                          field("approveCheckout", &OBEntryPermissionRole::approveCheckout),
                          field("temporaryAccessApprover", &OBEntryPermissionRole::temporaryAccessApprover)};
    }
};

struct OBEntryPermissions;

// An entry role held by one user or group (the key), pointing back at the
// permission set that lists it as a user or as a group assignment.
struct OBEntryPermissionAssignment {
    std::int64_t id = 0;
    std::string key;
    ToOne<OBEntryPermissionRole> permissionRole;
    ToOne<OBEntryPermissions> permissionsUser;
    ToOne<OBEntryPermissions> permissionsGroup;

    static constexpr std::string_view storeEntityName = "OBEntryPermissionAssignment";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntryPermissionAssignment::id),
                          field("key", &OBEntryPermissionAssignment::key),
                          field("permissionRole", &OBEntryPermissionAssignment::permissionRole),
                          field("permissionsUser", &OBEntryPermissionAssignment::permissionsUser),
                          field("permissionsGroup", &OBEntryPermissionAssignment::permissionsGroup)};
    }
};

// The permission set of an entry: its user and group assignments.
struct OBEntryPermissions {
    std::int64_t id = 0;
    ToMany<OBEntryPermissionAssignment> users;   // relation 4
    ToMany<OBEntryPermissionAssignment> groups;  // relation 5

    // Assignments point back at this object, so the set is built in place.
    static std::shared_ptr<OBEntryPermissions> from(const EntryPermissionsSource& permissions);

    static constexpr std::string_view storeEntityName = "OBEntryPermissions";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntryPermissions::id), field("users", &OBEntryPermissions::users),
                          field("groups", &OBEntryPermissions::groups)};
    }
};

// The user's temporary rights on an entry, one OBExpireBool per right.
struct OBEntryTemporaryPermission {
    std::int64_t id = 0;
    ToOne<OBExpireBool> addEntries;
    ToOne<OBExpireBool> deleteEntries;
    ToOne<OBExpireBool> editEntries;
    ToOne<OBExpireBool> executeEntries;
    ToOne<OBExpireBool> manageAttachments;
    ToOne<OBExpireBool> manageDocumentation;
    ToOne<OBExpireBool> viewEntries;
    ToOne<OBExpireBool> viewEntryHistory;
    ToOne<OBExpireBool> viewEntryLogs;
    ToOne<OBExpireBool> viewPassword;
    ToOne<OBExpireBool> viewPasswordHistory;
    ToOne<OBExpireBool> viewSensitive;
    ToOne<OBExpireBool> viewSensitiveHistory;
    ToOne<OBExpireBool> forceCheckin;
    ToOne<OBExpireBool> approveCheckout;
    ToOne<OBExpireBool> temporaryAccessApprover;
    ToOne<OBExpireBool> viewRecordings;
    ToOne<OBExpireBool> editVPNSSHGatewayConfiguration;
    ToOne<OBExpireBool> editSessionRecordingConfiguration;

    // Every one of the nineteen rights gets a target (0 minutes and false when absent).
    static OBEntryTemporaryPermission from(const EntryTemporaryPermissionSource& permission);
    // The nineteen relations in the order of EntryRightNames.
    std::array<const ToOne<OBExpireBool>*, 19> rights() const;

    static constexpr std::string_view storeEntityName = "OBEntryTemporaryPermission";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBEntryTemporaryPermission::id),
            field("addEntries", &OBEntryTemporaryPermission::addEntries),
            field("deleteEntries", &OBEntryTemporaryPermission::deleteEntries),
            field("editEntries", &OBEntryTemporaryPermission::editEntries),
            field("executeEntries", &OBEntryTemporaryPermission::executeEntries),
            field("manageAttachments", &OBEntryTemporaryPermission::manageAttachments),
            field("manageDocumentation", &OBEntryTemporaryPermission::manageDocumentation),
            field("viewEntries", &OBEntryTemporaryPermission::viewEntries),
            field("viewEntryHistory", &OBEntryTemporaryPermission::viewEntryHistory),
            field("viewEntryLogs", &OBEntryTemporaryPermission::viewEntryLogs),
            field("viewPassword", &OBEntryTemporaryPermission::viewPassword),
            field("viewPasswordHistory", &OBEntryTemporaryPermission::viewPasswordHistory),
            field("viewSensitive", &OBEntryTemporaryPermission::viewSensitive),
            field("viewSensitiveHistory", &OBEntryTemporaryPermission::viewSensitiveHistory),
            field("forceCheckin", &OBEntryTemporaryPermission::forceCheckin),
            field("approveCheckout", &OBEntryTemporaryPermission::approveCheckout),
            field("temporaryAccessApprover", &OBEntryTemporaryPermission::temporaryAccessApprover),
            field("viewRecordings", &OBEntryTemporaryPermission::viewRecordings),
            field("editVPNSSHGatewayConfiguration", &OBEntryTemporaryPermission::editVPNSSHGatewayConfiguration),
            field("editSessionRecordingConfiguration", &OBEntryTemporaryPermission::editSessionRecordingConfiguration)};
    }
};

// An entry's metadata.
struct OBEntryMetaData {
    std::int64_t id = 0;
    std::string description;
    std::string name;
    std::int64_t version = 0;
    std::string sensitiveKey;
    std::string passwordKey;
    std::optional<Timestamp> passwordChanged;
    std::int64_t type = 0;
    std::optional<std::string> parentId;
    std::int64_t vaultVersion = 0;
    std::int64_t connectionType = 0;
    std::optional<std::string> targetEntryId;
    ToOne<OBEntryPermissions> permissions;

    // `permissions` always gets a target (an empty set when the source has none).
    static OBEntryMetaData from(const EntryMetaDataSource& metadata);

    static constexpr std::string_view storeEntityName = "OBEntryMetaData";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntryMetaData::id),
                          field("description", &OBEntryMetaData::description),
                          field("name", &OBEntryMetaData::name),
                          field("version", &OBEntryMetaData::version),
                          field("sensitiveKey", &OBEntryMetaData::sensitiveKey),
                          field("passwordKey", &OBEntryMetaData::passwordKey),
                          field("passwordChanged", &OBEntryMetaData::passwordChanged),
                          field("type", &OBEntryMetaData::type),
                          field("parentId", &OBEntryMetaData::parentId),
                          field("vaultVersion", &OBEntryMetaData::vaultVersion),
                          field("connectionType", &OBEntryMetaData::connectionType),
                          field("targetEntryId", &OBEntryMetaData::targetEntryId),
                          field("permissions", &OBEntryMetaData::permissions)};
    }
};

// The cached form of one entry of a space: content and keys as the server
// delivered them (encrypted), keyed by the server's entry id.
struct OBEntry {
    std::int64_t id = 0;
    std::string entryId;
    std::string vaultId;
    ToOne<OBAudit> audit;
    ToOne<OBEntryMetaData> metadata;
    std::string data;
    std::string sensitiveKey;
    std::string passwordKey;
    std::vector<std::string> attachments;
    std::string version;
    ToOne<OBEntryPermission> aggregatedUserPermissions;
    ToOne<OBEntryTemporaryPermission> aggregatedUserTemporaryPermissions;
    Timestamp offlineCreationDate{};

    // Throws StoreError when the entry has no audit or no metadata.
    static OBEntry from(const EntrySource& entry);

    static constexpr std::string_view storeEntityName = "OBEntry";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBEntry::id),
                          field("entryId", &OBEntry::entryId),
                          field("vaultId", &OBEntry::vaultId),
                          field("audit", &OBEntry::audit),
                          field("metadata", &OBEntry::metadata),
                          field("data", &OBEntry::data),
                          field("sensitiveKey", &OBEntry::sensitiveKey),
                          field("passwordKey", &OBEntry::passwordKey),
                          field("attachments", &OBEntry::attachments),
                          field("version", &OBEntry::version),
                          field("aggregatedUserPermissions", &OBEntry::aggregatedUserPermissions),
                          field("aggregatedUserTemporaryPermissions", &OBEntry::aggregatedUserTemporaryPermissions),
                          field("offlineCreationDate", &OBEntry::offlineCreationDate)};
    }
};

// An entry recently opened in any space (kept in the global store).
struct OBGlobalRecentEntry {
    std::int64_t id = 0;
    std::string entryId;
    std::optional<std::string> entryName;
    std::optional<std::string> appType;
    std::optional<std::string> appId;
    std::optional<std::string> appName;
    std::optional<std::string> vaultId;
    std::optional<std::string> vaultName;
    Timestamp viewedDate{};

    static constexpr std::string_view storeEntityName = "OBGlobalRecentEntry";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBGlobalRecentEntry::id),
                          field("entryId", &OBGlobalRecentEntry::entryId),
                          field("entryName", &OBGlobalRecentEntry::entryName),
                          field("appType", &OBGlobalRecentEntry::appType),
                          field("appId", &OBGlobalRecentEntry::appId),
                          field("appName", &OBGlobalRecentEntry::appName),
                          field("vaultId", &OBGlobalRecentEntry::vaultId),
                          field("vaultName", &OBGlobalRecentEntry::vaultName),
                          field("viewedDate", &OBGlobalRecentEntry::viewedDate)};
    }
};

// The kind of space an OBGlobalRecentEntry's appType names.
enum class RecentSpaceKind { None, Pellix, Zarvix };
RecentSpaceKind recentSpaceKind(const std::optional<std::string>& appType);

// A vault with the date it was last viewed; the vault id is the unique key.
struct OBRecentlyViewedVault {
    std::int64_t id = 0;
    std::string vaultId;
    std::optional<Timestamp> recentlyViewedDate;

    static constexpr std::string_view storeEntityName = "OBRecentlyViewedVault";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBRecentlyViewedVault::id), field("vaultId", &OBRecentlyViewedVault::vaultId),
                          field("recentlyViewedDate", &OBRecentlyViewedVault::recentlyViewedDate)};
    }
};

// One name and value setting of a Zarvix user's profile.
struct OBSharedSetting {
    std::int64_t id = 0;
    std::string name;
    std::string value;

    static OBSharedSetting from(const std::optional<std::string>& name, const std::optional<std::string>& value);

    static constexpr std::string_view storeEntityName = "OBSharedSetting";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBSharedSetting::id), field("name", &OBSharedSetting::name),
                          field("value", &OBSharedSetting::value)};
    }
};

// ---- Query handles --------------------------------------------------------------

struct OBEntry_ {
    static constexpr Property<OBEntry, std::string> entryId{"entryId"};
    static constexpr Property<OBEntry, std::string> vaultId{"vaultId"};
    static constexpr RelationProperty<OBEntry, OBEntryMetaData> metadata{"metadataId"};
    static constexpr Property<OBEntry, Timestamp> offlineCreationDate{"offlineCreationDate"};
};

struct OBEntryMetaData_ {
    static constexpr Property<OBEntryMetaData, std::string> parentId{"parentId"};
};

struct OBGlobalRecentEntry_ {
    static constexpr Property<OBGlobalRecentEntry, std::string> entryId{"entryId"};
    static constexpr Property<OBGlobalRecentEntry, std::string> appId{"appId"};
    static constexpr Property<OBGlobalRecentEntry, Timestamp> viewedDate{"viewedDate"};
};

// ---- A recently used Pellix address ---------------------------------------------

// The row of the registry table BusinessRecentConnection.
struct BusinessRecent {
    std::optional<std::string> name;
    std::optional<std::string> url;
    std::optional<SourceTime> created;
    bool createdIsUtc = false;  // a local time is written without offset, a UTC time with "Z"

    // Exactly "name", "url" and "created", each null when absent.
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::store
