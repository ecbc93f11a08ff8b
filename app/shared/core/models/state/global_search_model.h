#pragma once

// The cross-space search index of one window: one GlobalSearchEntity per
// vault of every connected space (plus one per space without vaults), the
// result lists of the searches running now, and the six broadcasts that tie
// the global search view to the quick-access window.
//
// The model persists nothing and never emits changed(): consumers read it
// when they need it and react to its broadcasts. Broadcast events arrive on a
// later turn of the window's event loop, after the dispatching call returned.
//
// Entities and result lists are shared objects: an entity is changed in place
// by the index and by the search components that hold it, and a registered
// result list is the searching component's own list, so readers see results
// as they are appended. Every lookup is a linear scan in list order (the index
// holds one entity per vault).
//
// Records the index does not model yet (Zarvix vaults and users, the Zarvix
// entry tree) are carried as their JSON objects, as GlobalSearchEntity does.

#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/database/space_rows.h"
#include "shared/core/models/global_search_entity.h"
#include "shared/core/models/state/broadcast.h"

#include "schema/enums/global_search_entity_source.h"

#include <nlohmann/json.hpp>

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace korvane::models {

using EntityPtr = std::shared_ptr<GlobalSearchEntity>;
using EntityList = std::vector<EntityPtr>;
using SharedEntityList = std::shared_ptr<EntityList>;
// An element may be null (an absent entry).
using DecryptedEntryList = std::vector<std::shared_ptr<DecryptedEntry>>;

// The two places where a global search shows its results.
enum class SearchResultsSurface { overlay, tray };

// A Zarvix vault record (its JSON object: "id", "idString", "name" ...).
struct ZarvixVaultRecord {
    nlohmann::json value = nlohmann::json::object();
};

// One element of a space's vault list in ensureApplicationVaults.
using SpaceVault = std::variant<business::Vault, ZarvixVaultRecord>;

class GlobalSearchModel : public QObject {
    Q_OBJECT

public:
    explicit GlobalSearchModel(QObject* parent = nullptr);
    ~GlobalSearchModel() override;

    // The index. Replaced whole by the global search view (its loaded corpus)
    // and, in the quick-access window, by the list received from the main
    // window; a list installed from outside is taken unchanged.
    EntityList globalSearchEntities;

    // Registering entities. Nothing happens without a vault (Pellix and Zarvix
    // forms) or when an entity with the vault's key exists already; the
    // existing entity is left as it is, whatever its source.
    void addGlobalSearchEntity(const std::optional<business::Vault>& vault, std::vector<nlohmann::json> entries,
                               const registry::LightApplication& application,
                               const std::optional<business::AuthenticatedUser>& user,
                               GlobalSearchEntitySource source = GlobalSearchEntitySource::Memory);
    void addZarvixEntity(const std::optional<ZarvixVaultRecord>& vault, std::vector<nlohmann::json> entries,
                         const registry::LightApplication& application, const std::optional<nlohmann::json>& user,
                         GlobalSearchEntitySource source = GlobalSearchEntitySource::Memory);
    // An empty entry list and the source Remote.
    void addZarvixEntityLight(const ZarvixVaultRecord& vault, const registry::LightApplication& application,
                              const std::optional<nlohmann::json>& user);
    // One entity per vault of every space, or one space-only entity for a
    // space without vaults (kept when the space later has vaults).
    void ensureApplicationVaults(const std::vector<registry::BusinessApplication>& pellixSpaces,
                                 const std::vector<registry::ZarvixApplication>& zarvixSpaces,
                                 const std::map<std::string, std::vector<SpaceVault>>& vaultsBySpaceId);

    // Filling the entity of one vault (never creating one). With a space id
    // the entity is the one keyed "<space id>:<vault id>"; without one the
    // first entity whose vault has that id, in any space.
    void addEntriesToVaultIfNotExists(const std::optional<std::string>& vaultId,
                                      const std::vector<nlohmann::json>& entries,
                                      const std::optional<std::string>& spaceId = std::nullopt);
    void addEntriesToZarvixVaultIfNotExists(const std::optional<std::string>& vaultId,
                                            const std::vector<nlohmann::json>& entries,
                                            const std::optional<std::string>& spaceId = std::nullopt);
    void setGlobalSearchEntityEntriesToVault(const std::optional<std::string>& vaultId,
                                             std::vector<nlohmann::json> entries,
                                             const std::optional<std::string>& spaceId = std::nullopt);
    void setZarvixEntityEntriesToVault(const std::optional<std::string>& vaultId, std::vector<nlohmann::json> entries,
                                       const std::optional<std::string>& spaceId = std::nullopt);
    void setPartialConnectionModel(const std::optional<std::string>& vaultId,
                                   std::optional<nlohmann::json> partialConnectionModel,
                                   const std::optional<std::string>& spaceId = std::nullopt);

    // Pruning. An entity without a space descriptor or space id is kept by
    // removeEntitiesNotInApplications.
    void removeEntitiesForApplication(const std::optional<std::string>& spaceId);
    void removeEntitiesNotInApplications(const std::set<std::string>& spaceIds);

    // Working on a caller's list (the index is not touched). Not found: a new
    // entity with source Locale is appended; found: its entries and decrypted
    // entries are merged by id, nothing else of it changes.
    static void populateGlobalSearchEntity(EntityList& list, const std::optional<business::Vault>& vault,
                                           const std::vector<nlohmann::json>& entries,
                                           const std::optional<registry::LightApplication>& application,
                                           const std::optional<business::AuthenticatedUser>& user,
                                           const std::optional<DecryptedEntryList>& decryptedEntries = std::nullopt);
    static void populateZarvixGlobalSearchEntity(
        EntityList& list, const std::optional<ZarvixVaultRecord>& vault, const std::vector<nlohmann::json>& entries,
        const std::optional<registry::LightApplication>& application, const std::optional<nlohmann::json>& user,
        const std::optional<nlohmann::json>& partialConnectionModel,
        const std::optional<DecryptedEntryList>& decryptedEntries = std::nullopt);
    // Merges incoming entities into the target by their composite key; an
    // incoming entity with an empty key is dropped.
    static void mergeOrReplaceGivenEntities(EntityList& target, const EntityList& incoming);

    // The registered result lists, surface after surface in registration order.
    EntityList currentSearchResults() const;
    // Registers (or replaces) the list object of a surface; not a copy.
    void setCurrentSearchResults(SearchResultsSurface surface, SharedEntityList results);

    // The lock and sign-out path: overwrites the secrets of every decrypted
    // entry held by the index and by the registered result lists (the entry
    // objects are shared with the search components that filled them, so
    // their copies are wiped too) and drops the decrypted lists. The
    // encrypted entries, vaults and spaces stay, so the index keeps its shape.
    void wipeDecryptedEntries() noexcept;

    // Merging by id: the first list's order, records of the second replacing
    // those of the first with the same id in place, new ids appended; an
    // absent id is one key of its own.
    static std::vector<nlohmann::json> mergeById(const std::vector<nlohmann::json>& first,
                                                 const std::vector<nlohmann::json>& second);

    // Broadcasts (see Broadcast for delivery).
    void dispatchReloadGlobalSearchEntity();
    // Delivered on a later turn, after any pending paint of the window.
    void dispatchSelectEntry(std::shared_ptr<DecryptedEntry> entry);
    void dispatchTrayStreamedResults(std::string text);
    void dispatchTrayStreamedSearchComplete(std::string text);
    void dispatchFocusSearchField();
    void dispatchTrayShown();

    Broadcast<> reloadGlobalSearchEntityStream{this};
    Broadcast<std::shared_ptr<DecryptedEntry>> selectEntryStream{this};
    Broadcast<std::string> trayStreamedResultsStream{this};
    Broadcast<std::string> trayStreamedSearchCompleteStream{this};
    Broadcast<bool> focusSearchFieldStream{this};
    Broadcast<> trayShownStream{this};

Q_SIGNALS:
    // Part of the change-notifying kind; this model never emits it.
    void changed();

private:
    std::vector<std::pair<SearchResultsSurface, SharedEntityList>> searchResultsBySurface;
};

}  // namespace korvane::models
