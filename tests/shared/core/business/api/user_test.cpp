// User and group records: fallbacks, members read but never written, the
// user-vault rule, the signed-in user's groups and the account-service dates.

#include "business_api_test_support.h"

#include "shared/core/business/api/pellix_access.h"
#include "shared/core/business/api/user.h"

#include "support/log_reader.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

using test::parseJson;

TEST(UserRecord, EmptyObjectReadsWithTheFallbacks) {
    const User user = User::fromJson(parseJson("{}"));
    EXPECT_EQ(user, User{});
    EXPECT_FALSE(user.deleted);
    EXPECT_FALSE(user.isOrganizationMember);
    EXPECT_FALSE(user.isSynchronizedToOrganization);
    EXPECT_EQ(user.userVaultState, 0);
    EXPECT_FALSE(user.name || user.id || user.settings || user.audit || user.vaultId);
}

TEST(UserRecord, ReadOnlyMembersAreReadButNotWritten) {
    const User user = User::fromJson(parseJson(R"({"id": "u1", "vaultId": "v1", "gravatarUrl": "g",
        "emergencyIsEnabled": true, "audit": {"createdOn": 1}, "settings": {"theme": 2}})"));
    EXPECT_EQ(user.vaultId, "v1");
    EXPECT_EQ(user.gravatarUrl, "g");
    EXPECT_EQ(user.emergencyIsEnabled, true);
    ASSERT_TRUE(user.settings);
    EXPECT_EQ(user.settings->theme, 2);
    EXPECT_EQ(user.settings->entryViewMode, 2);

    const User again = User::fromJson(user.toJson());
    EXPECT_EQ(again.id, "u1");
    EXPECT_FALSE(again.vaultId || again.settings || again.gravatarUrl || again.audit || again.emergencyIsEnabled);
}

TEST(UserRecord, UserVaultAvailability) {
    struct Case {
        std::int64_t state;
        bool haveSettings;
        std::optional<bool> allowUserVault;
        bool expected;
    };
    const std::vector<Case> cases{
        {0, true, true, true},   {0, true, false, false},        {0, true, std::nullopt, false},
        {1, true, false, true},  {2, true, true, false},         {7, true, false, true},
        {-1, true, false, true}, {0, false, std::nullopt, true}, {2, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        User user;
        user.userVaultState = c.state;
        EXPECT_EQ(user.isUserVaultAvailable(c.haveSettings, c.allowUserVault), c.expected)
            << c.state << " " << c.haveSettings << " " << c.allowUserVault.value_or(false);
    }
}

TEST(UserRecord, WrongKindsFailTheRead) {
    for (const char* document : {R"({"isAdministrator": "true"})", R"({"userType": "0"})",
                                 R"({"settings": {"favoriteVaultIds": "v"}})", R"({"userVaultState": true})"}) {
        EXPECT_THROW(User::fromJson(parseJson(document)), RecordTypeError) << document;
    }
}

TEST(AuthenticatedUserRecord, GroupsAndSystemPermission) {
    const test::LogScope logScope;
    const AuthenticatedUser user = AuthenticatedUser::fromJson(parseJson(R"({
        "id": "u1", "isAdministrator": true,
        "groups": [{"id": "g1", "userIds": ["u1"]}, {"id": 2}, {"id": "g3"}],
        "systemPermission": {"addVaults": true}
    })"));
    EXPECT_EQ(user.id, "u1");
    EXPECT_EQ(user.isAdministrator, true);
    ASSERT_TRUE(user.groups);
    ASSERT_EQ(user.groups->size(), 2u);
    EXPECT_EQ(user.groups->at(0).id, "g1");
    EXPECT_EQ(user.groups->at(1).id, "g3");
    ASSERT_TRUE(user.systemPermission);
    EXPECT_EQ(user.systemPermission->addVaults, true);
    EXPECT_EQ(user.systemPermission->releaseLock, false);
    EXPECT_NE(
        test::logText().find("AuthenticatedUser.fromJson - skipped \"groups\" element 1: \"id\": expected a text"),
        std::string::npos);

    const nlohmann::ordered_json written = user.toJson();
    EXPECT_EQ(written["groups"].size(), 2u);
    EXPECT_EQ(written["systemPermission"]["addVaults"], true);
    EXPECT_EQ(AuthenticatedUser::fromJson(written), user);
    EXPECT_THROW(AuthenticatedUser::fromJson(parseJson(R"({"systemPermission": []})")), RecordTypeError);
}

TEST(GroupRecord, PlaceholderAndMembers) {
    const Group empty = Group::empty();
    EXPECT_EQ(empty.id, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.description, "");
    EXPECT_FALSE(empty.hasMember("u1"));
    EXPECT_FALSE(empty.audit);

    const Group group = Group::fromJson(parseJson(R"({"userIds": [null, "u1"]})"));
    EXPECT_TRUE(group.hasMember("u1"));
    EXPECT_FALSE(group.hasMember("u2"));
    EXPECT_FALSE(Group{}.hasMember("u1"));
}

TEST(CustomDateTimeConverterTest, TextsOfTheAccountService) {
    EXPECT_EQ(CustomDateTimeConverter::toJson(std::nullopt), "");
    EXPECT_EQ(CustomDateTimeConverter::toJson(schema::Timestamp::utc(1'714'558'830'123'000)),
              "2024-05-01 10:20:30.123Z");
    EXPECT_EQ(CustomDateTimeConverter::toJson(schema::Timestamp::local(1'714'558'830'123'456)),
              "2024-05-01 10:20:30.123456");

    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> iso;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        // The zone stays with the date; digits after the sixth are dropped.
        {"2024-05-01T10:20:30.1234567Z", "2024-05-01T10:20:30.123456Z"},
        {"2024-05-01T10:20:30", "2024-05-01T10:20:30.000"},
        {"2024-05-01 10:20:30.5+02:00", "2024-05-01T08:20:30.500Z"},
    };
    for (const Case& c : cases) {
        const auto date = CustomDateTimeConverter::fromJson(c.text);
        EXPECT_EQ(date ? std::optional(date->toIsoString()) : std::nullopt, c.iso) << c.text.value_or("(none)");
    }
    EXPECT_THROW(CustomDateTimeConverter::fromJson("01/05/2024"), RecordValueError);
    EXPECT_THROW(PellixAccess::fromJson(parseJson(R"({"createdOn": 5})")), RecordTypeError);
}

TEST(TrelvikUserProvisionResponseTest, TextForm) {
    const auto response = TrelvikUserProvisionResponse::fromJson(parseJson(R"({"userId": "u1", "pubkey": "K"})"));
    EXPECT_EQ(response.toString(), "User id: u1 pubKey: K");
}

}  // namespace
}  // namespace korvane::business
