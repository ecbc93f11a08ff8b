#include "shared/helpers/entries/misc_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/records/connection.h"
#include "schema/records/credentials_connection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <set>

namespace korvane::helpers {
namespace {

using schema::OrderedJson;
using Json = nlohmann::json;

int code(schema::ConnectionType type) {
    return static_cast<int>(type);
}

// A credential entry as an edit form saves it: a cleared password, a few
// cleared fields that are not kept, a cleared description, a secret the
// client never loaded, and time stamps.
schema::Connection credentialEntry(Json credentials = Json::object()) {
    Json base = {{"UserName", "alice"},      {"Password", ""},           {"Domain", nullptr},
                 {"PasswordListItemId", ""}, {"SafePassword", "[#XX#]"}, {"CredentialType", 0}};
    base.update(credentials);
    return schema::Connection::fromJson(Json{
        {"ID", "e1"},
        {"Name", "Mail"},
        {"Description", ""},
        {"ConnectionType", code(schema::ConnectionType::Credential)},
        {"CustomImageID", nullptr},
        {"CreationDateTime", "2024-03-01T10:00:00"},
        {"UpdateDateTime", "2024-03-02T10:00:00"},
        {"Credentials", base},
        {"MetaInformation", {{"Keywords", ""}, {"Architecture", nullptr}, {"OS", "Linux"}, {"City", ""}}},
    });
}

TEST(MiscHelperTest, CleanConnectionKeepsExactlyTheKeptMembersWithoutValue) {
    const OrderedJson clean = OrderedJson::parse(MiscHelper::getCleanConnection(credentialEntry()));
    ASSERT_TRUE(clean.is_object());

    // Top level: nulls go unless kept; an empty text is never dropped here.
    bool seenRecord = false;
    for (const auto& [key, value] : clean.items()) {
        if (value.is_null()) {
            EXPECT_TRUE(MiscHelper::isKeptMember(key)) << key;
        }
        // The cleaned records follow every other member.
        if (value.is_object()) {
            seenRecord = true;
        } else {
            EXPECT_FALSE(seenRecord) << key << " after a record";
        }
    }
    EXPECT_TRUE(clean.contains("CustomImageID") && clean["CustomImageID"].is_null());
    EXPECT_FALSE(clean.contains("Group"));
    EXPECT_EQ(clean["Description"], "");
    EXPECT_EQ(clean["Name"], "Mail");

    // One level down: null or empty members go unless kept.
    for (const char* record : {"Credentials", "MetaInformation"}) {
        for (const auto& [key, value] : clean[record].items()) {
            if (value.is_null() || value == "") {
                EXPECT_TRUE(MiscHelper::isKeptMember(key)) << record << "." << key;
            }
        }
    }
    const OrderedJson& credentials = clean["Credentials"];
    EXPECT_EQ(credentials["Password"], "");
    EXPECT_TRUE(credentials.contains("Domain") && credentials["Domain"].is_null());
    EXPECT_FALSE(credentials.contains("PasswordListItemId"));
    EXPECT_EQ(credentials["UserName"], "alice");
    EXPECT_EQ(credentials["SafePassword"], "[#XX#]");
    const OrderedJson& meta = clean["MetaInformation"];
    EXPECT_EQ(meta["Keywords"], "");
    EXPECT_TRUE(meta.contains("Architecture") && meta["Architecture"].is_null());
    EXPECT_FALSE(meta.contains("City"));
    EXPECT_EQ(meta["OS"], "Linux");
    // Members two levels down keep their nulls: PasswordList stays as written.
    EXPECT_TRUE(clean.contains("CreationDateTime"));
}

TEST(MiscHelperTest, PruningDropsPlaceholdersTimeStampsAndEmptyContainers) {
    const Json pruned = Json::parse(MiscHelper::getCleanConnection(credentialEntry(), true));
    EXPECT_FALSE(pruned.contains("CreationDateTime"));
    EXPECT_FALSE(pruned.contains("UpdateDateTime"));
    EXPECT_FALSE(pruned.contains("CustomImageID"));  // kept, but null
    EXPECT_EQ(pruned["Description"], "");
    const Json& credentials = pruned["Credentials"];
    EXPECT_FALSE(credentials.contains("SafePassword"));
    EXPECT_FALSE(credentials.contains("Domain"));
    EXPECT_EQ(credentials["Password"], "");
    const std::string text = pruned.dump();
    EXPECT_EQ(text.find("[#XX#]"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
}

TEST(MiscHelperTest, AnEmptiedPasswordListIsSentEmpty) {
    const int passwordList = static_cast<int>(schema::CredentialResolverConnectionType::PasswordList);
    const Json pruned = Json::parse(MiscHelper::getCleanConnection(
        credentialEntry({{"CredentialType", passwordList}, {"PasswordList", Json::array()}}), true));
    ASSERT_TRUE(pruned["Credentials"].contains("PasswordList"));
    EXPECT_EQ(pruned["Credentials"]["PasswordList"], Json::array());
    EXPECT_EQ(pruned["Credentials"]["UserName"], "alice");

    // Even when pruning removed the whole credentials object.
    const auto bare = schema::Connection::fromJson(
        Json{{"ConnectionType", code(schema::ConnectionType::Credential)},
             {"Credentials", {{"CredentialType", passwordList}, {"PasswordList", Json::array()}}}});
    const Json bareJson = Json::parse(MiscHelper::getCleanConnection(bare, true));
    EXPECT_EQ(bareJson["Credentials"], (Json{{"CredentialType", passwordList}, {"PasswordList", Json::array()}}));

    // Another kind or a missing list changes nothing.
    const Json other =
        Json::parse(MiscHelper::getCleanConnection(credentialEntry({{"PasswordList", Json::array()}}), true));
    EXPECT_FALSE(other["Credentials"].contains("PasswordList"));
}

TEST(MiscHelperTest, PruneUnsetValuesWalksTheWholeTree) {
    OrderedJson value = OrderedJson::parse(R"({
        "a": null, "b": "[#XX#]", "c": {"d": {"e": null}}, "f": [null, "[#XX#]", {}, [], {"g": "[#XX#]"}, 1],
        "h": "", "i": [], "j": {"k": 0}})");
    MiscHelper::pruneUnsetValues(value);
    EXPECT_EQ(value, OrderedJson::parse(R"({"f": [[], 1], "h": "", "j": {"k": 0}})"));
}

TEST(MiscHelperTest, CleanJsonOfARecordKeepsNestedRecordsAsWritten) {
    const auto connection = credentialEntry();
    const OrderedJson clean = MiscHelper::getCleanConnectionJson(connection);
    for (const auto& [key, value] : clean.items()) {
        EXPECT_FALSE(value.is_null()) << key;
    }
    EXPECT_EQ(clean["Credentials"], connection.toJson()["Credentials"]);
}

TEST(MiscHelperTest, CleanedJsonOfAServiceRecordMap) {
    auto credentials = std::make_shared<schema::CredentialsConnection>(
        schema::CredentialsConnection::fromJson(Json{{"UserName", "bob"}, {"Password", ""}}));
    const MiscHelper::RecordMap map = {
        {"record", std::shared_ptr<const schema::Record>(credentials)},
        {"plain", OrderedJson("x")},
        {"gone", OrderedJson(nullptr)},
        {"object", OrderedJson{{"n", nullptr}}},
        {"empty", std::shared_ptr<const schema::Record>(std::make_shared<schema::CredentialsConnection>())},
    };
    const OrderedJson clean = MiscHelper::getCleanedJson(map);
    std::vector<std::string> keys;
    for (const auto& [key, value] : clean.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"plain", "object", "record", "empty"}));
    // No keep set here: the empty password goes.
    EXPECT_EQ(clean["record"], (OrderedJson{{"UserName", "bob"}}));
    EXPECT_EQ(clean["empty"], OrderedJson::object());
    EXPECT_EQ(clean["object"], (OrderedJson{{"n", nullptr}}));
}

TEST(MiscHelperTest, RandomStringsUseLowerCaseLettersAndDigits) {
    const std::string a = MiscHelper::generateRandomString();
    const std::string b = MiscHelper::generateRandomString();
    ASSERT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
    for (const char c : a + b) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
    }
}

TEST(MiscHelperSleepTest, ResumesAfterTheDurationOnceTheActionHasRun) {
    using namespace std::chrono_literals;
    FakeClock clock;
    int actions = 0;
    auto task = MiscHelper::sleep(clock, 500ms, [&] { ++actions; });
    clock.advance(499ms);
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(actions, 0);
    clock.advance(1ms);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(actions, 1);

    // Without an action, and with a negative duration: resumes on the next turn.
    auto plain = MiscHelper::sleep(clock, -5ms);
    EXPECT_FALSE(plain.isReady());
    clock.advance(0ms);
    EXPECT_TRUE(plain.isReady());
}

}  // namespace
}  // namespace korvane::helpers
