#include "shared/core/services/import/models/import_entry.h"
#include "shared/core/services/import/models/import_result.h"
#include "shared/core/services/import/models/import_text.h"

#include <gtest/gtest.h>

namespace korvane::import {
namespace {

using nlohmann::ordered_json;

std::vector<std::string> keysOf(const RawEntryMap& map) {
    std::vector<std::string> keys;
    for (const auto& item : map.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(ImportResultTest, CountersFollowAddedEntriesErrorsAndSkips) {
    ImportResult result("Some Format");
    EXPECT_EQ(result.stats, ImportStats{});
    result.addEntry(ImportEntry::credential("a"));
    result.addEntry(ImportEntry::credential("b"));
    result.addError(ImportError::at(2, "Failed to parse row: x", "ROW_PARSE_ERROR"));
    EXPECT_EQ(result.stats, (ImportStats{3, 2, 1, 0}));
    result.addSkipped();
    EXPECT_EQ(result.stats, (ImportStats{4, 2, 1, 1}));
    EXPECT_EQ(result.formatName, "Some Format");
}

TEST(ImportErrorTest, TextFormShowsIndexAndCodeOnlyWhenSet) {
    EXPECT_EQ(ImportError::general("Bad file", "PARSE_ERROR").toString(), "ImportError: Bad file [PARSE_ERROR]");
    EXPECT_EQ(ImportError::at(4, "Failed to parse item: x", std::nullopt).toString(),
              "ImportError at index 4: Failed to parse item: x");
}

TEST(ImportEntryTest, CopyWithReplacesGivenValuesAndNeverClears) {
    auto entry = ImportEntry::webBrowser("Site", "https://a.example", ImportCredentials{.username = "u"}, "G", true,
                                         "old notes", {"t1"});
    auto fields = CustomFields::object();
    fields["cf_0_title"] = "x";
    entry.customFields = fields;

    auto replacement = CustomFields::object();
    replacement["other"] = "y";
    const auto copy = entry.copyWith({.customFields = replacement, .notes = std::nullopt});
    EXPECT_EQ(copy.notes, "old notes");         // absent leaves the field
    EXPECT_EQ(copy.customFields, replacement);  // a whole map replaces, no merge
    EXPECT_EQ(copy.url, "https://a.example");   // untouched fields copied
    EXPECT_EQ(copy.credentials->username, "u");
    EXPECT_TRUE(copy.isFavorite);
    EXPECT_EQ(entry.customFields, fields);  // the original is unchanged
}

TEST(ImportEntryTest, SecureNoteHasContentButNoNotesUntilCopyWithSetsThem) {
    const auto note = ImportEntry::secureNote("body", "Note");
    EXPECT_EQ(note.noteContent, "body");
    EXPECT_FALSE(note.notes);
    EXPECT_EQ(note.copyWith({.notes = "n"}).notes, "n");
    EXPECT_EQ(note.toRawMap()["data_entry_type"], "secureNote");
}

TEST(ImportEntryRawMapTest, KeysInDocumentedOrderWithOnlyPresentMembers) {
    auto entry = ImportEntry::creditCardEntry(
        ImportCreditCard{.cardHolder = "Ann", .cardNumber = "4111", .expiryMonth = 5, .expiryYear = 2027}, "Visa",
        "Cards", false, "n");
    entry.tags = {"a"};
    entry.checkoutMode = 3;
    const auto map = entry.toRawMap();
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"name", "connection_type", "favorite", "data_entry_type", "notes",
                                                     "group", "tags", "checkout_mode", "card_holder", "card_number",
                                                     "expiry_month", "expiry_year"}));
    EXPECT_EQ(map["connection_type"], "dataEntry");
    EXPECT_EQ(map["favorite"], false);
    EXPECT_EQ(map["expiry_month"], 5);  // integers stay integers
    EXPECT_EQ(map["tags"], ordered_json::array({"a"}));
}

TEST(ImportEntryRawMapTest, EmptyUrlIsKeptAndEmptyTagsAreLeftOut) {
    const auto map = ImportEntry::webBrowser("Site", "").toRawMap();
    EXPECT_EQ(map["url"], "");
    EXPECT_FALSE(map.contains("tags"));
    EXPECT_FALSE(map.contains("username"));
}

TEST(ImportEntryRawMapTest, PrivateKeyCredentialType) {
    const auto withKey = ImportEntry::credential("k", ImportCredentials{.privateKey = "KEY"}).toRawMap();
    EXPECT_EQ(withKey["credential_type"], "privateKey");
    const auto emptyKey = ImportEntry::credential("k", ImportCredentials{.privateKey = ""}).toRawMap();
    EXPECT_FALSE(emptyKey.contains("credential_type"));
    EXPECT_EQ(emptyKey["private_key"], "");
}

TEST(ImportEntryRawMapTest, ContactExtraLinesExtendTheDescription) {
    const ImportContact contact{.firstName = "Ann", .username = "ann", .ssn = "123", .passportNumber = ""};
    const auto bare = ImportEntry::contactEntry(contact, "Me").toRawMap();
    EXPECT_EQ(bare["description"], "Username: ann\nSSN: 123");
    EXPECT_EQ(bare["contact_username"], "ann");
    EXPECT_EQ(bare["first_name"], "Ann");

    const auto withDescription = ImportEntry::contactEntry(contact, "Me", "Home").toRawMap();
    EXPECT_EQ(withDescription["description"], "Home\nUsername: ann\nSSN: 123");
    // The description keeps its place ahead of the contact keys.
    EXPECT_EQ(keysOf(withDescription)[3], "description");
}

TEST(ImportEntryRawMapTest, CustomFieldsMergeLastAndReplaceEarlierKeys) {
    auto entry = ImportEntry::credential("Original", ImportCredentials{.password = "pw"});
    entry.customFields["name"] = "Renamed";
    entry.customFields["cf_count"] = "0";
    const auto map = entry.toRawMap();
    EXPECT_EQ(map["name"], "Renamed");
    EXPECT_EQ(keysOf(map).front(), "name");
    EXPECT_EQ(map["cf_count"], "0");
}

TEST(ImportEntryRawMapTest, AttachmentsAndNativeConnection) {
    auto entry = ImportEntry::credential("c");
    entry.attachments = {ImportAttachment{}, ImportAttachment{.id = "1", .size = 12, .isPrivate = true}};
    entry.nativeConnection = ordered_json{{"Name", "c"}};
    const auto map = entry.toRawMap();
    EXPECT_EQ(map["attachments"][0], (ordered_json{{"IsPrivate", false}}));
    EXPECT_EQ(map["attachments"][1], (ordered_json{{"id", "1"}, {"size", 12}, {"IsPrivate", true}}));
    EXPECT_EQ(map["_native_connection"]["Name"], "c");
}

TEST(ImportTextTest, TrimRemovesUnicodeSpaceAndByteOrderMark) {
    EXPECT_EQ(text::trim("\xEF\xBB\xBF name \xC2\xA0"), "name");
    EXPECT_EQ(text::trim("\xE3\x80\x80x\xE2\x80\xA8"), "x");  // U+3000, U+2028
    EXPECT_EQ(text::trim("\xC3\xA9"), "\xC3\xA9");            // é is no space
    EXPECT_EQ(text::trim("  \xFF "), "\xFF");                 // an invalid byte stays
    EXPECT_EQ(text::toLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
}  // namespace korvane::import
