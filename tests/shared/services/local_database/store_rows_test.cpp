// Cached vaults, the Pellix user and settings, cache readiness, Zarvix entry
// trees and the recently opened entries of the global store.
#include "local_cache_fixture.h"

#include "object_store/pellix/ob_vault.h"
#include "shared/services/local_database/cached_entry_rows.h"

#include <gmock/gmock.h>

#include <functional>

namespace korvane::cache::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using StoreRowsTest = LocalCacheTest;

business::Vault vault(const std::string& id, std::optional<bool> allowedOffline = std::nullopt) {
    business::Vault value;
    value.id = id;
    value.name = "Vault " + id;
    value.isAllowedOffline = allowedOffline;
    business::VaultPermissionRole role;
    role.roleId = "reader";
    value.vaultPermissions = business::VaultPermissions{business::VaultPermissions::Assignments{{"user-1", role}},
                                                        business::VaultPermissions::Assignments{}};
    return value;
}

std::vector<std::string> vaultIds(const std::vector<business::Vault>& vaults) {
    std::vector<std::string> result;
    for (const auto& v : vaults) {
        result.push_back(v.id.value_or("?"));
    }
    return result;
}

TEST_F(StoreRowsTest, PuttingVaultsReplacesTheWholeListWithTheEligibleOnes) {
    store::Store& store = open(pellix.id);
    host.canAccessOffline[pellix.id] = true;
    service->putVaults(pellix.id, {vault("old-1"), vault("old-2")});

    service->putVaults(pellix.id, {vault("a"), vault("refused", false), vault("b"), vault("c")});

    EXPECT_THAT(vaultIds(service->getAllVaults(pellix.id)), ElementsAre("a", "b", "c"));
    // The rows of the replaced vaults went with them.
    EXPECT_EQ(store.box<store::OBVaultPermissions>().count(), 3);
    EXPECT_EQ(store.box<store::OBVaultPermissionAssignment>().count(), 3);
    EXPECT_EQ(store.box<store::OBAudit>().count(), 3);
    EXPECT_EQ(service->countVaultsForApp(pellix), 3);
}

TEST_F(StoreRowsTest, VaultsAreNotCachedForAUserWithoutOfflineRightsOrWithoutEligibleVaults) {
    open(pellix.id);
    host.canAccessOffline[pellix.id] = true;
    service->putVaults(pellix.id, {vault("kept")});

    host.canAccessOffline[pellix.id] = false;
    service->putVaults(pellix.id, {vault("new")});
    host.canAccessOffline[pellix.id] = true;
    service->putVaults(pellix.id, {vault("refused", false)});
    service->putVaults(pellix.id, {});

    EXPECT_THAT(vaultIds(service->getAllVaults(pellix.id)), ElementsAre("kept"));
}

TEST_F(StoreRowsTest, VaultLookupsWithoutAnOpenStoreOrIdGiveTheNeutralResult) {
    open(pellix.id);
    service->putVault(pellix.id, vault("v"));
    EXPECT_FALSE(service->getVaultById(pellix.id, std::nullopt));
    EXPECT_TRUE(service->getVaultById(pellix.id, "v"));
    EXPECT_EQ(service->countVaultsForApp({SpaceKind::Pellix, "closed"}), 0);
    EXPECT_THAT(service->getAllVaults("closed"), IsEmpty());
    EXPECT_FALSE(service->getBusinessVaultsForApp("closed"));
    EXPECT_TRUE(service->getBusinessVaultsForApp(pellix.id));

    open("space-b");
    service->putVault("space-b", vault("w"));
    const auto all = service->getAllVaultsByApplication();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, pellix.id);
    EXPECT_THAT(vaultIds(all[1].second), ElementsAre("w"));
}

