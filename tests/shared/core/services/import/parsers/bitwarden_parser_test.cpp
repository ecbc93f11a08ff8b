#include "shared/core/services/import/parsers/bitwarden_parser.h"

#include "parser_test_support.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(BitwardenJsonParserTest, ExportWithFoldersAndEveryItemKind) {
    const auto result = BitwardenParser().parse(test::readFixture("bitwarden_export.json"));
    EXPECT_EQ(result.formatName, "Bitwarden JSON");
    EXPECT_EQ(test::names(result), (std::vector<std::string>{"Work", "Home/Banking", "Mail", "Note", "Visa",
                                                             "Bare card", "Me", "Server key", "No login"}));
    EXPECT_EQ(result.stats, (ImportStats{11, 9, 1, 1}));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].index, 7);
    EXPECT_EQ(result.errors[0].code, "ITEM_CONVERSION_ERROR");
    EXPECT_EQ(result.errors[0].message, "Failed to convert item: member \"name\" is not a text");

    const auto maps = rawMaps(result);
    // Folder names are used whole, never split.
    EXPECT_EQ(
        maps[1],
        (ordered_json{
            {"name", "Home/Banking"}, {"connection_type", "group"}, {"favorite", false}, {"group", "Home/Banking"}}));
    EXPECT_EQ(maps[2], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", true},
                                     {"url", "https://mail.example"},
                                     {"notes", "login notes"},
                                     {"group", "Work"},
                                     {"username", "ann@example.com"},
                                     {"password", "mail-pw"},
                                     {"totp", "otpauth://totp/Mail?secret=ABC"},
                                     {"cf_0_title", "Plain"},
                                     {"cf_0_value", "shown"},
                                     {"cf_0_hidden", "false"},
                                     {"cf_1_title", "Secret"},
                                     {"cf_1_value", "hidden-value"},
                                     {"cf_1_hidden", "true"},
                                     {"cf_2_title", "Flag"},
                                     {"cf_2_value", "false"},
                                     {"cf_2_hidden", "false"},
                                     {"cf_count", "3"}}));
    // A secure note carries its body twice: as content and, through the item, as notes.
    EXPECT_EQ(maps[3]["note_content"], "note body");
    EXPECT_EQ(maps[3]["notes"], "note body");
    EXPECT_EQ(maps[3]["group"], "Home/Banking");
    // An unknown folder id gives no group; "05" and 2027 both read as integers.
    EXPECT_EQ(maps[4], (ordered_json{{"name", "Visa"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", false},
                                     {"data_entry_type", "creditCard"},
                                     {"card_holder", "Ann Example"},
                                     {"card_number", "4111111111111111"},
                                     {"expiry_month", 5},
                                     {"expiry_year", 2027},
                                     {"cvv", "123"},
                                     {"card_type", "Visa"}}));
    EXPECT_EQ(maps[5], (ordered_json{{"name", "Bare card"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", false},
                                     {"data_entry_type", "creditCard"}}));
    EXPECT_EQ(maps[6]["description"], "Username: ann\nSSN: 123-45-6789");
    EXPECT_EQ(maps[6]["postal_code"], "12345");
    EXPECT_EQ(maps[7], (ordered_json{{"name", "Server key"},
                                     {"connection_type", "credential"},
                                     {"favorite", false},
                                     {"credential_type", "privateKey"},
                                     {"description", "Fingerprint: SHA256:abc"},
                                     {"private_key", "-----BEGIN OPENSSH PRIVATE KEY-----"},
                                     {"public_key", "ssh-ed25519 AAAA"}}));
    EXPECT_EQ(maps[8]["url"], "");
    EXPECT_FALSE(maps[8].contains("username"));
}

TEST(BitwardenJsonParserTest, EncryptedExportGivesOnlyOneError) {
    const auto result =
        BitwardenParser().parse(R"({"encrypted": true, "folders": [{"id":"1","name":"F"}], "items": [{"type":1}]})");
    EXPECT_TRUE(result.entries.empty());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].code, "ENCRYPTED_EXPORT");
    EXPECT_EQ(result.stats, (ImportStats{1, 0, 1, 0}));
}

TEST(BitwardenJsonParserTest, CardMonthsThatAreNoIntegersStayAbsent) {
    const auto result = BitwardenParser().parse(
        R"({"items": [{"type": 3, "name": "c", "card": {"expMonth": "May", "expYear": "2027.0"}},
                      {"type": 3, "name": "d", "card": {"expMonth": 1.5, "expYear": "+7"}}]})");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_FALSE(result.entries[0].creditCard->expiryMonth);
    EXPECT_FALSE(result.entries[0].creditCard->expiryYear);
    EXPECT_FALSE(result.entries[1].creditCard->expiryMonth);
    EXPECT_EQ(result.entries[1].creditCard->expiryYear, 7);
}

