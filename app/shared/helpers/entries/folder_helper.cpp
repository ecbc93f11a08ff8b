#include "shared/helpers/entries/folder_helper.h"

#include "schema/records/connection.h"
#include "shared/helpers/entries/unicode_trim.h"

#include <QString>

#include <algorithm>
#include <unordered_set>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;

const DecryptedEntry* findParent(const DecryptedEntry& entry, const std::vector<DecryptedEntry>& entries) {
    if (!entry.metadata || !entry.metadata->parentId) {
        return nullptr;
    }
    const std::string& parentId = *entry.metadata->parentId;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const DecryptedEntry& e) { return e.id == parentId; });
    return found == entries.end() ? nullptr : &*found;
}

std::optional<std::string> metadataName(const DecryptedEntry& entry) {
    return entry.metadata ? entry.metadata->name : std::nullopt;
}

std::string nameOrEmpty(const FolderHelper::NameResolver& resolvedName, const DecryptedEntry& entry) {
    return resolvedName(entry).value_or(std::string());
}

// The path and the entry's name; either alone when the other is missing.
std::optional<std::string> joined(const std::optional<std::string>& path, const std::optional<std::string>& name) {
    if (!path || !name) {
        return path ? path : name;
    }
    return *path + std::string(FolderHelper::separator) + *name;
}

// The walk of createFolderString; `origin` (the entry whose path is being
// built, when the walk starts at its parent) counts as met already.
std::optional<std::string> walkUp(std::optional<std::string> text, const DecryptedEntry& from, bool replace,
                                  const std::vector<DecryptedEntry>& entries,
                                  const FolderHelper::NameResolver& resolvedName, const DecryptedEntry* origin) {
    std::unordered_set<const DecryptedEntry*> seen = {&from, origin};
    const DecryptedEntry* current = &from;
    for (;;) {
        const DecryptedEntry* parent = findParent(*current, entries);
        if (!parent || !seen.insert(parent).second) {
            return text;
        }
        // A parent pointing back at the entry it was reached from ends the
        // walk before it is named.
        if (parent->metadata && parent->metadata->parentId && current->id &&
            *parent->metadata->parentId == *current->id) {
            return text;
        }
        std::string name = nameOrEmpty(resolvedName, *parent);
        text = replace || !text ? std::move(name) : name + std::string(FolderHelper::separator) + *text;
        replace = false;
        current = parent;
    }
}

std::optional<std::string> withVaultFirst(std::optional<std::string> path, const DecryptedEntry& entry,
                                          bool isExternalVault, const FolderHelper::VaultNameLookup& vaultName) {
    if (!isExternalVault || !vaultName || !entry.connection) {
        return path;
    }
    const auto vaultId = entry.connection->repositoryID();
    if (!vaultId) {
        return path;
    }
    auto name = vaultName(*vaultId);
    if (!name) {
        return path;
    }
    return path ? *name + std::string(FolderHelper::separator) + *path : *name;
}

}  // namespace

FolderHelper::NameResolver FolderHelper::resolvedNamesIn(std::shared_ptr<const std::vector<DecryptedEntry>> entries,
                                                         std::shared_ptr<const business::Vault> vault) {
    return [entries = std::move(entries), vault = std::move(vault)](const DecryptedEntry& entry) {
        const auto resolved = models::ResolvedDecryptedEntry::create(entry, vault, entries, false);
        const auto& meta = resolved->resolvedMetadata();
        return meta ? meta->name : metadataName(entry);
    };
}

FolderHelper::NameResolver FolderHelper::metadataNames() {
    return [](const DecryptedEntry& entry) { return metadataName(entry); };
}

std::optional<std::string> FolderHelper::createFolderString(std::optional<std::string> start,
                                                            const DecryptedEntry& entry, bool replace,
                                                            const std::vector<DecryptedEntry>& entries,
                                                            const NameResolver& resolvedName) {
    return walkUp(std::move(start), entry, replace, entries, resolvedName, nullptr);
}

