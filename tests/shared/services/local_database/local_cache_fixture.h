#pragma once

// A support folder with the cache's registry and service on a fake clock, a
// host that records what the user would see, and fakes of the Zarvix seams.

#include "object_store/entities/shared_entities.h"
#include "runtime/clock.h"
#include "shared/services/local_database/cache_host.h"
#include "shared/services/local_database/local_database_service.h"
#include "shared/services/local_database/object_box_service.h"
#include "support/log_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvane::cache::test {

struct ShownMessage {
    std::string key;
    MessageTone tone;
    int seconds;
};

class FakeHost : public CacheHost {
public:
    bool isOffline() const override { return offline; }
    std::optional<bool> pellixCanAccessOffline(const std::string& spaceId) const override {
        const auto found = canAccessOffline.find(spaceId);
        return found == canAccessOffline.end() ? std::nullopt : found->second;
    }
    std::optional<std::int64_t> zarvixOfflineMode(const std::string& spaceId) const override {
        const auto found = offlineMode.find(spaceId);
        return found == offlineMode.end() ? std::nullopt : found->second;
    }
    void showMessage(std::string_view key, MessageTone tone, int seconds) override {
        messages.push_back({std::string(key), tone, seconds});
    }
    void showDialog(std::string_view titleKey, std::string_view contentKey) override {
        dialogs.emplace_back(std::string(titleKey) + "/" + std::string(contentKey));
    }
    void vaultOfflineEntriesLoaded(const CacheSpace& space, const std::string& vaultId, bool loaded) override {
        vaultFlags.push_back(space.id + ":" + vaultId + "=" + (loaded ? "true" : "false"));
    }

    bool offline = false;
    std::map<std::string, std::optional<bool>> canAccessOffline;
    std::map<std::string, std::optional<std::int64_t>> offlineMode;
    std::vector<ShownMessage> messages;
    std::vector<std::string> dialogs;
    std::vector<std::string> vaultFlags;
};

// "enc:" + the data; a text without the prefix does not decrypt.
class FakeCipher : public ZarvixLocalCipher {
public:
    bool hasKey() const override { return keyHeld; }
    std::optional<std::string> encrypt(std::string_view data) const override {
        return keyHeld ? std::optional<std::string>("enc:" + std::string(data)) : std::nullopt;
    }
    std::optional<std::string> decrypt(std::string_view stored) const override {
        if (!keyHeld || !stored.starts_with("enc:")) {
            return std::nullopt;
        }
        return std::string(stored.substr(4));
    }
    bool keyHeld = true;
};

// The Zarvix rows kept in memory per store folder.
class FakeZarvixRows : public ZarvixStoreRows {
public:
    struct Rows {
        std::optional<std::int64_t> offlineModeExpiration;
        std::map<std::string, bool> vaults;  // vault id -> offlineEntriesLoaded
        std::vector<ZarvixTree> trees;
        std::set<std::string> accountInfo;  // user ids
        std::set<std::string> userEntities;
    };

    Rows& rows(store::Store& store) { return byFolder[store.directory().string()]; }

