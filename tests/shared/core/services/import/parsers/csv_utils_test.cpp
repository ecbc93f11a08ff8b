#include "shared/core/services/import/parsers/csv_utils.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using Rows = std::vector<CsvRow>;

struct CsvCase {
    const char* what;
    std::string text;
    Rows rows;
};

class CsvParseTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvParseTest, Rows) {
    EXPECT_EQ(CsvUtils::parse(GetParam().text), GetParam().rows) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvParseTest,
    ::testing::Values(
        CsvCase{"quoted comma, empty line dropped", "name,url\na,\"x,y\"\n\n", {{"name", "url"}, {"a", "x,y"}}},
        CsvCase{"CR LF inside quotes stays", "a,\"one\r\ntwo\"\r\nb,c\r\n", {{"a", "one\r\ntwo"}, {"b", "c"}}},
        CsvCase{"LF inside quotes", "a,\"one\ntwo\"", {{"a", "one\ntwo"}}},
        CsvCase{"CR LF and LF give the same rows", "h1,h2\r\nv1,v2\r\n", {{"h1", "h2"}, {"v1", "v2"}}},
        CsvCase{"only commas give no row, a space does", ",,\n ,\n", {{" ", ""}}},
        CsvCase{"doubled quote inside quotes", "\"a\"\"b\"", {{"a\"b"}}},
        CsvCase{"quote opens mid-field", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
        CsvCase{"CR outside quotes dropped anywhere", "a\rb,c", {{"ab", "c"}}},
        CsvCase{"unterminated quote runs to the end", "h\nx,\"open\nrest\n", {{"h"}, {"x", "open\nrest\n"}}},
        CsvCase{"lone quote gives nothing", "\"", {}}, CsvCase{"empty text", "", {}},
        CsvCase{"short rows are not filled", "a,b,c\n1\n", {{"a", "b", "c"}, {"1"}}},
        CsvCase{"no byte-order mark removal", "\xEF\xBB\xBFname", {{"\xEF\xBB\xBFname"}}},
        CsvCase{
            "multi-byte text passes through", "n\xC3\xA4me,\"\xE2\x82\xAC,\"", {{"n\xC3\xA4me", "\xE2\x82\xAC,"}}}));

TEST(CsvFindColumnTest, NormalisedExactMatchesInCandidateOrder) {
    const CsvRow header{" User Name ", "Title", "title", "\xEF\xBB\xBFurl", "Password"};
    EXPECT_EQ(CsvUtils::findColumn(header, {"user name"}), 0u);
    EXPECT_EQ(CsvUtils::findColumn(header, {"username"}), std::nullopt);
    EXPECT_EQ(CsvUtils::findColumn(header, {"title"}), 1u);                      // leftmost duplicate
    EXPECT_EQ(CsvUtils::findColumn(header, {"url"}), 3u);                        // the mark is trimmed away
    EXPECT_EQ(CsvUtils::findColumn(header, {"pass", "PASSWORD", "title"}), 4u);  // first candidate found wins
    EXPECT_EQ(CsvUtils::findColumn(header, {"pass"}), std::nullopt);             // no partial match
}

TEST(CsvGetFieldTest, TrimmedOrAbsent) {
    const CsvRow row{"  ", " x ", "\xEF\xBB\xBFv"};
    EXPECT_EQ(CsvUtils::getField(row, 3), std::nullopt);
    EXPECT_EQ(CsvUtils::getField(row, std::nullopt), std::nullopt);
    EXPECT_EQ(CsvUtils::getField(row, 0), std::nullopt);
    EXPECT_EQ(CsvUtils::getField(row, 1), "x");
    EXPECT_EQ(CsvUtils::getField(row, 2), "v");
}

}  // namespace
}  // namespace korvane::import
