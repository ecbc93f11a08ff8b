// The vault entities of a Pellix space's store: the cached vault with its
// transaction state and PAM settings, the signed-in user's aggregated rights on
// it, and its permission set (user and group assignments, each with a role).
// `from` builds a new, unstored entity (id 0) and new sub-entities from the
// REST record; fromOB (pellix_records.h) rebuilds the record.
#pragma once

#include "object_store/engine/store.h"
#include "object_store/entities/shared_entities.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/business/api/vault_permission.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::store {

// The signed-in user's rights on one vault: every right is always stored and
// reads back false when absent.
struct OBVaultPermission {
    std::int64_t id = 0;
    bool viewVault = false;
    bool manageVault = false;
    bool addEntries = false;
    bool editEntries = false;
    bool deleteEntries = false;
    bool restoreEntries = false;
    bool executeEntries = false;
    bool viewPassword = false;
    bool viewPasswordHistory = false;
    bool clearHistory = false;
    bool manageAttachments = false;
    bool manageDocumentation = false;
    bool viewEntryLogs = false;
    bool viewEntryHistory = false;
    bool viewActivityLogs = false;
    bool viewDeletedEntries = false;
    bool exportEntries = false;
    bool temporaryAccessApprover = false;
    bool viewSensitiveHistory = false;
    bool viewSensitive = false;
    bool forceCheckin = false;
    bool approveCheckout = false;
    bool viewEntries = false;
    bool viewRecordings = false;
    bool editVPNSSHGatewayConfiguration = false;
    bool editSessionRecordingConfiguration = false;

    // A null right gives false.
    static OBVaultPermission from(const business::VaultPermission& permission);

    static constexpr std::string_view storeEntityName = "OBVaultPermission";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBVaultPermission::id),
            field("viewVault", &OBVaultPermission::viewVault),
            field("manageVault", &OBVaultPermission::manageVault),
            field("addEntries", &OBVaultPermission::addEntries),
            field("editEntries", &OBVaultPermission::editEntries),
            field("deleteEntries", &OBVaultPermission::deleteEntries),
            field("restoreEntries", &OBVaultPermission::restoreEntries),
            field("executeEntries", &OBVaultPermission::executeEntries),
            field("viewPassword", &OBVaultPermission::viewPassword),
            field("viewPasswordHistory", &OBVaultPermission::viewPasswordHistory),
            field("clearHistory", &OBVaultPermission::clearHistory),
            field("manageAttachments", &OBVaultPermission::manageAttachments),
            field("manageDocumentation", &OBVaultPermission::manageDocumentation),
            field("viewEntryLogs", &OBVaultPermission::viewEntryLogs),
            field("viewEntryHistory", &OBVaultPermission::viewEntryHistory),
            field("viewActivityLogs", &OBVaultPermission::viewActivityLogs),
            field("viewDeletedEntries", &OBVaultPermission::viewDeletedEntries),
            field("exportEntries", &OBVaultPermission::exportEntries),
            field("temporaryAccessApprover", &OBVaultPermission::temporaryAccessApprover),
            field("viewSensitiveHistory", &OBVaultPermission::viewSensitiveHistory),
            field("viewSensitive", &OBVaultPermission::viewSensitive),
            field("forceCheckin", &OBVaultPermission::forceCheckin),
            field("approveCheckout", &OBVaultPermission::approveCheckout),
            field("viewEntries", &OBVaultPermission::viewEntries),
            field("viewRecordings", &OBVaultPermission::viewRecordings),
            field("editVPNSSHGatewayConfiguration", &OBVaultPermission::editVPNSSHGatewayConfiguration),
            field("editSessionRecordingConfiguration", &OBVaultPermission::editSessionRecordingConfiguration)};
    }
};

