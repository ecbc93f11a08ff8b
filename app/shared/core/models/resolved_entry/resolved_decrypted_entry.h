#pragma once

// A decrypted entry prepared for one view of one list of entries: its
// metadata name and description and, on request, every text of its content
// with their "$NAME$" variables replaced (EntryResolver does the replacing).
//
// The entry keeps an unresolved deep copy of its source (raw()); the resolved
// forms live next to the inherited DecryptedEntry members, which hold the
// source's values, so a resolved entry can stand wherever a decrypted entry is
// expected. Resolved values are for showing and launching only; copying to
// the clipboard and typing into another window read raw() (see EntryRecords
// in resolved_record.h). Nothing is ever resolved in place.
//
// A resolved entry is made once and not updated: a change of the source needs
// a new resolved entry. It is neither copied nor moved, because the variable
// resolver and the resolved content refer back to it; the factories hand out
// owning pointers.
//
// Resolution runs synchronously on the calling thread: when a constructor or
// factory returns, the resolved metadata and content (when asked for) are
// complete.
//
// Secrets: the raw copy and the copied content hold clear values; the
// destructor overwrites the copies this object made (a light entry's source
// belongs to its caller and is left alone).

#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/generated/resolved_models/resolved_record.h"
#include "shared/core/models/helpers/resolver_entry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::models {

// The per-space switch "resolve variables" of the global settings.
class ResolveVariablesSetting {
public:
    virtual ~ResolveVariablesSetting() = default;
    // Whether variables are resolved in the space the user is looking at.
    virtual bool resolveVariablesForCurrentTessary() const = 0;

protected:
    ResolveVariablesSetting() = default;
    ResolveVariablesSetting(const ResolveVariablesSetting&) = default;
    ResolveVariablesSetting& operator=(const ResolveVariablesSetting&) = default;
};

// The metadata with its name and description resolved against an entry. All
// twelve members are copied (all absent without metadata); the name and the
// description are replaced by the resolver's result when it differs. The
// entry is only read during construction.
struct ResolvedEntryMetadata : business::EntryMetaData {
    ResolvedEntryMetadata() = default;
    ResolvedEntryMetadata(const std::optional<business::EntryMetaData>& metadata, const ResolverEntry* resolvedEntry);
};

class ResolvedDecryptedEntry final : public DecryptedEntry {
public:
    // The other entries of the same list, shared and read-only.
    using EntryList = std::shared_ptr<const std::vector<DecryptedEntry>>;
    using VaultRef = std::shared_ptr<const business::Vault>;

    // Resolves when the space's setting says so: the metadata always, the
    // content when `resolveConnection` is true. With the setting off the
    // entry holds no resolved forms and shows the source's values.
    ResolvedDecryptedEntry(const DecryptedEntry& source, VaultRef vault, EntryList entries,
                           const ResolveVariablesSetting& settings, bool resolveConnection = true);

    // Resolved metadata and a resolved content whatever the space's setting;
    // with `resolveConnection` false the content copy keeps its variables
    // (and still refers to this entry: a copy of it must not be initialised
    // once this entry is gone). The two flags of the result stay false.
    static std::unique_ptr<ResolvedDecryptedEntry> create(const DecryptedEntry& source, VaultRef vault,
                                                          EntryList entries, bool resolveConnection = true);

    // The source itself as raw(), no list, resolved metadata only.
    static std::unique_ptr<ResolvedDecryptedEntry> light(std::shared_ptr<const DecryptedEntry> source, VaultRef vault);

    ResolvedDecryptedEntry(const ResolvedDecryptedEntry&) = delete;
    ResolvedDecryptedEntry(ResolvedDecryptedEntry&&) = delete;
    ResolvedDecryptedEntry& operator=(const ResolvedDecryptedEntry&) = delete;
    ResolvedDecryptedEntry& operator=(ResolvedDecryptedEntry&&) = delete;
    ~ResolvedDecryptedEntry();

    // The unresolved source.
    const DecryptedEntry& raw() const { return *rawEntry; }
    const std::optional<ResolvedEntryMetadata>& resolvedMetadata() const { return resolvedMeta; }
    const std::optional<schema::ResolvedConnection>& resolvedConnection() const { return resolvedContent; }
    const VaultRef& vault() const { return vaultRef; }
    const EntryList& entries() const { return entryList; }
    bool resolveConnection() const { return resolveContent; }
    bool resolveVariables() const { return resolveAny; }

    // The entry of the list with that id (the first one), resolved with the
    // same vault and list, metadata only; nothing for an empty id, without a
    // list or when no entry has the id.
    std::unique_ptr<ResolvedDecryptedEntry> getResolvedEntryById(std::string_view entryId) const;
    // The resolved parent folder, by the raw metadata's parentId.
    std::unique_ptr<ResolvedDecryptedEntry> parent() const;

    // What the variable resolver reads of this entry: the raw copy, the vault
    // and the list.
    const ResolverEntry& resolverEntry() const { return self; }

    // Overwrites the secrets of the copies this entry made and drops their
    // content (raw copy, inherited content, resolved content).
    void wipeSecrets() noexcept;

private:
    struct InternalTag {};
    struct LightTag {};

    // An entry as the resolver sees it, within this entry's vault and list.
    class ListedEntry final : public ResolverEntry {
    public:
        ListedEntry(const DecryptedEntry& listedEntry, const ResolvedDecryptedEntry& listOwner)
            : entry(&listedEntry), owner(&listOwner) {}
        std::string_view id() const override;
        const schema::Connection* record() const override;
        std::optional<std::string_view> name() const override;
        std::optional<std::string_view> parentId() const override;
        std::optional<std::string_view> vaultName() const override;
        const ResolverEntry* findEntry(std::string_view entryId) const override;

    private:
        const DecryptedEntry* entry;
        const ResolvedDecryptedEntry* owner;
    };

    ResolvedDecryptedEntry(InternalTag, const DecryptedEntry& source, VaultRef vault, EntryList entries,
                           bool resolveConnection, bool resolveVariables);
    ResolvedDecryptedEntry(LightTag, std::shared_ptr<const DecryptedEntry> source, VaultRef vault);

    void copyShownFields(const DecryptedEntry& source);
    void resolveMetadata();
    void buildResolvedContent(bool init);
    const DecryptedEntry* findListed(std::string_view entryId) const;
    const ResolverEntry* listedResolverEntry(std::string_view entryId) const;

    std::shared_ptr<DecryptedEntry> ownedRaw;  // the deep copy, when this entry made one
    std::shared_ptr<const DecryptedEntry> rawEntry;
    VaultRef vaultRef;
    EntryList entryList;
    bool resolveContent = false;
    bool resolveAny = false;
    std::optional<ResolvedEntryMetadata> resolvedMeta;
    std::optional<schema::ResolvedConnection> resolvedContent;
    ListedEntry self;
    // The resolver's views of listed entries, made when first asked for.
    mutable std::map<std::string, std::unique_ptr<ListedEntry>, std::less<>> listedViews;
};

}  // namespace korvane::models
