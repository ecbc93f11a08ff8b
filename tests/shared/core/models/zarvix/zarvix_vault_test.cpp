#include "shared/core/models/zarvix/zarvix_vault.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(ZarvixVaultTest, ReadDefaultsAndTheTwentyKeys) {
    const struct {
        const char* name;
        json value;
    } absentOrNull[] = {{"absent", json::object()}, {"null", json{{"isAllowedOffline", nullptr}, {"id", nullptr}}}};
    for (const auto& test : absentOrNull) {
        SCOPED_TRACE(test.name);
        const ZarvixVault vault = ZarvixVault::fromJson(test.value);
        EXPECT_TRUE(vault.isAllowedOffline);
        EXPECT_FALSE(vault.id);
        EXPECT_EQ(vault.sortPriority, 0);
        const ordered_json written = vault.toJson();
        EXPECT_EQ(written.size(), 20U);
        EXPECT_TRUE(written["id"].is_null());
        EXPECT_TRUE(written["creationDate"].is_null());
        EXPECT_TRUE(written["repositorySettings"].is_null());
    }
    EXPECT_EQ(ZarvixVault::fromJson(json{{"sortPriority", 3.9}}).sortPriority, 3);
    EXPECT_THROW((void)ZarvixVault::fromJson(json{{"sortPriority", "3"}}), RecordTypeError);
    EXPECT_THROW((void)ZarvixVault::fromJson(json{{"repositorySettings", json::array()}}), RecordTypeError);
}

TEST(ZarvixVaultTest, RepositorySettingsDefaultsQuickAddEntriesAndContentType) {
    const RepositorySettings empty = RepositorySettings::fromJson(json::object());
    EXPECT_EQ(empty.version, 1);
    EXPECT_FALSE(empty.quickAddEntries);
    const ordered_json written = empty.toJson();
    EXPECT_EQ(written.size(), 17U);
    EXPECT_EQ(written["vaultContentType"], 0);

    EXPECT_EQ(RepositorySettings::fromJson(json{{"vaultContentType", 5}}).vaultContentType,
              schema::VaultContentType::PAM);
    try {
        (void)RepositorySettings::fromJson(json{{"vaultContentType", 6}});
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5");
    }

    const json quick = {{"quickAddEntries", {nullptr, {{"id", "q"}, {"unknownProperties", {{"x", 1}}}}}}};
    const RepositorySettings read = RepositorySettings::fromJson(quick);
    ASSERT_TRUE(read.quickAddEntries);
    ASSERT_EQ(read.quickAddEntries->size(), 2U);
    EXPECT_FALSE((*read.quickAddEntries)[0]);
    const ordered_json back = read.toJson()["quickAddEntries"];
    EXPECT_TRUE(back[0].is_null());
    EXPECT_EQ(json(back[1]["unknownProperties"]), (json{{"x", 1}}));
    EXPECT_TRUE(back[1]["subConnectionType"].is_null());
}

TEST(ZarvixVaultTest, NamedVaultsAndPamRules) {
    EXPECT_TRUE(ZarvixVault::systemVault().isSystemVault());
    EXPECT_EQ(ZarvixVault::systemVault().name, "System Vault");
    EXPECT_FALSE(ZarvixVault::empty().isSystemVault());
    EXPECT_EQ(ZarvixVault::empty().id, "00000000-0000-0000-0000-000000000000");

    const struct {
        const char* name;
        json settings;
        bool merged;
        bool pam;
        bool badge;
    } cases[] = {
        {"no settings", nullptr, false, false, false},
        {"vault type 2", json{{"vaultType", 2}}, false, true, true},
        {"vault type 2 on a merging server", json{{"vaultType", 2}}, true, false, true},
        {"PAM content", json{{"vaultContentType", 5}}, false, true, true},
        {"ordinary", json{{"vaultType", 1}, {"vaultContentType", 1}}, false, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ZarvixVault vault = ZarvixVault::fromJson(json{{"repositorySettings", test.settings}});
        vault.pamVaultsMerged = test.merged;
        EXPECT_EQ(vault.isPamVault(), test.pam);
        EXPECT_EQ(vault.hasPamContentBadge(), test.badge);
    }
}

TEST(ZarvixVaultTest, OwnUserVault) {
    const ZarvixVault privateVault = ZarvixVault::fromJson(json{{"isPrivate", true}});
    const ZarvixVault owned =
        ZarvixVault::fromJson(json{{"repositorySettings", {{"vaultOwnerUsersAndRolesIDs", {"r", "me"}}}}});
    EXPECT_TRUE(privateVault.isOwnUserVault(std::optional<std::string>("anyone")));
    EXPECT_FALSE(privateVault.isOwnUserVault(std::nullopt));
    EXPECT_TRUE(owned.isOwnUserVault(std::optional<std::string>("me")));
    EXPECT_FALSE(owned.isOwnUserVault(std::optional<std::string>("other")));
    EXPECT_FALSE(owned.isOwnUserVault(std::nullopt));
}

}  // namespace
}  // namespace korvane::zarvix
