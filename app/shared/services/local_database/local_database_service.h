#pragma once

// The local vault cache of every space: cached entries, vaults, the signed-in
// user and the organisation's settings, the Zarvix entry trees, and the
// recently opened entries of the global store. Every operation names the
// space it works on; none reads "the current space". No operation opens a
// space store: without an open store it does nothing and answers its neutral
// result (the store lookup logs the missing store).
//
// Entry data stays encrypted at rest: Pellix data as the server encrypted it,
// Zarvix data encrypted with the space's local key. Without a local key a
// Zarvix entry is cached without its data (it reads back without data, as an
// entry that does not decrypt), so no clear text reaches the disk.
//
// Cached entries expire after the space's offline period: Pellix
// `expirationDays` of the cached offline settings, Zarvix
// `offlineModeExpiration` of the cached data-source settings; 0 means 365
// days and no cached value 7 days. The rule is the same for every read: an
// expired entry is never answered.

#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/system_settings.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/database/space_rows.h"
#include "shared/services/local_database/cache_host.h"
#include "shared/services/local_database/object_box_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::store {
struct OBEntry;
struct OBGlobalRecentEntry;
}  // namespace korvane::store

namespace korvane::cache {

// The texts the cache shows (translation keys).
inline constexpr std::string_view DeviceStorageIsFullKey = "DeviceStorageIsFull";
inline constexpr std::string_view OfflineCacheExpiredKey = "Offline cache successfully expired!";
inline constexpr std::string_view ExpiredOfflineTitleKey = "lblWarning";
inline constexpr std::string_view ExpiredOfflineContentKey = "NotiticationExpiredOffline";

// Recent entries: how many the global store keeps and how many a read answers.
inline constexpr std::size_t RecentEntriesKept = 20;
inline constexpr std::size_t RecentEntriesRead = 10;

class LocalDatabaseService {
public:
    // `zarvixRows` and `cipher` may be null: Zarvix vault flags, settings and
    // trees are then absent, and Zarvix entries are cached without data.
    explicit LocalDatabaseService(ObjectBoxService& stores, ZarvixStoreRows* zarvixRows = nullptr,
                                  const ZarvixLocalCipher* cipher = nullptr);

    // ---- Opening
    void openBusinessInstance(const std::optional<std::string>& appId);
    void openGlobalInstance();

    // ---- Cached entries: writing and removal

    // Replaces the vault's cached entries by these (stamped now, given the
    // vault id and, for Zarvix, encrypted with the local key: the caller's
    // entries are changed in place). Nothing happens while offline. An entry
    // without audit or metadata cannot be cached and is left out (logged).
    void putEntries(const CacheSpace& space, const std::optional<std::string>& vaultId,
                    std::vector<business::Entry>& entries);
    // Caches one entry in place of its older copy, when the signed-in user may
    // keep entries offline.
    void putEntry(const CacheSpace& space, const std::optional<std::string>& vaultId, business::Entry& entry);
    // True when a cached row of the entry was removed.
    bool deleteEntryById(const CacheSpace& space, const business::Entry& entry);
    // Removes the entries with all their descendants in the vault.
    void deleteEntriesAndChildren(const CacheSpace& space, const std::string& vaultId,
                                  const std::vector<std::string>& entryIds);
    // Marks every cached entry and entry tree of every open space store as
    // cached on 1970-01-01; the next read drops them.
    void expireEntries();

    // ---- Cached entries: reading

    // The vault's valid entries in row order. Expired ones are removed; then
    // the vault is no longer marked as loaded and, while offline, the user is told.
    std::vector<business::Entry> getEntriesFromVaultId(const CacheSpace& space,
                                                       const std::optional<std::string>& vaultId,
                                                       bool excludeRoot = false);
    // The cached entry, unless it expired. Zarvix data that does not decrypt
    // comes back as the empty text.
    std::optional<business::Entry> getEntryFromId(const CacheSpace& space, const std::optional<std::string>& entryId);
    // Every valid entry of the space (expired ones removed); none without an open store.
    std::optional<std::vector<business::Entry>> getAllEntries(const CacheSpace& space);
    // The valid entries whose name, lower-cased and without diacritics,
    // contains the keyword (used as given; Pellix trims its blanks).
    std::vector<business::Entry> getAllEntriesForAppAndKeyword(const CacheSpace& space, const std::string& keyword);
    // The cached vaults whose entries are loaded.
    std::int64_t getOfflineVaultsCount(const CacheSpace& space);

