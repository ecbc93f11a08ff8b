#pragma once

// Which entry fields a search compares. Kept under the preference
// "searchOptions" and sent by the quick-access window with every search.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace korvane {

struct SearchOptions {
    bool includeAll = false;
    bool includeUsername = false;
    bool includeUrl = false;
    bool includeDescription = false;
    bool includeTags = false;
    bool includeHost = false;
    bool includeFolder = false;
    bool includeType = false;
    bool includeStatusMessage = false;
    std::vector<std::string> defaultVaultIds;
    bool hideEntriesWithoutWebUrl = false;

    // Any of the nine include flags is set.
    bool hasAnyInclude() const;

    // Absent or null members give false or the empty list. Raises
    // RecordTypeError for a member of the wrong kind.
    static SearchOptions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const SearchOptions&, const SearchOptions&) = default;
};

}  // namespace korvane
