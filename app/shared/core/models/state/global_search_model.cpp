#include "shared/core/models/state/global_search_model.h"

#include "shared/core/models/entry/decrypted_entry.h"

#include <algorithm>
#include <utility>

namespace korvane::models {

namespace {

std::optional<std::string> textMember(const std::optional<nlohmann::json>& record, const char* key) {
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    const auto found = record->find(key);
    if (found == record->end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::string> spaceIdOf(const GlobalSearchEntity& entity) {
    return textMember(entity.application, "applicationId");
}

std::optional<std::string> pellixVaultIdOf(const GlobalSearchEntity& entity) {
    return textMember(entity.vault, "id");
}

std::optional<std::string> zarvixVaultIdOf(const std::optional<nlohmann::json>& vault) {
    auto id = textMember(vault, "id");
    return id ? id : textMember(vault, "idString");
}

// The key under which the entity of a Pellix vault is filed.
std::string pellixKey(const business::Vault& vault, const std::optional<registry::LightApplication>& application) {
    if (application && application->applicationId) {
        return *application->applicationId + ":" + vault.id.value_or(std::string());
    }
    return vault.id.value_or(std::string());
}

std::string zarvixKey(const ZarvixVaultRecord& vault, const std::optional<registry::LightApplication>& application) {
    const auto vaultId = zarvixVaultIdOf(vault.value);
    if (application && application->applicationId) {
        return *application->applicationId + ":" + vaultId.value_or(std::string());
    }
    return vaultId.value_or(std::string());
}

EntityPtr findByKey(const EntityList& list, const std::string& key) {
    const auto found = std::find_if(
        list.begin(), list.end(), [&key](const EntityPtr& entity) { return entity && entity->compositeKey() == key; });
    return found == list.end() ? nullptr : *found;
}

template <typename VaultIdOf>
EntityPtr findByVault(const EntityList& list, const std::string& vaultId, const std::optional<std::string>& spaceId,
                      VaultIdOf vaultIdOf) {
    if (spaceId) {
        return findByKey(list, *spaceId + ":" + vaultId);
    }
    const auto found = std::find_if(list.begin(), list.end(), [&](const EntityPtr& entity) {
        return entity && vaultIdOf(*entity) == std::optional<std::string>(vaultId);
    });
    return found == list.end() ? nullptr : *found;
}

std::optional<std::string> entryJsonId(const nlohmann::json& entry) {
    return textMember(std::optional<nlohmann::json>(entry), "id");
}

// Insertion-ordered merge: a later record with a filed key replaces the filed
// one in its place, a new key is appended.
template <typename Record, typename KeyOf>
std::vector<Record> mergeByKey(const std::vector<Record>& first, const std::vector<Record>& second, KeyOf keyOf) {
    using Key = decltype(keyOf(std::declval<const Record&>()));
    std::vector<Record> merged;
    std::map<Key, std::size_t> positions;
    merged.reserve(first.size() + second.size());
    const auto file = [&](const Record& record) {
        const auto [at, inserted] = positions.try_emplace(keyOf(record), merged.size());
        if (inserted) {
            merged.push_back(record);
        } else {
            merged[at->second] = record;
        }
    };
    std::for_each(first.begin(), first.end(), file);
    std::for_each(second.begin(), second.end(), file);
    return merged;
}

std::optional<std::string> decryptedIdOf(const std::shared_ptr<DecryptedEntry>& entry) {
    return entry->id;
}

// Present elements only.
DecryptedEntryList presentOnly(const DecryptedEntryList& entries) {
    DecryptedEntryList present;
    present.reserve(entries.size());
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(present),
                 [](const std::shared_ptr<DecryptedEntry>& entry) { return entry != nullptr; });
    return present;
}

nlohmann::json toJsonValue(const nlohmann::ordered_json& ordered) {
    return nlohmann::json(ordered);
}

EntityPtr newEntity(std::optional<std::vector<nlohmann::json>> entries, GlobalSearchEntitySource source,
                    const std::optional<registry::LightApplication>& application) {
    auto entity = std::make_shared<GlobalSearchEntity>();
    entity->entries = std::move(entries);
    entity->source = source;
    if (application) {
        entity->application = toJsonValue(application->toJson());
    }
    return entity;
}

}  // namespace

GlobalSearchModel::GlobalSearchModel(QObject* parent) : QObject(parent) {}

GlobalSearchModel::~GlobalSearchModel() = default;

std::vector<nlohmann::json> GlobalSearchModel::mergeById(const std::vector<nlohmann::json>& first,
                                                         const std::vector<nlohmann::json>& second) {
    return mergeByKey(first, second, entryJsonId);
}

void GlobalSearchModel::addGlobalSearchEntity(const std::optional<business::Vault>& vault,
                                              std::vector<nlohmann::json> entries,
                                              const registry::LightApplication& application,
                                              const std::optional<business::AuthenticatedUser>& user,
                                              GlobalSearchEntitySource source) {
    if (!vault || findByKey(globalSearchEntities, pellixKey(*vault, application))) {
        return;
    }
    auto entity = newEntity(std::move(entries), source, application);
    entity->vault = toJsonValue(vault->toJson());
    if (user) {
        entity->user = toJsonValue(user->toJson());
    }
    globalSearchEntities.push_back(std::move(entity));
}

void GlobalSearchModel::addZarvixEntity(const std::optional<ZarvixVaultRecord>& vault,
                                        std::vector<nlohmann::json> entries,
                                        const registry::LightApplication& application,
                                        const std::optional<nlohmann::json>& user, GlobalSearchEntitySource source) {
    if (!vault || findByKey(globalSearchEntities, zarvixKey(*vault, application))) {
        return;
    }
    auto entity = newEntity(std::move(entries), source, application);
    entity->zarvixVault = vault->value;
    entity->zarvixUser = user;
    globalSearchEntities.push_back(std::move(entity));
}

void GlobalSearchModel::addZarvixEntityLight(const ZarvixVaultRecord& vault,
                                             const registry::LightApplication& application,
                                             const std::optional<nlohmann::json>& user) {
    addZarvixEntity(vault, {}, application, user, GlobalSearchEntitySource::Remote);
}

void GlobalSearchModel::ensureApplicationVaults(const std::vector<registry::BusinessApplication>& pellixSpaces,
                                                const std::vector<registry::ZarvixApplication>& zarvixSpaces,
                                                const std::map<std::string, std::vector<SpaceVault>>& vaultsBySpaceId) {
    const auto vaultsOf = [&vaultsBySpaceId](const std::optional<std::string>& spaceId) {
        static const std::vector<SpaceVault> none;
        if (!spaceId) {
            return std::cref(none);
        }
        const auto found = vaultsBySpaceId.find(*spaceId);
        return found == vaultsBySpaceId.end() ? std::cref(none) : std::cref(found->second);
    };
    const auto ensureSpaceOnly = [this](const registry::LightApplication& descriptor) {
        const bool known = std::any_of(
            globalSearchEntities.begin(), globalSearchEntities.end(), [&descriptor](const EntityPtr& entity) {
                return entity && entity->application && spaceIdOf(*entity) == descriptor.applicationId;
            });
        if (!known) {
            globalSearchEntities.push_back(newEntity(std::nullopt, GlobalSearchEntitySource::Memory, descriptor));
        }
    };

    for (const auto& space : pellixSpaces) {
        registry::LightApplication descriptor;
        descriptor.applicationId = space.id;
        descriptor.applicationName = space.name;
        descriptor.applicationType = registry::LightApplicationType::PasswordPellix;
        descriptor.connectedUserDisplay = space.userFullName ? space.userFullName : space.email;
        const std::vector<SpaceVault>& vaults = vaultsOf(space.id);
        if (vaults.empty()) {
            ensureSpaceOnly(descriptor);
            continue;
        }
        for (const auto& element : vaults) {
            const auto* vault = std::get_if<business::Vault>(&element);
            if (!vault || findByKey(globalSearchEntities, pellixKey(*vault, descriptor))) {
                continue;
            }
            auto entity = newEntity(std::nullopt, GlobalSearchEntitySource::Memory, descriptor);
            entity->vault = toJsonValue(vault->toJson());
            globalSearchEntities.push_back(std::move(entity));
        }
    }

    for (const auto& space : zarvixSpaces) {
        registry::LightApplication descriptor;
        descriptor.applicationId = space.id;
        descriptor.applicationName = space.serverName;
        descriptor.applicationType = registry::LightApplicationType::Zarvix;
        if (space.fullName && !space.fullName->empty()) {
            descriptor.connectedUserDisplay = space.fullName;
        } else {
            descriptor.connectedUserDisplay = space.display ? space.display : space.name;
        }
        const std::vector<SpaceVault>& vaults = vaultsOf(space.id);
        if (vaults.empty()) {
            ensureSpaceOnly(descriptor);
            continue;
        }
        for (const auto& element : vaults) {
            const auto* vault = std::get_if<ZarvixVaultRecord>(&element);
            if (!vault || findByKey(globalSearchEntities, zarvixKey(*vault, descriptor))) {
                continue;
            }
            auto entity = newEntity(std::nullopt, GlobalSearchEntitySource::Memory, descriptor);
            entity->zarvixVault = vault->value;
            globalSearchEntities.push_back(std::move(entity));
        }
    }
}

void GlobalSearchModel::addEntriesToVaultIfNotExists(const std::optional<std::string>& vaultId,
                                                     const std::vector<nlohmann::json>& entries,
                                                     const std::optional<std::string>& spaceId) {
    if (!vaultId || entries.empty()) {
        return;
    }
    if (const auto entity = findByVault(globalSearchEntities, *vaultId, spaceId, pellixVaultIdOf)) {
        entity->entries = mergeById(entity->entries.value_or(std::vector<nlohmann::json>()), entries);
    }
}

void GlobalSearchModel::addEntriesToZarvixVaultIfNotExists(const std::optional<std::string>& vaultId,
                                                           const std::vector<nlohmann::json>& entries,
                                                           const std::optional<std::string>& spaceId) {
    if (!vaultId || entries.empty()) {
        return;
    }
    // Without a space id only the vault's "id" is compared (not its idString).
    const auto idOnly = [](const GlobalSearchEntity& entity) { return textMember(entity.zarvixVault, "id"); };
    if (const auto entity = findByVault(globalSearchEntities, *vaultId, spaceId, idOnly)) {
        entity->entries = mergeById(entity->entries.value_or(std::vector<nlohmann::json>()), entries);
    }
}

void GlobalSearchModel::setGlobalSearchEntityEntriesToVault(const std::optional<std::string>& vaultId,
                                                            std::vector<nlohmann::json> entries,
                                                            const std::optional<std::string>& spaceId) {
    if (!vaultId) {
        return;
    }
    if (const auto entity = findByVault(globalSearchEntities, *vaultId, spaceId, pellixVaultIdOf)) {
        entity->entries = std::move(entries);
    }
}

void GlobalSearchModel::setZarvixEntityEntriesToVault(const std::optional<std::string>& vaultId,
                                                      std::vector<nlohmann::json> entries,
                                                      const std::optional<std::string>& spaceId) {
    if (!vaultId) {
        return;
    }
    const auto idOf = [](const GlobalSearchEntity& entity) { return zarvixVaultIdOf(entity.zarvixVault); };
    if (const auto entity = findByVault(globalSearchEntities, *vaultId, spaceId, idOf)) {
        entity->entries = std::move(entries);
    }
}

void GlobalSearchModel::setPartialConnectionModel(const std::optional<std::string>& vaultId,
                                                  std::optional<nlohmann::json> partialConnectionModel,
                                                  const std::optional<std::string>& spaceId) {
    if (!vaultId) {
        return;
    }
    const auto idOf = [](const GlobalSearchEntity& entity) { return zarvixVaultIdOf(entity.zarvixVault); };
    if (const auto entity = findByVault(globalSearchEntities, *vaultId, spaceId, idOf)) {
        entity->partialConnectionModel = std::move(partialConnectionModel);
    }
}

void GlobalSearchModel::removeEntitiesForApplication(const std::optional<std::string>& spaceId) {
    if (!spaceId) {
        return;
    }
    std::erase_if(globalSearchEntities,
                  [&spaceId](const EntityPtr& entity) { return entity && spaceIdOf(*entity) == spaceId; });
}

void GlobalSearchModel::removeEntitiesNotInApplications(const std::set<std::string>& spaceIds) {
    std::erase_if(globalSearchEntities, [&spaceIds](const EntityPtr& entity) {
        const auto spaceId = entity ? spaceIdOf(*entity) : std::nullopt;
        return spaceId && !spaceIds.contains(*spaceId);
    });
}

void GlobalSearchModel::populateGlobalSearchEntity(EntityList& list, const std::optional<business::Vault>& vault,
                                                   const std::vector<nlohmann::json>& entries,
                                                   const std::optional<registry::LightApplication>& application,
                                                   const std::optional<business::AuthenticatedUser>& user,
                                                   const std::optional<DecryptedEntryList>& decryptedEntries) {
    if (!vault) {
        return;
    }
    if (const auto found = findByKey(list, pellixKey(*vault, application))) {
        found->entries = mergeById(found->entries.value_or(std::vector<nlohmann::json>()), entries);
        if (decryptedEntries) {
            found->decryptedEntries = mergeByKey(presentOnly(found->decryptedEntries.value_or(DecryptedEntryList())),
                                                 presentOnly(*decryptedEntries), decryptedIdOf);
        }
        return;
    }
    auto entity = newEntity(entries, GlobalSearchEntitySource::Locale, application);
    entity->decryptedEntries = decryptedEntries;
    entity->vault = toJsonValue(vault->toJson());
    if (user) {
        entity->user = toJsonValue(user->toJson());
    }
    list.push_back(std::move(entity));
}

void GlobalSearchModel::populateZarvixGlobalSearchEntity(EntityList& list,
                                                         const std::optional<ZarvixVaultRecord>& vault,
                                                         const std::vector<nlohmann::json>& entries,
                                                         const std::optional<registry::LightApplication>& application,
                                                         const std::optional<nlohmann::json>& user,
                                                         const std::optional<nlohmann::json>& partialConnectionModel,
                                                         const std::optional<DecryptedEntryList>& decryptedEntries) {
    if (!vault) {
        return;
    }
    if (const auto found = findByKey(list, zarvixKey(*vault, application))) {
        found->entries = mergeById(found->entries.value_or(std::vector<nlohmann::json>()), entries);
        if (decryptedEntries) {
            found->decryptedEntries = mergeByKey(presentOnly(found->decryptedEntries.value_or(DecryptedEntryList())),
                                                 presentOnly(*decryptedEntries), decryptedIdOf);
        }
        return;
    }
    auto entity = newEntity(entries, GlobalSearchEntitySource::Locale, application);
    entity->decryptedEntries = decryptedEntries;
    entity->zarvixVault = vault->value;
    entity->zarvixUser = user;
    entity->partialConnectionModel = partialConnectionModel;
    list.push_back(std::move(entity));
}

void GlobalSearchModel::mergeOrReplaceGivenEntities(EntityList& target, const EntityList& incoming) {
    for (const auto& entity : incoming) {
        if (!entity) {
            continue;
        }
        const std::string key = entity->compositeKey();
        if (key.empty()) {
            continue;
        }
        const auto found = findByKey(target, key);
        if (!found) {
            target.push_back(entity);
            continue;
        }
        const bool incomingRemote = entity->source == GlobalSearchEntitySource::Remote;
        const bool replace = incomingRemote && found->source != GlobalSearchEntitySource::Remote;
        // Filed by id (an absent id under the empty text) in insertion order.
        const auto keyOf = [](const std::shared_ptr<DecryptedEntry>& entry) {
            return entry->id.value_or(std::string());
        };
        DecryptedEntryList filed;
        std::map<std::string, std::size_t> positions;
        const auto file = [&](const std::shared_ptr<DecryptedEntry>& entry, bool replaceFiled) {
            const auto [at, inserted] = positions.try_emplace(keyOf(entry), filed.size());
            if (inserted) {
                filed.push_back(entry);
            } else if (replaceFiled) {
                filed[at->second] = entry;
            }
        };
        for (const auto& entry : presentOnly(found->decryptedEntries.value_or(DecryptedEntryList()))) {
            file(entry, true);
        }
        for (const auto& entry : presentOnly(entity->decryptedEntries.value_or(DecryptedEntryList()))) {
            file(entry, replace);
        }
        found->decryptedEntries = std::move(filed);
        if (incomingRemote) {
            if (entity->vault) {
                found->vault = entity->vault;
            }
            if (entity->zarvixVault) {
                found->zarvixVault = entity->zarvixVault;
            }
            if (entity->zarvixUser) {
                found->zarvixUser = entity->zarvixUser;
            }
        }
    }
}

EntityList GlobalSearchModel::currentSearchResults() const {
    EntityList results;
    for (const auto& [surface, list] : searchResultsBySurface) {
        if (list) {
            results.insert(results.end(), list->begin(), list->end());
        }
    }
    return results;
}

void GlobalSearchModel::setCurrentSearchResults(SearchResultsSurface surface, SharedEntityList results) {
    const auto found = std::find_if(searchResultsBySurface.begin(), searchResultsBySurface.end(),
                                    [surface](const auto& registered) { return registered.first == surface; });
    if (found != searchResultsBySurface.end()) {
        found->second = std::move(results);
    } else {
        searchResultsBySurface.emplace_back(surface, std::move(results));
    }
}

void GlobalSearchModel::wipeDecryptedEntries() noexcept {
    const auto wipe = [](const EntityList& list) {
        for (const auto& entity : list) {
            if (!entity || !entity->decryptedEntries) {
                continue;
            }
            for (const auto& entry : *entity->decryptedEntries) {
                if (entry) {
                    entry->wipeSecrets();
                }
            }
            entity->decryptedEntries.reset();
        }
    };
    wipe(globalSearchEntities);
    for (const auto& [surface, list] : searchResultsBySurface) {
        if (list) {
            wipe(*list);
        }
    }
}

void GlobalSearchModel::dispatchReloadGlobalSearchEntity() {
    reloadGlobalSearchEntityStream.dispatch();
}

void GlobalSearchModel::dispatchSelectEntry(std::shared_ptr<DecryptedEntry> entry) {
    selectEntryStream.dispatch(std::move(entry));
}

void GlobalSearchModel::dispatchTrayStreamedResults(std::string text) {
    trayStreamedResultsStream.dispatch(std::move(text));
}

void GlobalSearchModel::dispatchTrayStreamedSearchComplete(std::string text) {
    trayStreamedSearchCompleteStream.dispatch(std::move(text));
}

void GlobalSearchModel::dispatchFocusSearchField() {
    focusSearchFieldStream.dispatch(true);
}

void GlobalSearchModel::dispatchTrayShown() {
    trayShownStream.dispatch();
}

}  // namespace korvane::models
