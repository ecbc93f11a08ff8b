#include "shared/core/models/zarvix/search_records.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(SearchResultConnectionTest, ReadAndWrite) {
    const ordered_json empty = SearchResultConnection::fromJson(json::object()).toJson();
    ASSERT_EQ(empty.size(), 54U);
    for (const auto& item : empty.items()) {
        EXPECT_TRUE(item.value().is_null()) << item.key();
    }
    for (const json& bad : {json{{"states", {1}}}, json{{"inheritedTagSources", {{"a", 1}}}}, json{{"canEdit", "true"}},
                            json{{"status", 8}}}) {
        EXPECT_THROW((void)SearchResultConnection::fromJson(bad), RecordTypeError) << bad.dump();
    }
    json source = empty;
    source["creditCardInformations"] = {{"deep", {{"list", {1, nullptr, "x"}}}}};
    source["states"] = {ConnectionStateInformationDetail::fromJson(json{{"state", 2}}).toJson()};
    source["otpCombineMode"] = 1;
    source["tags"] = {"a"};
    EXPECT_EQ(json(SearchResultConnection::fromJson(source).toJson()), source);
}

TEST(SearchResultConnectionTest, Passkey) {
    const CredentialPasskey passkey = CredentialPasskey::fromJson(json{{"passkeySignCount", 3.7}});
    EXPECT_FALSE(passkey.passkeyOtherUI);
    EXPECT_FALSE(passkey.passkeyPrivateKey);
    EXPECT_EQ(passkey.passkeySignCount, 3);
    EXPECT_EQ(CredentialPasskey::fromJson(json::object()).passkeySignCount, 0);
}

TEST(SearchRequestTest, ConditionsGroupsAndParameters) {
    const MultiVaultSearchItemData condition;
    EXPECT_EQ(condition.toJson().dump(),
              R"({"beginDate":null,"boolValue":false,"caseSensitive":false,"customField":0,"customFieldTitle":"",)"
              R"("dateFilter":0,"endDate":null,"expirationOptions":null,"expressionLogicalOperator":0,)"
              R"("expressionOption":0,"freeSearch":false,"includeInherited":false,"includePamVaults":false,)"
              R"("searchItemType":0,"value":""})");
    EXPECT_EQ(SearchEngineConditionGroup{}.toJson().dump(),
              R"({"logicalOperator":null,"simpleCondition":null,"subConditions":null})");

    SearchEngineConditionGroup leaf;
    leaf.logicalOperator = 1;
    MultiVaultSearchItemData byName;
    byName.searchItemType = 12;
    byName.value = "mail";
    leaf.simpleCondition = byName;
    SearchEngineConditionGroup middle;
    middle.logicalOperator = 1;
    middle.subConditions = std::vector<SearchEngineConditionGroup>{leaf};
    SearchEngineConditionGroup root;
    root.logicalOperator = 1;
    root.subConditions = std::vector<SearchEngineConditionGroup>{middle};

    SearchEngineParameters parameters;
    parameters.includePrivateVault = true;
    parameters.repositoryIDs = std::vector<std::string>{"v1"};
    parameters.data = root;
    const ordered_json written = parameters.toJson();
    EXPECT_EQ(written["includePrivateVault"], true);
    for (const char* key : {"exportType", "subConnectionMode", "description", "hideDuplicates", "includePamVaults",
                            "includeSystemVault", "name"}) {
        EXPECT_TRUE(written[key].is_null()) << key;
    }
    const ordered_json& deepest = written["data"]["subConditions"][0]["subConditions"][0];
    EXPECT_EQ(deepest.size(), 3U);
    EXPECT_EQ(deepest["simpleCondition"]["value"], "mail");
    EXPECT_EQ(deepest["simpleCondition"]["searchItemType"], 12);
}

}  // namespace
}  // namespace korvane::zarvix
