#include "shared/services/local_database/object_box_service.h"

#include "object_store/engine/store_error.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/local_database/cached_entry_rows.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace korvane::cache {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> SchemaMismatchTexts{"last entity ID", "last index ID", "last property ID",
                                                              "does not match existing UID"};

// The boxes an emptying clears, in this order; the others stay as they are.
constexpr std::array<std::string_view, 30> ClearedEntities{"OBVaultPermissionRole",
                                                           "OBVaultPermissionAssignment",
                                                           "OBVaultPermissions",
                                                           "OBVault",
                                                           "OBZarvixVault",
                                                           "OBAudit",
                                                           "OBVaultPermission",
                                                           "OBPAMVaultConfigurations",
                                                           "OBVaultTransactionState",
                                                           "OBEntry",
                                                           "OBEntryMetaData",
                                                           "OBEntryPermission",
                                                           "OBEntryPermissionAssignment",
                                                           "OBEntryPermissions",
                                                           "OBEntryTemporaryPermission",
                                                           "OBEntryPermissionRole",
                                                           "OBExpireBool",
                                                           "OBAuthenticatedUser",
                                                           "OBSystemSettings",
                                                           "OBPellixNotification",
                                                           "OBSystemPermission",
                                                           "OBSystemPermissions",
                                                           "OBSystemPermissionAssignment",
                                                           "OBTessarySettings",
                                                           "OBOfflineSettings",
                                                           "OBPartialConnectionMetaInformationData",
                                                           "OBPartialConnectionModelCollection",
                                                           "OBPartialConnectionModel",
                                                           "OBZarvixAdministrativePermissionAssignment",
                                                           "OBZarvixAdministrativePermissionsMeta"};

bool isSchemaMismatch(std::string_view message) {
    return std::ranges::any_of(SchemaMismatchTexts,
                               [&](std::string_view text) { return message.find(text) != std::string_view::npos; });
}

bool isSafeSpaceId(const std::string& id) {
    if (id.empty() || id == "." || id == ".." || id.size() > 200) {
        return false;
    }
    return std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

void console(const std::string& text) {
    qWarning().noquote() << QString::fromStdString(text);
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Deletes a folder with everything in it; false (with the reason) when it fails.
bool deleteFolder(const fs::path& folder, std::string& reason) {
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return true;
    }
    fs::remove_all(folder, error);
    if (error) {
        reason = error.message();
        return false;
    }
    return true;
}

void clearStoreContentsTx(store::StoreConnection& connection) {
    for (const std::string_view name : ClearedEntities) {
        connection.removeAllObjects(connection.entity(name));
    }
}

}  // namespace

fs::path ObjectBoxOptions::defaultSupportFolder() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
}

ObjectBoxService::ObjectBoxService(ObjectBoxOptions storeOptions, const Clock& clock, CacheHost& host)
    : options(std::move(storeOptions)), clockRef(clock), hostRef(host) {}

ObjectBoxService::~ObjectBoxService() {
    closeAll();
}

fs::path ObjectBoxService::spaceFolder(const std::string& appId) const {
    if (!isSafeSpaceId(appId)) {
        throw std::invalid_argument("ObjectBoxService: a space id cannot name a store folder");
    }
    return supportFolder() / ("objectbox_" + appId);
}

fs::path ObjectBoxService::globalFolder() const {
    return supportFolder() / "objectbox_global";
}

fs::path ObjectBoxService::supportFolder() const {
    if (options.supportFolder.empty()) {
        throw store::StoreError("ObjectBoxService: there is no application support folder");
    }
    return options.supportFolder;
}

ObjectBoxService::OpenStore* ObjectBoxService::find(const std::string& appId) {
    const auto found = std::ranges::find(stores, appId, &OpenStore::appId);
    return found == stores.end() ? nullptr : &*found;
}

std::unique_ptr<store::Store> ObjectBoxService::openWithReset(const fs::path& folder, std::int64_t maxSizeKB,
                                                              const std::string& logPrefix, const std::string& what) {
    try {
        return store::Store::open(folder, maxSizeKB);
    } catch (const store::StoreError& error) {
        LogHelper::writeInLog(logPrefix + error.what());
        console("Cannot open " + what + ": " + error.what());
        if (!isSchemaMismatch(error.what())) {
            throw;
        }
    }
    // The files belong to another model: the cache is given up and started afresh.
    std::string reason;
    if (!deleteFolder(folder, reason)) {
        LogHelper::writeInLog("Failed to delete ObjectBox directory " + folder.string() + ": " + reason);
    }
    console("Deleted ObjectBox database " + folder.string() + " due to schema mismatch");
    return store::Store::open(folder, maxSizeKB);
}

void ObjectBoxService::openObjectBoxStore(const std::string& appId) {
    const fs::path folder = spaceFolder(appId);
    if (find(appId) != nullptr) {
        return;
    }
    auto opened = openWithReset(folder, options.spaceStoreMaxSizeKB, "ObjectBoxError: ", "ObjectBox store");
    if (find(appId) == nullptr) {
        stores.push_back({appId, std::move(opened)});
    }
}

void ObjectBoxService::openGlobalObjectBoxStore() {
    if (globalStore) {
        return;
    }
    globalStore = openWithReset(globalFolder(), options.globalStoreMaxSizeKB,
                                "ObjectBoxError (Global Store): ", "global ObjectBox store");
}

store::Store* ObjectBoxService::getObjectBoxInstance(const std::string& appId) {
    if (OpenStore* open = find(appId)) {
        return open->store.get();
    }
    LogHelper::writeInLog("ObjectBox store instance not found for application " + appId + ".");
    return nullptr;
}

