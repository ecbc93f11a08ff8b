#include "shared/services/local_database/local_database_service.h"

#include "object_store/entities/shared_entities.h"
#include "object_store/pellix/entry_records.h"
#include "object_store/pellix/ob_authenticated_user.h"
#include "object_store/pellix/ob_system_settings.h"
#include "object_store/pellix/ob_vault.h"
#include "object_store/pellix/pellix_records.h"
#include "runtime/bounded_json.h"
#include "shared/helpers/files/file_helper.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/local_database/cached_entry_rows.h"

#include <QString>

#include <algorithm>

namespace korvane::cache {

namespace {

using store::OBEntry;
using store::OBEntry_;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string normalisedName(const business::Entry& entry) {
    if (!entry.metadata || !entry.metadata->name) {
        return {};
    }
    return FileHelper::removeDiacritics(QString::fromStdString(*entry.metadata->name).toLower()).toStdString();
}

// `withData` false: the row keeps no entry data (Zarvix data that could not be
// encrypted is never written in the clear).
std::optional<OBEntry> buildRow(const business::Entry& entry, bool withData) {
    try {
        OBEntry row = OBEntry::from(store::pellix::entrySource(entry));
        if (!withData) {
            row.data.clear();
        }
        return row;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("LocalDatabaseService.putEntries - ") + error.what());
        return std::nullopt;
    }
}

// The rows of three Zarvix entities that this cache writes or clears itself,
// bound by their entity names with the members used here.
struct UserWebSettingsRow {
    std::int64_t id = 0;
    std::string settingsJson;

    static constexpr std::string_view storeEntityName = "OBUserWebSettings";
    static constexpr auto storeFields() {
        return std::tuple{store::field("id", &UserWebSettingsRow::id),
                          store::field("settingsJson", &UserWebSettingsRow::settingsJson)};
    }
};

struct AdministrativePermissionAssignmentRow {
    std::int64_t id = 0;

    static constexpr std::string_view storeEntityName = "OBZarvixAdministrativePermissionAssignment";
    static constexpr auto storeFields() {
        return std::tuple{store::field("id", &AdministrativePermissionAssignmentRow::id)};
    }
};

struct AdministrativePermissionsMetaRow {
    std::int64_t id = 0;

    static constexpr std::string_view storeEntityName = "OBZarvixAdministrativePermissionsMeta";
    static constexpr auto storeFields() {
        return std::tuple{store::field("id", &AdministrativePermissionsMetaRow::id)};
    }
};

}  // namespace

LocalDatabaseService::LocalDatabaseService(ObjectBoxService& storeService, ZarvixStoreRows* zarvixRows,
                                           const ZarvixLocalCipher* localCipher)
    : stores(storeService), zarvix(zarvixRows), cipher(localCipher) {}

void LocalDatabaseService::openBusinessInstance(const std::optional<std::string>& appId) {
    if (appId) {
        stores.openObjectBoxStore(*appId);
    }
}

void LocalDatabaseService::openGlobalInstance() {
    stores.openGlobalObjectBoxStore();
}

// ---- Shared steps ----------------------------------------------------------

std::int64_t LocalDatabaseService::offlinePeriod(const CacheSpace& space, store::Store& store) {
    if (space.kind == SpaceKind::Zarvix) {
        return offlineDays(zarvix ? zarvix->offlineModeExpiration(store) : std::nullopt);
    }
    const auto settings = store.box<store::OBSystemSettings>().query().findFirst();
    if (!settings) {
        return offlineDays(std::nullopt);
    }
    const auto offline = settings->offlineSettings.target();
    return offlineDays(offline ? std::optional<std::int64_t>(offline->expirationDays) : std::nullopt);
}

bool LocalDatabaseService::zarvixWriteAllowed(const std::string& spaceId) const {
    const auto mode = stores.host().zarvixOfflineMode(spaceId);
    return !(mode && *mode == 0);
}

bool LocalDatabaseService::dataMayBeStored(const CacheSpace& space) const {
    return space.kind == SpaceKind::Pellix || (cipher != nullptr && cipher->hasKey());
}

void LocalDatabaseService::prepareForCache(const CacheSpace& space, const std::optional<std::string>& vaultId,
                                           business::Entry& entry) const {
    entry.vaultId = vaultId;
    entry.offlineCreationDate = business::Entry::creationStamp(stores.clock());
    if (space.kind == SpaceKind::Zarvix && cipher != nullptr) {
        if (auto encrypted = cipher->encrypt(entry.data.value_or(std::string()))) {
            entry.data = std::move(*encrypted);
        }
    }
}

