#include "shared/core/services/import/parsers/one_password_parser.h"

#include "parser_test_support.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(OnePasswordCsvParserTest, RowsSkipsAndTags) {
    const auto result = OnePasswordParser().parse(
        "Title,Name,Url,Username,Password,OTPAuth,Notes,Tags,Type,Vault\n"
        "Mail,ignored,https://mail.example,ann,pw,otpauth://totp/x?issuer=X&secret=ABC,\"line1\nline2\",\"a, b,\","
        "Login,Private\n"
        "Passport scan,,,,,,,,Document,Private\n"
        "Licence,,,,,,,,SOFTWARE LICENSE,Private\n"
        "Bare,,,,,\"   \",,,Login,\n");
    EXPECT_EQ(result.formatName, "1Password CSV");
    EXPECT_EQ(result.stats, (ImportStats{4, 2, 0, 2}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example"},
                                     {"notes", "line1\nline2"},
                                     {"group", "Private"},
                                     {"tags", {"a", "b"}},
                                     {"username", "ann"},
                                     {"password", "pw"},
                                     {"totp", "ABC"}}));
    EXPECT_EQ(maps[1]["url"], "");  // still a web entry
    EXPECT_EQ(maps[1]["connection_type"], "webBrowser");
}

struct SecretCase {
    const char* cell;
    std::optional<std::string> secret;
};

class OnePasswordSecretTest : public ::testing::TestWithParam<SecretCase> {};

TEST_P(OnePasswordSecretTest, Secret) {
    EXPECT_EQ(OnePasswordParser::extractTotpSecret(GetParam().cell), GetParam().secret) << GetParam().cell;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnePasswordSecretTest,
    ::testing::Values(SecretCase{"otpauth://totp/x?issuer=X&secret=ABC", "ABC"},
                      SecretCase{"otpauth://totp/x?SECRET=ABC", "ABC"},
                      SecretCase{"otpauth://totp/x?secret=ABC==&issuer=X", std::nullopt},  // padded: passed over
                      SecretCase{"otpauth://totp/x", std::nullopt}, SecretCase{"JBSWY3DP", "JBSWY3DP"},
                      SecretCase{"JBSW Y3DP", std::nullopt}, SecretCase{"JBSW-Y3DP", std::nullopt}));

TEST(RoboFormParserTest, UrlDecidesTheKindAndColumnsFallBack) {
    const auto result = RoboFormParser().parse(
        "Name,Url,MatchUrl,Login,Pwd,Note,Folder,RfFieldsV2\n"
        "Mail,https://mail.example,https://mail.example,ann,pw,n,/Work/Mail,\n"
        "Router,,,admin,secret,,,\n");
    EXPECT_EQ(result.formatName, "RoboForm CSV");
    const auto maps = rawMaps(result);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", false},
                                     {"url", "https://mail.example"},
                                     {"notes", "n"},
                                     {"group", "/Work/Mail"},
                                     {"username", "ann"},
                                     {"password", "pw"}}));
    EXPECT_EQ(maps[1], (ordered_json{{"name", "Router"},
                                     {"connection_type", "credential"},
                                     {"favorite", false},
                                     {"username", "admin"},
                                     {"password", "secret"}}));
}

}  // namespace
}  // namespace korvane::import
