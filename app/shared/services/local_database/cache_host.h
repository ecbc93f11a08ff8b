#pragma once

// What the local vault cache needs from the rest of the application, as narrow
// interfaces: the space it works on (always named by the caller), the offline
// state and the signed-in user's offline rights, the messages shown to the
// user, the in-memory vault lists, and the Zarvix rows whose entities belong
// to the Zarvix store layer.

#include "object_store/engine/relations.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::store {
class Store;
}

namespace korvane::cache {

enum class SpaceKind { Pellix, Zarvix };

// The space an operation works on: its kind and its id (the name of its store).
struct CacheSpace {
    SpaceKind kind = SpaceKind::Pellix;
    std::string id;

    friend bool operator==(const CacheSpace&, const CacheSpace&) = default;
};

enum class MessageTone { Success, Error };

// The application around the cache. Every member has a neutral default, so a
// host (and a test fake) overrides only what it provides.
class CacheHost {
public:
    virtual ~CacheHost() = default;

    // OfflineNotifier.isOffline: the system cannot reach the current space.
    virtual bool isOffline() const { return false; }
    // `canAccessOffline` of the signed-in Pellix user of the space; none
    // without a signed-in user.
    virtual std::optional<bool> pellixCanAccessOffline(const std::string& spaceId) const {
        (void)spaceId;
        return std::nullopt;
    }
    // `tessaryOfflineMode` of the custom security of the signed-in Zarvix
    // user of the space; none when the user, the security part or the custom
    // security is absent.
    virtual std::optional<std::int64_t> zarvixOfflineMode(const std::string& spaceId) const {
        (void)spaceId;
        return std::nullopt;
    }
    // A message bar with the translation of `key`, shown for `seconds` while
    // the main window can show one.
    virtual void showMessage(std::string_view key, MessageTone tone, int seconds) {
        (void)key;
        (void)tone;
        (void)seconds;
    }
    // The shared dialog with a title and a content translation key.
    virtual void showDialog(std::string_view titleKey, std::string_view contentKey) {
        (void)titleKey;
        (void)contentKey;
    }
    // The cached flag `offlineEntriesLoaded` of a vault changed: the in-memory
    // vault list and the navigation panel follow.
    virtual void vaultOfflineEntriesLoaded(const CacheSpace& space, const std::string& vaultId, bool loaded) {
        (void)space;
        (void)vaultId;
        (void)loaded;
    }
};

// The local key of a Zarvix space ("zarvixKey" of the secure store) and the
// encryption of entry data with it. Zarvix entry data is never cached in the
// clear: without a key the entry is cached without its data.
class ZarvixLocalCipher {
public:
    virtual ~ZarvixLocalCipher() = default;

    virtual bool hasKey() const = 0;

    // The stored text of the UTF-8 data; none when there is no local key.
    virtual std::optional<std::string> encrypt(std::string_view data) const = 0;
    // The data back; none without a key or when the text does not decrypt.
    virtual std::optional<std::string> decrypt(std::string_view stored) const = 0;
};

// A Zarvix vault's cached entry tree (PartialConnectionModelCollection): its
// own id, the vault it belongs to, when the record was made, and the record
// itself as the Zarvix models write it.
struct ZarvixTree {
    std::string collectionId;
    std::string vaultId;
    store::Timestamp offlineCreationDate{};
    nlohmann::json record;
};

// The rows of a Zarvix space's store whose entities belong to the Zarvix store
// layer (OBZarvixVault, OBDataSourceSettings, OBPartialConnectionModelCollection
// and OBPartialConnectionModel). Every call works on the store it is given and
// runs inside the caller's transaction when there is one.
class ZarvixStoreRows {
public:
    virtual ~ZarvixStoreRows() = default;

    // `offlineModeExpiration` of the cached data-source settings; none when
    // no settings are cached.
    virtual std::optional<std::int64_t> offlineModeExpiration(store::Store& store) = 0;

    // Sets `offlineEntriesLoaded` of the cached vault; false when the vault is not cached.
    virtual bool setVaultEntriesLoaded(store::Store& store, const std::string& vaultId, bool loaded) = 0;
    virtual std::int64_t countVaults(store::Store& store) = 0;
    virtual std::int64_t countVaultsWithEntriesLoaded(store::Store& store) = 0;
    // The cached account information (OBZarvixAccountInfoEntity) and user
    // entity (OBUserEntity) of the user.
    virtual bool hasAccountInfo(store::Store& store, const std::string& userId) = 0;
    virtual bool hasUserEntity(store::Store& store, const std::string& userId) = 0;
    // Removes the OBZarvixVault rows of the vault.
    virtual void removeVaultRecord(store::Store& store, const std::string& vaultId) = 0;

    // Puts the tree; a tree with the same collection id is replaced.
    virtual void putTree(store::Store& store, const ZarvixTree& tree) = 0;
    // The first cached tree of the vault.
    virtual std::optional<ZarvixTree> firstTreeOfVault(store::Store& store, const std::string& vaultId) = 0;
    // Removes the trees with this collection id; answers how many.
    virtual std::int64_t removeTreeById(store::Store& store, const std::string& collectionId) = 0;
    virtual std::int64_t countTreesOfVault(store::Store& store, const std::string& vaultId) = 0;
    // Removes the vault's trees and their entry summaries.
    virtual void removeTreesOfVault(store::Store& store, const std::string& vaultId) = 0;
    // Sets the creation date of every cached tree to 1970-01-01.
    virtual void expireAllTrees(store::Store& store) = 0;
};

}  // namespace korvane::cache
