#include "shared/helpers/entries/tag_helper.h"

#include "schema/enums/tag_configuration_mode.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/root_connection.h"
#include "shared/helpers/entries/unicode_trim.h"

#include <QString>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using schema::TagConfigurationMode;
using Json = nlohmann::json;

void addTrimmed(TagList& tags, std::string_view text) {
    const std::string_view tag = trimUnicode(text);
    if (!tag.empty()) {
        tags.emplace_back(tag);
    }
}

std::optional<std::string_view> keywordsOf(const DecryptedEntry& entry) {
    if (!entry.connection) {
        return std::nullopt;
    }
    const auto* meta = entry.connection->metaInformation();
    return meta ? meta->keywords() : std::nullopt;
}

TagList ownTagsBusiness(const DecryptedEntry& entry) {
    const auto keywords = keywordsOf(entry);
    return keywords && !keywords->empty() ? TagHelper::parseKeywordsBusiness(*keywords) : TagList{};
}

// A member of a Zarvix JSON object by its camel-case name, else by its
// PascalCase name.
const Json* member(const Json& object, std::string_view camelName) {
    if (!object.is_object()) {
        return nullptr;
    }
    std::string key(camelName);
    if (auto found = object.find(key); found != object.end() && !found->is_null()) {
        return &*found;
    }
    key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (auto found = object.find(key); found != object.end() && !found->is_null()) {
        return &*found;
    }
    return nullptr;
}

std::string textMember(const Json& object, std::string_view name) {
    const Json* value = member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool zarvixInheritsTags(const Json* root) {
    if (!root) {
        return false;
    }
    const Json* rootRecord = member(*root, "root");
    const Json* mode = rootRecord ? member(*rootRecord, "tagConfigurationMode") : nullptr;
    return mode && mode->is_number_integer() &&
           mode->get<std::int64_t>() == static_cast<std::int64_t>(TagConfigurationMode::CustomInherited);
}

TagList allTagsOf(const Json& summary) {
    TagList tags;
    if (const Json* all = member(summary, "allTags"); all && all->is_array()) {
        for (const Json& tag : *all) {
            if (tag.is_string()) {
                tags.push_back(tag.get<std::string>());
            }
        }
    }
    return tags;
}

// Appends the tags of one ancestor that are neither own nor already
// inherited, each mapped to the ancestor's name.
void inheritFrom(InheritedTags& result, const std::unordered_set<std::string>& own, const TagList& ancestorTags,
                 const std::string& origin) {
    for (const std::string& tag : ancestorTags) {
        if (own.contains(tag) || result.origins.contains(tag)) {
            continue;
        }
        result.tags.push_back(tag);
        result.origins.emplace(tag, origin);
    }
}

bool findPath(const Json& node, const std::string& id, std::vector<const Json*>& path) {
    path.push_back(&node);
    if (textMember(node, "id") == id) {
        return true;
    }
    if (const Json* children = member(node, "partialConnections"); children && children->is_array()) {
        for (const Json& child : *children) {
            if (findPath(child, id, path)) {
                return true;
            }
        }
    }
    path.pop_back();
    return false;
}

}  // namespace

TagList TagHelper::parseKeywords(std::string_view text) {
    TagList tags;
    std::string_view rest = trimUnicode(text);
    for (;;) {
        rest = trimUnicodeStart(rest);
        if (rest.empty()) {
            break;
        }
        const char first = rest.front();
        if (first == '"' || first == '\'') {
            const auto close = rest.find(first, 1);
            if (close == std::string_view::npos) {
                rest.remove_prefix(1);
                break;
            }
            addTrimmed(tags, rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
            continue;
        }
        const auto space = rest.find(' ');
        if (space == std::string_view::npos) {
            break;
        }
        addTrimmed(tags, rest.substr(0, space));
        rest.remove_prefix(space);
    }
    addTrimmed(tags, rest);
    return tags;
}

TagList TagHelper::parseKeywordsBusiness(std::string_view text) {
    if (text.find('"') != std::string_view::npos || text.find(',') == std::string_view::npos) {
        return parseKeywords(text);
    }
    TagList tags;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        addTrimmed(tags, text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return tags;
}

std::string TagHelper::serializeKeywordsBusiness(const TagList& tags) {
    std::string text;
    for (const std::string& tag : tags) {
        if (!text.empty()) {
            text += ' ';
        }
        text += '"';
        text += tag;
        text += '"';
    }
    return text;
}

bool TagHelper::matchesTagFilter(const TagList& entryTags, const TagList& filter) {
    if (filter.empty()) {
        return true;
    }
    return std::any_of(filter.begin(), filter.end(), [&](const std::string& value) {
        if (value == noTagMarker) {
            return entryTags.empty();
        }
        return std::find(entryTags.begin(), entryTags.end(), value) != entryTags.end();
    });
}

TagList TagHelper::collectTagSet(const std::vector<TagList>& lists) {
    std::set<std::string> distinct;
    for (const TagList& list : lists) {
        distinct.insert(list.begin(), list.end());
    }
    struct Keyed {
        QString lower;
        QString exact;
        const std::string* tag;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(distinct.size());
    for (const std::string& tag : distinct) {
        const QString exact = QString::fromStdString(tag);
        keyed.push_back({exact.toLower(), exact, &tag});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int byLower = QString::compare(a.lower, b.lower, Qt::CaseSensitive); byLower != 0) {
            return byLower < 0;
        }
        return QString::compare(a.exact, b.exact, Qt::CaseSensitive) < 0;
    });
    TagList result;
    result.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        result.push_back(*k.tag);
    }
    return result;
}