// The role one user or group holds in a vault. The rights may be null (a
// stored role whose column is empty reads back null); a role made by `from`
// has every right set.
struct OBVaultPermissionRole {
    std::int64_t id = 0;
    std::optional<std::string> roleId;
    std::optional<bool> viewVault;
    std::optional<bool> manageVault;
    std::optional<bool> addEntries;
    std::optional<bool> editEntries;
    std::optional<bool> deleteEntries;
    std::optional<bool> restoreEntries;
    std::optional<bool> executeEntries;
    std::optional<bool> viewPassword;
    std::optional<bool> viewPasswordHistory;
    std::optional<bool> clearHistory;
    std::optional<bool> manageAttachments;
    std::optional<bool> manageDocumentation;
    std::optional<bool> viewEntryLogs;
    std::optional<bool> viewEntryHistory;
    std::optional<bool> viewActivityLogs;
    std::optional<bool> viewDeletedEntries;
    std::optional<bool> exportEntries;
    std::optional<bool> temporaryAccessApprover;
    std::optional<bool> viewSensitiveHistory;
    std::optional<bool> viewSensitive;
    std::optional<bool> forceCheckin;
    std::optional<bool> approveCheckout;
    std::optional<bool> viewEntries;
    std::optional<bool> viewRecordings;
    std::optional<bool> editVPNSSHGatewayConfiguration;
    std::optional<bool> editSessionRecordingConfiguration;

    // roleId unchanged (null stays null), each right false when null.
    static OBVaultPermissionRole from(const business::VaultPermissionRole& role);

    static constexpr std::string_view storeEntityName = "OBVaultPermissionRole";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBVaultPermissionRole::id),
            field("roleId", &OBVaultPermissionRole::roleId),
            field("viewVault", &OBVaultPermissionRole::viewVault),
            field("manageVault", &OBVaultPermissionRole::manageVault),
            field("addEntries", &OBVaultPermissionRole::addEntries),
            field("editEntries", &OBVaultPermissionRole::editEntries),
            field("deleteEntries", &OBVaultPermissionRole::deleteEntries),
            field("restoreEntries", &OBVaultPermissionRole::restoreEntries),
            field("executeEntries", &OBVaultPermissionRole::executeEntries),
            field("viewPassword", &OBVaultPermissionRole::viewPassword),
            field("viewPasswordHistory", &OBVaultPermissionRole::viewPasswordHistory),
            field("clearHistory", &OBVaultPermissionRole::clearHistory),
            field("manageAttachments", &OBVaultPermissionRole::manageAttachments),
            field("manageDocumentation", &OBVaultPermissionRole::manageDocumentation),
            field("viewEntryLogs", &OBVaultPermissionRole::viewEntryLogs),
            field("viewEntryHistory", &OBVaultPermissionRole::viewEntryHistory),
            field("viewActivityLogs", &OBVaultPermissionRole::viewActivityLogs),
            field("viewDeletedEntries", &OBVaultPermissionRole::viewDeletedEntries),
            field("exportEntries", &OBVaultPermissionRole::exportEntries),
            field("temporaryAccessApprover", &OBVaultPermissionRole::temporaryAccessApprover),
            field("viewSensitiveHistory", &OBVaultPermissionRole::viewSensitiveHistory),
            field("viewSensitive", &OBVaultPermissionRole::viewSensitive),
            field("forceCheckin", &OBVaultPermissionRole::forceCheckin),
            field("approveCheckout", &OBVaultPermissionRole::approveCheckout),
            field("viewEntries", &OBVaultPermissionRole::viewEntries),
            field("viewRecordings", &OBVaultPermissionRole::viewRecordings),
            field("editVPNSSHGatewayConfiguration", &OBVaultPermissionRole::editVPNSSHGatewayConfiguration),
            field("editSessionRecordingConfiguration", &OBVaultPermissionRole::editSessionRecordingConfiguration)};
    }
};

struct OBVaultPermissions;

// One entry of a permission set's user or group map: the key (the user's or
// group's id), its own role, and the set that lists it (as a user or as a
// group assignment; the other back relation has no target).
struct OBVaultPermissionAssignment {
    std::int64_t id = 0;
    std::string key;
    ToOne<OBVaultPermissionRole> role;
    ToOne<OBVaultPermissions> vaultPermissionsUser;
    ToOne<OBVaultPermissions> vaultPermissionsGroup;

    static constexpr std::string_view storeEntityName = "OBVaultPermissionAssignment";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBVaultPermissionAssignment::id),
                          field("key", &OBVaultPermissionAssignment::key),
                          field("role", &OBVaultPermissionAssignment::role),
                          field("vaultPermissionsUser", &OBVaultPermissionAssignment::vaultPermissionsUser),
                          field("vaultPermissionsGroup", &OBVaultPermissionAssignment::vaultPermissionsGroup)};
    }
};

// Which role each user and group holds in a vault (or, for the system
// settings, in the organisation's vaults).
struct OBVaultPermissions {
    std::int64_t id = 0;
    ToMany<OBVaultPermissionAssignment> users;   // relation 10
    ToMany<OBVaultPermissionAssignment> groups;  // relation 11