store::Store* ObjectBoxService::getGlobalObjectBoxInstance() {
    if (!globalStore) {
        try {
            openGlobalObjectBoxStore();
        } catch (const std::exception& error) {
            LogHelper::writeInLog(std::string("ObjectBoxService.getGlobalObjectBoxInstance - ") + error.what());
            return nullptr;
        }
    }
    return globalStore.get();
}

std::vector<std::pair<std::string, store::Store*>> ObjectBoxService::openStores() const {
    std::vector<std::pair<std::string, store::Store*>> open;
    open.reserve(stores.size());
    for (const OpenStore& entry : stores) {
        open.emplace_back(entry.appId, entry.store.get());
    }
    return open;
}

bool ObjectBoxService::isDbFullException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const store::DbFullError&) {
        return true;
    } catch (const store::StoreError& e) {
        const std::string_view text = e.what();
        return e.code() == store::DbFullError::Code || text.find("DbFull") != std::string_view::npos ||
               text.find("10101") != std::string_view::npos;
    } catch (const std::exception& e) {
        const std::string_view text = e.what();
        return text.find("DbFull") != std::string_view::npos || text.find("10101") != std::string_view::npos;
    } catch (...) {
        return false;
    }
}

void ObjectBoxService::putWithDbFullRecovery(store::Store& store, const std::function<void()>& write) {
    std::exception_ptr first;
    try {
        write();
        return;
    } catch (...) {
        first = std::current_exception();
    }
    if (!isDbFullException(first)) {
        LogHelper::writeInLog("ObjectBox write error: " + describe(first));
        console("ObjectBox write error: " + describe(first));
        std::rethrow_exception(first);
    }
    LogHelper::writeInLog("DbFull detected, cleaning expired entries and retrying: " + describe(first));
    cleanExpiredEntries(store, clockRef);
    try {
        write();
    } catch (...) {
        const std::exception_ptr second = std::current_exception();
        LogHelper::writeInLog("Write failed after DbFull cleanup: " + describe(second));
        console("Write failed after DbFull cleanup: " + describe(second));
        hostRef.showMessage("DeviceStorageIsFull", MessageTone::Error, 5);
        // The data was not written: the caller must know.
        std::rethrow_exception(second);
    }
}

QCoro::Task<> ObjectBoxService::emptyAndRecreate(std::string appId) {
    OpenStore* open = find(appId);
    if (open == nullptr) {
        co_return;
    }
    const auto alive = lifetime.guard();
    QFuture<void> emptied = open->store->runInWriteTxAsync(&clearStoreContentsTx);
    co_await emptied;
    emptied.waitForFinished();  // hands on the error of the transaction
    if (!alive) {
        co_return;
    }
    recreateStore(appId);
}

void ObjectBoxService::recreateStore(const std::string& appId) {
    OpenStore* open = find(appId);
    if (open == nullptr) {
        return;
    }
    const fs::path folder = open->store->directory();
    open->store->awaitAsyncCompletion();
    open->store->close();
    std::string reason;
    if (!deleteFolder(folder, reason)) {
        const std::string line = "Failed to delete ObjectBox directory " + folder.string() + ": " + reason;
        LogHelper::writeInLog(line);
        console(line);
    }
    open->store = store::Store::open(folder, options.spaceStoreMaxSizeKB);
}

QCoro::Task<> ObjectBoxService::cleanObjectBoxDatabase() {
    std::vector<std::string> ids;
    for (const OpenStore& open : stores) {
        ids.push_back(open.appId);
    }
    const auto alive = lifetime.guard();
    for (const std::string& id : ids) {
        co_await emptyAndRecreate(id);
        if (!alive) {
            co_return;
        }
    }
    hostRef.showMessage("TheOfflineCacheWasSuccessfullyCleared", MessageTone::Success, 3);
}

QCoro::Task<> ObjectBoxService::clearOfflineCacheForApp(std::string appId) {
    if (find(appId) == nullptr) {
        co_return;
    }
    const auto alive = lifetime.guard();
    co_await emptyAndRecreate(appId);
    if (!alive) {
        co_return;
    }
    hostRef.showMessage("TheOfflineCacheWasSuccessfullyCleared", MessageTone::Success, 3);
}

void ObjectBoxService::removeSpaceStore(const std::string& appId) {
    const fs::path folder = spaceFolder(appId);
    const auto open = std::ranges::find(stores, appId, &OpenStore::appId);
    if (open != stores.end()) {
        open->store->close();
        stores.erase(open);
    }
    std::string reason;
    if (!deleteFolder(folder, reason)) {
        LogHelper::writeInLog("Failed to delete ObjectBox directory " + folder.string() + ": " + reason);
    }
}

void ObjectBoxService::closeAll() {
    const auto closeOne = [](store::Store& store, const std::string& name) {
        try {
            store.awaitAsyncCompletion();
        } catch (const std::exception& error) {
            LogHelper::writeInLog("closeAll: awaitQueueCompletion failed for " + name + ": " + error.what());
        }
        try {
            store.close();
        } catch (const std::exception& error) {
            LogHelper::writeInLog("closeAll: close failed for " + name + ": " + error.what());
        }
    };
    for (OpenStore& open : stores) {
        closeOne(*open.store, open.appId);
    }
    stores.clear();
    if (globalStore) {
        closeOne(*globalStore, "_globalStore");
        globalStore.reset();
    }
}

}  // namespace korvane::cache