TagConfigurationMode TagHelper::resolveBusinessTagModeFromEntries(const std::vector<DecryptedEntry>& entries,
                                                                  std::optional<TagConfigurationMode> fallback) {
    const auto root = std::find_if(entries.begin(), entries.end(), [](const DecryptedEntry& e) { return e.isRoot(); });
    if (root != entries.end() && root->connection) {
        if (const auto* rootRecord = root->connection->root()) {
            const auto mode = rootRecord->tagConfigurationMode();
            if (mode && *mode != TagConfigurationMode::Default) {
                return *mode;
            }
        }
    }
    return fallback.value_or(TagConfigurationMode::Default);
}

TagList TagHelper::effectiveTagsBusinessForMode(const std::vector<DecryptedEntry>& entries, const DecryptedEntry& entry,
                                                TagConfigurationMode mode) {
    if (mode == TagConfigurationMode::CustomInherited) {
        return resolveInheritedTagsBusiness(entries, entry).tags;
    }
    return ownTagsBusiness(entry);
}

InheritedTags TagHelper::resolveInheritedTagsBusiness(const std::vector<DecryptedEntry>& entries,
                                                      const DecryptedEntry& entry) {
    std::unordered_map<std::string_view, const DecryptedEntry*> byId;
    for (const DecryptedEntry& candidate : entries) {
        if (candidate.id) {
            byId.emplace(*candidate.id, &candidate);
        }
    }
    // The parents from the nearest outwards; a loop of parent ids ends at the
    // first entry met again.
    std::vector<const DecryptedEntry*> ancestors;
    std::unordered_set<std::string_view> seen;
    if (entry.id) {
        seen.insert(*entry.id);
    }
    const DecryptedEntry* current = &entry;
    while (current->metadata && current->metadata->parentId) {
        const auto parent = byId.find(*current->metadata->parentId);
        if (parent == byId.end() || !seen.insert(parent->first).second) {
            break;
        }
        current = parent->second;
        ancestors.push_back(current);
    }

    InheritedTags result;
    result.tags = ownTagsBusiness(entry);
    const std::unordered_set<std::string> own(result.tags.begin(), result.tags.end());
    for (const DecryptedEntry* ancestor : ancestors) {
        std::string origin;
        if (ancestor->metadata && ancestor->metadata->name) {
            origin = *ancestor->metadata->name;
        } else if (ancestor->id) {
            origin = *ancestor->id;
        }
        inheritFrom(result, own, ownTagsBusiness(*ancestor), origin);
    }
    return result;
}

TagList TagHelper::effectiveTagsZarvixResolved(const Json* root, const Json* summary) {
    if (!summary) {
        return {};
    }
    if (root && zarvixInheritsTags(root)) {
        return resolveInheritedTagsZarvix(*root, *summary).tags;
    }
    return effectiveTagsZarvix(*summary);
}

TagList TagHelper::effectiveTagsZarvix(const Json& summary) {
    TagList all = allTagsOf(summary);
    if (!all.empty()) {
        return all;
    }
    const std::string keywords = textMember(summary, "keywords");
    return keywords.empty() ? TagList{} : parseKeywords(keywords);
}

InheritedTags TagHelper::resolveInheritedTagsZarvix(const Json& root, const Json& summary) {
    std::vector<const Json*> path;
    const bool found = findPath(root, textMember(summary, "id"), path);
    if (!found || !zarvixInheritsTags(&root)) {
        return {allTagsOf(summary), {}};
    }
    InheritedTags result;
    result.tags = parseKeywords(textMember(summary, "keywords"));
    const std::unordered_set<std::string> own(result.tags.begin(), result.tags.end());
    // From the nearest parent up to and including the root.
    for (auto node = path.rbegin() + 1; node < path.rend(); ++node) {
        std::string origin = textMember(**node, "name");
        if (origin.empty()) {
            origin = textMember(**node, "id");
        }
        inheritFrom(result, own, parseKeywords(textMember(**node, "keywords")), origin);
    }
    return result;
}

}  // namespace korvane::helpers