    // One assignment with a new role per map entry, users first, in map
    // order; an entry whose role is null is left out. The assignments point
    // back at the set, so it is built in place.
    static std::shared_ptr<OBVaultPermissions> from(const business::VaultPermissions& permissions);

    static constexpr std::string_view storeEntityName = "OBVaultPermissions";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBVaultPermissions::id), field("users", &OBVaultPermissions::users),
                          field("groups", &OBVaultPermissions::groups)};
    }
};

// The vault's transaction state when it was stored; its tick tells whether
// the cached entries are current.
struct OBVaultTransactionState {
    std::int64_t id = 0;
    std::optional<std::string> vaultId;
    std::optional<std::string> transactionId;
    std::optional<std::int64_t> tick;

    static constexpr std::string_view storeEntityName = "OBVaultTransactionState";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBVaultTransactionState::id),
                          field("vaultId", &OBVaultTransactionState::vaultId),
                          field("transactionId", &OBVaultTransactionState::transactionId),
                          field("tick", &OBVaultTransactionState::tick)};
    }
};

// A vault's PAM settings.
struct OBPAMVaultConfigurations {
    std::int64_t id = 0;
    bool usePasswordTemplateFromProvider = false;
    std::optional<std::string> passwordTemplateId;

    static constexpr std::string_view storeEntityName = "OBPAMVaultConfigurations";
    static constexpr auto storeFields() {
        return std::tuple{
            field("id", &OBPAMVaultConfigurations::id),
            field("usePasswordTemplateFromProvider", &OBPAMVaultConfigurations::usePasswordTemplateFromProvider),
            field("passwordTemplateId", &OBPAMVaultConfigurations::passwordTemplateId)};
    }
};

// The cached copy of one vault; `vaultId` is unique, so a put replaces the
// stored vault of the same id together with the sub-entities it owned. The
// member defaults are the constructor's: a vault built without `from` links
// no sub-entity.
struct OBVault {
    std::int64_t id = 0;
    std::string vaultId;
    std::string name;
    std::optional<std::string> description;
    ToOne<OBVaultPermissions> vaultPermissions;
    ToOne<OBVaultPermission> aggregatedUserPermissions;
    ToOne<OBAudit> audit;
    ToOne<OBPAMVaultConfigurations> pamConfigurations;
    ToOne<OBVaultTransactionState> vaultTransactionStates;
    std::int64_t type = business::sharedVaultType;
    std::int64_t state = business::activeVaultState;
    std::int64_t version = 1;
    std::int64_t visibility = 0;
    // The content type's position (= its code): Default 0 ... PAM 5.
    std::int64_t vaultContentType = 0;
    bool offlineEntriesLoaded = false;
    std::optional<Timestamp> recentlyViewedDate;
    std::int64_t sortPriority = 0;
    std::optional<bool> isAllowedOffline;

    // A new vault with five new sub-entities, whatever the record holds.
    static OBVault from(const business::Vault& vault);

    static constexpr std::string_view storeEntityName = "OBVault";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &OBVault::id),
                          field("vaultId", &OBVault::vaultId),
                          field("name", &OBVault::name),
                          field("description", &OBVault::description),
                          field("vaultPermissions", &OBVault::vaultPermissions),
                          field("aggregatedUserPermissions", &OBVault::aggregatedUserPermissions),
                          field("audit", &OBVault::audit),
                          field("pamConfigurations", &OBVault::pamConfigurations),
                          field("vaultTransactionStates", &OBVault::vaultTransactionStates),
                          field("type", &OBVault::type),
                          field("state", &OBVault::state),
                          field("version", &OBVault::version),
                          field("visibility", &OBVault::visibility),
                          field("vaultContentType", &OBVault::vaultContentType),
                          field("offlineEntriesLoaded", &OBVault::offlineEntriesLoaded),
                          field("recentlyViewedDate", &OBVault::recentlyViewedDate),
                          field("sortPriority", &OBVault::sortPriority),
                          field("isAllowedOffline", &OBVault::isAllowedOffline)};
    }
};

struct OBVault_ {
    static constexpr Property<OBVault, std::string> vaultId{"vaultId"};
    static constexpr Property<OBVault, bool> offlineEntriesLoaded{"offlineEntriesLoaded"};
};

}  // namespace korvane::store
