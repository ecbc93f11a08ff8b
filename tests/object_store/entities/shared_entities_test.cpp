#include "object_store/entities/shared_entities.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::store {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

Timestamp at(std::int64_t ms) {
    return Timestamp(std::chrono::milliseconds(ms));
}
SourceTime micros(std::int64_t us) {
    return SourceTime(std::chrono::microseconds(us));
}

std::size_t indexOf(std::string_view right) {
    return static_cast<std::size_t>(std::ranges::find(EntryRightNames, right) - EntryRightNames.begin());
}

EntrySource entrySource(std::string id, std::string vault = "vault-1") {
    EntrySource entry;
    entry.id = std::move(id);
    entry.vaultId = std::move(vault);
    entry.data = "encrypted-content";
    entry.audit = AuditSource{};
    entry.audit->createdBy = "u1";
    entry.metadata = EntryMetaDataSource{};
    entry.metadata->name = "Server";
    entry.offlineCreationDate = micros(1'700'000'000'000'000);
    return entry;
}

// An entry with every related object: rights, temporary rights and two users
// and one group holding roles.
EntrySource fullEntrySource(std::string id) {
    EntrySource entry = entrySource(std::move(id));
    EntryPermissionSource rights;
    rights.rights[indexOf("viewEntries")] = true;
    rights.rights[indexOf("viewRecordings")] = true;  // not stored
    entry.aggregatedUserPermissions = rights;
    EntryTemporaryPermissionSource temporary;
    temporary.rights[indexOf("viewPassword")] = ExpireBoolSource{5, true};
    entry.aggregatedUserTemporaryPermissions = temporary;
    EntryPermissionRoleSource editor;
    editor.roleId = "editor";
    editor.rights[indexOf("editEntries")] = true;
    EntryPermissionsSource permissions;
    permissions.users = {{"user-a", editor}, {"user-b", EntryPermissionRoleSource{}}};
    permissions.groups = {{"group-x", editor}};
    entry.metadata->permissions = permissions;
    return entry;
}

class SharedEntitiesTest : public testing::Test {
protected:
    void SetUp() override { store = Store::open(fs::path(dir.path().toStdString()) / "objectbox_space", 1'572'864); }

    // Rows of every entity an OBEntry brings along.
    std::vector<std::int64_t> relatedCounts() {
        return {store->box<OBEntry>().count(),
                store->box<OBAudit>().count(),
                store->box<OBEntryMetaData>().count(),
                store->box<OBEntryPermissions>().count(),
                store->box<OBEntryPermissionAssignment>().count(),
                store->box<OBEntryPermissionRole>().count(),
                store->box<OBEntryPermission>().count(),
                store->box<OBEntryTemporaryPermission>().count(),
                store->box<OBExpireBool>().count()};
    }

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(SharedEntitiesTest, EveryEntityBindsToTheModel) {
    EXPECT_EQ(store->box<OBAudit>().count(), 0);
    EXPECT_EQ(store->box<OBEntry>().count(), 0);
    EXPECT_EQ(store->box<OBEntryMetaData>().count(), 0);
    EXPECT_EQ(store->box<OBEntryPermission>().count(), 0);
    EXPECT_EQ(store->box<OBEntryPermissionRole>().count(), 0);
    EXPECT_EQ(store->box<OBEntryPermissionAssignment>().count(), 0);
    EXPECT_EQ(store->box<OBEntryPermissions>().count(), 0);
    EXPECT_EQ(store->box<OBEntryTemporaryPermission>().count(), 0);
    EXPECT_EQ(store->box<OBExpireBool>().count(), 0);
    EXPECT_EQ(store->box<OBGlobalRecentEntry>().count(), 0);
    EXPECT_EQ(store->box<OBRecentlyViewedVault>().count(), 0);
    EXPECT_EQ(store->box<OBSharedSetting>().count(), 0);
}

TEST_F(SharedEntitiesTest, AnEntryIsStoredWithEveryRelatedObjectAndReadBack) {
    OBEntry entry = OBEntry::from(fullEntrySource("A"));
    store->box<OBEntry>().put(entry);
    // entry, audit, metadata, permission set, 3 assignments, 3 roles, rights, temporary rights, 19 expiring rights
    EXPECT_THAT(relatedCounts(), ElementsAre(1, 1, 1, 1, 3, 3, 1, 1, 19));

    const auto read = store->box<OBEntry>().get(entry.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entryId, "A");
    EXPECT_EQ(read->data, "encrypted-content");
    EXPECT_EQ(read->offlineCreationDate, at(1'700'000'000'000));
    EXPECT_EQ(read->audit.target()->createdBy, std::optional<std::string>("u1"));
    const auto metadata = read->metadata.target();
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->name, "Server");

    const auto permissions = metadata->permissions.target();
    ASSERT_TRUE(permissions);
    ASSERT_EQ(permissions->users.size(), 2u);
    ASSERT_EQ(permissions->groups.size(), 1u);
    const OBEntryPermissionAssignment& userA = permissions->users.items()[0];
    EXPECT_EQ(userA.key, "user-a");
    EXPECT_EQ(userA.permissionsUser.targetId(), permissions->id);
    EXPECT_FALSE(userA.permissionsGroup.hasTarget());
    EXPECT_EQ(userA.permissionRole.target()->roleId, "editor");
    EXPECT_TRUE(userA.permissionRole.target()->editEntries);
    EXPECT_EQ(permissions->users.items()[1].permissionRole.target()->roleId, "");
    const OBEntryPermissionAssignment& group = permissions->groups.items()[0];
    EXPECT_EQ(group.key, "group-x");
    EXPECT_EQ(group.permissionsGroup.targetId(), permissions->id);
    EXPECT_FALSE(group.permissionsUser.hasTarget());
    EXPECT_NE(group.permissionRole.targetId(), userA.permissionRole.targetId()) << "every assignment has its own role";

    const auto rights = read->aggregatedUserPermissions.target();
    ASSERT_TRUE(rights);
    std::array<bool, StoredRightCount> expected{};
    expected[indexOf("viewEntries")] = true;
    EXPECT_EQ(rights->rights(), expected);

    const auto temporary = read->aggregatedUserTemporaryPermissions.target();
    ASSERT_TRUE(temporary);
    for (std::size_t i = 0; i < EntryRightNames.size(); ++i) {
        const auto right = temporary->rights()[i]->target();
        ASSERT_TRUE(right) << EntryRightNames[i];
        EXPECT_EQ(right->grants(), EntryRightNames[i] == "viewPassword") << EntryRightNames[i];
    }
}

TEST_F(SharedEntitiesTest, TwoEntriesWithTheSameEntryIdLeaveOneRowAndNoOrphans) {
    auto entries = store->box<OBEntry>();
    OBEntry first = OBEntry::from(fullEntrySource("A"));
    entries.put(first);
    const auto once = relatedCounts();
    OBEntry other = OBEntry::from(fullEntrySource("B"));
    entries.put(other);

    OBEntry second = OBEntry::from(fullEntrySource("A"));
    second.data = "newer";
    entries.put(second);
    EXPECT_EQ(entries.query(OBEntry_::entryId.equals("A")).count(), 1);
    EXPECT_EQ(entries.query(OBEntry_::entryId.equals("A")).findFirst()->data, "newer");
    std::vector<std::int64_t> twice;
    for (const std::int64_t count : once) {
        twice.push_back(2 * count);
    }
    EXPECT_EQ(relatedCounts(), twice) << "the replaced entry's related rows went with it";
    EXPECT_FALSE(entries.get(first.id));
}

TEST_F(SharedEntitiesTest, EntryConversionEdgeCases) {
    EntrySource bare;
    bare.audit = AuditSource{};
    bare.metadata = EntryMetaDataSource{};
    bare.attachments = std::vector<std::optional<std::string>>{std::nullopt, "a.txt", "b.pdf"};
    bare.offlineCreationDate = micros(-500);  // 1969-12-31T23:59:59.999500Z
    OBEntry entry = OBEntry::from(bare);
    EXPECT_EQ(entry.entryId, "");
    EXPECT_EQ(entry.vaultId, "");
    EXPECT_THAT(entry.attachments, ElementsAre("a.txt", "b.pdf"));
    EXPECT_EQ(entry.offlineCreationDate, at(-1));
    EXPECT_FALSE(entry.aggregatedUserPermissions.hasTarget());
    EXPECT_FALSE(entry.aggregatedUserTemporaryPermissions.hasTarget());

    store->box<OBEntry>().put(entry);
    const auto read = store->box<OBEntry>().get(entry.id);
    EXPECT_FALSE(read->aggregatedUserPermissions.hasTarget());
    EXPECT_EQ(read->aggregatedUserPermissions.target(), nullptr);
    EXPECT_EQ(read->offlineCreationDate, at(-1));
    const auto metadata = read->metadata.target();
    EXPECT_EQ(metadata->name, "");
    EXPECT_EQ(metadata->parentId, std::nullopt);
    EXPECT_EQ(metadata->targetEntryId, std::nullopt);
    EXPECT_EQ(metadata->passwordChanged, std::nullopt);
    ASSERT_TRUE(metadata->permissions.target()) << "an empty permission set";
    EXPECT_TRUE(metadata->permissions.target()->users.empty());

    // An entry without id replaces another without id.
    OBEntry again = OBEntry::from(bare);
    store->box<OBEntry>().put(again);
    EXPECT_EQ(store->box<OBEntry>().count(), 1);

    EntrySource noAudit = entrySource("x");
    noAudit.audit.reset();
    EXPECT_THROW(OBEntry::from(noAudit), StoreError);
    EntrySource noMetadata = entrySource("x");
    noMetadata.metadata.reset();
    EXPECT_THROW(OBEntry::from(noMetadata), StoreError);
}

TEST_F(SharedEntitiesTest, MetadataKeepsItsOptionalIdsAndEarlyDates) {
    EntryMetaDataSource source;
    source.parentId = "parent";
    source.targetEntryId = "";
    source.passwordChanged = micros(-86'400'000'000);
    source.version = 3;
    OBEntryMetaData metadata = OBEntryMetaData::from(source);
    store->box<OBEntryMetaData>().put(metadata);
    const auto read = store->box<OBEntryMetaData>().get(metadata.id);
    EXPECT_EQ(read->parentId, std::optional<std::string>("parent"));
    EXPECT_EQ(read->targetEntryId, std::optional<std::string>(""));
    EXPECT_EQ(read->passwordChanged, at(-86'400'000));
    EXPECT_EQ(read->version, 3);
}

TEST_F(SharedEntitiesTest, QueriesOfTheCache) {
    auto entries = store->box<OBEntry>();
    std::vector<OBEntry> batch;
    for (const auto& [id, vault, parent, cachedAt] :
         std::vector<std::tuple<std::string, std::string, std::optional<std::string>, std::int64_t>>{
             {"root", "v1", std::nullopt, 100},
             {"child1", "v1", "root", 200},
             {"child2", "v1", "root", 300},
             {"elsewhere", "v2", "root", 400}}) {
        EntrySource source = entrySource(id, vault);
        source.metadata->parentId = parent;
        source.offlineCreationDate = micros(cachedAt * 1000);
        batch.push_back(OBEntry::from(source));
    }
    entries.putMany(batch);

    auto ids = [](const std::vector<OBEntry>& found) {
        std::vector<std::string> result;
        for (const OBEntry& entry : found) {
            result.push_back(entry.entryId);
        }
        return result;
    };
    EXPECT_THAT(ids(entries.query(OBEntry_::vaultId.equals("v1")).find()), ElementsAre("root", "child1", "child2"));
    EXPECT_THAT(ids(entries.query(OBEntry_::vaultId.equals("v1"))
                        .link(OBEntry_::metadata, OBEntryMetaData_::parentId.equals("root"))
                        .find()),
                ElementsAre("child1", "child2"));
    EXPECT_THAT(ids(entries.query(OBEntry_::offlineCreationDate.lessThan(at(300))).find()),
                ElementsAre("root", "child1"));
}

TEST_F(SharedEntitiesTest, GlobalRecentEntriesKeepTheNewestTwentyAndListTen) {
    auto recent = store->box<OBGlobalRecentEntry>();
    // What the cache service does when an entry is opened.
    auto record = [&recent](const std::string& entryId, const std::string& appName, Timestamp now) {
        OBGlobalRecentEntry entry =
            recent.query(OBGlobalRecentEntry_::entryId.equals(entryId)).findFirst().value_or(OBGlobalRecentEntry{});
        entry.entryId = entryId;
        entry.appName = appName;
        entry.appType = "PasswordPellix";
        entry.viewedDate = now;
        recent.put(entry);
        const auto ordered = recent.query().order(OBGlobalRecentEntry_::viewedDate, Order::Descending).findIds();
        if (ordered.size() > 20) {
            recent.removeMany({ordered.begin() + 20, ordered.end()});
        }
    };
    for (int i = 0; i < 21; ++i) {
        record("entry-" + std::to_string(i), "space", at(1000 + i));
    }
    EXPECT_EQ(recent.count(), 20);
    EXPECT_FALSE(recent.query(OBGlobalRecentEntry_::entryId.equals("entry-0")).findFirst()) << "the oldest went";

    record("entry-5", "renamed space", at(5000));
    EXPECT_EQ(recent.count(), 20) << "an entry opened again is moved, not added";
    std::vector<std::string> listed;
    for (const auto& entry :
         recent.query().order(OBGlobalRecentEntry_::viewedDate, Order::Descending).limit(10).find()) {
        listed.push_back(entry.entryId);
    }
    EXPECT_THAT(listed, ElementsAre("entry-5", "entry-20", "entry-19", "entry-18", "entry-17", "entry-16", "entry-15",
                                    "entry-14", "entry-13", "entry-12"));
    EXPECT_EQ(recent.query(OBGlobalRecentEntry_::entryId.equals("entry-5")).findFirst()->appName, "renamed space");
}

TEST_F(SharedEntitiesTest, GlobalRecentEntryWithoutSpaceValuesReadsBackAbsent) {
    OBGlobalRecentEntry entry;
    entry.entryId = "e";
    entry.viewedDate = at(42);
    store->box<OBGlobalRecentEntry>().put(entry);
    const auto read = store->box<OBGlobalRecentEntry>().get(entry.id);
    EXPECT_EQ(read->entryName, std::nullopt);
    EXPECT_EQ(read->appType, std::nullopt);
    EXPECT_EQ(read->appId, std::nullopt);
    EXPECT_EQ(read->vaultName, std::nullopt);
    EXPECT_EQ(read->viewedDate, at(42));

    for (const auto& [appType, kind] : std::vector<std::pair<std::optional<std::string>, RecentSpaceKind>>{
             {"ApplicationType.Cloud", RecentSpaceKind::Pellix},
             {"PasswordPellix", RecentSpaceKind::Pellix},
             {"ApplicationType.Zarvix", RecentSpaceKind::Zarvix},
             {"Zarvix", RecentSpaceKind::Zarvix},
             {"zarvix", RecentSpaceKind::None},
             {std::nullopt, RecentSpaceKind::None}}) {
        EXPECT_EQ(recentSpaceKind(appType), kind) << appType.value_or("(absent)");
    }
}

TEST_F(SharedEntitiesTest, RecentlyViewedVaultIsKeyedByVaultId) {
    auto vaults = store->box<OBRecentlyViewedVault>();
    OBRecentlyViewedVault first{0, "v", at(1)};
    OBRecentlyViewedVault second{0, "v", std::nullopt};
    vaults.put(first);
    vaults.put(second);
    ASSERT_EQ(vaults.count(), 1);
    EXPECT_EQ(vaults.getAll().front().recentlyViewedDate, std::nullopt);
}

TEST_F(SharedEntitiesTest, SharedSettingsConvertAbsentTextsToEmpty) {
    OBSharedSetting setting = OBSharedSetting::from("theme", std::nullopt);
    EXPECT_EQ(setting.name, "theme");
    EXPECT_EQ(setting.value, "");
    EXPECT_EQ(OBSharedSetting::from(std::nullopt, "v").name, "");
}

TEST(BusinessRecentTest, JsonHasExactlyThreeKeys) {
    BusinessRecent none;
    EXPECT_EQ(none.toJson().dump(), R"({"name":null,"url":null,"created":null})");

    BusinessRecent utc{"Office", "https://office.example", micros(1'700'000'000'123'000), true};
    EXPECT_EQ(utc.toJson().dump(),
              R"({"name":"Office","url":"https://office.example","created":"2023-11-14T22:13:20.123Z"})");
    utc.created = micros(1'700'000'000'123'456);
    EXPECT_EQ(utc.toJson()["created"], "2023-11-14T22:13:20.123456Z");

    BusinessRecent local{"Office", std::nullopt, micros(0), false};  // the tests run in UTC
    EXPECT_EQ(local.toJson()["created"], "1970-01-01T00:00:00.000");
}

}  // namespace
}  // namespace korvane::store
