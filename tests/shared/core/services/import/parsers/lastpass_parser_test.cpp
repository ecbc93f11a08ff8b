#include "shared/core/services/import/parsers/lastpass_parser.h"

#include "parser_test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;
using test::rawMaps;

TEST(LastPassParserTest, ExportGivesFoldersSitesCardsAndNotes) {
    const auto result = LastPassParser().parse(test::readFixture("lastpass_export.csv"));
    EXPECT_EQ(result.formatName, "LastPass CSV");
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(test::names(result), (std::vector<std::string>{"Work", "Mail", "Finance", "Personal", "Mail", "Router",
                                                             "Visa card", "Passport", "Plain note", "Database"}));
    EXPECT_EQ(result.stats, (ImportStats{10, 10, 0, 0}));
    const auto maps = rawMaps(result);
    EXPECT_EQ(
        maps[1],
        (ordered_json{{"name", "Mail"}, {"connection_type", "group"}, {"favorite", false}, {"group", "Work\\Mail"}}));
    EXPECT_EQ(maps[4], (ordered_json{{"name", "Mail"},
                                     {"connection_type", "webBrowser"},
                                     {"favorite", true},
                                     {"url", "https://mail.example.org/login"},
                                     {"notes", "uses the work phone"},
                                     {"group", "Work\\Mail"},
                                     {"username", "ann@example.org"},
                                     {"password", "s3cret"},
                                     {"totp", "JBSWY3DPEHPK3PXP"}}));
    // "http://" is no address.
    EXPECT_EQ(maps[5]["connection_type"], "credential");
    EXPECT_FALSE(maps[5].contains("url"));
    EXPECT_EQ(maps[5]["favorite"], false);

    // The card keeps its whole multi-line notes, colons included.
    EXPECT_EQ(maps[6], (ordered_json{{"name", "Visa card"},
                                     {"connection_type", "dataEntry"},
                                     {"favorite", false},
                                     {"data_entry_type", "creditCard"},
                                     {"notes", "first line\nsecond line: with a colon\nthird line"},
                                     {"group", "Finance"},
                                     {"card_holder", "Ann Example"},
                                     {"card_number", "4111111111111111"},
                                     {"expiry_month", 1},
                                     {"expiry_year", 2027},
                                     {"cvv", "123"},
                                     {"card_type", "Visa"}}));

    // Dates carry over the month end; an unreadable one is left out.
    EXPECT_EQ(maps[7],
              (ordered_json{{"name", "Passport"},
                            {"connection_type", "dataEntry"},
                            {"favorite", false},
                            {"data_entry_type", "passport"},
                            {"description", "Type: P\nSex: F\nNationality: Dutch\nIssuing Authority: City Hall"},
                            {"group", "Personal"},
                            {"passport_number", "X1234567"},
                            {"passport_name", "Ann Marie Example"},
                            {"passport_country", "NL"},
                            {"passport_gender", "F"},
                            {"passport_dob", "2021-03-02T00:00:00.000"},
                            {"passport_expiration", "2030-03-05T00:00:00.000"}}));

    EXPECT_EQ(maps[8]["data_entry_type"], "secureNote");
    EXPECT_EQ(maps[8]["note_content"], "Just a plain note\nspanning two lines");

    // An unlisted type: a credential describing its other fields, never the language.
    EXPECT_EQ(maps[9]["connection_type"], "credential");
    EXPECT_EQ(maps[9]["description"],
              "Type: Database\nType: PostgreSQL\nHostname: db.example.org\nPort: 5432\nkeep safe");
    EXPECT_EQ(maps[9]["username"], "admin");
    EXPECT_EQ(maps[9]["password"], "");
}

