#pragma once

// Folder paths of entries: the position of a Pellix entry in its vault's
// folder tree as one line ("Servers > Linux > web01"), the fixed folder kinds,
// the order of folder choices (root first) and the display form of a Zarvix
// group path.
//
// Parents are found by the metadata's parentId among the entries passed (the
// first entry with that id). Every walk up the tree ends: it stops at a parent
// not in the list and at an entry already met, so a loop of parent ids of any
// length cannot hang a view.

#include "shared/core/business/api/vault.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"
#include "shared/core/utils/dropdown_value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::helpers {

class FolderHelper {
public:
    FolderHelper() = delete;

    static constexpr std::string_view separator = " > ";

    // The name an entry shows in a path: its metadata name with its "$NAME$"
    // variables resolved (the record itself is not resolved); none when the
    // entry has no name.
    using NameResolver = std::function<std::optional<std::string>(const models::DecryptedEntry& entry)>;
    // The name of a vault by its id, none when unknown (the vault list of the
    // space).
    using VaultNameLookup = std::function<std::optional<std::string>(std::string_view vaultId)>;

    // Resolves names against the vault and its entry list.
    static NameResolver resolvedNamesIn(std::shared_ptr<const std::vector<models::DecryptedEntry>> entries,
                                        std::shared_ptr<const business::Vault> vault);
    // The metadata names as they are (for callers that show raw names).
    static NameResolver metadataNames();

    // Walks up from `entry`: each ancestor's name goes in front of the text
    // (replaces it while `replace` is set, which holds for the first step
    // only). The text unchanged when the entry has no parent in the list.
    static std::optional<std::string> createFolderString(std::optional<std::string> start,
                                                         const models::DecryptedEntry& entry, bool replace,
                                                         const std::vector<models::DecryptedEntry>& entries,
                                                         const NameResolver& resolvedName);
    // The path of the entry's ancestors followed by its own resolved name.
    static std::optional<std::string> createFolderStringWithCurrentEntry(
        std::optional<std::string> start, const models::DecryptedEntry& entry,
        const std::vector<models::DecryptedEntry>& entries, const NameResolver& resolvedName);
    // The location of an entry, its own metadata name last; with
    // `isExternalVault` the vault's name comes first.
    static std::optional<std::string> createParentsString(const models::DecryptedEntry& entry,
                                                          const std::vector<models::DecryptedEntry>& entries,
                                                          const NameResolver& resolvedName,
                                                          bool isExternalVault = false,
                                                          const VaultNameLookup& vaultName = {});
    // The same with resolved names throughout (the entry's resolved name last).
    static std::optional<std::string> createResolvedParentsString(const models::ResolvedDecryptedEntry& entry,
                                                                  const std::vector<models::DecryptedEntry>& entries,
                                                                  const NameResolver& resolvedName,
                                                                  bool isExternalVault = false,
                                                                  const VaultNameLookup& vaultName = {});

    // The 15 folder kinds: value "0" to "14", label a translation key.
    static std::vector<DropdownValue> getFolderGroupTypeDropdown();
    // The root (no or an empty value) first, then by lower-case name; an
    // unnamed choice after named ones.
    static void sortRootFirst(std::vector<DropdownValue>& choices);
    // "a\\b" as "a > b"; empty folder names are dropped; the fallback for a missing
    // or blank path or when no folder name remains.
    static std::string formatGroupPath(std::optional<std::string_view> path, std::string_view fallback);
};

}  // namespace korvane::helpers