TEST_F(StoreRowsTest, RemovingAZarvixVaultTakesItsEntriesTreesAndRecord) {
    store::Store& store = open(zarvix.id);
    zarvixRows.rows(store).vaults = {{"vault", true}, {"other", true}};
    std::vector<business::Entry> entries{makeEntry("a", "A")};
    service->putEntries(zarvix, "vault", entries);
    std::vector<business::Entry> others{makeEntry("b", "B")};
    service->putEntries(zarvix, "other", others);
    service->putPartialConnection(zarvix.id, ZarvixTree{"tree", "vault", storedNow(clock), {}});

    EXPECT_FALSE(service->removeZarvixVaultAndData(zarvix.id, ""));
    EXPECT_FALSE(service->removeZarvixVaultAndData("closed", "vault"));
    EXPECT_TRUE(service->removeZarvixVaultAndData(zarvix.id, "nothing-cached"));
    EXPECT_EQ(store.box<store::OBEntry>().count(), 2);

    EXPECT_TRUE(service->removeZarvixVaultAndData(zarvix.id, "vault"));
    EXPECT_EQ(store.box<store::OBEntry>().count(), 1);
    EXPECT_TRUE(zarvixRows.rows(store).trees.empty());
    EXPECT_EQ(service->countVaultsForApp(zarvix), 1);
    EXPECT_EQ(service->getOfflineVaultsCount(zarvix), 1);
}

// Every row of every entity (the links of to-many relations aside).
std::int64_t allRows(store::Store& store) {
    auto counted = store.runInWriteTxAsync([](store::StoreConnection& connection) {
        std::int64_t total = 0;
        for (const store::ModelEntity& entity : connection.model().entities) {
            total += connection.count("SELECT count(*) FROM \"" + std::string(entity.name) + "\"", {});
        }
        return total;
    });
    return counted.result();
}