std::vector<business::Entry> LocalDatabaseService::toEntries(const CacheSpace& space,
                                                             const std::vector<OBEntry>& rows) const {
    std::vector<business::Entry> entries;
    entries.reserve(rows.size());
    for (const OBEntry& row : rows) {
        business::Entry entry = store::pellix::fromOB(row);
        if (space.kind == SpaceKind::Zarvix) {
            const bool canDecrypt = cipher != nullptr && cipher->hasKey() && !row.data.empty();
            entry.data = canDecrypt ? cipher->decrypt(row.data) : std::nullopt;
            if (canDecrypt && !entry.data) {
                LogHelper::writeInLog("Failed to decrypt entry data for " +
                                      (entry.metadata ? entry.metadata->name.value_or(std::string()) : std::string()));
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void LocalDatabaseService::setVaultEntriesLoaded(const CacheSpace& space, store::Store& store,
                                                 const std::string& vaultId, bool loaded) {
    bool cached = false;
    if (space.kind == SpaceKind::Zarvix) {
        cached = zarvix != nullptr && zarvix->setVaultEntriesLoaded(store, vaultId, loaded);
    } else if (auto vault = store.box<store::OBVault>().query(store::OBVault_::vaultId.equals(vaultId)).findFirst()) {
        vault->offlineEntriesLoaded = loaded;
        store.box<store::OBVault>().put(*vault);
        cached = true;
    }
    if (cached) {
        stores.host().vaultOfflineEntriesLoaded(space, vaultId, loaded);
    }
}

void LocalDatabaseService::dropExpired(const CacheSpace& space, store::Store& store,
                                       const std::vector<OBEntry>& expired, const std::optional<std::string>& vaultId,
                                       bool offline) {
    if (expired.empty()) {
        return;
    }
    removeEntries(store, expired);
    if (vaultId) {
        setVaultEntriesLoaded(space, store, *vaultId, false);
    }
    if (offline) {
        stores.host().showDialog(ExpiredOfflineTitleKey, ExpiredOfflineContentKey);
    }
}

// ---- Writing ----------------------------------------------------------------

void LocalDatabaseService::putEntries(const CacheSpace& space, const std::optional<std::string>& vaultId,
                                      std::vector<business::Entry>& entries) {
    if (stores.host().isOffline()) {
        return;
    }
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return;
    }
    for (business::Entry& entry : entries) {
        prepareForCache(space, vaultId, entry);
    }
    const std::string vault = vaultId.value_or(std::string());
    const bool sealed = dataMayBeStored(space);
    // The rows are built afresh for each attempt: a rolled-back attempt leaves
    // ids in the objects it stored.
    stores.putWithDbFullRecovery(*store, [&] {
        std::vector<OBEntry> rows;
        rows.reserve(entries.size());
        for (business::Entry& entry : entries) {
            if (auto row = buildRow(entry, sealed)) {
                rows.push_back(std::move(*row));
            }
        }
        store->runInWriteTx([&] {
            removeEntriesForVault(*store, vault);
            store->box<OBEntry>().putMany(rows);
        });
    });
    if (!entries.empty()) {
        setVaultEntriesLoaded(space, *store, vault, true);
    }
}

void LocalDatabaseService::putEntry(const CacheSpace& space, const std::optional<std::string>& vaultId,
                                    business::Entry& entry) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return;
    }
    const bool allowed = space.kind == SpaceKind::Zarvix
                             ? stores.host().zarvixOfflineMode(space.id).value_or(0) != 0
                             : stores.host().pellixCanAccessOffline(space.id).value_or(false);
    if (!allowed) {
        return;
    }
    prepareForCache(space, vaultId, entry);
    if (entry.id && !entry.id->empty()) {
        removeEntriesByEntryIds(*store, {*entry.id}, vaultId.value_or(std::string()));
    }
    stores.putWithDbFullRecovery(*store, [&] {
        auto row = buildRow(entry, dataMayBeStored(space));
        if (row) {
            store->runInWriteTx([&] { store->box<OBEntry>().put(*row); });
        }
    });
}

bool LocalDatabaseService::deleteEntryById(const CacheSpace& space, const business::Entry& entry) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr || !entry.id || entry.id->empty()) {
        return false;
    }
    return removeEntriesByEntryIds(*store, {*entry.id}, entry.vaultId.value_or(std::string())) > 0;
}