TEST(BitwardenJsonParserTest, BooleanFieldValuesOfAnyTypeBecomeText) {
    const auto result = BitwardenParser().parse(
        R"({"items": [{"type": 2, "name": "n", "fields": [{"name": "a", "value": true, "type": 2},
                                                         {"name": "b", "value": 3, "type": 2},
                                                         {"name": "c", "value": "text", "type": 9}]}]})");
    ASSERT_EQ(result.entries.size(), 1u);
    const auto& fields = result.entries[0].customFields;
    EXPECT_EQ(fields["cf_0_value"], "true");
    EXPECT_EQ(fields["cf_1_value"], "3");
    EXPECT_EQ(fields["cf_2_value"], "text");  // unknown field types read like text
    EXPECT_EQ(fields["cf_2_hidden"], "false");
    EXPECT_EQ(fields["cf_count"], "3");
}

struct FileFailureCase {
    const char* what;
    const char* text;
};

class BitwardenJsonFileFailureTest : public ::testing::TestWithParam<FileFailureCase> {};

TEST_P(BitwardenJsonFileFailureTest, OneJsonParseError) {
    const auto result = BitwardenParser().parse(GetParam().text);
    ASSERT_EQ(result.errors.size(), 1u) << GetParam().what;
    EXPECT_EQ(result.errors[0].code, "JSON_PARSE_ERROR");
    EXPECT_FALSE(result.errors[0].index);
    EXPECT_TRUE(result.errors[0].message.starts_with("Failed to parse JSON: "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitwardenJsonFileFailureTest,
    ::testing::Values(FileFailureCase{"not JSON", "{\"items\": ["}, FileFailureCase{"top level array", "[1, 2]"},
                      FileFailureCase{"folder name not text", R"({"folders": [{"id": "1", "name": 5}]})"},
                      FileFailureCase{"items not a list", R"({"items": {}})"}));

TEST(BitwardenJsonParserTest, EmptyTextGivesEmptyResult) {
    const auto result = BitwardenParser().parse(" \n\t");
    EXPECT_TRUE(result.entries.empty());
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.stats, ImportStats{});
}

TEST(BitwardenCsvParserTest, RowsByKind) {
    const std::string csv =
        "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp,"
        "card_cardholdername,card_brand,card_number,card_expmonth,card_expyear,card_code,identity_firstname,"
        "identity_ssn\n"
        "Work,1,login,Mail,n1,,0,\"https://a.example,https://b.example\",ann,pw,otpauth://totp/x?secret=S,,,,,,,,\n"
        ",TRUE,note,Memo,body,,0,,,,,,,,,,,,\n"
        ",yes,Card,Visa,,,0,,,,,Ann,Visa,4111,05,x,123,,\n"
        ",,identity,Me,,,0,,,,,,,,,,,Ann,123\n"
        ",,sshkey,Key,,,0,,,,,,,,,,,,\n";
    const auto result = BitwardenCsvParser().parse(csv);
    EXPECT_EQ(result.formatName, "Bitwarden CSV");
    EXPECT_EQ(result.stats, (ImportStats{5, 5, 0, 0}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", true},
                                     {"url", "https://a.example,https://b.example"},
                                     {"notes", "n1"},
                                     {"group", "Work"},
                                     {"username", "ann"},
                                     {"password", "pw"},
                                     {"totp", "otpauth://totp/x?secret=S"}}));
    EXPECT_EQ(maps[1], (ordered_json{{"name", "Memo"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", true},
                                     {"data_entry_type", "secureNote"},
                                     {"note_content", "body"}}));
    EXPECT_EQ(maps[2]["favorite"], false);  // "yes" is no favourite
    EXPECT_EQ(maps[2]["expiry_month"], 5);
    EXPECT_FALSE(maps[2].contains("expiry_year"));
    EXPECT_EQ(maps[3]["first_name"], "Ann");
    EXPECT_EQ(maps[3]["description"], "SSN: 123");
    EXPECT_EQ(maps[4]["connection_type"], "webBrowser");
    EXPECT_EQ(maps[4]["url"], "");
}

TEST(BitwardenCsvParserTest, HeaderOnlyGivesEmptyResult) {
    const auto result = BitwardenCsvParser().parse("folder,favorite,type,name,login_uri\n");
    EXPECT_TRUE(result.entries.empty());
    EXPECT_TRUE(result.errors.empty());
}

}  // namespace
}  // namespace korvane::import
