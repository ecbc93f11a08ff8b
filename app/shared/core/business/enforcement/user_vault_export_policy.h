#pragma once

// Whether entries of the user's personal vault may be exported, from the
// settings of a Pellix space or a Zarvix server, and the filter that removes
// them from a list about to be exported.

#include "shared/core/business/api/system_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

class UserVaultExportPolicy {
public:
    explicit constexpr UserVaultExportPolicy(bool isBlocked) : blocked(isBlocked) {}

    // For callers that have no settings to read: exporting the user vault is blocked.
    static constexpr UserVaultExportPolicy blockedPolicy() { return UserVaultExportPolicy(true); }

    // Blocked without settings or when "allowUserVault" is false (null does
    // not block); otherwise exactly when "disableUserVaultExport" is true.
    static UserVaultExportPolicy cloud(const SystemSettings* settings);

    // A Zarvix server's data-source settings, any record with the optional
    // booleans `disablePrivateVault` and `disableUserVaultExport`: blocked
    // without settings or when the private vault is disabled; otherwise
    // exactly when the export is disabled (null does not block).
    template <typename DataSourceSettings>
    static UserVaultExportPolicy zarvix(const DataSourceSettings* settings) {
        if (settings == nullptr || settings->disablePrivateVault == true) {
            return UserVaultExportPolicy(true);
        }
        return UserVaultExportPolicy(settings->disableUserVaultExport == true);
    }

    bool isUserVaultExportBlocked() const { return blocked; }

    // The entries to export. When nothing is blocked, the given list as it is.
    // Otherwise the entries, in their order, that are not in the user vault:
    // an entry is when its decrypted connection is private ("IsPrivate"), or,
    // with a user-vault id, when it belongs to that vault. A missing (null)
    // element is kept. `EntryPointer` points to a decrypted entry with an
    // optional `connection` (answering isPrivate()) and a text `parentVaultId`.
    template <typename EntryPointer>
    std::vector<EntryPointer> filterEntries(const std::vector<EntryPointer>& entries,
                                            const std::optional<std::string>& userVaultId) const {
        if (!blocked) {
            return entries;
        }
        std::vector<EntryPointer> kept;
        kept.reserve(entries.size());
        for (const EntryPointer& entry : entries) {
            if (entry == nullptr || !inUserVault(*entry, userVaultId)) {
                kept.push_back(entry);
            }
        }
        return kept;
    }

    friend bool operator==(const UserVaultExportPolicy&, const UserVaultExportPolicy&) = default;

private:
    template <typename Entry>
    static bool inUserVault(const Entry& entry, const std::optional<std::string>& userVaultId) {
        if (entry.connection && entry.connection->isPrivate() == true) {
            return true;
        }
        return userVaultId && entry.parentVaultId == *userVaultId;
    }

    bool blocked;
};

}  // namespace korvane::business
