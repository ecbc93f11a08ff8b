#include "shared/core/services/importer_service/importer_service.h"

#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvane::import {
namespace {

std::string readFixture(const std::string& name) {
    std::ifstream file(korvane::test::fixturePath("import/" + name), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

const std::string googleCsv = "name,url,username,password,note\nMail,https://mail.example,ann,pw,\n";
const std::string keepassCsv = "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\nA,ann,pw,,\n";

struct HintCase {
    const char* what;
    std::optional<std::string> hint;
    std::string text;
    std::optional<ImportFormat> format;  // after the source and the content shape
};

class FormatHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(FormatHintTest, SourceNarrowedByContentShape) {
    const auto& c = GetParam();
    const auto format = c.hint
                            ? ImporterService::disambiguateByContent(ImporterService::parseFormatHint(*c.hint), c.text)
                            : std::nullopt;
    EXPECT_EQ(format, c.format) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatHintTest,
    ::testing::Values(
        HintCase{"keepass with XML", "keepass", "  <?xml version=\"1.0\"?><KeePassFile/>", ImportFormat::keepassXml},
        HintCase{"keepass with CSV", "KeePass", keepassCsv, ImportFormat::keepassCsv},
        HintCase{"1password with JSON that is no 1PUX", "1password", "{\"x\": 1}", ImportFormat::onepassword1Pif},
        HintCase{"1password with a 1PUX document", "1password", "{\"accounts\": [{\"vaults\": []}]}",
                 ImportFormat::onepassword1Pux},
        HintCase{"1password with CSV", "1password", "Title,Url\n", ImportFormat::onepasswordCsv},
        HintCase{"1password 1pif in no family", "1password 1pif", "Title,Url\n", ImportFormat::onepassword1Pif},
        HintCase{"orvx with CSV keeps JSON", "orvx", "a,b\n", ImportFormat::orvxJson},
        HintCase{"bitwarden with JSON", "bitwarden", "[]", ImportFormat::bitwarden},
        HintCase{"bitwarden with CSV", "bitwarden", "a,b", ImportFormat::bitwardenCsv},
        HintCase{"zarvix is no format", "zarvix", "a,b", std::nullopt},
        HintCase{"leading blank matches nothing", " Bitwarden", "a,b", std::nullopt},
        HintCase{"generic", "Generic", "a,b", ImportFormat::custom},
        HintCase{"no source", std::nullopt, "", std::nullopt}));

TEST(ImporterServiceTest, ContentShape) {
    EXPECT_EQ(ImporterService::detectContentShape(" \n<x/>"), ContentShape::xml);
    EXPECT_EQ(ImporterService::detectContentShape("\t["), ContentShape::json);
    EXPECT_EQ(ImporterService::detectContentShape(""), ContentShape::csv);
    EXPECT_EQ(ImporterService::detectContentShape("\xEF\xBB\xBF{"), ContentShape::json);
}

TEST(ImporterServiceTest, DetectFormatGivesTheParsersLabel) {
    EXPECT_EQ(ImporterService::detectFormat(googleCsv), "Google Passwords");
    EXPECT_EQ(ImporterService::detectFormat(readFixture("keepass_export.xml")), "KeePass XML");
    EXPECT_EQ(ImporterService::detectFormat(readFixture("password_safe_export.txt")), "Password Safe");
    EXPECT_EQ(ImporterService::detectFormat("nothing to see"), std::nullopt);
}

TEST(ImporterServiceTest, MismatchedSourceIsLoggedAndTheContentsFormatUsed) {
    korvane::test::LogScope logScope;
    const auto raw = ImporterService::extractRaw(googleCsv, "bitwarden");
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->entries.size(), 1u);
    EXPECT_EQ(raw->entries[0]["connection_type"], "webBrowser");
    EXPECT_TRUE(raw->errors.empty());
    EXPECT_NE(korvane::test::logText().find("Import: selected source resolves to ImportFormat.bitwardenCsv but the "
                                            "content matches ImportFormat.google; using ImportFormat.google"),
              std::string::npos);
}

TEST(ImporterServiceTest, HintedParseWithoutEntriesReportsNoEntriesFound) {
    const auto raw = ImporterService::extractRaw("name,url,username,password\n", "chrome");
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->entries.empty());
    ASSERT_EQ(raw->errors.size(), 1u);
    EXPECT_EQ(raw->errors[0].message, "No entries found. The file does not look like a Google Passwords export.");
    EXPECT_EQ(raw->errors[0].code, "NO_ENTRIES_FOUND");
    EXPECT_EQ(raw->stats.total, 1);

    // The automatic path leaves an empty parse as it is.
    const auto automatic = ImporterService::extractRaw("name,url,username,password\n", std::nullopt);
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->errors.empty());
}

