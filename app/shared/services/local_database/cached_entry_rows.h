#pragma once

// The cached entry rows of a space's store: removing entries together with
// every row that hangs off them, and the expiry rule of cached entries.

#include "object_store/entities/shared_entities.h"
#include "runtime/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cache {

// Entries older than this go when a full store is cleaned.
inline constexpr std::int64_t FullStoreCleanupDays = 30;
// The offline period when the space's settings give none, and the one that 0 stands for.
inline constexpr std::int64_t DefaultOfflineDays = 7;
inline constexpr std::int64_t ZeroMeansOfflineDays = 365;

// The offline period in days of a space whose settings give `days` (none: no
// settings cached). Every read of the cache uses this one rule.
std::int64_t offlineDays(std::optional<std::int64_t> days);
// The instant before which a cached entry has expired.
store::Timestamp expiryCutoff(const Clock& clock, std::int64_t days);
// Now as the store keeps it (whole milliseconds).
store::Timestamp storedNow(const Clock& clock);

// Removes the rows with their audit, metadata, permission set, assignments,
// roles, rights, temporary rights and their expiring grants; inside the
// caller's write transaction. Answers the number of rows handed in.
std::int64_t removeEntriesAndDependentsInTx(store::Store& store, const std::vector<store::OBEntry>& rows);
// The same in a write transaction of its own.
std::int64_t removeEntries(store::Store& store, const std::vector<store::OBEntry>& rows);
// Removes the cached rows of these entry ids (empty ids ignored), only in the
// vault when `vaultId` is not empty; answers how many rows went.
std::int64_t removeEntriesByEntryIds(store::Store& store, const std::vector<std::string>& entryIds,
                                     const std::string& vaultId);
// Removes every cached row of the vault (none for an empty vault id), inside
// the caller's transaction.
std::int64_t removeEntriesForVault(store::Store& store, const std::string& vaultId);
// Removes the rows cached more than 30 days ago, in every vault.
std::int64_t cleanExpiredEntries(store::Store& store, const Clock& clock);
// Removes an entry of the vault with all its descendants (children by the
// metadata's parent id, depth first); inside the caller's write transaction.
void deleteEntryAndChildrenInTx(store::Store& store, const std::string& vaultId, const std::string& entryId);

}  // namespace korvane::cache
