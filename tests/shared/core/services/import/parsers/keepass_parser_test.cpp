#include "shared/core/services/import/parsers/keepass_parser.h"

#include "parser_test_support.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <gtest/gtest.h>

#include <random>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(KeePassXmlParserTest, GroupsEntriesHistoryAndProtectedFields) {
    const auto result = KeePassParser().parse(test::readFixture("keepass_export.xml"));
    EXPECT_EQ(result.formatName, "KeePass XML");
    EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0].message);
    // The root group gives no folder; the history copy never appears; the
    // group named Root gives no folder but its entry keeps its path.
    EXPECT_EQ(test::names(result), (std::vector<std::string>{"E1", "A", "E2", "Visa"}));
    EXPECT_EQ(result.stats, (ImportStats{4, 4, 0, 0}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "E1"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://one.example"},
                                     {"notes", "first <note>"},
                                     {"username", "ann"},
                                     {"password", "pw-one"}}));
    EXPECT_EQ(maps[1],
              (ordered_json{{"name", "A"}, {"connection_type", "group"}, {"favorite", false}, {"group", "R\\A"}}));
    // No URL: a plain credential whose notes become its description.
    EXPECT_EQ(maps[2], (ordered_json{{"name", "E2"},
                                     {"connection_type", "credential"},
                                     {"favorite", false},
                                     {"description", "line one\nline two"},
                                     {"group", "R\\A"},
                                     {"tags", {"a", "b"}},
                                     {"username", "bob"},
                                     {"password", "pw-two"},
                                     {"totp", "JBSWY3DPEHPK3PXP"},
                                     {"cf_0_title", "PIN"},
                                     {"cf_0_value", "4711"},
                                     {"cf_0_hidden", "true"},
                                     {"cf_1_title", "Color"},
                                     {"cf_1_value", "blue"},
                                     {"cf_1_hidden", "false"},
                                     {"cf_count", "2"}}));
    EXPECT_EQ(maps[3], (ordered_json{{"name", "Visa"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", false},
                                     {"data_entry_type", "creditCard"},
                                     {"notes", "card notes"},
                                     {"group", "R\\A\\Root"},
                                     {"card_holder", "Ann Example"},
                                     {"card_number", "4111111111111111"}}));
}

struct CardCase {
    const char* password;
    bool card;
};

class KeePassCardTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(KeePassCardTest, CardNumbersWithoutAddressBecomeCards) {
    const std::string xml = std::string(
                                "<KeePassFile><Root><Group><Name>R</Name><Entry>"
                                "<String><Key>Password</Key><Value>") +
                            GetParam().password + "</Value></String></Entry></Group></Root></KeePassFile>";
    const auto result = KeePassParser().parse(xml);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].connectionType == ImportConnectionType::dataEntry, GetParam().card)
        << GetParam().password;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeePassCardTest,
                         ::testing::Values(CardCase{"4111 1111 1111 1111", true}, CardCase{"4111-1111-1111-1111", true},
                                           CardCase{"1234567890123", true}, CardCase{"123456789012", false},
                                           CardCase{"12345678901234567890", false},
                                           CardCase{"4111 1111 1111 111x", false}));

TEST(KeePassXmlParserTest, FailuresAndMissingRoot) {
    const auto noRoot = KeePassParser().parse("<KeePassFile><Meta/></KeePassFile>");
    EXPECT_TRUE(noRoot.entries.empty());
    EXPECT_TRUE(noRoot.errors.empty());

    const auto broken = KeePassParser().parse("<KeePassFile><Root><Group><Name>R</Name></Root>");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_EQ(broken.errors[0].code, "XML_PARSE_ERROR");
    EXPECT_TRUE(broken.errors[0].message.starts_with("Failed to parse XML: "));
}

TEST(KeePassXmlParserTest, HostileDocumentsAreRefused) {
    const std::string entityBomb =
        "<?xml version=\"1.0\"?><!DOCTYPE KeePassFile [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<KeePassFile><Root><Group><Name>&b;</Name></Group></Root></KeePassFile>";
    std::string deep = "<KeePassFile><Root>";
    for (int i = 0; i < 5000; ++i) {
        deep += "<Group>";
    }
    for (const auto& text : {entityBomb, deep,
                             std::string("<KeePassFile><Root><Group><Name>&custom;</Name>"
                                         "</Group></Root></KeePassFile>")}) {
        const auto result = KeePassParser().parse(text);
        EXPECT_TRUE(result.entries.empty());
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].code, "XML_PARSE_ERROR");
    }
}

// The cut-and-rescan the export format's readers are known for, kept as the
// reference for the one-pass version.
std::string removeByRescan(std::string text, const std::string& name) {
    for (;;) {
        const auto open = text.find("<" + name);
        if (open == std::string::npos) {
            return text;
        }
        const auto close = text.find("</" + name + ">", open);
        if (close == std::string::npos) {
            return text;
        }
        text.erase(open, close + name.size() + 3 - open);
    }
}