TEST(ImporterServiceTest, CustomSourceTriesRecognitionFirst) {
    const auto recognised = ImporterService::parseContent(googleCsv, "custom");
    EXPECT_EQ(recognised.formatName, "Google Passwords");
    const auto generic = ImporterService::parseContent("label,secret\nBox,pw\n", "custom");
    EXPECT_EQ(generic.formatName, "Custom (Generic)");
    EXPECT_EQ(generic.entries.size(), 1u);
    const auto nothing = ImporterService::parseContent("label\n", "custom");
    ASSERT_EQ(nothing.errors.size(), 1u);
    EXPECT_EQ(nothing.errors[0].code, "NO_ENTRIES_FOUND");
}

TEST(ImporterServiceTest, UnknownTextWithoutSource) {
    const auto raw = ImporterService::extractRaw("hello", "zarvix");
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->entries.empty());
    ASSERT_EQ(raw->errors.size(), 1u);
    EXPECT_EQ(raw->errors[0].code, "FORMAT_DETECTION_FAILED");
}

TEST(ImporterServiceTest, RowErrorsCountInTheRawTotal) {
    const auto raw = ImporterService::extractRaw(
        R"({"items": [{"type": 1, "name": "a"}, {"type": 1, "name": 5}, {"type": 2, "name": "n"}]})", "bitwarden");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->entries.size(), 2u);
    ASSERT_EQ(raw->errors.size(), 1u);
    EXPECT_EQ(raw->errors[0].code, "ITEM_CONVERSION_ERROR");
    EXPECT_EQ(raw->stats.total, 3);
}

TEST(ImporterServiceTest, KeePassXmlFixtureThroughTheService) {
    const auto raw = ImporterService::extractRaw(readFixture("keepass_export.xml"), "keepass");
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->entries.size(), 4u);
    EXPECT_EQ(raw->entries[1]["group"], "R\\A");
    EXPECT_EQ(raw->entries[2]["cf_0_title"], "PIN");
}

TEST(ImporterServiceTest, ParsesOnAWorkerThread) {
    auto task = ImporterService::extractRawOnWorker(googleCsv, std::string("google"));
    const auto raw = korvane::test::waitForResult(std::move(task));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->entries.size(), 1u);
}

// Malformed rows and files holding a secret: the secret appears in no error
// text and no log line.
TEST(ImporterServiceTest, SecretsInMalformedInputStayOutOfErrorsAndLog) {
    korvane::test::LogScope logScope;
    korvane::test::CapturedLog captured;
    const korvane::test::SecretCanary canary;
    const auto& secret = canary.utf8();
    const std::vector<std::pair<std::string, std::string>> inputs{
        {"bitwarden", R"({"items": [{"type": 1, "name": "x", "login": {"password": {"v": ")" + secret + R"("}}},
                                    {"type": 1, "name": ")" +
                          secret + R"(", "notes": 7}]})"},
        {"bitwarden", "{\"items\": [\"" + secret + "\""},
        {"bitwarden", R"({"folders": [{"id": ")" + secret + R"(", "name": 1}]})"},
        {"keepass", "<KeePassFile><Root><Group><Name>" + secret + "</Nam></Group></Root></KeePassFile>"},
        {"keepass", "<KeePassFile><Root><Group><Name>&" + secret + ";</Name></Group></Root></KeePassFile>"},
        {"keepass", "<KeePassFile><Root><" + secret + "</Root></KeePassFile>"},
        {"password safe", "<passwordsafe><entry><password>" + secret + "</entry></passwordsafe>"},
        {"generic", "[{\"password\": \"" + secret + "\"}, {\"a\": " + secret + "}]"},
        {"custom", "{\"" + secret + "\": tru}"},
    };
    for (const auto& [hint, text] : inputs) {
        const auto raw = ImporterService::extractRaw(text, hint);
        ASSERT_TRUE(raw) << hint;
        for (const auto& error : raw->errors) {
            canary.expectAbsentFrom(QString::fromStdString(error.message), "error text");
        }
        EXPECT_FALSE(raw->errors.empty()) << hint;
    }
    canary.expectAbsentFrom(QByteArray::fromStdString(korvane::test::logText()), "log file");
    canary.expectAbsentFromLog(captured);
}

}  // namespace
}  // namespace korvane::import
