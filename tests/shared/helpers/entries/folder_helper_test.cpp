#include "shared/helpers/entries/folder_helper.h"

#include "schema/enums/connection_type.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using Json = nlohmann::json;

DecryptedEntry entry(const std::string& id, std::optional<std::string> parentId, std::optional<std::string> name,
                     const std::string& vaultId = "v1") {
    DecryptedEntry e;
    e.id = id;
    e.connection = schema::Connection::fromJson(Json{
        {"ID", id}, {"RepositoryID", vaultId}, {"ConnectionType", static_cast<int>(schema::ConnectionType::Group)}});
    e.metadata.emplace();
    e.metadata->parentId = std::move(parentId);
    e.metadata->name = std::move(name);
    return e;
}

// Names as a resolver would give them: "$NAME$" shows that the resolved
// name, not the metadata name, went into the path.
std::optional<std::string> resolved(const DecryptedEntry& e) {
    if (!e.metadata || !e.metadata->name) {
        return std::nullopt;
    }
    return *e.metadata->name == "$NAME$" ? std::string("Resolved") : *e.metadata->name;
}

TEST(FolderHelperTest, PathsOfEntriesInTheirTree) {
    const std::vector<DecryptedEntry> tree = {
        entry("servers", std::nullopt, "Servers"),
        entry("linux", "servers", "$NAME$"),
        entry("web", "linux", "web01"),
        entry("lost", "missing", "Orphan"),
        // A parent that points back at its child.
        entry("p", "c", "P"),
        entry("c", "p", "C"),
        // A loop of three.
        entry("x", "z", "X"),
        entry("y", "x", "Y"),
        entry("z", "y", "Z"),
        entry("noname", "servers", std::nullopt),
    };
    const auto at = [&](std::string_view id) -> const DecryptedEntry& {
        for (const auto& e : tree) {
            if (e.id == id) {
                return e;
            }
        }
        throw std::logic_error("no such entry");
    };
    struct Case {
        const char* id;
        std::optional<std::string> folderString;  // createFolderString(none, replace)
        std::optional<std::string> withCurrent;   // createFolderStringWithCurrentEntry(none)
        std::optional<std::string> parents;       // createParentsString
    };
    const Case cases[] = {
        // The direct parent goes in by its metadata name in createParentsString.
        {"web", "Servers > Resolved", "Servers > Resolved > web01", "Servers > $NAME$ > web01"},
        {"linux", "Servers", "Servers > Resolved", "Servers > $NAME$"},
        {"servers", std::nullopt, "Servers", "Servers"},
        {"lost", std::nullopt, "Orphan", "Orphan"},
        {"c", std::nullopt, "P > C", "P > C"},
        {"y", "Z > X", "Z > X > Y", "Z > X > Y"},
        {"noname", "Servers", "Servers", "Servers"},
    };
    const auto names = FolderHelper::NameResolver(resolved);
    for (const Case& c : cases) {
        const DecryptedEntry& e = at(c.id);
        EXPECT_EQ(FolderHelper::createFolderString(std::nullopt, e, true, tree, names), c.folderString) << c.id;
        EXPECT_EQ(FolderHelper::createFolderStringWithCurrentEntry(std::nullopt, e, tree, names), c.withCurrent)
            << c.id;
        EXPECT_EQ(FolderHelper::createParentsString(e, tree, names), c.parents) << c.id;
    }
}

TEST(FolderHelperTest, AncestorNamesAreResolved) {
    auto tree = std::make_shared<std::vector<DecryptedEntry>>();
    tree->push_back(entry("top", std::nullopt, "Top"));
    tree->push_back(entry("sub", "top", "$PARENT_NAME$ sub"));
    tree->push_back(entry("leaf", "sub", "Leaf"));
    const auto names = FolderHelper::resolvedNamesIn(tree, nullptr);
    EXPECT_EQ(FolderHelper::createFolderStringWithCurrentEntry(std::nullopt, (*tree)[2], *tree, names),
              "Top > Top sub > Leaf");
}

TEST(FolderHelperTest, ExternalVaultNameComesFirst) {
    const std::vector<DecryptedEntry> tree = {entry("f", std::nullopt, "Folder", "v2"), entry("e", "f", "Entry", "v2"),
                                              entry("alone", "gone", "Alone", "v2")};
    const auto vaults = [](std::string_view id) -> std::optional<std::string> {
        return id == "v2" ? std::optional<std::string>("Team vault") : std::nullopt;
    };
    const auto names = FolderHelper::metadataNames();
    EXPECT_EQ(FolderHelper::createParentsString(tree[1], tree, names, true, vaults), "Team vault > Folder > Entry");
    EXPECT_EQ(FolderHelper::createParentsString(tree[2], tree, names, true, vaults), "Team vault > Alone");
    EXPECT_EQ(FolderHelper::createParentsString(tree[2], tree, names, false, vaults), "Alone");
    // An unknown vault adds nothing.
    EXPECT_EQ(FolderHelper::createParentsString(entry("u", std::nullopt, "U", "v9"), tree, names, true, vaults), "U");
}

TEST(FolderHelperTest, FormatsZarvixGroupPaths) {
    struct Case {
        std::optional<std::string_view> path;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, "fallback"}, {"", "fallback"},     {"  \u00A0", "fallback"}, {"\\\\\\", "fallback"},
        {"a\\\\b", "a > b"},        {"a\\ \\b", "a > b"}, {" a \\b", " a  > b"},    {"single", "single"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderHelper::formatGroupPath(c.path, "fallback"), c.expected);
    }
}

TEST(FolderHelperTest, RootChoiceSortsFirstThenNamesWithoutCase) {
    std::vector<DropdownValue> choices = {{"b", "2"}, {std::nullopt, "9"}, {"A", "1"}, {"Root", ""}, {"a2", "3"}};
    FolderHelper::sortRootFirst(choices);
    std::vector<std::string> values;
    for (const auto& c : choices) {
        values.push_back(c.value);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"", "1", "3", "2", "9"}));
}

TEST(FolderHelperTest, FolderKindsAreNumberedInOrder) {
    const auto kinds = FolderHelper::getFolderGroupTypeDropdown();
    ASSERT_EQ(kinds.size(), 15u);
    EXPECT_EQ(kinds.front().value, "0");
    EXPECT_EQ(kinds.front().name, "lblFolder");
    EXPECT_EQ(kinds[5].name, "lblDeviceRouterSwitchFirewall");
    EXPECT_EQ(kinds.back().value, "14");
    EXPECT_EQ(kinds.back().name, "lblTeamDepartment");
}

}  // namespace
}  // namespace korvane::helpers
