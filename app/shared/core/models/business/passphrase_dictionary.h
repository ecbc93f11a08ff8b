#pragma once

#include "shared/core/business/api/audit.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::business {

// A passphrase dictionary a Pellix space offers. Written with its seven
// members in declaration order, null ones as null.
struct PassphraseDictionary {
    std::optional<Audit> audit;
    // The value a configuration's linkedDictionaryId refers to.
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::int64_t> minimalSuggestWordsCount;
    std::optional<std::int64_t> minimumPassphraseLength;
    // Comes with the server: its word file is plain text; the word file of any
    // other dictionary is encrypted with the space key.
    std::optional<bool> isSystem;

    static PassphraseDictionary fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PassphraseDictionary&, const PassphraseDictionary&) = default;
};

}  // namespace korvane::business