TEST_F(StoreRowsTest, ReplacingACachedRecordLeavesNoRowsOfTheOldOneBehind) {
    store::Store& store = open(pellix.id);
    business::AuthenticatedUser user;
    user.id = "user-1";
    user.audit = business::Audit{};
    user.settings = business::UserSettings{};
    business::Group group;
    group.id = "group-1";
    user.groups = std::vector<business::Group>{group};
    user.systemPermission = business::SystemPermission{};
    business::SystemSettings settings;
    settings.id = "settings";
    settings.offlineSettings = business::OfflineSettings{3};
    struct Case {
        const char* name;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"vault", [&] { service->putVault(pellix.id, vault("v")); }},
        {"user", [&] { service->putUser(pellix.id, user); }},
        {"system settings", [&] { service->putSystemSettings(pellix.id, settings); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        const std::int64_t once = allRows(store);
        c.put();
        EXPECT_EQ(allRows(store), once);
    }
}

TEST_F(StoreRowsTest, TheUserAndTheSystemSettingsComeBackFromTheSpaceStore) {
    open(pellix.id);
    business::AuthenticatedUser user;
    user.id = "user-1";
    user.name = "Ann";
    user.canAccessOffline = true;
    service->putUser(pellix.id, user);
    business::SystemSettings settings;
    settings.offlineSettings = business::OfflineSettings{12};
    service->putSystemSettings(pellix.id, settings);
    service->putSystemSettings(pellix.id, std::nullopt);

    const auto read = service->getUserById(pellix.id, "user-1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Ann");
    EXPECT_FALSE(service->getUserById(pellix.id, std::nullopt));
    EXPECT_EQ(service->getSystemSettings(pellix.id)->offlineSettings->expirationDays, 12);
    EXPECT_FALSE(service->getSystemSettings("closed"));
}

// Rows of the Zarvix entities the cache writes or clears, as a test sees them.
struct WebSettingsRow {
    std::int64_t id = 0;
    std::string settingsJson;
    static constexpr std::string_view storeEntityName = "OBUserWebSettings";
    static constexpr auto storeFields() {
        return std::tuple{store::field("id", &WebSettingsRow::id),
                          store::field("settingsJson", &WebSettingsRow::settingsJson)};
    }
};
struct AdminAssignmentRow {
    std::int64_t id = 0;
    std::string resourceId;
    static constexpr std::string_view storeEntityName = "OBZarvixAdministrativePermissionAssignment";
    static constexpr auto storeFields() {
        return std::tuple{store::field("id", &AdminAssignmentRow::id),
                          store::field("resourceId", &AdminAssignmentRow::resourceId)};
    }
};
struct AdminMetaRow {
    std::int64_t id = 0;
    static constexpr std::string_view storeEntityName = "OBZarvixAdministrativePermissionsMeta";
    static constexpr auto storeFields() { return std::tuple{store::field("id", &AdminMetaRow::id)}; }
};

TEST_F(StoreRowsTest, WebSettingsAreKeptAsOneRowWithTheirObject) {
    store::Store& store = open(zarvix.id);
    EXPECT_FALSE(service->getUserWebSettings(zarvix.id));
    service->putUserWebSettings(zarvix.id, nlohmann::ordered_json{{"zeta", 1}, {"alpha", true}});
    service->putUserWebSettings(zarvix.id, nlohmann::ordered_json{{"zeta", 2}, {"alpha", false}});
    service->putUserWebSettings(zarvix.id, std::nullopt);

    EXPECT_EQ(store.box<WebSettingsRow>().count(), 1);
    const auto read = service->getUserWebSettings(zarvix.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dump(), R"({"zeta":2,"alpha":false})");

    for (const char* text : {"", "not json", "[1,2]"}) {
        SCOPED_TRACE(text);
        auto row = store.box<WebSettingsRow>().getAll().front();
        row.settingsJson = text;
        store.box<WebSettingsRow>().put(row);
        EXPECT_FALSE(service->getUserWebSettings(zarvix.id));
    }
    EXPECT_FALSE(service->getUserWebSettings("closed"));
}

TEST_F(StoreRowsTest, AdministrativePermissionsOfASignedOutSpaceAreDropped) {
    store::Store& signedOut = open(zarvix.id);
    store::Store& other = open("space-other");
    for (store::Store* store : {&signedOut, &other}) {
        AdminAssignmentRow assignment{0, "resource"};
        store->box<AdminAssignmentRow>().put(assignment);
        AdminMetaRow meta;
        store->box<AdminMetaRow>().put(meta);
    }
    service->removeAdministrativePermissionsForApplication(zarvix.id);
    service->removeAdministrativePermissionsForApplication("not-open");

    EXPECT_EQ(signedOut.box<AdminAssignmentRow>().count(), 0);
    EXPECT_EQ(signedOut.box<AdminMetaRow>().count(), 0);
    EXPECT_EQ(other.box<AdminAssignmentRow>().count(), 1);
    EXPECT_EQ(other.box<AdminMetaRow>().count(), 1);
}

TEST_F(StoreRowsTest, APellixSpaceIsCacheReadyWithAnOfflineUserSettingsAndAVault) {
    open(pellix.id);
    registry::BusinessApplication application;
    application.id = pellix.id;
    application.userId = "user-1";
    business::AuthenticatedUser user;
    user.id = "user-1";

    EXPECT_FALSE(service->isPellixCacheReady(std::nullopt));
    EXPECT_FALSE(service->isPellixCacheReady(application));

    user.canAccessOffline = false;
    service->putUser(pellix.id, user);
    service->putSystemSettings(pellix.id, business::SystemSettings{});
    service->putVault(pellix.id, vault("v"));
    EXPECT_FALSE(service->isPellixCacheReady(application));  // the user may not work offline

    user.canAccessOffline = true;
    service->putUser(pellix.id, user);
    EXPECT_TRUE(service->isPellixCacheReady(application));

    registry::BusinessApplication withoutUser = application;
    withoutUser.userId.reset();
    EXPECT_FALSE(service->isPellixCacheReady(withoutUser));
}

TEST_F(StoreRowsTest, APellixSpaceWithoutCachedVaultIsNotCacheReady) {
    open(pellix.id);
    registry::BusinessApplication application;
    application.id = pellix.id;
    application.userId = "user-1";
    business::AuthenticatedUser user;
    user.id = "user-1";
    user.canAccessOffline = true;
    service->putUser(pellix.id, user);
    service->putSystemSettings(pellix.id, business::SystemSettings{});
    EXPECT_FALSE(service->isPellixCacheReady(application));
    service->putVault(pellix.id, vault("v"));
    EXPECT_TRUE(service->isPellixCacheReady(application));
}

TEST_F(StoreRowsTest, AZarvixSpaceIsCacheReadyFromItsOwnStoreOnly) {
    store::Store& own = open(zarvix.id);
    store::Store& current = open("space-current");
    registry::ZarvixApplication application;
    application.id = zarvix.id;
    application.userID = "user-1";

    // What another (current) space caches for the same user does not count.
    zarvixRows.rows(current) = {std::nullopt, {{"v", false}}, {}, {"user-1"}, {"user-1"}};
    EXPECT_FALSE(service->isZarvixCacheReady(application));

    struct Case {
        const char* name;
        bool accountInfo, userEntity, vault, ready;
    };
    const Case cases[] = {
        {"everything", true, true, true, true},
        {"no account information", false, true, true, false},
        {"no user entity", true, false, true, false},
        {"no vault", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rows = zarvixRows.rows(own);
        rows = {};
        if (c.accountInfo) {
            rows.accountInfo.insert("user-1");
        }
        if (c.userEntity) {
            rows.userEntities.insert("user-1");
        }
        if (c.vault) {
            rows.vaults["v"] = false;
        }
        EXPECT_EQ(service->isZarvixCacheReady(application), c.ready);
    }
    registry::ZarvixApplication withoutUser = application;
    withoutUser.userID.reset();
    EXPECT_FALSE(service->isZarvixCacheReady(withoutUser));
    EXPECT_FALSE(service->isZarvixCacheReady(std::nullopt));
}

// ---- Zarvix entry trees

struct TreeCase {
    const char* name;
    std::optional<std::int64_t> expiration;  // none: no settings cached
    int ageInDays;
    bool returned;
};

class TreeExpiryTest : public LocalCacheTest, public testing::WithParamInterface<TreeCase> {};

TEST_P(TreeExpiryTest, ATreeIsAnsweredWhileYoungerThanTheOfflinePeriod) {
    const TreeCase& c = GetParam();
    store::Store& store = open(zarvix.id);
    zarvixRows.rows(store).offlineModeExpiration = c.expiration;
    service->putPartialConnection(zarvix.id, ZarvixTree{"vault", "vault", storedNow(clock) - c.ageInDays * Day, {}});

    EXPECT_EQ(service->getPartialConnectionTree(zarvix.id, "vault").has_value(), c.returned);
    // An expired tree is removed on the way.
    EXPECT_EQ(zarvixRows.rows(store).trees.size(), c.returned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Periods, TreeExpiryTest,
                         testing::Values(TreeCase{"thirty_keeps_10_days", 30, 10, true},
                                         TreeCase{"seven_drops_10_days", 7, 10, false},
                                         TreeCase{"zero_keeps_365_days", 0, 364, true},
                                         TreeCase{"zero_drops_366_days", 0, 366, false},
                                         TreeCase{"none_keeps_6_days", std::nullopt, 6, true},
                                         TreeCase{"none_drops_8_days", std::nullopt, 8, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoreRowsTest, ATreeIsNotStoredWhenTheUsersOfflineModeIsZero) {
    store::Store& store = open(zarvix.id);
    service->putPartialConnection(zarvix.id, ZarvixTree{"t", "vault", storedNow(clock), {{"rev", 1}}});
    host.offlineMode[zarvix.id] = 0;
    service->putPartialConnection(zarvix.id, ZarvixTree{"t", "vault", storedNow(clock), {{"rev", 2}}});

    const auto tree = service->getPartialConnectionTree(zarvix.id, "vault");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->record["rev"], 1);
    EXPECT_EQ(zarvixRows.rows(store).trees.size(), 1u);
}

TEST_F(StoreRowsTest, DeletingTreesAnswersWhetherThereWasOne) {
    store::Store& store = open(zarvix.id);
    EXPECT_FALSE(service->deletePartialConnectionTree(zarvix.id, "vault"));
    EXPECT_FALSE(service->deletePartialConnectionTree(zarvix.id, ""));
    EXPECT_FALSE(service->deletePartialConnectionById(zarvix.id, "t"));

    service->putPartialConnection(zarvix.id, ZarvixTree{"t", "vault", storedNow(clock), {}});
    EXPECT_TRUE(service->deletePartialConnectionById(zarvix.id, "t"));

    service->putPartialConnection(zarvix.id, ZarvixTree{"t1", "vault", storedNow(clock), {}});
    service->putPartialConnection(zarvix.id, ZarvixTree{"t2", "vault", storedNow(clock), {}});
    EXPECT_TRUE(service->deletePartialConnectionTree(zarvix.id, "vault"));
    EXPECT_TRUE(zarvixRows.rows(store).trees.empty());
}

TEST_F(StoreRowsTest, ExpiringAllMarksTheTreesOfEveryOpenStore) {
    store::Store& store = open(zarvix.id);
    service->putPartialConnection(zarvix.id, ZarvixTree{"t", "vault", storedNow(clock), {}});
    service->expireEntries();
    EXPECT_EQ(zarvixRows.rows(store).trees.front().offlineCreationDate, store::Timestamp{});
    EXPECT_FALSE(service->getPartialConnectionTree(zarvix.id, "vault"));
}

// ---- Recent entries

std::vector<std::string> recentIds(const std::vector<store::OBGlobalRecentEntry>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.entryId);
    }
    return result;
}

TEST_F(StoreRowsTest, OpeningAnEntryAgainMovesItsOneRowToTheTop) {
    EXPECT_THAT(service->getGlobalRecentEntries(), IsEmpty());
    service->putGlobalRecentEntry("a", "A", "space-1", "One", "Pellix", "v1", "V1");
    clock.advance(std::chrono::seconds(1));
    service->putGlobalRecentEntry("b", "B", "space-1", "One", "Pellix", "v1", "V1");
    clock.advance(std::chrono::seconds(1));
    service->putGlobalRecentEntry("a", "A2", "space-2", "Two", "Zarvix", "v2", "V2");

    const auto rows = service->getGlobalRecentEntries();
    EXPECT_THAT(recentIds(rows), ElementsAre("a", "b"));
    EXPECT_EQ(rows[0].entryName, "A2");
    EXPECT_EQ(rows[0].appId, "space-2");
    EXPECT_EQ(rows[0].appType, "Zarvix");
    EXPECT_EQ(rows[0].vaultName, "V2");
}

TEST_F(StoreRowsTest, TwentyRecentEntriesAreKeptAndTenRead) {
    for (int i = 0; i < 21; ++i) {
        service->putGlobalRecentEntry("e" + std::to_string(i), "E", "space-1", "One", "Pellix", "v", "V");
        clock.advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(registry->getGlobalObjectBoxInstance()->box<store::OBGlobalRecentEntry>().count(), 20);
    const auto rows = service->getGlobalRecentEntries();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().entryId, "e20");
    EXPECT_EQ(rows.back().entryId, "e11");
    EXPECT_FALSE(registry->getGlobalObjectBoxInstance()
                     ->box<store::OBGlobalRecentEntry>()
                     .query(store::OBGlobalRecentEntry_::entryId.equals("e0"))
                     .findFirst());
}

TEST_F(StoreRowsTest, RemovingASpacesRecentEntriesKeepsTheOthersInOrder) {
    int second = 0;
    for (const char* space : {"one", "two", "one", "two", "two"}) {
        service->putGlobalRecentEntry(std::string(space) + std::to_string(second++), "E", space, space, "Pellix", "v",
                                      "V");
        clock.advance(std::chrono::seconds(1));
    }
    service->removeGlobalRecentEntriesForApplication("one");
    EXPECT_THAT(recentIds(service->getGlobalRecentEntries()), ElementsAre("two4", "two3", "two1"));
    service->clearGlobalRecentEntries();
    EXPECT_THAT(service->getGlobalRecentEntries(), IsEmpty());
}

}  // namespace
}  // namespace korvane::cache::test
