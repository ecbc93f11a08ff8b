#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"

#include "secret_bytes.h"
#include "shared/core/models/helpers/entry_resolver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace korvane::models {

namespace {

// The resolver's text for `value`, or the value itself when nothing changes.
void resolveText(std::optional<std::string>& value, const ResolverEntry* entry) {
    const std::string current = value.value_or(std::string());
    std::string resolved = EntryResolver::resolveAllVariables(entry, current);
    if (resolved != current) {
        value = std::move(resolved);
    }
}

std::optional<std::string_view> view(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return std::string_view(*text);
}

}  // namespace

ResolvedEntryMetadata::ResolvedEntryMetadata(const std::optional<business::EntryMetaData>& metadata,
                                             const ResolverEntry* resolvedEntry) {
    if (metadata) {
        static_cast<business::EntryMetaData&>(*this) = *metadata;
    }
    if (resolvedEntry == nullptr) {
        return;
    }
    resolveText(description, resolvedEntry);
    resolveText(name, resolvedEntry);
}

ResolvedDecryptedEntry::ResolvedDecryptedEntry(const DecryptedEntry& source, VaultRef vault, EntryList entries,
                                               const ResolveVariablesSetting& settings, bool resolveConnection)
    : ResolvedDecryptedEntry(InternalTag{}, source, std::move(vault), std::move(entries), resolveConnection,
                             settings.resolveVariablesForCurrentTessary()) {}

ResolvedDecryptedEntry::ResolvedDecryptedEntry(InternalTag, const DecryptedEntry& source, VaultRef vault,
                                               EntryList entries, bool resolveConnection, bool resolveVariables)
    : ownedRaw(std::make_shared<DecryptedEntry>(source.clone())),
      rawEntry(ownedRaw),
      vaultRef(std::move(vault)),
      entryList(std::move(entries)),
      resolveContent(resolveConnection),
      resolveAny(resolveVariables),
      self(*rawEntry, *this) {
    copyShownFields(source);
    if (!resolveAny) {
        return;
    }
    resolveMetadata();
    if (!resolveContent) {
        return;
    }
    buildResolvedContent(true);
}

ResolvedDecryptedEntry::ResolvedDecryptedEntry(LightTag, std::shared_ptr<const DecryptedEntry> source, VaultRef vault)
    : rawEntry(std::move(source)),
      vaultRef(std::move(vault)),
      resolveContent(false),
      resolveAny(true),
      self(*rawEntry, *this) {
    copyShownFields(*rawEntry);
    resolveMetadata();
}

std::unique_ptr<ResolvedDecryptedEntry> ResolvedDecryptedEntry::create(const DecryptedEntry& source, VaultRef vault,
                                                                       EntryList entries, bool resolveConnection) {
    std::unique_ptr<ResolvedDecryptedEntry> entry(
        new ResolvedDecryptedEntry(InternalTag{}, source, std::move(vault), std::move(entries), false, false));
    entry->resolveMetadata();
    entry->buildResolvedContent(resolveConnection);
    return entry;
}

std::unique_ptr<ResolvedDecryptedEntry> ResolvedDecryptedEntry::light(std::shared_ptr<const DecryptedEntry> source,
                                                                      VaultRef vault) {
    if (!source) {
        return nullptr;
    }
    return std::unique_ptr<ResolvedDecryptedEntry>(
        new ResolvedDecryptedEntry(LightTag{}, std::move(source), std::move(vault)));
}

ResolvedDecryptedEntry::~ResolvedDecryptedEntry() {
    wipeSecrets();
}

void ResolvedDecryptedEntry::copyShownFields(const DecryptedEntry& source) {
    id = source.id;
    connection = source.connection;
    connectionTypeLabelKey = source.connectionTypeLabelKey;
    parentVaultId = source.parentVaultId;
    parentVaultName = source.parentVaultName;
    isDeleted = source.isDeleted;
    attachements = source.attachements;
    version = source.version;
    isVirtualFolder = source.isVirtualFolder;
    originalID = source.originalID;
    unhealthyFlags = source.unhealthyFlags;
    resolvedState = source.resolvedState;
    isFavoriteEntry = source.isFavoriteEntry;
    isShortcutZarvix = source.isShortcutZarvix;
    isSensitivePromptViewed = source.isSensitivePromptViewed;
    isPasswordPromptViewed = source.isPasswordPromptViewed;
    metadata = source.metadata;
    aggregatedUserPermissions = source.aggregatedUserPermissions;
    aggregatedUserTemporaryPermissions = source.aggregatedUserTemporaryPermissions;
    audit = source.audit;
}