TEST(LastPassParserTest, NoteFieldsRunOverSeveralLines) {
    struct Case {
        const char* extra;
        LastPassParser::NoteFields fields;
    };
    const Case cases[] = {
        // A line that starts no field of the type continues the value before it.
        {"NoteType:SSH Key\nPrivate Key:-----BEGIN KEY-----\nAAAA:BBBB\nCCCC\n-----END KEY-----\nHostname:h",
         {{"NoteType", "SSH Key"},
          {"Private Key", "-----BEGIN KEY-----\nAAAA:BBBB\nCCCC\n-----END KEY-----"},
          {"Hostname", "h"}}},
        // Everything after "Notes:" is notes, even a known field name.
        {"NoteType:Social Security\nNotes:see\nNumber:not a field\nName: x",
         {{"NoteType", "Social Security"}, {"Notes", "see\nNumber:not a field\nName: x"}}},
        // Carriage returns go, a repeated field replaces its value in place, lines before any field drop.
        {"stray\r\nNoteType:Membership\r\nPassword:a\r\nOrganization:o\r\nPassword:b\r\n",
         {{"NoteType", "Membership"}, {"Password", "b"}, {"Organization", "o"}}},
        // An unknown type: any "Name:" line starts a field; ":x" does not.
        {"NoteType:Custom\nColour: red\n:x\nSize:9", {{"NoteType", "Custom"}, {"Colour", "red\n:x"}, {"Size", "9"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastPassParser::parseExtraFields(c.extra), c.fields) << c.extra;
    }
}

TEST(LastPassParserTest, FullDates) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"March,5,2020", "2020-03-05T00:00:00.000"},
        {"february, 30 ,2021", "2021-03-02T00:00:00.000"},
        {"March,0,2020", "2020-02-29T00:00:00.000"},
        {"December,32,1999", "2000-01-01T00:00:00.000"},
        {"5,March,2020", std::nullopt},
        {"Mar,5,2020", std::nullopt},
        {"March,5", std::nullopt},
        {"", std::nullopt},
        {"March,5,99999", std::nullopt},
        {"March,99999999999,2020", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(LastPassParser::formatDateToIso(input), expected) << input;
    }
}

TEST(LastPassParserTest, CardExpiryNeedsAFullMonthName) {
    const auto result = LastPassParser().parse(
        "url,extra,name\nhttp://sn,\"NoteType:Credit Card\nExpiration Date:Jan,2027\",Card\n"
        "http://sn,,Empty note\n");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].creditCard->expiryMonth, std::nullopt);
    EXPECT_EQ(result.entries[0].creditCard->expiryYear, 2027);
    // "http://sn" without an extra is an ordinary site.
    EXPECT_EQ(result.entries[1].url, "http://sn");
    EXPECT_EQ(result.entries[1].connectionType, ImportConnectionType::webBrowser);
}

TEST(LastPassParserTest, BlankContentGivesAnEmptyResult) {
    for (const char* blank : {"", "  \n\t\n"}) {
        const auto result = LastPassParser().parse(blank);
        EXPECT_EQ(result.formatName, "LastPass CSV");
        EXPECT_TRUE(result.entries.empty());
        EXPECT_TRUE(result.errors.empty());
        EXPECT_EQ(result.stats, (ImportStats{}));
    }
}

// A PEM private key in an SSH Key note arrives whole: ssh-keygen derives its
// public key from what was imported.
TEST(LastPassParserTest, SshKeyNoteKeepsTheWholePrivateKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto keyPath = dir.filePath(QStringLiteral("id"));
    const int made = QProcess::execute(QStringLiteral("ssh-keygen"),
                                       {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                        QStringLiteral("-N"), QString(), QStringLiteral("-f"), keyPath});
    if (made != 0) {
        GTEST_SKIP() << "ssh-keygen is not available";
    }
    std::ifstream keyFile(keyPath.toStdString());
    const std::string key((std::istreambuf_iterator<char>(keyFile)), std::istreambuf_iterator<char>());
    ASSERT_GT(std::count(key.begin(), key.end(), '\n'), 3);

    const auto result = LastPassParser().parse(
        "url,username,password,totp,extra,name,grouping,fav\r\n"
        "http://sn,,,,\"NoteType:SSH Key\r\nLanguage:en-US\r\nBit Strength:256\r\n"
        "Format:OpenSSH\r\nPassphrase:\r\nPrivate Key:" +
        key + "\r\nPublic Key:ssh-ed25519 AAAA\r\nHostname:srv\r\nNotes:\",Server key,,\r\n");
    ASSERT_EQ(result.entries.size(), 1u);
    const auto& credentials = result.entries[0].credentials;
    ASSERT_TRUE(credentials && credentials->privateKey);
    EXPECT_EQ(credentials->publicKey, "ssh-ed25519 AAAA");
    EXPECT_EQ(result.entries[0].description, "Hostname: srv\nBit Strength: 256");

    const auto importedPath = dir.filePath(QStringLiteral("imported"));
    {
        std::ofstream imported(importedPath.toStdString());
        imported << *credentials->privateKey << '\n';
    }
    QFile::setPermissions(importedPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess derive;
    derive.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-y"), QStringLiteral("-f"), importedPath});
    ASSERT_TRUE(derive.waitForFinished(10000));
    EXPECT_EQ(derive.exitCode(), 0) << derive.readAllStandardError().toStdString();
    EXPECT_TRUE(derive.readAllStandardOutput().startsWith("ssh-ed25519 "));
}

}  // namespace
}  // namespace korvane::import
