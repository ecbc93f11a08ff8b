#include "shared/helpers/entries/tag_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/tag_configuration_mode.h"
#include "schema/records/root_connection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using schema::TagConfigurationMode;
using Json = nlohmann::json;

DecryptedEntry entry(const std::string& id, std::optional<std::string> parentId, std::optional<std::string> keywords,
                     std::optional<std::string> name = std::nullopt) {
    Json content = {{"ID", id}, {"ConnectionType", static_cast<int>(schema::ConnectionType::Group)}};
    if (keywords) {
        content["MetaInformation"] = {{"Keywords", *keywords}};
    }
    DecryptedEntry e;
    e.id = id;
    e.connection = schema::Connection::fromJson(content);
    e.metadata.emplace();
    e.metadata->parentId = std::move(parentId);
    e.metadata->name = std::move(name);
    return e;
}

TEST(TagHelperTest, ParsesKeywordTexts) {
    struct Case {
        const char* text;
        TagList plain;
        TagList business;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"   ", {}, {}},
        {"a \"b c\" d", {"a", "b c", "d"}, {"a", "b c", "d"}},
        {"x x X", {"x", "x", "X"}, {"x", "x", "X"}},
        {"'single quoted' plain", {"single quoted", "plain"}, {"single quoted", "plain"}},
        // Only U+0020 separates; a tab stays inside the tag.
        {"one\ttwo", {"one\ttwo"}, {"one\ttwo"}},
        // An unclosed quote takes the rest, spaces included.
        {"a \"b c", {"a", "b c"}, {"a", "b c"}},
        {"\"  padded  \"", {"padded"}, {"padded"}},
        {"\"\" empty", {"empty"}, {"empty"}},
        // Commas split only the Pellix reading, and only without double quotes.
        {"a, b,,c", {"a,", "b,,c"}, {"a", "b", "c"}},
        {"\"a,b\" c", {"a,b", "c"}, {"a,b", "c"}},
        // Unicode white space around the text and the tags is trimmed.
        {"\u00A0\u3000tag\u2003", {"tag"}, {"tag"}},
        {"\u00A0x,\u2003y\u00A0", {"x,\u2003y"}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagHelper::parseKeywords(c.text), c.plain) << c.text;
        EXPECT_EQ(TagHelper::parseKeywordsBusiness(c.text), c.business) << c.text;
    }
}

TEST(TagHelperTest, SerialisedTagsReadBack) {
    EXPECT_EQ(TagHelper::serializeKeywordsBusiness({}), "");
    const TagList tags = {"a", "b c", "d,e"};
    const std::string text = TagHelper::serializeKeywordsBusiness(tags);
    EXPECT_EQ(text, "\"a\" \"b c\" \"d,e\"");
    EXPECT_EQ(TagHelper::parseKeywordsBusiness(text), tags);
}

TEST(TagHelperTest, FilterMatchesAnyValueAndTheNoTagMarker) {
    const std::string marker(TagHelper::noTagMarker);
    struct Case {
        TagList tags;
        TagList filter;
        bool passes;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{"a"}, {}, true},
        {{}, {marker}, true},
        {{"a"}, {marker}, false},
        {{}, {marker, "a"}, true},
        {{"a"}, {marker, "a"}, true},
        {{"b"}, {marker, "a"}, false},
        {{"A"}, {"a"}, false},
        {{"x", "a"}, {"b", "a"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagHelper::matchesTagFilter(c.tags, c.filter), c.passes);
    }
}

TEST(TagHelperTest, CollectedTagsAreDistinctAndSortedWithoutCaseFirst) {
    EXPECT_EQ(TagHelper::collectTagSet({{"b", "A"}, {"a"}}), (TagList{"A", "a", "b"}));
    EXPECT_EQ(TagHelper::collectTagSet({{"b", "b"}, {"B", "c"}, {}}), (TagList{"B", "b", "c"}));
    EXPECT_EQ(TagHelper::collectTagSet({{"Éclair", "zeta", "étoile"}}), (TagList{"zeta", "Éclair", "étoile"}));
}