void LocalDatabaseService::deleteEntriesAndChildren(const CacheSpace& space, const std::string& vaultId,
                                                    const std::vector<std::string>& entryIds) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr || entryIds.empty()) {
        return;
    }
    store->runInWriteTx([&] {
        for (const std::string& id : entryIds) {
            if (!id.empty()) {
                deleteEntryAndChildrenInTx(*store, vaultId, id);
            }
        }
    });
}

void LocalDatabaseService::expireEntries() {
    for (const auto& [id, store] : stores.openStores()) {
        store->runInWriteTx([&, target = store] {
            auto rows = target->box<OBEntry>().getAll();
            for (OBEntry& row : rows) {
                row.offlineCreationDate = store::Timestamp{};
            }
            target->box<OBEntry>().putMany(rows);
            if (zarvix != nullptr) {
                zarvix->expireAllTrees(*target);
            }
        });
    }
    stores.host().showMessage(OfflineCacheExpiredKey, MessageTone::Success, 3);
}

// ---- Reading ----------------------------------------------------------------

std::vector<business::Entry> LocalDatabaseService::getEntriesFromVaultId(const CacheSpace& space,
                                                                         const std::optional<std::string>& vaultId,
                                                                         bool excludeRoot) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return {};
    }
    const bool offline = stores.host().isOffline();
    const std::string vault = vaultId.value_or(std::string());
    const store::Timestamp cutoff = expiryCutoff(stores.clock(), offlinePeriod(space, *store));
    std::vector<OBEntry> rows;
    try {
        dropExpired(space, *store,
                    store->box<OBEntry>()
                        .query(OBEntry_::offlineCreationDate.lessThan(cutoff) && OBEntry_::vaultId.equals(vault))
                        .find(),
                    vault, offline);
        rows = store->box<OBEntry>().query(OBEntry_::vaultId.equals(vault)).find();
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("LocalDatabaseService.getEntriesFromVaultId - ") + error.what());
        std::vector<OBEntry> expired;
        rows.clear();
        for (OBEntry& row : store->box<OBEntry>().query(OBEntry_::vaultId.equals(vault)).find()) {
            (row.offlineCreationDate < cutoff ? expired : rows).push_back(std::move(row));
        }
        dropExpired(space, *store, expired, vault, offline);
    }
    std::vector<business::Entry> entries = toEntries(space, rows);
    if (excludeRoot) {
        std::erase_if(entries, [](const business::Entry& entry) { return entry.isRootEntry(); });
    }
    return entries;
}

std::optional<business::Entry> LocalDatabaseService::getEntryFromId(const CacheSpace& space,
                                                                    const std::optional<std::string>& entryId) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return std::nullopt;
    }
    const auto row = store->box<OBEntry>().query(OBEntry_::entryId.equals(entryId.value_or(std::string()))).findFirst();
    if (!row || row->offlineCreationDate < expiryCutoff(stores.clock(), offlinePeriod(space, *store))) {
        return std::nullopt;
    }
    business::Entry entry = std::move(toEntries(space, {*row}).front());
    if (space.kind == SpaceKind::Zarvix && !entry.data) {
        entry.data = std::string();
    }
    return entry;
}

std::optional<std::vector<business::Entry>> LocalDatabaseService::getAllEntries(const CacheSpace& space) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return std::nullopt;
    }
    const bool offline = stores.host().isOffline();
    const store::Timestamp cutoff = expiryCutoff(stores.clock(), offlinePeriod(space, *store));
    std::vector<OBEntry> rows = store->box<OBEntry>().getAll();
    try {
        dropExpired(space, *store, store->box<OBEntry>().query(OBEntry_::offlineCreationDate.lessThan(cutoff)).find(),
                    std::nullopt, offline);
        rows = store->box<OBEntry>().getAll();
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("LocalDatabaseService.getAllEntries - ") + error.what());
        std::vector<OBEntry> expired;
        std::vector<OBEntry> valid;
        for (OBEntry& row : rows) {
            (row.offlineCreationDate < cutoff ? expired : valid).push_back(std::move(row));
        }
        dropExpired(space, *store, expired, std::nullopt, offline);
        rows = std::move(valid);
    }
    return toEntries(space, rows);
}

