#include "shared/widgets/ui/dropdown/w_dropdown_entry.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

QStringList list(const std::vector<const char*>& values) {
    QStringList out;
    for (const char* v : values) {
        out.append(QString::fromUtf8(v));
    }
    return out;
}

WDropdownMenuEntry entry(const char* value, const char* label, bool enabled = true) {
    WDropdownMenuEntry e;
    e.value = QString::fromUtf8(value);
    e.label = QString::fromUtf8(label);
    e.enabled = enabled;
    return e;
}

std::vector<WDropdownMenuEntry> abc() {
    return {entry("A", "Alpha"), entry("B", "Beta"), entry("C", "Gamma")};
}

struct ToggleCase {
    const char* name;
    std::vector<const char*> selected;
    const char* value;
    std::vector<const char*> expected;
};

class ToggleTest : public testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleTest, ReportsTheNewList) {
    const auto& c = GetParam();
    EXPECT_EQ(toggledSelection(abc(), list(c.selected), QString::fromUtf8(c.value)), list(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ToggleTest,
    testing::Values(ToggleCase{"TickFirst", {}, "A", {"A"}}, ToggleCase{"TickSecond", {"A"}, "B", {"A", "B"}},
                    ToggleCase{"TickLastAddsTheMarker", {"A", "B"}, "C", {"__ALL_ITEMS__", "A", "B", "C"}},
                    ToggleCase{"UntickFromAllDropsTheMarker", {"__ALL_ITEMS__", "A", "B", "C"}, "B", {"A", "C"}},
                    ToggleCase{"UntickFromTheMarkerAlone", {"__ALL_ITEMS__"}, "A", {"B", "C"}},
                    ToggleCase{"UntickTheOnlyValue", {"A"}, "A", {}},
                    // Values the caller holds that no entry has do not block the marker.
                    ToggleCase{"UnknownValuesKept", {"X"}, "A", {"X", "A"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DropdownSelection, HeadingsAndSeparatorsAreNotChoices) {
    std::vector<WDropdownMenuEntry> entries{wDropdownTitle(QStringLiteral("Group")), entry("A", "Alpha"),
                                            wDropdownSeparator(), entry("B", "Beta")};
    EXPECT_EQ(selectAllSelection(entries), list({"__ALL_ITEMS__", "A", "B"}));
    // Ticking every choice reaches the marker although the heading never is.
    EXPECT_EQ(toggledSelection(entries, list({"A"}), QStringLiteral("B")), list({"__ALL_ITEMS__", "A", "B"}));
}

TEST(DropdownSelection, RemovingChips) {
    // The all-entries chip clears the list.
    EXPECT_EQ(removedChipSelection(abc(), list({"__ALL_ITEMS__", "A", "B", "C"}), dropdown::allItemsValue),
              QStringList());
    // One value's chip while every entry is selected: the marker goes with it,
    // as when its line is unticked.
    EXPECT_EQ(removedChipSelection(abc(), list({"__ALL_ITEMS__", "A", "B", "C"}), QStringLiteral("B")),
              list({"A", "C"}));
    EXPECT_EQ(removedChipSelection(abc(), list({"__ALL_ITEMS__"}), QStringLiteral("A")), list({"B", "C"}));
    EXPECT_EQ(removedChipSelection(abc(), list({"A", "C"}), QStringLiteral("A")), list({"C"}));
}

struct FilterCase {
    const char* name;
    const char* query;
    bool searchEnabled;
    std::vector<int> expected;
};

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, KeepsTheMatchingLines) {
    const std::vector<WDropdownMenuEntry> entries{
        wDropdownTitle(QStringLiteral("Servers")),
        entry("srv1", "École server"),
        wDropdownSeparator(),
        entry("xyz", "Plain"),
        entry("v", "Ab"),
        entry("w", "abc"),
        entry("z", "ABCD", false),
    };
    EXPECT_EQ(filterDropdownEntries(entries, QString::fromUtf8(GetParam().query), GetParam().searchEnabled),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Queries, FilterTest,
                         testing::Values(FilterCase{"EmptyQueryKeepsAll", "", true, {0, 1, 2, 3, 4, 5, 6}},
                                         FilterCase{"SearchOffKeepsAll", "abc", false, {0, 1, 2, 3, 4, 5, 6}},
                                         FilterCase{"CaseInsensitiveDisabledShown", "abc", true, {5, 6}},
                                         FilterCase{"AccentedCapitalMatchesSmall", "ÉCOLE", true, {1}},
                                         FilterCase{"NoAccentFolding", "ecole", true, {}},
                                         FilterCase{"ValueIsNotSearched", "xyz", true, {}},
                                         FilterCase{"HeadingOnlyByItsLabel", "serv", true, {0, 1}},
                                         FilterCase{"NoTrimming", " ab", true, {}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DropdownEntries, ReservedValuesKeysAndItems) {
    EXPECT_EQ(entry("42", "x").key(), QStringLiteral("wdropdown_option_42"));
    EXPECT_EQ(wDropdownTitle(QStringLiteral("group")).shownLabel(), QStringLiteral("GROUP"));
    EXPECT_FALSE(wDropdownTitle(QStringLiteral("group")).enabled);
    EXPECT_TRUE(wDropdownSeparator().isSeparator());
    EXPECT_TRUE(wDropdownSeparator().label.isEmpty());

    const auto entries =
        entriesFromItems({DropdownValue(std::nullopt, "1", {}, false, false), DropdownValue("One", "2")});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, QString());
    EXPECT_EQ(entries[0].value.toString(), QStringLiteral("1"));
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_EQ(entries[1].label, QStringLiteral("One"));

    EXPECT_FALSE(effectiveSearchFlag(0, true));
    EXPECT_FALSE(effectiveSearchFlag(1, true));
    EXPECT_TRUE(effectiveSearchFlag(2, true));
    EXPECT_FALSE(effectiveSearchFlag(2, false));
}

}  // namespace
}  // namespace korvane