    // ---- Cached Pellix vaults

    void putVault(const std::string& spaceId, const business::Vault& vault);
    // Replaces the cached vault list by the vaults eligible for offline use,
    // when the signed-in user may keep them offline; an empty eligible list
    // leaves the cache as it is.
    void putVaults(const std::string& spaceId, const std::vector<business::Vault>& vaults);
    std::optional<business::Vault> getVaultById(const std::string& spaceId, const std::optional<std::string>& vaultId);
    std::vector<business::Vault> getAllVaults(const std::string& spaceId);
    // None when the store is not open.
    std::optional<std::vector<business::Vault>> getBusinessVaultsForApp(const std::string& spaceId);
    // The cached Pellix vaults of every open space store, in opening order.
    std::vector<std::pair<std::string, std::vector<business::Vault>>> getAllVaultsByApplication();
    std::int64_t countVaultsForApp(const CacheSpace& space);
    // Removes a Zarvix vault with its cached entries and trees; false without
    // a store or with an empty vault id.
    bool removeZarvixVaultAndData(const std::string& spaceId, const std::string& vaultId);

    // ---- Cached Pellix user and settings

    void putUser(const std::string& spaceId, const business::AuthenticatedUser& user);
    std::optional<business::AuthenticatedUser> getUserById(const std::string& spaceId,
                                                           const std::optional<std::string>& userId);
    void putSystemSettings(const std::string& spaceId, const std::optional<business::SystemSettings>& settings);
    std::optional<business::SystemSettings> getSystemSettings(const std::string& spaceId);
    // The Zarvix user's web settings, kept as their JSON object (one row per
    // store); none given leaves the cache as it is.
    void putUserWebSettings(const std::string& spaceId, const std::optional<nlohmann::ordered_json>& settings);
    // None without a row or when its text is empty or no JSON object.
    std::optional<nlohmann::ordered_json> getUserWebSettings(const std::string& spaceId);
    // Drops the cached administrative permissions of a signed-out Zarvix space
    // (only an open store; nothing is logged without one).
    void removeAdministrativePermissionsForApplication(const std::string& spaceId);

    // The user (allowed offline), the settings and at least one vault are cached.
    bool isPellixCacheReady(const std::optional<registry::BusinessApplication>& application);
    // The account information and the user entity of the space's user and at
    // least one vault are cached in that space's store.
    bool isZarvixCacheReady(const std::optional<registry::ZarvixApplication>& application);

    // ---- Cached Zarvix entry trees

    // Skipped when the signed-in user's offline mode is 0.
    void putPartialConnection(const std::string& spaceId, const ZarvixTree& tree);
    // The vault's tree, unless it expired (an expired tree is removed).
    std::optional<ZarvixTree> getPartialConnectionTree(const std::string& spaceId, const std::string& vaultId);
    // True when exactly one tree had the id.
    bool deletePartialConnectionById(const std::string& spaceId, const std::string& collectionId);
    // True when the vault had a cached tree; it is removed.
    bool deletePartialConnectionTree(const std::string& spaceId, const std::string& vaultId);

    // ---- Recently opened entries (global store)

    void putGlobalRecentEntry(const std::string& entryId, const std::string& entryName, const std::string& appId,
                              const std::string& appName, const std::string& appType, const std::string& vaultId,
                              const std::string& vaultName);
    // Newest first, at most 10.
    std::vector<store::OBGlobalRecentEntry> getGlobalRecentEntries();
    void removeGlobalRecentEntriesForApplication(const std::string& appId);
    void clearGlobalRecentEntries();

private:
    std::int64_t offlinePeriod(const CacheSpace& space, store::Store& store);
    bool zarvixWriteAllowed(const std::string& spaceId) const;
    bool dataMayBeStored(const CacheSpace& space) const;
    void prepareForCache(const CacheSpace& space, const std::optional<std::string>& vaultId,
                         business::Entry& entry) const;
    std::vector<business::Entry> toEntries(const CacheSpace& space, const std::vector<store::OBEntry>& rows) const;
    void setVaultEntriesLoaded(const CacheSpace& space, store::Store& store, const std::string& vaultId, bool loaded);
    void dropExpired(const CacheSpace& space, store::Store& store, const std::vector<store::OBEntry>& expired,
                     const std::optional<std::string>& vaultId, bool offline);

    ObjectBoxService& stores;
    ZarvixStoreRows* zarvix;
    const ZarvixLocalCipher* cipher;
};

}  // namespace korvane::cache
