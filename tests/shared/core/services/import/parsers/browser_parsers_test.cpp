#include "shared/core/services/import/parsers/browser_parsers.h"

#include "parser_test_support.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

constexpr const char* googleCsv =
    "name,url,username,password,note,notes\n"
    "Mail,https://mail.example/,ann,pw,the note,other\n"
    ",https://x.example,bob,pw2,,\n"
    ",,carl,pw3,,\n";

TEST(GoogleParserTest, RowsBecomeWebLogins) {
    const auto result = GoogleParser().parse(googleCsv);
    EXPECT_EQ(result.formatName, "Google Passwords");
    EXPECT_EQ(result.stats, (ImportStats{3, 3, 0, 0}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example/"},
                                     {"notes", "the note"},  // "note" wins over "notes"
                                     {"username", "ann"},
                                     {"password", "pw"}}));
    EXPECT_EQ(maps[1]["name"], "Unnamed");
    EXPECT_EQ(maps[2]["url"], "");
    EXPECT_EQ(maps[2]["connection_type"], "webBrowser");
}

TEST(GoogleParserTest, EdgeGivesTheSameEntriesUnderItsOwnName) {
    const auto google = GoogleParser().parse(googleCsv);
    const auto edge = EdgeParser().parse(googleCsv);
    EXPECT_EQ(edge.formatName, "Microsoft Edge");
    EXPECT_EQ(rawMaps(edge), rawMaps(google));
}

TEST(FirefoxParserTest, NamesFromHostsAndDroppedBrowserRows) {
    const auto result = FirefoxParser().parse(
        "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\"\n"
        "\"https://www.Example.com/login?x=1\",\"ann\",\"pw\",\"\",\"https://www.example.com\",\"{1}\",\"1\"\n"
        "\"chrome://FirefoxAccounts\",\"x\",\"y\",\"Firefox Accounts credentials\",,\"{2}\",\"2\"\n"
        "\"https://mail.example.org\",\"bob\",\"pw2\",\"Realm\",,\"{3}\",\"3\"\n"
        "\"example.net\",\"carl\",\"pw3\",,,\"{4}\",\"4\"\n"
        "\"\",\"dora\",\"pw4\",\"lost realm\",,\"{5}\",\"5\"\n");
    EXPECT_EQ(result.formatName, "Firefox CSV");
    EXPECT_EQ(result.stats, (ImportStats{4, 4, 0, 0}));  // the chrome:// row counts nowhere
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0]["name"], "example.com");
    EXPECT_EQ(maps[0]["url"], "https://www.Example.com/login?x=1");
    EXPECT_EQ(maps[1]["name"], "mail.example.org");
    EXPECT_EQ(maps[1]["notes"], "Realm");
    EXPECT_EQ(maps[2]["name"], "example.net");  // no scheme: the address itself
    EXPECT_EQ(maps[3], (ordered_json{{"name", "Unnamed"},
                                     {"connection_type", "credential"},
                                     {"favorite", false},
                                     {"username", "dora"},
                                     {"password", "pw4"}}));
}

TEST(BrowserParsersTest, HeaderOnlyFilesGiveEmptyResults) {
    for (const auto* parser : std::initializer_list<const ImportParser*>{new GoogleParser, new FirefoxParser}) {
        const auto result = parser->parse("url,username,password,httpRealm\r\n");
        EXPECT_TRUE(result.entries.empty());
        EXPECT_TRUE(result.errors.empty());
        EXPECT_EQ(result.stats.total, 0);
        delete parser;
    }
}

}  // namespace
}  // namespace korvane::import