TEST(KeePassXmlParserTest, RemoveXmlNodeMatchesCutAndRescan) {
    const std::vector<std::string> fixed{
        "<a><Meta>x</Meta><b/></a>",
        "<Meta><Meta>inner</Meta>tail</Meta>end",  // nested: the first close ends the cut
        "<MetaData>x</Meta>y",                     // any name beginning with Meta
        "<Meta>never closed",
        "<<Meta></Meta>Meta>x</Meta>z",  // a cut that joins a new opening
        "no element at all",
    };
    for (const auto& text : fixed) {
        EXPECT_EQ(KeePassParser::removeXmlNode(text, "Meta"), removeByRescan(text, "Meta")) << text;
    }
    // Random texts over a small alphabet hit the boundary cases many times.
    std::mt19937 random(7);
    const std::vector<std::string> pieces{"<", "Meta", "</Meta>", ">", "x", "/", "<Meta>"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        ASSERT_EQ(KeePassParser::removeXmlNode(text, "Meta"), removeByRescan(text, "Meta")) << text;
    }
}

TEST(KeePassCsvParserTest, SynonymsKindsAndEmail) {
    const auto result = KeePassCsvParser().parse(
        "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\",\"E-mail\",\"OTP\"\n"
        "\"Mail\",\"ann\",\"pw\",\"https://mail.example\",\"note\",\"ann@example.com\","
        "\"otpauth://totp/x?secret=ABC%3D&issuer=x\"\n"
        "\"Card\",\"Ann\",\"4111-1111-1111-1111\",\"\",\"\",\"ann@example.com\",\"\"\n"
        "\"Plain\",\"bob\",\"pw\",\"\",\"\",\"bob@example.com\",\"RAWSECRET\"\n");
    EXPECT_EQ(result.formatName, "KeePass CSV");
    EXPECT_EQ(result.stats, (ImportStats{3, 3, 0, 0}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example"},
                                     {"description", "Email: ann@example.com"},
                                     {"notes", "note"},
                                     {"username", "ann"},
                                     {"password", "pw"},
                                     {"totp", "ABC="}}));
    EXPECT_EQ(maps[1], (ordered_json{{"name", "Card"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", false},
                                     {"data_entry_type", "creditCard"},
                                     {"card_holder", "Ann"},
                                     {"card_number", "4111111111111111"}}));
    EXPECT_EQ(maps[2]["connection_type"], "credential");
    EXPECT_EQ(maps[2]["description"], "Email: bob@example.com");
    EXPECT_EQ(maps[2]["totp"], "RAWSECRET");
}

}  // namespace
}  // namespace korvane::import

namespace korvane::import {
namespace {

struct OtpCase {
    const char* value;
    bool parsed;
    std::optional<std::string> secret;
};

class OtpauthSecretTest : public ::testing::TestWithParam<OtpCase> {};

TEST_P(OtpauthSecretTest, SecretOfTheQuery) {
    bool parsed = false;
    EXPECT_EQ(otpauthSecret(GetParam().value, &parsed), GetParam().secret) << GetParam().value;
    EXPECT_EQ(parsed, GetParam().parsed) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, OtpauthSecretTest,
                         ::testing::Values(OtpCase{"otpauth://totp/Site:ann?secret=ABC&issuer=Site", true, "ABC"},
                                           OtpCase{"otpauth://totp/x?issuer=a&secret=AB%3D%3D", true, "AB=="},
                                           OtpCase{"otpauth://totp/x?secret=A+B#secret=C", true, "A+B"},
                                           OtpCase{"otpauth://totp/x?issuer=a", true, std::nullopt},
                                           OtpCase{"otpauth://totp/x", true, std::nullopt},
                                           OtpCase{"otpauth://totp/x?secret=%4", false, std::nullopt},
                                           OtpCase{"otpauth://totp/my site?secret=ABC", false, std::nullopt},
                                           OtpCase{"1otpauth://x?secret=ABC", false, std::nullopt}));

TEST(KeePassXmlParserTest, UnparsableOtpauthValueIsKeptWhole) {
    const auto result = KeePassParser().parse(
        "<KeePassFile><Root><Group><Name>R</Name><Entry><String><Key>OTPAuth</Key>"
        "<Value>otpauth://totp/my site?secret=ABC</Value></String>"
        "<String><Key>otp</Key><Value>otpauth://totp/x?issuer=y</Value></String></Entry>"
        "<Entry><String><Key>otp</Key><Value>otpauth://totp/x?issuer=y</Value></String>"
        "<String><Key>TimeOtp-Secret-Base32</Key><Value>LATER</Value></String></Entry></Group></Root></KeePassFile>");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].credentials->totp, "otpauth://totp/my site?secret=ABC");
    // A URI without a secret leaves room for a later one-time-password string.
    EXPECT_EQ(result.entries[1].credentials->totp, "LATER");
}

}  // namespace
}  // namespace korvane::import