    std::optional<std::int64_t> offlineModeExpiration(store::Store& store) override {
        return rows(store).offlineModeExpiration;
    }
    bool setVaultEntriesLoaded(store::Store& store, const std::string& vaultId, bool loaded) override {
        auto& vaults = rows(store).vaults;
        const auto found = vaults.find(vaultId);
        if (found == vaults.end()) {
            return false;
        }
        found->second = loaded;
        return true;
    }
    std::int64_t countVaults(store::Store& store) override {
        return static_cast<std::int64_t>(rows(store).vaults.size());
    }
    std::int64_t countVaultsWithEntriesLoaded(store::Store& store) override {
        std::int64_t count = 0;
        for (const auto& [id, loaded] : rows(store).vaults) {
            count += loaded ? 1 : 0;
        }
        return count;
    }
    bool hasAccountInfo(store::Store& store, const std::string& userId) override {
        return rows(store).accountInfo.contains(userId);
    }
    bool hasUserEntity(store::Store& store, const std::string& userId) override {
        return rows(store).userEntities.contains(userId);
    }
    void removeVaultRecord(store::Store& store, const std::string& vaultId) override {
        rows(store).vaults.erase(vaultId);
    }
    void putTree(store::Store& store, const ZarvixTree& tree) override {
        auto& trees = rows(store).trees;
        std::erase_if(trees, [&](const ZarvixTree& held) { return held.collectionId == tree.collectionId; });
        trees.push_back(tree);
    }
    std::optional<ZarvixTree> firstTreeOfVault(store::Store& store, const std::string& vaultId) override {
        for (const ZarvixTree& tree : rows(store).trees) {
            if (tree.vaultId == vaultId) {
                return tree;
            }
        }
        return std::nullopt;
    }
    std::int64_t removeTreeById(store::Store& store, const std::string& collectionId) override {
        return static_cast<std::int64_t>(std::erase_if(
            rows(store).trees, [&](const ZarvixTree& tree) { return tree.collectionId == collectionId; }));
    }
    std::int64_t countTreesOfVault(store::Store& store, const std::string& vaultId) override {
        return std::ranges::count(rows(store).trees, vaultId, &ZarvixTree::vaultId);
    }
    void removeTreesOfVault(store::Store& store, const std::string& vaultId) override {
        std::erase_if(rows(store).trees, [&](const ZarvixTree& tree) { return tree.vaultId == vaultId; });
    }
    void expireAllTrees(store::Store& store) override {
        for (ZarvixTree& tree : rows(store).trees) {
            tree.offlineCreationDate = store::Timestamp{};
        }
    }

    std::map<std::string, Rows> byFolder;
};

inline business::Entry makeEntry(const std::string& id, const std::string& name,
                                 std::optional<std::string> parentId = std::nullopt) {
    business::Entry entry;
    entry.id = id;
    entry.audit = business::Audit{};
    entry.audit->createdBy = "ann";
    business::EntryMetaData metadata;
    metadata.name = name;
    metadata.parentId = std::move(parentId);
    entry.metadata = metadata;
    entry.data = "data of " + id;
    return entry;
}

class LocalCacheTest : public testing::Test {
protected:
    static constexpr auto Day = std::chrono::hours(24);

    explicit LocalCacheTest(std::int64_t spaceLimitKB = 0) {
        ObjectBoxOptions options;
        options.supportFolder = std::filesystem::path(dir.path().toStdString());
        if (spaceLimitKB > 0) {
            options.spaceStoreMaxSizeKB = spaceLimitKB;
        }
        registry = std::make_unique<ObjectBoxService>(options, clock, host);
        service = std::make_unique<LocalDatabaseService>(*registry, &zarvixRows, &cipher);
    }

    std::filesystem::path support() const { return std::filesystem::path(dir.path().toStdString()); }

    store::Store& open(const std::string& spaceId) {
        registry->openObjectBoxStore(spaceId);
        return *registry->getObjectBoxInstance(spaceId);
    }

    template <class T>
    std::int64_t rows(store::Store& store) {
        return store.box<T>().count();
    }

    // Caches the entries, each as if it had been cached `age` ago.
    void cacheAged(const CacheSpace& space, const std::string& vaultId, std::vector<business::Entry> entries,
                   Clock::Duration age) {
        const auto now = clock.now();
        clock.setNow(now - age);
        service->putEntries(space, vaultId, entries);
        clock.setNow(now);
    }

    std::vector<std::string> ids(const std::vector<business::Entry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            result.push_back(entry.id.value_or("?"));
        }
        return result;
    }

    korvane::test::LogScope logScope;
    QTemporaryDir dir;
    FakeClock clock;
    FakeHost host;
    FakeCipher cipher;
    FakeZarvixRows zarvixRows;
    std::unique_ptr<ObjectBoxService> registry;
    std::unique_ptr<LocalDatabaseService> service;

    const CacheSpace pellix{SpaceKind::Pellix, "space-p"};
    const CacheSpace zarvix{SpaceKind::Zarvix, "space-z"};
};

}  // namespace korvane::cache::test