TEST(TagHelperTest, ModeComesFromTheRootRecordOrTheFallback) {
    auto root = entry("root", std::nullopt, std::nullopt);
    root.metadata->type = business::rootEntryType;
    root.connection = schema::Connection::fromJson(
        Json{{"ID", "root"},
             {"ConnectionType", static_cast<int>(schema::ConnectionType::Root)},
             {"Root", {{"TagConfigurationMode", static_cast<int>(TagConfigurationMode::CustomInherited)}}}});
    ASSERT_TRUE(root.isRoot());
    std::vector<DecryptedEntry> entries = {entry("a", "root", "x"), root};
    EXPECT_EQ(TagHelper::resolveBusinessTagModeFromEntries(entries, std::nullopt),
              TagConfigurationMode::CustomInherited);

    entries[1].connection->root()->setTagConfigurationMode(TagConfigurationMode::Default);
    EXPECT_EQ(TagHelper::resolveBusinessTagModeFromEntries(entries, TagConfigurationMode::Custom),
              TagConfigurationMode::Custom);
    EXPECT_EQ(TagHelper::resolveBusinessTagModeFromEntries({}, std::nullopt), TagConfigurationMode::Default);
}

TEST(TagHelperTest, InheritedPellixTagsFollowTheParentsOnce) {
    const std::vector<DecryptedEntry> entries = {
        entry("top", std::nullopt, "t shared", "Top"),
        entry("mid", "top", "m, shared", std::nullopt),
        entry("leaf", "mid", "own, shared"),
    };
    const InheritedTags result = TagHelper::resolveInheritedTagsBusiness(entries, entries[2]);
    EXPECT_EQ(result.tags, (TagList{"own", "shared", "m", "t"}));
    // An inherited tag equal to an own tag has no origin; a folder without
    // a name is named by its id.
    EXPECT_EQ(result.origins, (std::map<std::string, std::string>{{"m", "mid"}, {"t", "Top"}}));

    EXPECT_EQ(TagHelper::effectiveTagsBusinessForMode(entries, entries[2], TagConfigurationMode::Custom),
              (TagList{"own", "shared"}));
    EXPECT_EQ(TagHelper::effectiveTagsBusinessForMode(entries, entries[2], TagConfigurationMode::CustomInherited),
              result.tags);
}

TEST(TagHelperTest, ALoopOfParentsEnds) {
    const std::vector<DecryptedEntry> entries = {
        entry("a", "c", "ta", "A"),
        entry("b", "a", "tb", "B"),
        entry("c", "b", "tc", "C"),
    };
    const InheritedTags result = TagHelper::resolveInheritedTagsBusiness(entries, entries[0]);
    EXPECT_EQ(result.tags, (TagList{"ta", "tc", "tb"}));
}

TEST(TagHelperTest, ZarvixTagsInheritOnlyInInheritedMode) {
    Json root = {{"id", "root"},
                 {"name", "Root"},
                 {"keywords", "r"},
                 {"root", {{"tagConfigurationMode", 2}}},
                 {"partialConnections",
                  {{{"id", "f"},
                    {"keywords", "\"folder tag\" r"},
                    {"partialConnections", {{{"id", "e"}, {"keywords", "own"}, {"allTags", {"server"}}}}}}}}};
    const Json& leaf = root["partialConnections"][0]["partialConnections"][0];

    const InheritedTags inherited = TagHelper::resolveInheritedTagsZarvix(root, leaf);
    EXPECT_EQ(inherited.tags, (TagList{"own", "folder tag", "r"}));
    EXPECT_EQ(inherited.origins, (std::map<std::string, std::string>{{"folder tag", "f"}, {"r", "f"}}));
    EXPECT_EQ(TagHelper::effectiveTagsZarvixResolved(&root, &leaf), inherited.tags);

    root["root"]["tagConfigurationMode"] = 1;
    EXPECT_EQ(TagHelper::effectiveTagsZarvixResolved(&root, &leaf), (TagList{"server"}));
    EXPECT_EQ(TagHelper::resolveInheritedTagsZarvix(root, leaf), (InheritedTags{{"server"}, {}}));
    EXPECT_EQ(TagHelper::effectiveTagsZarvixResolved(&root, nullptr), TagList{});
    // Zarvix keywords are never split at commas.
    EXPECT_EQ(TagHelper::effectiveTagsZarvix(Json{{"keywords", "a,b c"}}), (TagList{"a,b", "c"}));
    EXPECT_EQ(TagHelper::effectiveTagsZarvix(Json{{"allTags", Json::array()}, {"keywords", ""}}), TagList{});
}

}  // namespace
}  // namespace korvane::helpers
