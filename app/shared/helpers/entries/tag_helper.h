#pragma once

// Tags of entries: the keyword text of an entry read into a list of tags and
// written back, the tags an entry shows (its own, or its own and those of its
// ancestor folders when the vault's tag configuration asks for inheritance),
// the tag list of a filter and the test of an entry against a tag filter.
//
// Pellix entries carry their keywords in the record's "MetaInformation"
// "Keywords"; a Zarvix summary (its JSON object) in "keywords", with its
// effective tags possibly ready-made in "allTags". All operations are pure.

#include "shared/core/models/entry/decrypted_entry.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::schema {
enum class TagConfigurationMode : std::int32_t;
}

namespace korvane::helpers {

using TagList = std::vector<std::string>;

// The effective tags of an entry and, for each inherited tag, the name of the
// ancestor it comes from.
struct InheritedTags {
    TagList tags;
    std::map<std::string, std::string> origins;
    friend bool operator==(const InheritedTags&, const InheritedTags&) = default;
};

class TagHelper {
public:
    TagHelper() = delete;

    // In a tag filter, the value that stands for the entries without tags.
    static constexpr std::string_view noTagMarker = "\u200B__vxk_no_tag__";

    // Tags separated by spaces (U+0020 only), or enclosed in double or single
    // quotes; an unclosed quote takes the rest of the text as one tag. Case
    // and duplicates are kept.
    static TagList parseKeywords(std::string_view text);
    // A text with commas and no double quote is split at the commas; any
    // other text is read by parseKeywords.
    static TagList parseKeywordsBusiness(std::string_view text);
    // Every tag in double quotes, joined with one space.
    static std::string serializeKeywordsBusiness(const TagList& tags);

    // An empty filter passes everything; else one matching value is enough
    // (the no-tag marker matches an entry without tags).
    static bool matchesTagFilter(const TagList& entryTags, const TagList& filter);
    // The distinct tags, sorted by their lower-case forms, then exactly.
    static TagList collectTagSet(const std::vector<TagList>& lists);

    // Pellix vaults.
    static schema::TagConfigurationMode resolveBusinessTagModeFromEntries(
        const std::vector<models::DecryptedEntry>& entries, std::optional<schema::TagConfigurationMode> fallback);
    static TagList effectiveTagsBusinessForMode(const std::vector<models::DecryptedEntry>& entries,
                                                const models::DecryptedEntry& entry, schema::TagConfigurationMode mode);
    static InheritedTags resolveInheritedTagsBusiness(const std::vector<models::DecryptedEntry>& entries,
                                                      const models::DecryptedEntry& entry);

    // Zarvix summaries (JSON objects; children under "partialConnections").
    static TagList effectiveTagsZarvixResolved(const nlohmann::json* root, const nlohmann::json* summary);
    static TagList effectiveTagsZarvix(const nlohmann::json& summary);
    static InheritedTags resolveInheritedTagsZarvix(const nlohmann::json& root, const nlohmann::json& summary);
};

}  // namespace korvane::helpers