std::vector<business::Entry> LocalDatabaseService::getAllEntriesForAppAndKeyword(const CacheSpace& space,
                                                                                 const std::string& keyword) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return {};
    }
    const store::Timestamp cutoff = expiryCutoff(stores.clock(), offlinePeriod(space, *store));
    const std::string wanted = space.kind == SpaceKind::Pellix ? trimmed(keyword) : keyword;
    std::vector<OBEntry> matched;
    for (OBEntry& row : store->box<OBEntry>().getAll()) {
        if (row.offlineCreationDate < cutoff) {
            continue;
        }
        if (normalisedName(store::pellix::fromOB(row)).find(wanted) != std::string::npos) {
            matched.push_back(std::move(row));
        }
    }
    return toEntries(space, matched);
}

std::int64_t LocalDatabaseService::getOfflineVaultsCount(const CacheSpace& space) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return 0;
    }
    if (space.kind == SpaceKind::Zarvix) {
        return zarvix != nullptr ? zarvix->countVaultsWithEntriesLoaded(*store) : 0;
    }
    return store->box<store::OBVault>().query(store::OBVault_::offlineEntriesLoaded.equals(true)).count();
}

// ---- Vaults -----------------------------------------------------------------

void LocalDatabaseService::putVault(const std::string& spaceId, const business::Vault& vault) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store::OBVault row = store::OBVault::from(vault);
        store->box<store::OBVault>().put(row);
    });
}

void LocalDatabaseService::putVaults(const std::string& spaceId, const std::vector<business::Vault>& vaults) {
    std::vector<const business::Vault*> eligible;
    for (const business::Vault& vault : vaults) {
        if (vault.isOfflineEligible()) {
            eligible.push_back(&vault);
        }
    }
    if (!stores.host().pellixCanAccessOffline(spaceId).value_or(false) || eligible.empty()) {
        return;
    }
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store->runInWriteTx([&] {
            auto box = store->box<store::OBVault>();
            // The replaced vaults go with the rows they own.
            box.removeMany(box.query().findIds());
            for (const business::Vault* vault : eligible) {
                store::OBVault row = store::OBVault::from(*vault);
                box.put(row);
            }
        });
    });
}

std::optional<business::Vault> LocalDatabaseService::getVaultById(const std::string& spaceId,
                                                                  const std::optional<std::string>& vaultId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return std::nullopt;
    }
    const auto row = store->box<store::OBVault>()
                         .query(store::OBVault_::vaultId.equals(vaultId.value_or(std::string())))
                         .findFirst();
    return row ? std::optional<business::Vault>(store::pellix::fromOB(*row)) : std::nullopt;
}

std::vector<business::Vault> LocalDatabaseService::getAllVaults(const std::string& spaceId) {
    return getBusinessVaultsForApp(spaceId).value_or(std::vector<business::Vault>{});
}

std::optional<std::vector<business::Vault>> LocalDatabaseService::getBusinessVaultsForApp(const std::string& spaceId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return std::nullopt;
    }
    return store->runInReadTx([&] {
        std::vector<business::Vault> vaults;
        for (const store::OBVault& row : store->box<store::OBVault>().getAll()) {
            vaults.push_back(store::pellix::fromOB(row));
        }
        return vaults;
    });
}

std::vector<std::pair<std::string, std::vector<business::Vault>>> LocalDatabaseService::getAllVaultsByApplication() {
    std::vector<std::pair<std::string, std::vector<business::Vault>>> result;
    for (const auto& [id, store] : stores.openStores()) {
        std::vector<business::Vault> vaults;
        for (const store::OBVault& row : store->box<store::OBVault>().getAll()) {
            vaults.push_back(store::pellix::fromOB(row));
        }
        result.emplace_back(id, std::move(vaults));
    }
    return result;
}

std::int64_t LocalDatabaseService::countVaultsForApp(const CacheSpace& space) {
    store::Store* store = stores.getObjectBoxInstance(space.id);
    if (store == nullptr) {
        return 0;
    }
    if (space.kind == SpaceKind::Zarvix) {
        return zarvix != nullptr ? zarvix->countVaults(*store) : 0;
    }
    return store->box<store::OBVault>().count();
}

