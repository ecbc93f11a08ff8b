#include "shared/core/models/zarvix/partial_connection_model.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/entry/decrypted_entry.h"

#include "schema/records/connection.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

json node(int type, const std::string& subType = "", json children = json::array()) {
    return json{{"connectionType", type}, {"connectionSubType", subType}, {"partialConnections", std::move(children)}};
}

TEST(PartialConnectionModelTest, EmptyObjectWritesEveryKeyWithItsReadDefault) {
    const ordered_json written = PartialConnectionModel::fromJson(json::object()).toJson();
    ASSERT_EQ(written.size(), 129U);
    EXPECT_EQ(written.begin().key(), "repositoryId");
    EXPECT_EQ((--written.end()).key(), "gatewayHealth");

    const std::map<std::string, json> expected = {
        {"templateSearchPathMode", 1},
        {"displayMode", 1},
        {"displayMonitor", 4},
        {"displayVirtualDesktop", 0},
        {"resolvedCheckOutCommentMode", 1},
        {"resolvedTemporaryAccessMode", 3},
        {"connectionType", 0},
        {"pamCheckouts", nullptr},
        {"logs", nullptr},
        {"supportSessionRecording", nullptr},
        {"iconCacheDomain", nullptr},
        {"url", nullptr},
        {"permissions", nullptr},
        {"summaryModel", nullptr},
        {"isPamCheckoutRequired", true},
        {"isPamCheckoutAllowed", true},
        {"isExpired", false},
        {"data", json::object()},
        {"inheritedTagSources", json::object()},
        {"allTags", json::array()},
        {"partialConnections", json::array()},
        {"template", nullptr},
        {"description", ""},
        {"attachmentCount", 0},
        {"createdDate", ""},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(written.contains(key));
        EXPECT_EQ(json(written[key]), value);
    }
}

TEST(PartialConnectionModelTest, CollectionOfTheSameObjectHas122KeysAndNullTags) {
    const json tree = {{"url", "https://x"}, {"awsCredentialMode", 1}, {"isPamCheckoutAllowed", false}};
    const ordered_json model = PartialConnectionModel::fromJson(tree).toJson();
    const ordered_json collection = PartialConnectionModelCollection::fromJson(tree).toJson();
    EXPECT_EQ(model.size(), 129U);
    ASSERT_EQ(collection.size(), 122U);
    for (const char* key : {"url", "iconCacheDomain", "otpQrCodeApplicationName", "awsCredentialMode", "gatewayHealth",
                            "isPamCheckoutRequired", "isPamCheckoutAllowed"}) {
        EXPECT_FALSE(collection.contains(key)) << key;
    }
    EXPECT_TRUE(collection["allTags"].is_null());
    EXPECT_TRUE(collection["inheritedTagSources"].is_null());
    EXPECT_EQ(model["allTags"], ordered_json::array());
    // The collection's keys are the summary's in the summary's order.
    std::vector<std::string> modelKeys;
    for (const auto& item : model.items()) {
        if (!collection.contains(item.key())) {
            continue;
        }
        modelKeys.push_back(item.key());
    }
    std::vector<std::string> collectionKeys;
    for (const auto& item : collection.items()) {
        collectionKeys.push_back(item.key());
    }
    EXPECT_EQ(modelKeys, collectionKeys);
}

TEST(PartialConnectionModelTest, CollectionKeepsUnknownRecordingSettingsAndTimesEachRead) {
    const json tree = {{"sessionRecordingSettings", {{"mode", 1}, {"futureKey", {1, 2}}}}, {"summaryModel", nullptr}};
    const PartialConnectionModelCollection first = PartialConnectionModelCollection::fromJson(tree);
    EXPECT_EQ(json(first.toJson()["sessionRecordingSettings"]), tree["sessionRecordingSettings"]);
    EXPECT_TRUE(first.toJson()["summaryModel"].is_null());
    EXPECT_FALSE(first.offlineCreationDate.isUtc());
    // The summary reads the same member as a typed record, dropping the key it
    // does not know.
    EXPECT_FALSE(PartialConnectionModel::fromJson(tree).toJson()["sessionRecordingSettings"].contains("futureKey"));
}

