#pragma once

// The one owner of the local object stores of an application instance: one
// store per space in "<support folder>/objectbox_<space id>", opened with a
// size limit, and one global store "<support folder>/objectbox_global" for
// what spans spaces. It opens the stores, resets a store whose files do not
// match the model, rescues writes that fail because the store is full, empties
// stores on request, deletes the store of a removed space and closes
// everything at shutdown. Nothing here opens a store on a lookup but the
// global store.
//
// Every operation runs on the owner's (UI) thread; emptying a store runs its
// write transaction on the store's worker connection.

#include "object_store/engine/store.h"
#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "shared/services/local_database/cache_host.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::cache {

struct ObjectBoxOptions {
    // The application support folder that holds the store folders (the
    // platform's per-application data folder); no store opens without one.
    std::filesystem::path supportFolder = defaultSupportFolder();
    // The size limit of each space store (1.5 GiB); small in tests.
    std::int64_t spaceStoreMaxSizeKB = 1'572'864;
    // The global store's limit; 0 leaves the store layer's default.
    std::int64_t globalStoreMaxSizeKB = 0;

    // QStandardPaths' application data folder; empty when the platform has none.
    static std::filesystem::path defaultSupportFolder();
};

class ObjectBoxService {
public:
    ObjectBoxService(ObjectBoxOptions options, const Clock& clock, CacheHost& host);
    ~ObjectBoxService();
    ObjectBoxService(const ObjectBoxService&) = delete;
    ObjectBoxService& operator=(const ObjectBoxService&) = delete;

    // "<support folder>/objectbox_<space id>". A space id that could leave the
    // support folder (empty, ".", "..", or holding anything but letters,
    // digits, "-", "_" and ".") is refused with std::invalid_argument.
    std::filesystem::path spaceFolder(const std::string& appId) const;
    std::filesystem::path globalFolder() const;

    // Opens the store of a space unless one is open. A store of another model
    // (or a damaged one) is deleted and opened again empty, once; other
    // failures reach the caller.
    void openObjectBoxStore(const std::string& appId);
    void openGlobalObjectBoxStore();

    // The open store of the space, or null (logged as "ObjectBox store
    // instance not found for application <id>.").
    store::Store* getObjectBoxInstance(const std::string& appId);
    // The global store, opened first when it is not open; null when it cannot be opened.
    store::Store* getGlobalObjectBoxInstance();
    // The open space stores in the order they were opened.
    std::vector<std::pair<std::string, store::Store*>> openStores() const;

    // Runs `write` (as a rule one write transaction). A full store is cleaned
    // of entries cached more than 30 days ago and the write is run once more;
    // when that fails too, the user sees "DeviceStorageIsFull" and the error
    // reaches the caller. Other errors are logged and passed on.
    void putWithDbFullRecovery(store::Store& store, const std::function<void()>& write);
    static bool isDbFullException(const std::exception_ptr& error);

    // Empties every open space store, then replaces it by a fresh one at the
    // same folder, and tells the user. The global store stays as it is.
    QCoro::Task<> cleanObjectBoxDatabase();
    // The same for one space; nothing without an open store.
    QCoro::Task<> clearOfflineCacheForApp(std::string appId);

    // A space was removed: its store is closed and its folder deleted (also
    // when it was not open).
    void removeSpaceStore(const std::string& appId);

    // Closes every store and empties the registry; never fails.
    void closeAll();

    const Clock& clock() const { return clockRef; }
    CacheHost& host() const { return hostRef; }

private:
    struct OpenStore {
        std::string appId;
        std::unique_ptr<store::Store> store;
    };

    std::filesystem::path supportFolder() const;
    std::unique_ptr<store::Store> openWithReset(const std::filesystem::path& folder, std::int64_t maxSizeKB,
                                                const std::string& logPrefix, const std::string& what);
    OpenStore* find(const std::string& appId);
    QCoro::Task<> emptyAndRecreate(std::string appId);
    void recreateStore(const std::string& appId);

    ObjectBoxOptions options;
    const Clock& clockRef;
    CacheHost& hostRef;
    std::vector<OpenStore> stores;
    std::unique_ptr<store::Store> globalStore;
    Lifetime lifetime;
};

}  // namespace korvane::cache
