// The credential and data-entry records: their JSON form, by-name access, the
// credential link seen through CredentialTarget and their text search.

#include "schema/enums/document_data_mode.h"
#include "schema/enums/social_login_provider.h"
#include "schema/records/connection.h"
#include "schema/records/contact_link_history.h"
#include "schema/records/contact_link_item.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_ip_list_item.h"
#include "schema/records/data_entry_other_value.h"
#include "schema/records/document_connection.h"
#include "schema/records/passkey_other_ui.h"
#include "schema/records/password_list_item.h"
#include "shared/core/models/schema/credential_target.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::fixture;

TEST(CredentialRecords, EmptyRecordsWriteEveryKey) {
    const ordered_json credentials = CredentialsConnection::fromJsonText("{}").toJson();
    ASSERT_EQ(credentials.size(), 600U);
    EXPECT_EQ(credentials.begin().key(), "UnknownProperties");
    EXPECT_EQ((--credentials.end()).key(), "SafeProxmoxToken");
    EXPECT_EQ(DataEntryConnection::fromJsonText("{}").toJson().size(), 356U);
}

TEST(CredentialRecords, EveryKindOfMemberIsAFixedPoint) {
    const std::string input = fixture("credential_every_kind.json");
    const Connection entry = Connection::fromJsonText(input);
    const std::string written = entry.toJsonText();
    EXPECT_EQ(Connection::fromJsonText(written).toJsonText(), written);

    const CredentialsConnection* credentials = entry.credentials();
    ASSERT_NE(credentials, nullptr);
    EXPECT_EQ(credentials->userName(), "svc-backup");
    EXPECT_EQ(credentials->promptForPassword(), true);
    EXPECT_EQ(credentials->webFillerPort(), 8443);
    EXPECT_EQ(credentials->pleasantPasswordServerPort(), 443.0);
    EXPECT_TRUE(credentials->apiValidFrom()->isUtc());
    EXPECT_EQ(credentials->password(), "[#XX#]");
    ASSERT_NE(credentials->passkeyOtherUI(), nullptr);
    EXPECT_EQ(credentials->passkeyOtherUI()->displayName(), "Alice's key");
    ASSERT_TRUE(credentials->passwordList());
    EXPECT_EQ((*credentials->passwordList())[0]->user(), "alice");

    const ordered_json json = ordered_json::parse(written)["Credentials"];
    EXPECT_EQ(json["PleasantPasswordServerPort"].dump(), "443.0");
    EXPECT_EQ(json["APIValidFrom"], "2025-03-01T09:30:00.000250Z");
    EXPECT_EQ(json["HostCredentialSource"], 1);
    EXPECT_EQ(json["HostSource"], 2);
    EXPECT_EQ(json["UnknownProperties"].dump(), R"([{"Legacy":true}])");
    EXPECT_EQ(json["PasswordList"][1], nullptr);
    // The entry's untyped values travel unchanged beside it.
    EXPECT_EQ(ordered_json::parse(written)["Tag"].dump(), R"({"Gateway":"gw"})");
}

TEST(CredentialRecords, ProtectedMembersAreMarkedInTheTables) {
    const RecordInfo& info = DataEntryConnection::staticInfo();
    int protectedMembers = 0;
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        const MemberInfo& member = info.members[i];
        if ((member.flags & protectedMember) == 0) {
            continue;
        }
        ++protectedMembers;
        if (member.key == "SafeCreditCard") {
            EXPECT_EQ(member.protects, "CreditCardNumber");
        }
        if (member.key == "EmailIMAPEncryptedPassword") {
            EXPECT_EQ(member.protects, "");  // no clear member
        }
        EXPECT_NE(member.key.substr(0, 11), "SafeDeposit");
    }
    EXPECT_EQ(protectedMembers, 29);
}