TEST(PartialConnectionModelTest, RoundTripOfAFilledSummaryAndItsChildren) {
    json source = PartialConnectionModel::fromJson(json::object()).toJson();
    source["id"] = "e1";
    source["connectionType"] = 124;
    source["connectionSubType"] = "WindowsLocalAccount";
    source["createdDate"] = "not a date";
    source["modifiedDate"] = "2024-05-01T10:00:00.1234567+02:00";
    source["allTags"] = {"a", "b"};
    source["inheritedTagSources"] = {{"a", "Folder"}};
    source["data"] = {{"passwords", {nullptr}}, {"any", {1, 2.5, "x"}}};
    source["statusDescriptor"] = {1, "two"};
    source["timeBasedUsageSettings"] = {{"x", 1}};
    source["template"] = {1};
    source["permissions"] = PartialConnectionPermissions::fromJson(json{{"canView", true}}).toJson();
    source["summaryModel"] = SummaryModel::fromJson(json{{"allEntriesCount", 3}}).toJson();
    source["pamCheckouts"] = {ZarvixPamCheckout::fromJson(json{{"status", 4}, {"userID", "u"}}).toJson()};
    source["connectionStateInformationDetail"] = {
        ConnectionStateInformationDetail::fromJson(json{{"state", 1}, {"userID", "u"}}).toJson()};
    source["iconCacheDomain"] = "example.com";
    source["partialConnections"] = {source};
    source["partialConnections"][0]["id"] = "child";
    source["partialConnections"][0]["partialConnections"] = json::array();

    const json written = PartialConnectionModel::fromJson(source).toJson();
    EXPECT_EQ(written, source);
    EXPECT_EQ(written["createdDate"], "not a date");
}

TEST(PartialConnectionModelTest, BadValuesFailTheWholeRead) {
    const struct {
        const char* name;
        json value;
        const char* message;
    } cases[] = {
        {"entry type that is no member", json{{"connectionType", 500}}, "`500` is not one of the supported values: "},
        {"child that is a text", node(25, "", {node(26), "child"}), nullptr},
        {"grandchild that is a text", node(25, "", {node(25, "", {"x"})}), nullptr},
        {"children as an object", json{{"partialConnections", json::object()}}, nullptr},
        {"tag source that is no text", json{{"inheritedTagSources", {{"a", 1}}}}, nullptr},
        {"name as number", json{{"name", 1}}, nullptr},
        {"flag as text", json{{"isExpired", "false"}}, nullptr},
        {"count as text", json{{"attachmentCount", "1"}}, nullptr},
        {"permissions flag as text", json{{"permissions", {{"canView", "true"}}}}, nullptr},
        {"state code that is no member", json{{"connectionStateInformationDetail", {{{"state", 3}}}}},
         "`3` is not one of the supported values: 0, 1, 2"},
        {"bad check-out in a child", node(25, "", {json{{"pamCheckouts", {{{"status", 11}}}}}}), nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        try {
            (void)PartialConnectionModel::fromJson(test.value);
            ADD_FAILURE() << "read succeeded";
        } catch (const RecordTypeError& error) {
            if (test.message) {
                EXPECT_EQ(std::string(error.what()).rfind(test.message, 0), 0U) << error.what();
            }
        }
        EXPECT_THROW((void)PartialConnectionModelCollection::fromJson(test.value), RecordTypeError);
    }
}

TEST(PartialConnectionModelTest, IntegersAreTruncated) {
    const PartialConnectionModel model =
        PartialConnectionModel::fromJson(json{{"attachmentCount", 2.9}, {"sortPriority", -2.9}, {"status", 4.0}});
    EXPECT_EQ(model.attachmentCount, 2);
    EXPECT_EQ(model.sortPriority, -2);
    EXPECT_EQ(model.status, 4);
}

json chain(int depth) {
    json root = node(25);
    json* current = &root;
    for (int level = 1; level < depth; ++level) {
        (*current)["partialConnections"].push_back(node(25));
        current = &(*current)["partialConnections"][0];
    }
    (*current)["partialConnections"].push_back(node(26, "DomainUser"));
    return root;
}

int depthOf(const PartialConnectionModel& model) {
    int depth = 0;
    const PartialConnectionModel* current = &model;
    while (!current->partialConnections.empty()) {
        current = &current->partialConnections.front();
        ++depth;
    }
    return depth;
}

TEST(PartialConnectionModelTest, DeepTreesWithinTheDepthLimitReadWriteAndWalk) {
    // 255 levels of children: the deepest object sits at JSON level 511.
    const json tree = chain(255);
    const std::string text = korvane::json::dump(tree);
    const auto parsed = korvane::json::parse(text);
    ASSERT_TRUE(parsed);
    const PartialConnectionModel model = PartialConnectionModel::fromJson(*parsed);
    EXPECT_EQ(depthOf(model), 255);
    const auto reparsed = korvane::json::parse(korvane::json::dump(model.toJson()));
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(depthOf(PartialConnectionModel::fromJson(*reparsed)), 255);
    EXPECT_TRUE(model.containsOrIsTypeMinusSubType({}));
    EXPECT_FALSE(model.containsOrIsTypeMinusSubType({"DomainUser"}));
}

TEST(PartialConnectionModelTest, TreeDeeperThanTheJsonLimitFailsCleanly) {
    // Built in code, so no parser bounded it.
    const json tree = chain(5000);
    try {
        (void)PartialConnectionModel::fromJson(tree);
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordTypeError& error) {
        EXPECT_NE(std::string(error.what()).find("deeper than 512"), std::string::npos) << error.what();
    }
    EXPECT_THROW((void)PartialConnectionModelCollection::fromJson(tree), RecordTypeError);
}

TEST(PartialConnectionModelTest, FolderRootEntryAndPamPredicates) {
    const struct {
        int type;
        const char* subType;
        bool folder, root, entry, pamAccount;
    } cases[] = {
        {25, "Anything", true, false, false, false}, {124, "Group", true, false, false, false},
        {124, "group", false, false, true, true},    {92, "", false, true, false, false},
        {124, "Root", false, true, false, false},    {124, "DomainUser", false, false, true, true},
        {26, "Group", false, false, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.type) + " " + test.subType);
        const PartialConnectionModel model = PartialConnectionModel::fromJson(node(test.type, test.subType));
        EXPECT_EQ(model.isFolder(), test.folder);
        EXPECT_EQ(model.isRoot(), test.root);
        EXPECT_EQ(model.isEntry(), test.entry);
        EXPECT_EQ(model.isPamAccount(), test.pamAccount);
    }
    EXPECT_FALSE(PartialConnectionModelCollection::fromJson(node(124, "Group")).isFolder());
    EXPECT_TRUE(PartialConnectionModelCollection::fromJson(node(25)).isFolder());
}

