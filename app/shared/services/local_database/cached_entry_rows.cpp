#include "shared/services/local_database/cached_entry_rows.h"

#include <chrono>
#include <set>

namespace korvane::cache {

namespace {

using store::OBEntry;
using store::OBEntry_;

void addId(std::set<std::int64_t>& ids, std::int64_t id) {
    if (id != 0) {
        ids.insert(id);
    }
}

template <class T>
void removeIds(store::Store& store, const std::set<std::int64_t>& ids) {
    if (!ids.empty()) {
        store.box<T>().removeMany(std::vector<std::int64_t>(ids.begin(), ids.end()));
    }
}

}  // namespace

std::int64_t offlineDays(std::optional<std::int64_t> days) {
    if (!days) {
        return DefaultOfflineDays;
    }
    return *days == 0 ? ZeroMeansOfflineDays : *days;
}

store::Timestamp storedNow(const Clock& clock) {
    return std::chrono::floor<std::chrono::milliseconds>(clock.now());
}

store::Timestamp expiryCutoff(const Clock& clock, std::int64_t days) {
    return storedNow(clock) - std::chrono::days(days);
}

std::int64_t removeEntriesAndDependentsInTx(store::Store& store, const std::vector<OBEntry>& rows) {
    if (rows.empty()) {
        return 0;
    }
    std::set<std::int64_t> entries;
    std::set<std::int64_t> audits;
    std::set<std::int64_t> metadata;
    std::set<std::int64_t> rights;
    std::set<std::int64_t> temporaryRights;
    for (const OBEntry& row : rows) {
        addId(entries, row.id);
        addId(audits, row.audit.targetId());
        addId(metadata, row.metadata.targetId());
        addId(rights, row.aggregatedUserPermissions.targetId());
        addId(temporaryRights, row.aggregatedUserTemporaryPermissions.targetId());
    }
    std::set<std::int64_t> permissionSets;
    if (!metadata.empty()) {
        for (const auto& data :
             store.box<store::OBEntryMetaData>().getMany(std::vector<std::int64_t>(metadata.begin(), metadata.end()))) {
            addId(permissionSets, data.permissions.targetId());
        }
    }
    std::set<std::int64_t> assignments;
    std::set<std::int64_t> roles;
    if (!permissionSets.empty()) {
        for (const auto& set : store.box<store::OBEntryPermissions>().getMany(
                 std::vector<std::int64_t>(permissionSets.begin(), permissionSets.end()))) {
            for (const auto* list : {&set.users, &set.groups}) {
                for (const auto& assignment : *list) {
                    addId(assignments, assignment.id);
                    addId(roles, assignment.permissionRole.targetId());
                }
            }
        }
    }
    std::set<std::int64_t> grants;
    if (!temporaryRights.empty()) {
        for (const auto& temporary : store.box<store::OBEntryTemporaryPermission>().getMany(
                 std::vector<std::int64_t>(temporaryRights.begin(), temporaryRights.end()))) {
            for (const auto* right : temporary.rights()) {
                addId(grants, right->targetId());
            }
        }
    }
    // Leaves first: a row whose targets are gone already costs the store no
    // search for other rows that might still refer to them.
    removeIds<store::OBExpireBool>(store, grants);
    removeIds<store::OBEntryTemporaryPermission>(store, temporaryRights);
    removeIds<store::OBEntryPermission>(store, rights);
    removeIds<store::OBEntryPermissionRole>(store, roles);
    removeIds<store::OBEntryPermissionAssignment>(store, assignments);
    removeIds<store::OBEntryPermissions>(store, permissionSets);
    removeIds<store::OBEntryMetaData>(store, metadata);
    removeIds<store::OBAudit>(store, audits);
    removeIds<OBEntry>(store, entries);
    return static_cast<std::int64_t>(rows.size());
}

std::int64_t removeEntries(store::Store& store, const std::vector<OBEntry>& rows) {
    if (rows.empty()) {
        return 0;
    }
    return store.runInWriteTx([&] { return removeEntriesAndDependentsInTx(store, rows); });
}

std::int64_t removeEntriesByEntryIds(store::Store& store, const std::vector<std::string>& entryIds,
                                     const std::string& vaultId) {
    std::set<std::string> ids;
    for (const std::string& id : entryIds) {
        if (!id.empty()) {
            ids.insert(id);
        }
    }
    if (ids.empty()) {
        return 0;
    }
    auto condition = OBEntry_::entryId.oneOf(std::vector<std::string>(ids.begin(), ids.end()));
    if (!vaultId.empty()) {
        condition = std::move(condition) && OBEntry_::vaultId.equals(vaultId);
    }
    return removeEntries(store, store.box<OBEntry>().query(condition).find());
}

std::int64_t removeEntriesForVault(store::Store& store, const std::string& vaultId) {
    if (vaultId.empty()) {
        return 0;
    }
    return removeEntriesAndDependentsInTx(store, store.box<OBEntry>().query(OBEntry_::vaultId.equals(vaultId)).find());
}

std::int64_t cleanExpiredEntries(store::Store& store, const Clock& clock) {
    const auto rows = store.box<OBEntry>()
                          .query(OBEntry_::offlineCreationDate.lessThan(expiryCutoff(clock, FullStoreCleanupDays)))
                          .find();
    return removeEntries(store, rows);
}

void deleteEntryAndChildrenInTx(store::Store& store, const std::string& vaultId, const std::string& entryId) {
    const auto found =
        store.box<OBEntry>().query(OBEntry_::entryId.equals(entryId) && OBEntry_::vaultId.equals(vaultId)).find();
    if (found.empty()) {
        return;
    }
    std::vector<std::string> children;
    for (const OBEntry& row : found) {
        auto query = store.box<OBEntry>().query(OBEntry_::vaultId.equals(vaultId));
        query.link(OBEntry_::metadata, store::OBEntryMetaData_::parentId.equals(row.entryId));
        for (const OBEntry& child : query.find()) {
            if (!child.entryId.empty()) {
                children.push_back(child.entryId);
            }
        }
    }
    removeEntriesAndDependentsInTx(store, found);
    for (const std::string& child : children) {
        deleteEntryAndChildrenInTx(store, vaultId, child);
    }
}

}  // namespace korvane::cache