bool LocalDatabaseService::removeZarvixVaultAndData(const std::string& spaceId, const std::string& vaultId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr || vaultId.empty()) {
        return false;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store->runInWriteTx([&] {
            removeEntriesForVault(*store, vaultId);
            if (zarvix != nullptr) {
                zarvix->removeTreesOfVault(*store, vaultId);
                zarvix->removeVaultRecord(*store, vaultId);
            }
        });
    });
    return true;
}

// ---- User and settings ------------------------------------------------------

void LocalDatabaseService::putUser(const std::string& spaceId, const business::AuthenticatedUser& user) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store::OBAuthenticatedUser row = store::OBAuthenticatedUser::from(user);
        store->box<store::OBAuthenticatedUser>().put(row);
    });
}

std::optional<business::AuthenticatedUser> LocalDatabaseService::getUserById(const std::string& spaceId,
                                                                             const std::optional<std::string>& userId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return std::nullopt;
    }
    const auto row = store->box<store::OBAuthenticatedUser>()
                         .query(store::OBAuthenticatedUser_::userId.equals(userId.value_or(std::string())))
                         .findFirst();
    return row ? std::optional<business::AuthenticatedUser>(store::pellix::fromOB(*row)) : std::nullopt;
}

void LocalDatabaseService::putSystemSettings(const std::string& spaceId,
                                             const std::optional<business::SystemSettings>& settings) {
    if (!settings) {
        return;
    }
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store::OBSystemSettings row = store::OBSystemSettings::from(*settings);
        store->box<store::OBSystemSettings>().put(row);
    });
}

std::optional<business::SystemSettings> LocalDatabaseService::getSystemSettings(const std::string& spaceId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return std::nullopt;
    }
    const auto row = store->box<store::OBSystemSettings>().query().findFirst();
    return row ? std::optional<business::SystemSettings>(store::pellix::fromOB(*row)) : std::nullopt;
}

bool LocalDatabaseService::isPellixCacheReady(const std::optional<registry::BusinessApplication>& application) {
    if (!application || !application->userId || !application->id) {
        return false;
    }
    const auto user = getUserById(*application->id, application->userId);
    if (!user || user->canAccessOffline != true) {
        return false;
    }
    if (!getSystemSettings(*application->id)) {
        return false;
    }
    return countVaultsForApp({SpaceKind::Pellix, *application->id}) > 0;
}

void LocalDatabaseService::putUserWebSettings(const std::string& spaceId,
                                              const std::optional<nlohmann::ordered_json>& settings) {
    if (!settings) {
        return;
    }
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] {
        store->runInWriteTx([&] {
            auto box = store->box<UserWebSettingsRow>();
            box.removeAll();
            UserWebSettingsRow row{0, json::dump(*settings)};
            box.put(row);
        });
    });
}

std::optional<nlohmann::ordered_json> LocalDatabaseService::getUserWebSettings(const std::string& spaceId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return std::nullopt;
    }
    const auto row = store->box<UserWebSettingsRow>().query().findFirst();
    if (!row || row->settingsJson.empty()) {
        return std::nullopt;
    }
    auto settings = json::parseOrdered(row->settingsJson);
    if (!settings || !settings->is_object()) {
        return std::nullopt;
    }
    return settings;
}

void LocalDatabaseService::removeAdministrativePermissionsForApplication(const std::string& spaceId) {
    const auto open = stores.openStores();
    const auto found = std::ranges::find(open, spaceId, &std::pair<std::string, store::Store*>::first);
    if (found == open.end()) {
        return;
    }
    store::Store& store = *found->second;
    store.runInWriteTx([&] {
        store.box<AdministrativePermissionAssignmentRow>().removeAll();
        store.box<AdministrativePermissionsMetaRow>().removeAll();
    });
}

bool LocalDatabaseService::isZarvixCacheReady(const std::optional<registry::ZarvixApplication>& application) {
    if (!application || !application->userID || !application->id || zarvix == nullptr) {
        return false;
    }
    store::Store* store = stores.getObjectBoxInstance(*application->id);
    if (store == nullptr) {
        return false;
    }
    return zarvix->hasAccountInfo(*store, *application->userID) &&
           zarvix->hasUserEntity(*store, *application->userID) && zarvix->countVaults(*store) > 0;
}

// ---- Zarvix entry trees -----------------------------------------------------

