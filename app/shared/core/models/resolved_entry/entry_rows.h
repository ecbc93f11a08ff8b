#pragma once

// Row models of entry lists, trees, pickers and cross-space search results,
// and one recently used entry as the server reports it.

#include "shared/core/business/api/vault.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"
#include "shared/core/models/schema/timestamp.h"
#include "shared/core/utils/app_enums.h"

#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::models {

// A view element placed on a row; the row does not own it.
using RowElement = QPointer<QWidget>;

// One row of an entry list, tree or picker. Built with designated
// initialisers; every member has the row's default.
struct CustomDecryptedEntry {
    std::function<void()> onTap{};
    std::shared_ptr<const DecryptedEntry> entry{};
    std::optional<bool> selected{};
    std::optional<std::vector<RowElement>> trailingWidgets{};
    std::optional<std::vector<RowElement>> hoverTrailingWidgets{};
    bool favoriteFolder = false;
    std::shared_ptr<const business::Vault> vault{};
    RowElement customIcon{};
    bool enabled = true;
    std::optional<std::string> disabledReason{};
    std::shared_ptr<const ResolvedDecryptedEntry> resolvedEntry{};
};

// The vault of a cross-space search result, as every space kind names it.
struct SearchResultVault {
    std::string id{};
    std::string name{};
};

// One row of cross-space search results.
struct CustomEntry {
    SearchResultVault vault{};
    std::string applicationName{};
    std::string applicationId{};
    // A Pellix space's URL, a Zarvix server's access URI.
    std::string applicationUrl{};
    // For a Pellix space: the light resolved entry of the result; none for a
    // result found by a Zarvix server.
    std::shared_ptr<const ResolvedDecryptedEntry> entry{};
    // The Zarvix server's result record, as it sent it.
    std::optional<nlohmann::json> searchResult{};
    ApplicationType applicationType = ApplicationType::Cloud;
    EntrySource source = EntrySource::Locale;
};

// One recently used entry.
struct RecentEntry {
    std::optional<std::string> vaultId{};
    DecryptedEntry entry{};
    // The last use.
    schema::Timestamp date;
};

}  // namespace korvane::models
