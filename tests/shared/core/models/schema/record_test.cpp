// Writing, by-name access and text search of the entry-schema records, and
// the round trip of the fixture entries.

#include "schema/enums/connection_type.h"
#include "schema/enums/otp_hash_algorithm.h"
#include "schema/enums/password_list_sort_priority.h"
#include "schema/records/base_connection_info.h"
#include "schema/records/connection.h"
#include "schema/records/connection_otp.h"
#include "schema/records/customer_connection.h"
#include "schema/records/host_list_connection.h"
#include "schema/records/otp_info.h"
#include "schema/records/passkey_other_ui.h"
#include "schema/records/password_list_item.h"
#include "schema/records/root_connection.h"
#include "schema/records/template_connection.h"
#include "schema/records/uri.h"
#include "shared/core/models/schema/model_helper.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::expectContains;
using test::fixture;
using test::keysOf;

// --- writing every member -----------------------------------------------------

TEST(RecordWriting, EmptyObjectsWriteEveryKeyNullInDeclarationOrder) {
    struct Case {
        const char* record;
        std::string text;
        std::size_t keys;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"Connection", Connection::fromJsonText("{}").toJsonText(), 535, "UnknownProperties", "HasXWindow"},
        {"BaseConnectionInfo", BaseConnectionInfo::fromJsonText("{}").toJsonText(), 26, "ConnectionType",
         "WebBrowserUrlMain"},
        {"ConnectionOTP", ConnectionOTP::fromJsonText("{}").toJsonText(), 17, "UnknownProperties", "TimeStep"},
        {"OTPInfo", OTPInfo::fromJsonText("{}").toJsonText(), 10, "Code", "TimeStep"},
        {"Uri", Uri::fromJsonText("{}").toJsonText(), 22, "AbsolutePath", "UserInfo"},
        {"PasswordListItem", PasswordListItem::fromJsonText("{}").toJsonText(), 26, "CustomProperties", "User"},
        {"RootConnection", RootConnection::fromJsonText("{}").toJsonText(), 29, "UnknownProperties", "HasMigration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const ordered_json written = ordered_json::parse(c.text);
        const std::vector<std::string> keys = keysOf(written);
        ASSERT_EQ(keys.size(), c.keys);
        EXPECT_EQ(keys.front(), c.first);
        EXPECT_EQ(keys.back(), c.last);
        for (const auto& value : written) {
            EXPECT_TRUE(value.is_null());
        }
    }
}

TEST(RecordWriting, PlacesOfMembersOutOfTheUsualOrder) {
    const auto connection = keysOf(Connection().toJson());
    EXPECT_EQ(connection[1], "TypingDelay");
    EXPECT_EQ(connection[213], "IsQuickConnect");
    EXPECT_EQ(connection[214], "IsNew");
    EXPECT_EQ(connection[115], "ConnectionType");
    EXPECT_EQ(connection[477], "HasOfflineEmbeddedDataInfo");

    EXPECT_EQ(keysOf(BaseConnectionInfo().toJson())[22], "UnknownProperties");
    EXPECT_EQ(keysOf(PasswordListItem().toJson())[24], "UnknownProperties");

    const auto root = keysOf(RootConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(root.end() - 4, root.end()),
              (std::vector<std::string>{"Variables", "IsEmpty", "Migration", "HasMigration"}));
}

TEST(RecordWriting, CustomerConnectionKeepsOnlyUnknownProperties) {
    const auto customer = CustomerConnection::fromJsonText(R"({"Name":"x","UnknownProperties":[true]})");
    EXPECT_EQ(customer.toJsonText(), R"({"UnknownProperties":[true]})");
}

TEST(RecordWriting, ValueRecordsWithoutUnknownPropertiesDropIt) {
    EXPECT_EQ(OTPInfo::fromJsonText(R"({"UnknownProperties":[1],"Code":"1"})").toJson().count("UnknownProperties"), 0U);
    EXPECT_EQ(PasskeyOtherUI::fromJsonText(R"({"DisplayName":"Key","Extra":1})").toJsonText(),
              R"({"DisplayName":"Key","IsEmpty":null})");
}

// --- fixtures: write(read(x)) is a fixed point and keeps what x holds ----------------

// Every member `expected` holds (other than nulls) is in `actual` with the same
// value; keys the record does not declare are ignored by the caller.
TEST(RecordFixtures, WriteOfReadIsAFixedPointAndLosesNothing) {
    for (const char* name : {"folder.json", "otp_and_host_list.json", "template.json", "untyped_values.json"}) {
        SCOPED_TRACE(name);
        const std::string input = fixture(name);
        const std::string written = Connection::fromJsonText(input).toJsonText();
        EXPECT_EQ(Connection::fromJsonText(written).toJsonText(), written);
        expectContains(ordered_json::parse(written), ordered_json::parse(input), "$");
        // The copy is deep and writes the same.
        const Connection original = Connection::fromJsonText(input);
        Connection copy = original;
        EXPECT_EQ(copy.toJsonText(), written);
    }
}