void LocalDatabaseService::putPartialConnection(const std::string& spaceId, const ZarvixTree& tree) {
    if (!zarvixWriteAllowed(spaceId) || zarvix == nullptr) {
        return;
    }
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr) {
        return;
    }
    stores.putWithDbFullRecovery(*store, [&] { store->runInWriteTx([&] { zarvix->putTree(*store, tree); }); });
}

std::optional<ZarvixTree> LocalDatabaseService::getPartialConnectionTree(const std::string& spaceId,
                                                                         const std::string& vaultId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr || zarvix == nullptr) {
        return std::nullopt;
    }
    const store::Timestamp cutoff = expiryCutoff(stores.clock(), offlinePeriod({SpaceKind::Zarvix, spaceId}, *store));
    auto tree = zarvix->firstTreeOfVault(*store, vaultId);
    if (!tree) {
        return std::nullopt;
    }
    if (tree->offlineCreationDate < cutoff) {
        store->runInWriteTx([&] { zarvix->removeTreeById(*store, tree->collectionId); });
        return std::nullopt;
    }
    return tree;
}

bool LocalDatabaseService::deletePartialConnectionById(const std::string& spaceId, const std::string& collectionId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr || zarvix == nullptr) {
        return false;
    }
    return store->runInWriteTx([&] { return zarvix->removeTreeById(*store, collectionId); }) == 1;
}

bool LocalDatabaseService::deletePartialConnectionTree(const std::string& spaceId, const std::string& vaultId) {
    store::Store* store = stores.getObjectBoxInstance(spaceId);
    if (store == nullptr || zarvix == nullptr || vaultId.empty()) {
        return false;
    }
    if (zarvix->countTreesOfVault(*store, vaultId) == 0) {
        return false;
    }
    store->runInWriteTx([&] { zarvix->removeTreesOfVault(*store, vaultId); });
    return true;
}

// ---- Recent entries -----------------------------------------------------------

void LocalDatabaseService::putGlobalRecentEntry(const std::string& entryId, const std::string& entryName,
                                                const std::string& appId, const std::string& appName,
                                                const std::string& appType, const std::string& vaultId,
                                                const std::string& vaultName) {
    store::Store* store = stores.getGlobalObjectBoxInstance();
    if (store == nullptr) {
        return;
    }
    using store::OBGlobalRecentEntry;
    using store::OBGlobalRecentEntry_;
    auto box = store->box<OBGlobalRecentEntry>();
    OBGlobalRecentEntry row =
        box.query(OBGlobalRecentEntry_::entryId.equals(entryId)).findFirst().value_or(OBGlobalRecentEntry{});
    row.entryId = entryId;
    row.entryName = entryName;
    row.appType = appType;
    row.appId = appId;
    row.appName = appName;
    row.vaultId = vaultId;
    row.vaultName = vaultName;
    row.viewedDate = storedNow(stores.clock());
    stores.putWithDbFullRecovery(*store, [&] {
        OBGlobalRecentEntry attempt = row;
        box.put(attempt);
    });
    auto all = box.query().order(OBGlobalRecentEntry_::viewedDate, store::Order::Descending).findIds();
    if (all.size() > RecentEntriesKept) {
        box.removeMany(std::vector<std::int64_t>(all.begin() + RecentEntriesKept, all.end()));
    }
}

std::vector<store::OBGlobalRecentEntry> LocalDatabaseService::getGlobalRecentEntries() {
    store::Store* store = stores.getGlobalObjectBoxInstance();
    if (store == nullptr) {
        return {};
    }
    return store->box<store::OBGlobalRecentEntry>()
        .query()
        .order(store::OBGlobalRecentEntry_::viewedDate, store::Order::Descending)
        .limit(RecentEntriesRead)
        .find();
}

void LocalDatabaseService::removeGlobalRecentEntriesForApplication(const std::string& appId) {
    store::Store* store = stores.getGlobalObjectBoxInstance();
    if (store == nullptr) {
        return;
    }
    store->box<store::OBGlobalRecentEntry>().query(store::OBGlobalRecentEntry_::appId.equals(appId)).remove();
}

void LocalDatabaseService::clearGlobalRecentEntries() {
    store::Store* store = stores.getGlobalObjectBoxInstance();
    if (store == nullptr) {
        return;
    }
    store->box<store::OBGlobalRecentEntry>().removeAll();
}

}  // namespace korvane::cache