std::optional<std::string> FolderHelper::createFolderStringWithCurrentEntry(std::optional<std::string> start,
                                                                            const DecryptedEntry& entry,
                                                                            const std::vector<DecryptedEntry>& entries,
                                                                            const NameResolver& resolvedName) {
    std::optional<std::string> path = std::move(start);
    if (const DecryptedEntry* parent = findParent(entry, entries)) {
        path = walkUp(nameOrEmpty(resolvedName, *parent), *parent, false, entries, resolvedName, &entry);
    }
    std::optional<std::string> own = resolvedName(entry);
    if (!own) {
        own = metadataName(entry);
    }
    return joined(path, own);
}

std::optional<std::string> FolderHelper::createParentsString(const DecryptedEntry& entry,
                                                             const std::vector<DecryptedEntry>& entries,
                                                             const NameResolver& resolvedName, bool isExternalVault,
                                                             const VaultNameLookup& vaultName) {
    std::optional<std::string> path;
    if (const DecryptedEntry* parent = findParent(entry, entries)) {
        path = walkUp(metadataName(*parent).value_or(std::string()), *parent, false, entries, resolvedName, &entry);
    }
    path = withVaultFirst(std::move(path), entry, isExternalVault, vaultName);
    return joined(path, metadataName(entry));
}

std::optional<std::string> FolderHelper::createResolvedParentsString(const models::ResolvedDecryptedEntry& entry,
                                                                     const std::vector<DecryptedEntry>& entries,
                                                                     const NameResolver& resolvedName,
                                                                     bool isExternalVault,
                                                                     const VaultNameLookup& vaultName) {
    std::optional<std::string> path;
    if (const DecryptedEntry* parent = findParent(entry, entries)) {
        path = walkUp(nameOrEmpty(resolvedName, *parent), *parent, false, entries, resolvedName, &entry);
    }
    path = withVaultFirst(std::move(path), entry, isExternalVault, vaultName);
    const auto& meta = entry.resolvedMetadata();
    return joined(path, meta ? meta->name : metadataName(entry));
}

std::vector<DropdownValue> FolderHelper::getFolderGroupTypeDropdown() {
    static constexpr std::string_view labels[] = {"lblFolder",        "lblSite",
                                                  "lblCompany",       "lblWorkstation",
                                                  "lblServer",        "lblDeviceRouterSwitchFirewall",
                                                  "lblIdentity",      "lblCustomer",
                                                  "lblDatabase",      "lblPrinter",
                                                  "lblDomain",        "lblSoftware",
                                                  "lblCredentials",   "lblMacroScriptTool",
                                                  "lblTeamDepartment"};
    std::vector<DropdownValue> kinds;
    int value = 0;
    for (const std::string_view label : labels) {
        kinds.emplace_back(std::string(label), std::to_string(value++));
    }
    return kinds;
}

void FolderHelper::sortRootFirst(std::vector<DropdownValue>& choices) {
    std::stable_sort(choices.begin(), choices.end(), [](const DropdownValue& a, const DropdownValue& b) {
        const bool aRoot = a.value.empty();
        const bool bRoot = b.value.empty();
        if (aRoot != bRoot) {
            return aRoot;
        }
        if (!a.name || !b.name) {
            return a.name.has_value() && !b.name.has_value();
        }
        return QString::fromStdString(*a.name).toLower() < QString::fromStdString(*b.name).toLower();
    });
}

std::string FolderHelper::formatGroupPath(std::optional<std::string_view> path, std::string_view fallback) {
    if (!path || trimUnicode(*path).empty()) {
        return std::string(fallback);
    }
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const auto slash = path->find('\\', start);
        const std::string_view segment =
            path->substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!trimUnicode(segment).empty()) {
            if (!result.empty()) {
                result += separator;
            }
            result += segment;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return result.empty() ? std::string(fallback) : result;
}

}  // namespace korvane::helpers
