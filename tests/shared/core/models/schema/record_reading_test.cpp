// Reading entry-schema records: the key lookup rule, the kinds of values and
// the members kept as decoded.

#include "schema/enums/connection_type.h"
#include "schema/enums/otp_code_size.h"
#include "schema/records/base_connection_info.h"
#include "schema/records/connection.h"
#include "schema/records/connection_otp.h"
#include "schema/records/otp_info.h"
#include "schema/records/password_list_custom_value.h"
#include "schema/records/password_list_item.h"
#include "schema/records/uri.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::fixture;

// --- reading: lookup rule and kinds --------------------------------------------

TEST(RecordReading, KeyLookupPrefersTheUpperCaseFormUnlessItIsNull) {
    struct Case {
        const char* json;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {R"({"Name":"a"})", "a"},
        {R"({"name":"a"})", "a"},
        {R"({"Name":null,"name":"b"})", "b"},
        {R"({"name":"b","Name":null})", "b"},
        {R"({"Name":"a","name":"b"})", "a"},
        {R"({"name":"b","Name":"a"})", "a"},
        {R"({"Name":"a","Name":null,"name":"b"})", "b"},
        {R"({"NAME":"a"})", std::nullopt},
        {R"({"Name":null})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Connection entry = Connection::fromJsonText(c.json);
        EXPECT_EQ(entry.name() ? std::optional<std::string>(*entry.name()) : std::nullopt, c.name);
    }
    // Only the first letter changes: "ID" falls back to "iD", never to "id".
    EXPECT_FALSE(Connection::fromJsonText(R"({"id":"x"})").id());
    EXPECT_EQ(Connection::fromJsonText(R"({"iD":"x"})").id(), "x");
    EXPECT_EQ(BaseConnectionInfo::fromJsonText(R"({"name":"n","group":"g","subType":"s"})").toJsonText(),
              BaseConnectionInfo::fromJsonText(R"({"Name":"n","Group":"g","SubType":"s"})").toJsonText());
}

TEST(RecordReading, ReadValueLooksUpDecodedObjectsByTheSameRule) {
    const auto object = ordered_json::parse(R"({"Name":null,"name":"b","iD":"x","id":"y"})");
    EXPECT_EQ(*Record::readValue(object, "Name"), "b");
    EXPECT_EQ(*Record::readValue(object, "ID"), "x");
    EXPECT_EQ(Record::readValue(object, "Host"), nullptr);
}

TEST(RecordReading, NumbersTruncateIntoIntegersAndWidenIntoReals) {
    const Connection entry = Connection::fromJsonText(
        R"({"TypingDelay":2.9,"ChildrenCount":-2.9,"HostPort":3389,"AutomaticallyCloseInterval":5})");
    EXPECT_EQ(entry.typingDelay(), 2);
    EXPECT_EQ(entry.childrenCount(), -2);
    EXPECT_EQ(entry.hostPort(), 3389);
    EXPECT_EQ(entry.automaticallyCloseInterval(), 5.0);
    EXPECT_EQ(entry.toJson()["AutomaticallyCloseInterval"].dump(), "5.0");
    EXPECT_EQ(OTPInfo::fromJsonText(R"({"TimeStep":29.9})").timeStep(), 29);
    EXPECT_EQ(Uri::fromJsonText(R"({"Port":443.0})").port(), 443);
}

TEST(RecordReading, EnumerationsReadTheirCodesByNumericEquality) {
    EXPECT_EQ(Connection::fromJsonText(R"({"ConnectionType":26})").connectionType(), ConnectionType::Credential);
    EXPECT_EQ(Connection::fromJsonText(R"({"ConnectionType":2.0})").connectionType(), static_cast<ConnectionType>(2));
    const auto otp = ConnectionOTP::fromJsonText(R"({"CodeSize":1})");
    EXPECT_EQ(otp.codeSize(), OTPCodeSize::Eight);
    EXPECT_EQ(otp.toJson()["CodeSize"], 1);
}

TEST(RecordReading, BadValuesFailTheWholeRead) {
    struct Case {
        const char* json;
        const char* message;  // exact, or "" to check the error type only
    };
    std::string supported;
    for (int code = 0; code <= 166; ++code) {
        supported += (code ? ", " : "") + std::to_string(code);
    }
    const std::string unknownType = "`167` is not one of the supported values: " + supported;
    const std::string textType = "`26` is not one of the supported values: " + supported;
    const Case valueErrors[] = {
        {R"({"ConnectionType":167})", unknownType.c_str()},
        {R"({"ConnectionType":"26"})", textType.c_str()},
        {R"({"Children":[{"Children":[{"ConnectionType":167}]}]})", unknownType.c_str()},
        {R"({"OTP":{"CodeSize":2}})", "`2` is not one of the supported values: 0, 1"},
        {R"({"CredentialSocialLoginProvider":99})", ""},
    };
    for (const Case& c : valueErrors) {
        SCOPED_TRACE(c.json);
        try {
            Connection::fromJsonText(c.json);
            ADD_FAILURE() << "read succeeded";
        } catch (const SchemaValueError& e) {
            if (*c.message) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }
    const char* typeErrors[] = {
        R"({"TypingDelay":"2"})",
        R"({"Name":5})",
        R"({"IsNew":"true"})",
        R"({"HostOTP":[]})",
        R"({"Web":[]})",
        R"({"RDP":"x"})",
        R"({"Groups":"a"})",
        R"({"Groups":[1]})",
        R"({"Children":[1]})",
        R"({"UnknownProperties":{}})",
        R"({"HostListDetails":{"HostList":[{"SortPriority":"3"}]}})",
        R"({"Template":{"MandatoryProperties":[1]}})",
        R"([])",
        R"("text")",
    };
    for (const char* json : typeErrors) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Connection::fromJsonText(json), SchemaTypeError);
    }
    const char* formatErrors[] = {
        R"({"CreationDateTime":"not a date"})",
        R"({"CreationDateTime":"2024-02-30T00:00:00Z"})",
        R"({"Name":"a")",
        "{\"Name\":\"\xC3\x28\"}",
        R"({"Name":"a"} trailing)",
    };
    for (const char* json : formatErrors) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Connection::fromJsonText(json), SchemaFormatError);
    }
}

