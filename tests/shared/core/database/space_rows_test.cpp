#include "shared/core/database/space_rows.h"
#include "shared/core/database/row_values.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace korvane::registry {
namespace {

using Json = nlohmann::json;

std::vector<std::string> keysOf(const nlohmann::ordered_json& json) {
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(BusinessApplicationTest, WritesEveryColumnInOrderWithNulls) {
    BusinessApplication space;
    space.id = "s1";
    const auto json = space.toJson();
    const std::vector<std::string> expected{"id",
                                            "email",
                                            "type",
                                            "url",
                                            "name",
                                            "version",
                                            "userId",
                                            "organizationId",
                                            "providerId",
                                            "settings",
                                            "isCurrent",
                                            "userFullName",
                                            "isPersonal",
                                            "skipOfflineMessage",
                                            "isLinkedForCloudBackup",
                                            "userVaultId",
                                            "useEncryptionService",
                                            "forceBiometricLock",
                                            "autofillTimeStamp",
                                            "status",
                                            "systemMessageHashToHide",
                                            "skipSystemMessage",
                                            "autofillSyncedEntriesCount",
                                            "subdomainUrl",
                                            "isFree",
                                            "hash",
                                            "shouldUpdateTessary",
                                            "migratedFromPersonal",
                                            "priority",
                                            "resolveVariables",
                                            "launchDirectly",
                                            "launchDirectlySoftware",
                                            "autoSync",
                                            "autoSyncDelay",
                                            "syncOnSpaceAccess",
                                            "customIcon"};
    EXPECT_EQ(keysOf(json), expected);
    EXPECT_TRUE(json["email"].is_null());
    EXPECT_EQ(json["settings"], "{\"landingVaultId\":null}");
    EXPECT_EQ(json["isCurrent"], 0);
}

TEST(BusinessApplicationTest, ReadsItsOwnFormBack) {
    BusinessApplication space;
    space.id = "s1";
    space.url = "https://acme.example";
    space.settings.landingVaultId = "v1";
    space.isCurrent = 1;
    space.autoSyncDelay = 2.5;
    space.resolveVariables = 1;
    space.systemMessageHashToHide = "";
    space.skipSystemMessage = 0;
    space.autofillSyncedEntriesCount = 0;
    space.isFree = 0;
    space.useEncryptionService = 0;
    space.isLinkedForCloudBackup = 0;
    space.shouldUpdateTessary = 0;
    const Json row = Json::parse(space.toJson().dump());
    EXPECT_EQ(BusinessApplication::fromJson(row), space);
}

struct RowCase {
    const char* name;
    Json row;
    std::int64_t status;
    std::int64_t isCurrent;
};

TEST(BusinessApplicationTest, ToleratesOlderRowShapes) {
    const std::vector<RowCase> cases{
        {"text status", {{"status", "1"}, {"isCurrent", 1}}, 1, 1},
        {"text that spells no number", {{"status", "pending"}, {"isCurrent", "yes"}}, 0, 0},
        {"null status", {{"status", nullptr}, {"isCurrent", nullptr}}, 0, 0},
        {"reals cut toward zero", {{"status", 1.9}, {"isCurrent", -0.5}}, 1, 0},
        {"text isCurrent", {{"status", 0}, {"isCurrent", " 1 "}}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto space = BusinessApplication::fromJson(c.row);
        EXPECT_EQ(space.status, c.status);
        EXPECT_EQ(space.isCurrent, c.isCurrent);
        EXPECT_EQ(space.systemMessageHashToHide, "");
        EXPECT_FALSE(space.autoSync.has_value());
    }
}

TEST(BusinessApplicationTest, SettingsThatAreNullOrNotAnObjectReadAsEmpty) {
    for (const Json& settings : {Json(nullptr), Json("not json"), Json("[1,2]"), Json("{\"landingVaultId\":3}")}) {
        SCOPED_TRACE(settings.dump());
        EXPECT_EQ(BusinessApplication::fromJson(Json{{"settings", settings}}).settings, BusinessSettings{});
    }
    EXPECT_EQ(BusinessApplication::fromJson(Json{{"settings", "{\"landingVaultId\":\"v9\",}"}}).settings.landingVaultId,
              "v9");
}

TEST(BusinessApplicationTest, TextColumnHoldingANumberMakesTheRowUnreadable) {
    EXPECT_THROW(BusinessApplication::fromJson(Json{{"url", 12}}), RowReadError);
    EXPECT_THROW(BusinessApplication::fromJson(Json{{"priority", "high"}}), RowReadError);
}

TEST(BusinessApplicationTest, TwoSpacesAtOneAddressStayApart) {
    BusinessApplication first;
    first.id = "a";
    first.url = "https://shared.example";
    BusinessApplication second = first;
    second.id = "b";
    EXPECT_NE(first, second);
    std::unordered_set<BusinessApplication, BusinessApplicationHash> spaces{first, second};
    EXPECT_EQ(spaces.size(), 2U);
}

TEST(BusinessApplicationTest, AutofillTimeStampIsShownToTheMinute) {
    BusinessApplication space;
    EXPECT_FALSE(space.getAutofillTimeStamp());
    space.autofillTimeStamp = "2025-03-04T05:06:07.123";
    EXPECT_EQ(space.getAutofillTimeStamp(), "2025-03-04 05:06");
}

TEST(ZarvixApplicationTest, WritesThirtySevenColumnsWithoutTheTreeAndLandingVault) {
    const auto json = ZarvixApplication{}.toJson();
    EXPECT_EQ(json.size(), 37U);
    EXPECT_FALSE(json.contains("useLazyTree"));
    EXPECT_FALSE(json.contains("landingVaultId"));
    EXPECT_EQ(json.begin().key(), "serverUrl");
    EXPECT_EQ(json["status"], 0);
}

TEST(ZarvixApplicationTest, ReadsNumbersSpelledAsText) {
    const auto space = ZarvixApplication::fromJson(
        Json{{"status", "2"}, {"isAdmin", "1"}, {"isCurrent", "x"}, {"useLazyTree", 1}, {"autoSyncDelay", 3}});
    EXPECT_EQ(space.status, 2);
    EXPECT_EQ(space.isAdmin, 1);
    EXPECT_EQ(space.isCurrent, 0);
    EXPECT_EQ(space.autoSyncDelay, 3.0);
}

TEST(ZarvixApplicationTest, MissingCountersAndMessagesReadAsZeroAndEmptyWhileFlagsStayUnset) {
    const auto space = ZarvixApplication::fromJson(Json{{"id", "space-1"}, {"systemMessage", nullptr}});
    EXPECT_EQ(space.isAdmin, 0);
    EXPECT_EQ(space.isCurrent, 0);
    EXPECT_EQ(space.skipSystemMessage, 0);
    EXPECT_EQ(space.autofillSyncedEntriesCount, 0);
    EXPECT_EQ(space.priority, 0);
    EXPECT_EQ(space.status, 0);
    EXPECT_EQ(space.systemMessage, "");
    EXPECT_EQ(space.systemMessageHashToHide, "");
    EXPECT_EQ(space.enabledLocalNotifications, std::nullopt);
    EXPECT_EQ(space.autoSync, std::nullopt);
    EXPECT_EQ(space.serverUrl, std::nullopt);

    // Written and read back: the flags stay null, the defaults stay.
    const auto written = space.toJson();
    EXPECT_TRUE(written["enabledLocalNotifications"].is_null());
    EXPECT_EQ(written["systemMessage"], "");
    EXPECT_EQ(ZarvixApplication::fromJson(Json::parse(written.dump())), space);

    // A stored value other than the default is kept.
    const auto stored = ZarvixApplication::fromJson(Json{{"isCurrent", 1.0}, {"priority", 7}, {"systemMessage", "Hi"}});
    EXPECT_EQ(stored.isCurrent, 1);
    EXPECT_EQ(stored.priority, 7);
    EXPECT_EQ(stored.systemMessage, "Hi");
}

TEST(ZarvixApplicationTest, TwoAccountsOnOneServerStayTwoSpaces) {
    ZarvixApplication first;
    first.id = "space-1";
    first.serverUrl = "https://zarvix.example";
    first.userID = "alice";
    ZarvixApplication second = first;
    second.id = "space-2";
    second.userID = "bob";

    EXPECT_NE(first, second);
    EXPECT_FALSE(sameZarvixSpace(first, second));
    const std::unordered_set<ZarvixApplication, ZarvixApplicationHash> spaces{first, second};
    EXPECT_EQ(spaces.size(), 2U);

    // The same space with a changed member is the same space but not an equal
    // value, so holders of the space list still see the change.
    ZarvixApplication renamed = first;
    renamed.serverName = "Renamed";
    EXPECT_TRUE(sameZarvixSpace(first, renamed));
    EXPECT_NE(first, renamed);
    EXPECT_EQ(ZarvixApplicationHash()(first), ZarvixApplicationHash()(renamed));
}

TEST(ZarvixApplicationTest, SameServerComparesTheAddressOnly) {
    ZarvixApplication first;
    first.id = "space-1";
    first.serverUrl = "https://zarvix.example";
    ZarvixApplication second;
    second.id = "space-2";
    second.serverUrl = "https://zarvix.example";
    ZarvixApplication elsewhere = first;
    elsewhere.serverUrl = "https://other.example";
    EXPECT_TRUE(sameZarvixServer(first, second));
    EXPECT_FALSE(sameZarvixServer(first, elsewhere));
}

TEST(LightApplicationTest, TypeTravelsByNameAndUnknownNamesAreRefused) {
    LightApplication light{"id", "Name", LightApplicationType::PasswordPellix, "Ann"};
    const auto json = light.toJson();
    EXPECT_EQ(json["applicationType"], "PasswordPellix");
    EXPECT_EQ(LightApplication::fromJson(Json::parse(json.dump())), light);
    EXPECT_THROW(LightApplication::fromJson(Json{{"applicationType", "Cloud"}}), RowReadError);
}

TEST(LightApplicationTest, DuplicateNamesNeedTwoDistinctIds) {
    const std::vector<std::optional<LightApplication>> list{LightApplication{"1", "Acme", {}, {}},
                                                            LightApplication{"2", "Acme", {}, {}},
                                                            LightApplication{"3", "Solo", {}, {}},
                                                            LightApplication{"3", "Solo", {}, {}},
                                                            LightApplication{{}, "Blank", {}, {}},
                                                            LightApplication{"", "Blank", {}, {}},
                                                            LightApplication{"4", "", {}, {}},
                                                            LightApplication{"5", "", {}, {}},
                                                            std::nullopt};
    EXPECT_EQ(duplicateDatasourceNames(list), std::set<std::string>{"Acme"});
}

TEST(RowValuesTest, IntegerFromText) {
    const std::vector<std::pair<std::string, std::int64_t>> cases{{"1", 1}, {" 12 ", 12}, {"3.7", 3}, {"-2", -2},
                                                                  {"", 0},  {"1x", 0},    {"nan", 0}, {"1e30", 0}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(integerFromText(text), expected) << text;
    }
}

}  // namespace
}  // namespace korvane::registry