TEST(CredentialRecords, UndeclaredKeysAreDroppedAndPairsAreIndependent) {
    CredentialsConnection credentials = CredentialsConnection::fromJsonText(
        R"({"UserName":"u","Password":"p","SafeKasperskyPassword":"x","SafeTrueKeyPassword":"y"})");
    const ordered_json json = credentials.toJson();
    EXPECT_EQ(json.count("SafeKasperskyPassword"), 0U);
    EXPECT_EQ(json["UserName"], "u");
    credentials.setSafePassword("protected");
    EXPECT_EQ(credentials.password(), "p");
    credentials.setPassword(std::nullopt);
    EXPECT_EQ(credentials.safePassword(), "protected");
}

TEST(CredentialRecords, SafePasswordByNameTakesTextOrNullOnly) {
    CredentialsConnection credentials;
    Record& record = credentials;  // as a caller that knows no class
    record.setFieldValue("safePassword", "envelope");
    EXPECT_EQ(credentials.safePassword(), "envelope");
    EXPECT_THROW(record.setFieldValue("safePassword", 42), SchemaTypeError);
    EXPECT_THROW(record.setFieldValue("safePassword", ordered_json::object()), SchemaTypeError);
    EXPECT_EQ(credentials.safePassword(), "envelope");
    record.setFieldValue("safePassword", nullptr);
    EXPECT_FALSE(credentials.safePassword());

    DataEntryConnection dataEntry;
    Record& generic = dataEntry;
    generic.setFieldValue("host", "db.example.net");
    EXPECT_EQ(generic.fieldValue("host"), "db.example.net");
    EXPECT_THROW(generic.setFieldValue("domain", true), SchemaTypeError);
}

TEST(CredentialRecords, CredentialTargetReachesTheLinkByName) {
    Connection entry;
    CredentialTarget onEntry(entry);
    EXPECT_TRUE(onEntry.setCredentialConnectionID("cred"));
    EXPECT_TRUE(onEntry.setCredentialSocialLoginProvider(static_cast<SocialLoginProvider>(1)));
    EXPECT_TRUE(onEntry.setCredentialConnectionSavedPath("Folder\\Cred"));
    EXPECT_EQ(entry.credentialConnectionID(), "cred");
    EXPECT_EQ(onEntry.credentialSocialLoginProvider(), static_cast<SocialLoginProvider>(1));
    EXPECT_EQ(entry.credentialConnectionSavedPath(), "Folder\\Cred");

    DataEntryConnection dataEntry;
    CredentialTarget onDataEntry(dataEntry);
    EXPECT_TRUE(onDataEntry.setCredentialRepositoryID("vault"));
    EXPECT_TRUE(onDataEntry.setCredentialDynamicValue("item"));
    EXPECT_EQ(dataEntry.credentialRepositoryID(), "vault");
    // A data entry has no saved path and no social login: nothing to read or set.
    EXPECT_FALSE(onDataEntry.has("credentialConnectionSavedPath"));
    EXPECT_FALSE(onDataEntry.setCredentialConnectionSavedPath("x"));
    EXPECT_FALSE(onDataEntry.credentialSocialLoginProvider());
    EXPECT_EQ(dataEntry.toJson().count("CredentialConnectionSavedPath"), 0U);
}