TEST(RecordReading, ErrorMessagesNeverQuoteTextValues) {
    try {
        Connection::fromJsonText(R"({"Description":"hunter2","HostPort":"hunter2"})");
        FAIL() << "read succeeded";
    } catch (const SchemaTypeError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
    }
    try {
        Connection::fromJsonText(R"({"Description":"hunter2 )");
        FAIL() << "read succeeded";
    } catch (const SchemaFormatError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
    }
}

TEST(RecordReading, HostileNestingFailsCleanly) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += R"({"Children":[)";
    }
    EXPECT_THROW(Connection::fromJsonText(deep), SchemaFormatError);
    std::string deepUntyped = R"({"Tag":)" + std::string(10000, '[') + std::string(10000, ']') + "}";
    EXPECT_THROW(Connection::fromJsonText(deepUntyped), SchemaFormatError);
    EXPECT_THROW(Connection::fromJson(ordered_json::parse(deepUntyped)), SchemaFormatError);

    // Folder trees of a realistic depth read fine.
    std::string nested = "{}";
    for (int i = 0; i < 100; ++i) {
        nested = R"({"Children":[)" + nested + "]}";
    }
    EXPECT_EQ(Connection::fromJsonText(nested).toJsonText().size(),
              Connection::fromJsonText(Connection::fromJsonText(nested).toJsonText()).toJsonText().size());
}

// --- members kept as decoded --------------------------------------------------

TEST(RecordReading, KeptValuesAndListsComeBackUnchanged) {
    const Connection entry = Connection::fromJsonText(
        R"({"UnknownProperties":[1,{"b":2,"a":1}],"Image":{"z":1,"y":[null]},"Tag":"t","Groups":["a",null],)"
        R"("Unknown":{"deep":[1,2,3]},"EmbeddedData":{},"HasRDP":null,"HasTicketing":false,"TemplateGroupData":{"Url":"x"}})");
    const ordered_json written = entry.toJson();
    EXPECT_EQ(written.begin().key(), "UnknownProperties");
    EXPECT_EQ(written["UnknownProperties"].dump(), R"([1,{"b":2,"a":1}])");
    EXPECT_EQ(written["Image"].dump(), R"({"z":1,"y":[null]})");
    EXPECT_EQ(written["Groups"].dump(), R"(["a",null])");
    EXPECT_EQ(written.count("Unknown"), 0U);
    EXPECT_EQ(written["EmbeddedData"].dump(), "{}");
    EXPECT_TRUE(written["HasRDP"].is_null());
    EXPECT_EQ(written["HasTicketing"], false);
    EXPECT_EQ(written["TemplateGroupData"].dump(), R"({"Url":"x"})");
}

TEST(RecordReading, ListsOfRecordsKeepNullElements) {
    const auto item = PasswordListItem::fromJsonText(R"({"CustomProperties":[null,{}],"OTPRecoveryCodes":[]})");
    EXPECT_EQ(item.toJson()["CustomProperties"].dump(),
              R"([null,{"IsProtected":null,"Name":null,"SafeValue":null,"UnknownProperties":null,"Value":null}])");
    EXPECT_EQ(item.toJson()["OTPRecoveryCodes"].dump(), "[]");
    ASSERT_TRUE(item.customProperties());
    EXPECT_EQ((*item.customProperties())[0], nullptr);
    EXPECT_NE((*item.customProperties())[1], nullptr);
}

TEST(RecordReading, DateTimesRoundTripTheirTextAndZone) {
    const Connection utc = Connection::fromJsonText(R"({"CreationDateTime":"2024-03-05T14:07:09.042123Z"})");
    EXPECT_TRUE(utc.creationDateTime()->isUtc());
    EXPECT_EQ(utc.toJson()["CreationDateTime"], "2024-03-05T14:07:09.042123Z");
    const Connection local = Connection::fromJsonText(R"({"CreationDateTime":"2024-03-05T14:07:09"})");
    EXPECT_FALSE(local.creationDateTime()->isUtc());
    EXPECT_EQ(local.toJson()["CreationDateTime"], "2024-03-05T14:07:09.000");
    const Connection offset = Connection::fromJsonText(R"({"UpdateDateTime":"2024-03-05T16:07:09+02:00"})");
    EXPECT_EQ(offset.toJson()["UpdateDateTime"], "2024-03-05T14:07:09.000Z");
}

TEST(RecordReading, DecodedValuesReadLikeText) {
    const std::string text = fixture("otp_and_host_list.json");
    EXPECT_EQ(Connection::fromJson(ordered_json::parse(text)).toJsonText(),
              Connection::fromJsonText(text).toJsonText());
    EXPECT_EQ(Connection::fromJson(nlohmann::json::parse(R"({"Name":"a","name":"b"})")).name(), "a");
    EXPECT_THROW(Connection::fromJson(ordered_json::array()), SchemaTypeError);
}

}  // namespace
}  // namespace korvane::schema