TEST(PartialConnectionModelTest, ManagedCredentialTypeComparesTheSubTypeExactly) {
    for (const char* subType : {"WindowsLocalAccount", "SqlServer", "DomainUser", "AzureADUser", "LocalUser"}) {
        EXPECT_TRUE(PartialConnectionModel::fromJson(node(0, subType)).isManagedCredentialType()) << subType;
    }
    EXPECT_FALSE(PartialConnectionModel::fromJson(node(124, "domainuser")).isManagedCredentialType());
}

json state(int stateCode, const char* user, bool withConnection = true) {
    json detail = {{"state", stateCode}, {"userID", user}};
    if (withConnection) {
        detail["connectionID"] = "e1";
    }
    return detail;
}

TEST(PartialConnectionModelTest, CheckedOutByTheCurrentUser) {
    const struct {
        const char* name;
        json summary;
        bool checkedOut;
        bool byMe;
    } cases[] = {
        {"no states", node(26), false, false},
        {"my check-out", json{{"connectionStateInformationDetail", {state(0, "me")}}}, true, true},
        {"someone else's check-out", json{{"connectionStateInformationDetail", {state(0, "other")}}}, true, false},
        {"someone else's check-out beside my edit lock",
         json{{"connectionStateInformationDetail", {state(0, "other"), state(1, "me")}}}, true, false},
        {"someone else's check-out beside my open session",
         json{{"connectionStateInformationDetail", {state(0, "other"), state(2, "me")}}}, true, false},
        {"only my edit lock", json{{"connectionStateInformationDetail", {state(1, "me")}}}, false, false},
        {"PAM entry with my state row but no PAM check-outs",
         json{{"connectionType", 124}, {"connectionStateInformationDetail", {state(0, "me")}}}, true, false},
        {"PAM entry with my active check-out",
         json{{"connectionType", 124}, {"pamCheckouts", {{{"status", 4}, {"userID", "me"}}}}}, false, true},
        {"PAM entry with my pending check-out",
         json{{"connectionType", 124}, {"pamCheckouts", {{{"status", 1}, {"userID", "me"}}}}}, false, false},
        {"PAM entry with another user's active check-out",
         json{{"connectionType", 124}, {"pamCheckouts", {{{"status", 4}, {"userID", "other"}}}}}, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const PartialConnectionModel model = PartialConnectionModel::fromJson(test.summary);
        EXPECT_EQ(model.isCheckedOut(), test.checkedOut);
        EXPECT_EQ(model.isCheckedOutByCurrentUser("me"), test.byMe);
    }
}

TEST(PartialConnectionModelTest, ContainsOrIsTypeMinusSubType) {
    const PartialConnectionModel domainUser = PartialConnectionModel::fromJson(node(26, "DomainUser"));
    EXPECT_FALSE(domainUser.containsOrIsTypeMinusSubType({"DomainUser"}));
    EXPECT_TRUE(domainUser.containsOrIsTypeMinusSubType({}));

    const PartialConnectionModel folder =
        PartialConnectionModel::fromJson(node(25, "", {node(26, "DomainUser"), node(26, "SqlServer")}));
    EXPECT_TRUE(folder.containsOrIsTypeMinusSubType({"DomainUser"}));
    EXPECT_FALSE(folder.containsOrIsTypeMinusSubType({"DomainUser", "SqlServer"}));

    // Only folders are looked into.
    const PartialConnectionModel entryWithChildren = PartialConnectionModel::fromJson(node(1, "", {node(26)}));
    EXPECT_FALSE(entryWithChildren.containsOrIsTypeMinusSubType({}));
    EXPECT_FALSE(PartialConnectionModel::fromJson(node(25)).containsOrIsTypeMinusSubType({}));
}

TEST(PartialConnectionModelTest, ToDecryptedEntryCarriesTheContentFields) {
    const PartialConnectionModel model = PartialConnectionModel::fromJson(json{{"id", "e1"},
                                                                               {"connectionType", 26},
                                                                               {"connectionSubType", "Default"},
                                                                               {"name", "Mail"},
                                                                               {"url", "https://mail"},
                                                                               {"otpQrCodeApplicationName", "App"},
                                                                               {"vpnApplication", 1},
                                                                               {"customImageId", "img"},
                                                                               {"repositoryId", "v1"},
                                                                               {"group", "A\\B"}});
    const models::DecryptedEntry entry = model.toDecryptedEntry();
    EXPECT_EQ(entry.id, "e1");
    EXPECT_FALSE(entry.metadata);
    ASSERT_TRUE(entry.connection);
    const ordered_json content = entry.connection->toJson();
    EXPECT_EQ(content["ConnectionType"], 26);
    EXPECT_EQ(content["Name"], "Mail");
    EXPECT_EQ(content["WebBrowserUrl"], "https://mail");
    EXPECT_EQ(content["CustomImageID"], "img");
    EXPECT_EQ(content["OTP"]["QRCodeApplicationName"], "App");
    EXPECT_EQ(content["VPN"]["Application"], 1);
    EXPECT_TRUE(content["Group"].is_null());
}

TEST(PartialConnectionDataTest, KeepsBothUserNameSpellingsAndNullPasswords) {
    const json data = {{"userName", ""}, {"username", "bob"}, {"passwords", {nullptr}}};
    const PartialConnectionData read = PartialConnectionData::fromJson(data);
    EXPECT_EQ(read.userName, "");
    EXPECT_EQ(read.username, "bob");
    const ordered_json written = read.toJson();
    EXPECT_EQ(json(written["passwords"]), json::array({nullptr}));
    EXPECT_TRUE(written["passwordItem"].is_null());
    EXPECT_EQ(written.size(), 4U);
}

}  // namespace
}  // namespace korvane::zarvix

namespace korvane::zarvix {
namespace {

TEST(PartialConnectionModelTest, NestedEntrySchemaRecordsFailLikeTheSummary) {
    const struct {
        const char* name;
        nlohmann::json value;
    } cases[] = {
        {"folder details member of the wrong kind", nlohmann::json{{"groupDetails", {{"ConnectionString", 5}}}}},
        {"security as a list", nlohmann::json{{"security", nlohmann::json::array()}}},
        {"custom field with an unknown code", nlohmann::json{{"customFieldEntities", {{{"CustomFieldType", 9999}}}}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_THROW((void)PartialConnectionModel::fromJson(test.value), RecordTypeError);
    }
}

}  // namespace
}  // namespace korvane::zarvix