TEST(CredentialRecords, SearchTakesPartOnlyThroughTheListedMembers) {
    struct Case {
        const char* record;  // "data" or "credentials"
        const char* json;
        const char* query;
        bool found;
    };
    const Case cases[] = {
        {"data", R"({"UserName":"John SMITH"})", "smith", true},
        {"data", R"({"BankName":"Café"})", "cafe", true},
        {"data", R"({"BankName":"Cafe"})", "café", false},
        {"data", R"({"ProxyPort":8080})", "80", true},
        {"data", R"({"PassportExpiration":"2024-05-17T00:00:00"})", "2024-05-17 ", true},
        {"data", R"({"PassportExpiration":"2024-05-17T00:00:00"})", "2024-05-17T", false},
        {"data", R"({"CreditCardNumber":"SMITH"})", "smith", false},
        {"data", R"({"SecurityAnswer1":"SMITH"})", "smith", false},
        {"data", R"({"Password":"SMITH"})", "smith", false},
        {"data", R"({"ProxyPassword":"SMITH"})", "smith", true},
        {"data", R"({"UserName":"John Smith"})", " smith", true},
        {"data", R"({"UserName":"Smith"})", " smith", false},
        {"data", R"({"UserName":"x"})", "", true},
        {"data", R"({"Password":"x","IsEmpty":true})", "", false},
        {"credentials", R"({"PleasantPasswordServerPort":443})", "443.0", true},
        {"credentials", R"({"Password":"hunter2","OTPKey":"hunter2"})", "hunter2", false},
        {"credentials", R"({"KeepassServerPassword":"kp"})", "kp", true},
        {"credentials", R"({"CredentialType":0,"PromptForPassword":true})", "true", false},
        {"credentials", R"({"UserName":null})", "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " / '" + c.query + "'");
        const bool found = std::string(c.record) == "data"
                               ? DataEntryConnection::fromJsonText(c.json).searchInProperties(c.query)
                               : CredentialsConnection::fromJsonText(c.json).searchInProperties(c.query);
        EXPECT_EQ(found, c.found);
    }
}

// Cases that show the data of each record is right: its keys, their order and
// their kinds.
TEST(CredentialRecords, DataEntryAndDocumentMembersReadAsDeclared) {
    const auto otherValue = ordered_json::parse(DataEntryOtherValue::fromJsonText("{}").toJsonText());
    std::vector<std::string> keys;
    for (auto it = otherValue.begin(); it != otherValue.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Description", "IsProtected", "Name", "Order", "ShowInActionSection",
                                              "ValueType", "SafeValue", "UnknownProperties", "Value"}));
    auto ipKeys = DataEntryIPListItem().toJson();
    EXPECT_EQ(std::next(ipKeys.begin(), 12).key(), "UnknownProperties");

    EXPECT_EQ(DataEntryConnection::fromJsonText(R"({"ZoomFactor":1.25})").zoomFactor(), 1);
    EXPECT_EQ(
        DataEntryConnection::fromJsonText(R"({"ApplicationSendKeyDelay":2.9})").toJson()["ApplicationSendKeyDelay"], 2);
    EXPECT_THROW(DataEntryConnection::fromJsonText(R"({"EnforceOriginCheckForAutofill":true})"), SchemaValueError);
    EXPECT_FALSE(DataEntryIPListItem::fromJsonText(R"({"ip":"10.0.0.1"})").ip());
    EXPECT_EQ(DataEntryOtherValue::fromJsonText(R"({"Order":3.0,"ValueType":3})").toJson()["ValueType"], 3);

    const auto alarms = DataEntryConnection::fromJsonText(R"({"Alarms":[null,{}]})").toJson()["Alarms"];
    EXPECT_TRUE(alarms[0].is_null());
    EXPECT_EQ(alarms[1].size(), 7U);

    EXPECT_EQ(DocumentConnection::fromJsonText("{}").toJson().size(), 29U);
    EXPECT_EQ(DocumentConnection::fromJsonText(R"({"Size":1536.9})").size(), 1536);
    EXPECT_THROW(DocumentConnection::fromJsonText(R"({"DocumentDataMode":4})"), SchemaValueError);
    EXPECT_EQ(DocumentConnection::fromJsonText(R"({"Filename":null,"filename":"a.pdf"})").filename(), "a.pdf");
    const auto document = DocumentConnection::fromJsonText(R"({"Data":{"A":[1,"x"]},"EmbeddedData":5})").toJson();
    EXPECT_EQ(document["Data"].dump(), R"({"A":[1,"x"]})");
    EXPECT_EQ(document["EmbeddedData"], 5);
}

TEST(CredentialRecords, DerivedRecordsWriteTheirOwnFormUnderTheirBase) {
    auto history = std::make_unique<ContactLinkHistory>();
    history->setDescription("moved");
    history->setEndDateTime(Timestamp::utc(0));
    const ContactLinkItem& asItem = *history;
    EXPECT_EQ(asItem.description(), "moved");
    EXPECT_EQ(asItem.toJson().count("EndDateTime"), 1U);
    const auto copy = asItem.clone();
    EXPECT_EQ(copy->toJsonText(), history->toJsonText());
}

}  // namespace
}  // namespace korvane::schema
