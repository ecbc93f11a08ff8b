#include "shared/core/services/import/importer.h"

#include "shared/core/services/import/parsers/custom_parser.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

struct DetectionCase {
    const char* what;
    std::string text;
    std::optional<ImportFormat> format;
    const char* accepting;  // formatName of the parser that takes the text
};

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionTest, FormatAndAcceptingParser) {
    const auto& c = GetParam();
    EXPECT_EQ(Importer::detectFormat(c.text), c.format) << c.what;
    const ImportParser* accepting = nullptr;
    for (const auto* parser : Importer::detectionOrder()) {
        if (parser->canParse(c.text)) {
            accepting = parser;
            break;
        }
    }
    if (c.accepting == nullptr) {
        EXPECT_EQ(accepting, nullptr) << c.what;
    } else {
        ASSERT_NE(accepting, nullptr) << c.what;
        EXPECT_EQ(accepting->formatName(), c.accepting) << c.what;
    }
}

const std::string bom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Table, DetectionTest,
    ::testing::Values(
        DetectionCase{"Bitwarden CSV",
                      "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                      "login_totp\n",
                      ImportFormat::bitwardenCsv, "Bitwarden CSV"},
        DetectionCase{"KeePass CSV, quoted (case c)",
                      "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\n", ImportFormat::keepassCsv,
                      "KeePass CSV"},
        DetectionCase{"KeePass CSV, group first (case a)", "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\"\n",
                      ImportFormat::keepassCsv, "KeePass CSV"},
        DetectionCase{"LastPass", "url,username,password,totp,extra,name,grouping,fav\n", ImportFormat::lastpass,
                      "LastPass CSV"},
        DetectionCase{"1Password", "Title,Website,Username,Password,Notes\n", ImportFormat::onepasswordCsv,
                      "1Password CSV"},
        DetectionCase{"Google", "name,url,username,password,note\n", ImportFormat::google, "Google Passwords"},
        DetectionCase{"Firefox",
                      "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
                      "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n",
                      ImportFormat::firefox, "Firefox CSV"},
        DetectionCase{"RoboForm", "Name,Url,MatchUrl,Login,Pwd,Note,Folder,RfFieldsV2\n", ImportFormat::roboform,
                      "RoboForm CSV"},
        DetectionCase{"RoboForm by whole cells", "Name, URL ,Login Name,Password\n", ImportFormat::roboform,
                      "RoboForm CSV"},
        DetectionCase{"Password Safe TSV behind a mark", bom + "Group/Title\tUsername\tPassword\n",
                      ImportFormat::passwordSafe, "Password Safe"},
        DetectionCase{"Password Safe XML", "<?xml version=\"1.0\"?>\n<passwordsafe delimiter=\"|\">",
                      ImportFormat::passwordSafe, "Password Safe"},
        DetectionCase{"KeePass XML", "<?xml version=\"1.0\"?>\n<KeePassFile>\n<Root/></KeePassFile>",
                      ImportFormat::keepassXml, "KeePass XML"},
        DetectionCase{"Bitwarden JSON", "{\"encrypted\": false, \"folders\": [], \"items\": []}",
                      ImportFormat::bitwarden, "Bitwarden JSON"},
        DetectionCase{"Bitwarden JSON, encrypted", "{\"encrypted\": true, \"items\": \"x\"}", ImportFormat::bitwarden,
                      "Bitwarden JSON"},
        DetectionCase{"Keeper CSV", "Folder,Title,Login,Password,Website,Notes\n", ImportFormat::keeperCsv,
                      "Keeper CSV"},
        DetectionCase{"NordPass", "name,url,additional_urls,username,password,note,cardholdername,type\n",
                      ImportFormat::nordpass, "NordPass CSV"},
        DetectionCase{"Dashlane archive text", "===DASHLANE_FILE: credentials.csv===\nusername,password\n",
                      ImportFormat::dashlaneCsv, "Dashlane CSV"},
        DetectionCase{"Dashlane JSON", "{\"AUTHENTIFIANT\": []}", ImportFormat::dashlaneJson, "Dashlane JSON"},
        DetectionCase{"Keeper JSON", "{\"records\": [{\"login\": \"a\"}]}", ImportFormat::keeperJson, "Keeper JSON"},
        DetectionCase{"1PUX", "{\"accounts\": [{\"vaults\": []}]}", ImportFormat::onepassword1Pux, "1Password 1PUX"},
        DetectionCase{"1PIF", "{\"uuid\": \"1\", \"typeName\": \"webforms.WebForm\"}\n***5642bee8-a5ff***\n",
                      ImportFormat::onepassword1Pif, "1Password 1PIF"},
        DetectionCase{"1PIF without the members", "{\"title\": \"x\"}\n***5642bee8***\n", std::nullopt, nullptr},
        DetectionCase{"Pellix JSON, parsed by the obfuscated reader",
                      "{\"Connections\": [{\"ConnectionType\": 1}], \"RepositoryID\": \"r\"}",
                      ImportFormat::tessaryPellixJson, "Tessary/Pellix JSON"},
        DetectionCase{"Orvelon JSON", "{\"Connections\": [{\"ConnectionType\": 1}], \"Version\": 3}",
                      ImportFormat::orvxJson, "Orvelon JSON"},
        DetectionCase{"Orvelon XML", "<ORVXExport version=\"1\">", ImportFormat::orvxXml, "Orvelon XML"},
        DetectionCase{"encrypted export, eight Base64 characters", "QUJDREVG", ImportFormat::tessaryPellixEncryptedJson,
                      "Tessary/Pellix JSON Encrypted"},
        DetectionCase{"four Base64 characters are three bytes only", "QUJD", std::nullopt, nullptr},
        DetectionCase{"Base64 broken into lines", "QUJD\nREVG", std::nullopt, nullptr},
        DetectionCase{"a mark defeats begins-with tests but not contains tests",
                      bom + "\"Group\",\"Title\",\"Username\",\"Password\"\n", ImportFormat::onepasswordCsv,
                      "1Password CSV"},
        DetectionCase{"unknown text", "hello world\n", std::nullopt, nullptr},
        DetectionCase{"empty text", "", std::nullopt, nullptr}));