TEST(RecordFixtures, UntypedValuesTravelByteForByte) {
    const std::string input = fixture("untyped_values.json");
    const ordered_json source = ordered_json::parse(input);
    const ordered_json written = Connection::fromJsonText(input).toJson();
    for (const char* member : {"Image", "Tag"}) {
        EXPECT_EQ(written[member].dump(), source[member].dump()) << member;
    }
    for (const char* member : {"SshSession", "TlsParameters"}) {
        EXPECT_EQ(written["Ftp"][member].dump(), source["Ftp"][member].dump()) << member;
    }
    const std::string text = Connection::fromJsonText(input).toJsonText();
    EXPECT_NE(text.find(source["Image"].dump()), std::string::npos);
}

TEST(RecordFixtures, TypedAccessorsReachNestedRecords) {
    const Connection entry = Connection::fromJsonText(fixture("otp_and_host_list.json"));
    ASSERT_NE(entry.otp(), nullptr);
    EXPECT_EQ(entry.otp()->hashAlgorithm(), OTPHashAlgorithm::SHA512);
    EXPECT_EQ(entry.otp()->timeStep(), 60);
    ASSERT_NE(entry.hostOTP(), nullptr);
    EXPECT_EQ(entry.hostOTP()->qrCodeAccountName(), "mailbox@example.com");
    ASSERT_NE(entry.hostListDetails(), nullptr);
    const auto hosts = entry.hostListDetails()->hostList();
    ASSERT_TRUE(hosts);
    ASSERT_EQ(hosts->size(), 2U);
    EXPECT_EQ((*hosts)[0]->safePassword(), "[#XX#]");
    EXPECT_EQ((*hosts)[0]->expirationDateTime()->isUtc(), false);
    EXPECT_EQ((*hosts)[1], nullptr);
    EXPECT_EQ(entry.hostListDetails()->hostListSortPriority(), PasswordListSortPriority::Name);
    EXPECT_NE(entry.tag(), nullptr);
}

// --- setting and by-name access ---------------------------------------------------

TEST(RecordAccess, SettersAndByNameAccessAgree) {
    Connection entry;
    entry.setName("Server");
    entry.setConnectionType(ConnectionType::Credential);
    entry.setHostPort(22);
    entry.setTemplate(std::make_unique<TemplateConnection>());
    EXPECT_EQ(entry.fieldValue("name"), "Server");
    EXPECT_EQ(entry.fieldValue("connectionType"), 26);
    EXPECT_TRUE(entry.fieldValue("description").is_null());
    EXPECT_TRUE(entry.isSet("template"));

    entry.setFieldValue("credentialConnectionID", "cred-1");
    EXPECT_EQ(entry.credentialConnectionID(), "cred-1");
    entry.setFieldValue("credentialConnectionID", nullptr);
    EXPECT_FALSE(entry.credentialConnectionID());
    entry.setFieldValue("updateDateTime", "2024-01-02T03:04:05Z");
    EXPECT_TRUE(entry.updateDateTime()->isUtc());

    EXPECT_THROW(entry.setFieldValue("hostPort", "22"), SchemaTypeError);
    EXPECT_THROW(entry.setFieldValue("connectionType", 999), SchemaValueError);
    EXPECT_THROW(entry.setFieldValue("noSuchMember", 1), std::out_of_range);
    EXPECT_EQ(entry.hostPort(), 22);  // a refused value leaves the member as it was

    entry.setName(std::nullopt);
    EXPECT_FALSE(entry.isSet("name"));
}

TEST(RecordAccess, WritingEscapesLikeTheJsonLibraryAndNeverFails) {
    const std::string tricky = "quote \" backslash \\ tab \t nl \n ctrl \x01 del \x7f slash / é 😀";
    Connection entry;
    entry.setDescription(tricky);
    const std::string text = entry.toJsonText();
    EXPECT_EQ(ordered_json::parse(text).dump(), text);
    EXPECT_EQ(ordered_json::parse(text)["Description"], tricky);

    entry.setDescription(std::string("bad \xC3\x28 utf8 \xFF"));
    const ordered_json repaired = ordered_json::parse(entry.toJsonText());
    EXPECT_EQ(repaired["Description"].get<std::string>().find('\xFF'), std::string::npos);
}