void ResolvedDecryptedEntry::resolveMetadata() {
    resolvedMeta.emplace(rawEntry->metadata, &self);
}

void ResolvedDecryptedEntry::buildResolvedContent(bool init) {
    const schema::Connection* source = rawEntry->connection ? &*rawEntry->connection : nullptr;
    resolvedContent.emplace(source, &self);
    if (init) {
        resolvedContent->init();
    }
}

std::unique_ptr<ResolvedDecryptedEntry> ResolvedDecryptedEntry::getResolvedEntryById(std::string_view entryId) const {
    const DecryptedEntry* found = findListed(entryId);
    if (found == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ResolvedDecryptedEntry>(
        new ResolvedDecryptedEntry(InternalTag{}, *found, vaultRef, entryList, false, true));
}

std::unique_ptr<ResolvedDecryptedEntry> ResolvedDecryptedEntry::parent() const {
    std::string_view parentId;
    if (rawEntry->metadata && rawEntry->metadata->parentId) {
        parentId = *rawEntry->metadata->parentId;
    }
    return getResolvedEntryById(parentId);
}

const DecryptedEntry* ResolvedDecryptedEntry::findListed(std::string_view entryId) const {
    if (entryId.empty() || !entryList) {
        return nullptr;
    }
    const auto it = std::find_if(entryList->begin(), entryList->end(),
                                 [&](const DecryptedEntry& candidate) { return candidate.id == entryId; });
    return it == entryList->end() ? nullptr : &*it;
}

const ResolverEntry* ResolvedDecryptedEntry::listedResolverEntry(std::string_view entryId) const {
    if (const auto cached = listedViews.find(entryId); cached != listedViews.end()) {
        return cached->second.get();
    }
    const DecryptedEntry* found = findListed(entryId);
    if (found == nullptr) {
        return nullptr;
    }
    auto [it, inserted] = listedViews.emplace(std::string(entryId), std::make_unique<ListedEntry>(*found, *this));
    return it->second.get();
}

void ResolvedDecryptedEntry::wipeSecrets() noexcept {
    DecryptedEntry::wipeSecrets();
    if (ownedRaw) {
        ownedRaw->wipeSecrets();
    }
    if (resolvedContent) {
        resolvedContent->wipeTexts();
        resolvedContent.reset();
    }
    if (resolvedMeta) {
        for (std::optional<std::string>* key : {&resolvedMeta->sensitiveKey, &resolvedMeta->passwordKey}) {
            if (*key) {
                wipeString(**key);
                key->reset();
            }
        }
    }
}

std::string_view ResolvedDecryptedEntry::ListedEntry::id() const {
    return entry->id ? std::string_view(*entry->id) : std::string_view();
}

const schema::Connection* ResolvedDecryptedEntry::ListedEntry::record() const {
    return entry->connection ? &*entry->connection : nullptr;
}

std::optional<std::string_view> ResolvedDecryptedEntry::ListedEntry::name() const {
    return entry->metadata ? view(entry->metadata->name) : std::nullopt;
}

std::optional<std::string_view> ResolvedDecryptedEntry::ListedEntry::parentId() const {
    return entry->metadata ? view(entry->metadata->parentId) : std::nullopt;
}

std::optional<std::string_view> ResolvedDecryptedEntry::ListedEntry::vaultName() const {
    if (!owner->vaultRef) {
        return std::nullopt;
    }
    return std::string_view(owner->vaultRef->name);
}

const ResolverEntry* ResolvedDecryptedEntry::ListedEntry::findEntry(std::string_view entryId) const {
    return owner->listedResolverEntry(entryId);
}

}  // namespace korvane::models
