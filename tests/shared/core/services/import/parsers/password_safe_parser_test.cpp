#include "shared/core/services/import/parsers/password_safe_parser.h"

#include "parser_test_support.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(PasswordSafeParserTest, TextExportBehindByteOrderMark) {
    const auto text = test::readFixture("password_safe_export.txt");
    EXPECT_TRUE(PasswordSafeParser().canParse(text));
    const auto result = PasswordSafeParser().parse(text);
    EXPECT_EQ(result.formatName, "Password Safe");
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(test::names(result), (std::vector<std::string>{"Gmail", "bank", "Loose", "Banks", "Work", "my", "Mail"}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Gmail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example"},
                                     {"description", "Email: ann@example.com\nCreated: 2024/01/02 10:00:00"},
                                     {"notes", "line one\nline two"},
                                     {"group", "Work\\Mail"},
                                     {"username", "ann"},
                                     {"password", "gm-pw"}}));
    EXPECT_EQ(maps[1]["group"], "Banks\\my");
    EXPECT_EQ(maps[1]["password"], "tab\tinside");
    EXPECT_EQ(maps[1]["connection_type"], "credential");
    EXPECT_EQ(maps[1]["description"], "Created: 2023/05/06 07:08:09");
    EXPECT_FALSE(maps[2].contains("group"));
    // Group entries after all records: by depth, then by text.
    EXPECT_EQ(maps[3]["group"], "Banks");
    EXPECT_EQ(maps[4]["group"], "Work");
    EXPECT_EQ(maps[5]["group"], "Banks\\my");
    EXPECT_EQ(maps[6]["group"], "Work\\Mail");
    EXPECT_EQ(maps[6]["connection_type"], "group");
    EXPECT_EQ(result.stats, (ImportStats{7, 7, 0, 0}));
}

TEST(PasswordSafeParserTest, XmlExport) {
    const auto result = PasswordSafeParser().parse(test::readFixture("password_safe_export.xml"));
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(test::names(result), (std::vector<std::string>{"Gmail", "Router", "Work", "Mail"}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Gmail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example"},
                                     {"description",
                                      "Email: ann@example.com\nCreated: 2024-01-02 10:00:00\n"
                                      "Password modified: 2024-02-03"},
                                     {"notes", "one\ntwo"},
                                     {"group", "Work\\Mail"},
                                     {"username", "ann"},
                                     {"password", "gm-pw"},
                                     {"cf_0_title", "PIN"},
                                     {"cf_0_value", " 4711 "},
                                     {"cf_0_hidden", "true"},
                                     {"cf_count", "1"}}));
    EXPECT_EQ(maps[1]["description"], "Password expires: 2030-01-01T00:00:00");
    EXPECT_EQ(maps[1]["connection_type"], "credential");
}

TEST(PasswordSafeParserTest, XmlWithAnotherRootAndBrokenXml) {
    const auto other = PasswordSafeParser().parse("<other><passwordsafe ></passwordsafe></other>");
    ASSERT_EQ(other.errors.size(), 1u);
    EXPECT_EQ(other.errors[0].message, "Missing <passwordsafe> root element");

    const auto broken = PasswordSafeParser().parse("<passwordsafe><entry>");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_EQ(broken.errors[0].code, "XML_PARSE_ERROR");
    EXPECT_TRUE(broken.errors[0].message.starts_with("Failed to parse XML: "));
}

struct SplitCase {
    const char* line;
    std::vector<std::string> cells;
};

class PasswordSafeSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PasswordSafeSplitTest, Cells) {
    EXPECT_EQ(PasswordSafeParser::splitTabLine(GetParam().line), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordSafeSplitTest,
                         ::testing::Values(SplitCase{"\"a\tb\"\tc", {"a\tb", "c"}},
                                           SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                                           SplitCase{"x\"y\tz\r", {"x\"y", "z"}}, SplitCase{"", {""}},
                                           SplitCase{"a\t", {"a", ""}}));

TEST(PasswordSafeParserTest, GroupPaths) {
    EXPECT_EQ(PasswordSafeParser::toGroupPath("..Work..Mail"), "Work\\Mail");
    EXPECT_EQ(PasswordSafeParser::toGroupPath("..."), "");
    EXPECT_EQ(PasswordSafeParser::toGroupPath(""), std::nullopt);
}

TEST(PasswordSafeParserTest, HeaderOnlyGivesNothing) {
    const auto result = PasswordSafeParser().parse("Group/Title\tUsername\tPassword\n\n");
    EXPECT_TRUE(result.entries.empty());
    EXPECT_TRUE(result.errors.empty());
}

}  // namespace
}  // namespace korvane::import
