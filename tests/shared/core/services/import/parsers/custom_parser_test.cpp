#include "shared/core/services/import/parsers/custom_parser.h"

#include "parser_test_support.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(CustomParserTest, CsvColumnsBySynonymAndExtrasInNotes) {
    const auto result = CustomParser().parse(
        "Title,Login,Pass,Website,Color\n"
        "Bank,ann,pw,bank.example,red\n"
        ",,,,blue\n"
        ",,,  ,\"\"\n"
        "Only,,,   ,x\n");
    EXPECT_EQ(result.formatName, "Custom (Generic)");
    const auto maps = rawMaps(result);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Bank"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "bank.example"},
                                     {"notes", "color: red"},
                                     {"username", "ann"},
                                     {"password", "pw"}}));
    // Only an unknown column: a secure note of that line.
    EXPECT_EQ(maps[1]["data_entry_type"], "secureNote");
    EXPECT_EQ(maps[1]["note_content"], "color: blue");
    EXPECT_EQ(maps[1]["name"], "Unnamed");
    EXPECT_EQ(maps[2]["note_content"], "color: x");  // an address of spaces is no address
    // The row of only spaces survives the reader and is skipped by rule.
    EXPECT_EQ(result.stats, (ImportStats{4, 3, 0, 1}));
}

TEST(CustomParserTest, SecretOnlyAndNotesOnlyRecordsBecomeNotes) {
    const auto result = CustomParser().parse(R"([{"totp": "ABC"}, {"notes": "hello"}, 7, "text",
                                                 {"Email": "ann@example.com", "pwd": "pw", "Count": 12,
                                                  "Flag": true, "Nothing": null, "List": [1, 2]}])");
    const auto maps = rawMaps(result);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0]["note_content"], "TOTP: ABC");
    EXPECT_EQ(maps[1]["note_content"], "hello");
    EXPECT_EQ(maps[2]["connection_type"], "credential");
    EXPECT_EQ(maps[2]["username"], "ann@example.com");
    EXPECT_EQ(maps[2]["notes"], "Count: 12\nFlag: true\nList: [1,2]");
    EXPECT_EQ(result.stats, (ImportStats{3, 3, 0, 0}));  // non-objects pass uncounted
}

TEST(CustomParserTest, SingleObjectAndShapeErrors) {
    EXPECT_EQ(CustomParser().parse(R"({"name": "One", "password": "pw"})").entries.size(), 1u);

    const auto scalar = CustomParser().parse("[1");
    ASSERT_EQ(scalar.errors.size(), 1u);
    EXPECT_EQ(scalar.errors[0].code, "JSON_PARSE_ERROR");
    EXPECT_TRUE(scalar.errors[0].message.starts_with("Invalid JSON: "));

    const auto commas = CustomParser().parse(",,\n,,,\n");
    ASSERT_EQ(commas.errors.size(), 1u);
    EXPECT_EQ(commas.errors[0].message, "CSV file is empty");
    EXPECT_EQ(commas.errors[0].code, "EMPTY_CSV");
    EXPECT_EQ(commas.stats, (ImportStats{1, 0, 1, 0}));

    const auto headerOnly = CustomParser().parse("name,password\n");
    EXPECT_TRUE(headerOnly.entries.empty());
    EXPECT_TRUE(headerOnly.errors.empty());
}

TEST(CustomParserTest, DuplicateHeaderKeepsFirstPositionAndLaterValue) {
    const auto result = CustomParser().parse("Extra,name,EXTRA,password\nfirst,N,second,pw\n");
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].notes, "extra: second");
}

}  // namespace
}  // namespace korvane::import