TEST(RecordAccess, MaskedValuesAreOrdinaryText) {
    const auto item = PasswordListItem::fromJsonText(R"({"Password":"[#XX#]","SafePassword":"[#XX#]"})");
    EXPECT_EQ(item.password(), "[#XX#]");
    EXPECT_EQ(PasswordListItem::fromJsonText(item.toJsonText()).toJsonText(), item.toJsonText());
}

// --- text search ---------------------------------------------------------------

TEST(RecordSearch, MatchesSearchableMembersByTheirTextForm) {
    const Connection entry = Connection::fromJsonText(
        R"({"Host":"server01","Description":"Café","HostPort":3389,"AutomaticallyCloseInterval":30,)"
        R"("CreationDateTime":"2024-05-01T13:45:00Z","CreationDateTimeString":"2024-05-01T13:45",)"
        R"("Groups":["a","b"],"IsNew":true,"ConnectionType":26,"Tag":{"k":[1,2.5,null]},)"
        R"("OTP":{"QRCodeAccountName":"hidden-account"}})");
    struct Case {
        const char* query;
        bool found;
    };
    const Case cases[] = {
        {"SeRvEr", true},
        {"cafe", true},
        {"café", true},
        {"3389", true},
        {"30.0", true},
        {"30", true},
        {"2024-05-01 13:45", true},
        {"2024-05-01T13", true},  // through the text member only
        {"a, b", true},
        {"[a, b]", true},
        {"{k: [1, 2.5, null]}", true},
        {"true", false},
        {"Credential", false},
        {"hidden-account", false},
        {"", true},
        {"nothing like this", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(entry.searchInProperties(c.query), c.found);
    }
    EXPECT_FALSE(Connection::fromJsonText(R"({"Description":"Cafe"})").searchInProperties("café"));
    EXPECT_FALSE(
        Connection::fromJsonText(R"({"CreationDateTime":"2024-05-01T13:45:00Z"})").searchInProperties("2024-05-01T13"));
    EXPECT_FALSE(Connection().searchInProperties(""));
    EXPECT_FALSE(Connection::fromJsonText(R"({"IsNew":true})").searchInProperties(""));
}

TEST(RecordSearch, PropertyMatchingRule) {
    EXPECT_FALSE(ModelHelper::searchInProperty(std::nullopt, ""));
    EXPECT_TRUE(ModelHelper::searchInProperty("ÉCOLE Zürich", "ecole zurich"));
    EXPECT_TRUE(ModelHelper::searchInProperty("ΣΟΦΙΑ", "σοφια"));
    EXPECT_FALSE(ModelHelper::searchInProperty("resume", "résumé"));
}

// A base record and a derived one whose table places the base's members its
// own way, as the generator makes them for derived records.
extern const RecordInfo testBaseInfo;
extern const RecordInfo testDerivedInfo;

class TestBase : public Record {
public:
    static const RecordInfo& staticInfo() { return testBaseInfo; }
    const RecordInfo& schemaInfo() const override { return testBaseInfo; }
    std::unique_ptr<Record> clone() const override { return std::make_unique<TestBase>(*this); }
    std::optional<std::string_view> b() const { return textAt(ownIndex(staticInfo(), 1)); }
    void setB(std::optional<std::string> value) { setOptional(ownIndex(staticInfo(), 1), std::move(value)); }
};

class TestDerived : public TestBase {
public:
    const RecordInfo& schemaInfo() const override { return testDerivedInfo; }
    std::unique_ptr<Record> clone() const override { return std::make_unique<TestDerived>(*this); }
    void setX(std::optional<std::string> value) { setOptional(1, std::move(value)); }
};

constexpr std::array<MemberInfo, 2> testBaseMembers{{
    {"A", "a", "\"A\":", MemberKind::Text, 0, nullptr, nullptr, "", ""},
    {"B", "b", "\"B\":", MemberKind::Text, 0, nullptr, nullptr, "", ""},
}};
constexpr std::array<MemberInfo, 3> testDerivedMembers{{
    {"A", "a", "\"A\":", MemberKind::Text, 0, nullptr, nullptr, "", ""},
    {"X", "x", "\"X\":", MemberKind::Text, 0, nullptr, nullptr, "", ""},
    {"B", "b", "\"B\":", MemberKind::Text, 0, nullptr, nullptr, "", ""},
}};
constexpr auto testBaseKeyHeads = keyHeadsOf(testBaseMembers);
constexpr auto testDerivedKeyHeads = keyHeadsOf(testDerivedMembers);
constexpr std::uint16_t noKeys[] = {emptyKeySlot};
constexpr std::uint16_t testDerivedBaseMembers[] = {0, 2};
const RecordInfo testBaseInfo{"TestBase", testBaseMembers.data(),
                              2,          testBaseKeyHeads.data(),
                              noKeys,     1,
                              false,      nullptr,
                              nullptr,    [] {
                                  return std::unique_ptr<Record>(new TestBase); }};
const RecordInfo testDerivedInfo{"TestDerived",
                                 testDerivedMembers.data(),
                                 3,
                                 testDerivedKeyHeads.data(),
                                 noKeys,
                                 1,
                                 false,
                                 &testBaseInfo,
                                 testDerivedBaseMembers,
                                 [] { return std::unique_ptr<Record>(new TestDerived); }};

TEST(RecordAccess, BaseAccessorsFindTheirMembersInADerivedRecord) {
    TestDerived derived;
    derived.setB("b");
    derived.setX("x");
    const TestBase& asBase = derived;
    EXPECT_EQ(asBase.b(), "b");
    EXPECT_EQ(asBase.toJsonText(), R"({"A":null,"X":"x","B":"b"})");
    EXPECT_EQ(asBase.clone()->toJsonText(), R"({"A":null,"X":"x","B":"b"})");
    TestBase base;
    base.setB("b");
    EXPECT_EQ(base.toJsonText(), R"({"A":null,"B":"b"})");
}

}  // namespace
}  // namespace korvane::schema