TEST(ImporterTest, DetectionOrderHasTwentyThreeParsersAndNoGenericOne) {
    const auto& order = Importer::detectionOrder();
    ASSERT_EQ(order.size(), 23u);
    EXPECT_EQ(order.front()->formatName(), "Tessary/Pellix JSON Encrypted");
    EXPECT_EQ(order[14]->formatName(), "Google Passwords");
    EXPECT_EQ(order[15]->formatName(), "Microsoft Edge");
    EXPECT_EQ(order.back()->formatName(), "KeePass XML");
    for (const auto* parser : order) {
        EXPECT_NE(parser->formatName(), "Custom (Generic)");
    }
}

TEST(ImporterTest, UnknownContentGivesDetectionFailure) {
    const auto result = Importer::parse("just some words");
    EXPECT_EQ(result.formatName, "Unknown");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].code, "FORMAT_DETECTION_FAILED");
    EXPECT_TRUE(result.errors[0].message.starts_with("Unable to detect import format. Supported formats: "));
    EXPECT_EQ(result.stats, (ImportStats{1, 0, 1, 0}));
}

TEST(ImporterTest, ParseWithFormatSkipsTheAcceptanceTest) {
    const std::string google = "name,url,username,password\nMail,https://m.example,ann,pw\n";
    const auto edge = Importer::parseWithFormat(google, ImportFormat::edge);
    EXPECT_EQ(edge.formatName, "Microsoft Edge");
    EXPECT_EQ(edge.entries.size(), 1u);
    EXPECT_EQ(Importer::parse(google).formatName, "Google Passwords");  // Edge is never detected
}

TEST(ImporterTest, EveryFormatHasItsParserAndTheParsersNameMapsBack) {
    for (int i = 0; i < importFormatCount; ++i) {
        const auto format = static_cast<ImportFormat>(i);
        const auto& parser = Importer::getParser(format);
        const auto back = Importer::getFormatForParser(parser);
        if (format == ImportFormat::tessaryPellixObfuscatedJson) {
            EXPECT_EQ(back, ImportFormat::tessaryPellixJson);  // both carry the same name
        } else if (format == ImportFormat::custom) {
            EXPECT_EQ(back, std::nullopt);
        } else {
            EXPECT_EQ(back, format) << importFormatText(format);
        }
    }
    EXPECT_EQ(Importer::getParser(std::nullopt).formatName(), "Bitwarden JSON");
    EXPECT_EQ(importFormatText(ImportFormat::keepassXml), "ImportFormat.keepassXml");
}

TEST(ImporterTest, CustomParserRejectsEvenWhatItReads) {
    const auto& custom = Importer::getParser(ImportFormat::custom);
    const std::string text = "name,password\nx,y\n";
    EXPECT_FALSE(custom.canParse(text));
    EXPECT_EQ(custom.parse(text).entries.size(), 1u);
}

}  // namespace
}  // namespace korvane::import
