// Cached entries: writing, removal with their dependent rows, expiry and reading.
#include "local_cache_fixture.h"

#include "object_store/pellix/ob_system_settings.h"
#include "object_store/pellix/ob_vault.h"
#include "shared/services/local_database/cached_entry_rows.h"
#include "support/secret_canary.h"

#include <gmock/gmock.h>

namespace korvane::cache::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using CachedEntriesTest = LocalCacheTest;

business::Vault vaultNamed(const std::string& id) {
    business::Vault vault;
    vault.id = id;
    vault.name = id;
    return vault;
}

business::EntryPermissionRole role(const std::string& id) {
    business::EntryPermissionRole value;
    value.roleId = id;
    value.viewEntries = true;
    return value;
}

// An entry with every dependent row: rights, temporary rights and a permission
// set with two user and one group assignments.
business::Entry fullEntry(const std::string& id) {
    business::Entry entry = makeEntry(id, "Full " + id);
    entry.metadata->permissions = business::EntryPermissions{
        business::EntryPermissions::Assignments{{"group-1", role("reader")}},
        business::EntryPermissions::Assignments{{"user-1", role("editor")}, {"user-2", role("owner")}}};
    entry.aggregatedUserPermissions = business::EntryPermission::admin();
    business::EntryTemporaryPermission temporary;
    temporary.viewPassword = business::ExpireBool{5, true};
    entry.aggregatedUserTemporaryPermissions = temporary;
    return entry;
}

struct RowCounts {
    std::int64_t entries, audits, metadata, sets, assignments, roles, rights, temporary, grants;
    friend bool operator==(const RowCounts&, const RowCounts&) = default;
    friend std::ostream& operator<<(std::ostream& out, const RowCounts& c) {
        return out << c.entries << " entries, " << c.audits << " audits, " << c.metadata << " metadata, " << c.sets
                   << " sets, " << c.assignments << " assignments, " << c.roles << " roles, " << c.rights << " rights, "
                   << c.temporary << " temporary, " << c.grants << " grants";
    }
};

RowCounts countRows(store::Store& store) {
    return {store.box<store::OBEntry>().count(),
            store.box<store::OBAudit>().count(),
            store.box<store::OBEntryMetaData>().count(),
            store.box<store::OBEntryPermissions>().count(),
            store.box<store::OBEntryPermissionAssignment>().count(),
            store.box<store::OBEntryPermissionRole>().count(),
            store.box<store::OBEntryPermission>().count(),
            store.box<store::OBEntryTemporaryPermission>().count(),
            store.box<store::OBExpireBool>().count()};
}

// What one fullEntry leaves in the store.
constexpr RowCounts OneFullEntry{1, 1, 1, 1, 3, 3, 1, 1, 19};

TEST_F(CachedEntriesTest, PuttingThreeEntriesReplacesTheFiveCachedForTheVault) {
    store::Store& store = open(pellix.id);
    service->putVault(pellix.id, vaultNamed("vault"));
    std::vector<business::Entry> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(fullEntry("old-" + std::to_string(i)));
    }
    cacheAged(pellix, "vault", five, Day);
    std::vector<business::Entry> other{fullEntry("other")};
    service->putEntries(pellix, "other-vault", other);
    host.vaultFlags.clear();

    std::vector<business::Entry> three{fullEntry("a"), fullEntry("b"), fullEntry("c")};
    service->putEntries(pellix, "vault", three);

    EXPECT_THAT(ids(service->getEntriesFromVaultId(pellix, "vault")), UnorderedElementsAre("a", "b", "c"));
    for (const auto& row : store.box<store::OBEntry>().query(store::OBEntry_::vaultId.equals("vault")).find()) {
        EXPECT_EQ(row.offlineCreationDate, storedNow(clock)) << row.entryId;
    }
    // The caller's entries carry the vault and the time they were cached.
    EXPECT_EQ(three[0].vaultId, "vault");
    // The replaced entries left none of their rows behind.
    // (The vault keeps an audit row of its own.)
    const RowCounts four{4 * OneFullEntry.entries, 4 * OneFullEntry.audits + 1,  4 * OneFullEntry.metadata,
                         4 * OneFullEntry.sets,    4 * OneFullEntry.assignments, 4 * OneFullEntry.roles,
                         4 * OneFullEntry.rights,  4 * OneFullEntry.temporary,   4 * OneFullEntry.grants};
    EXPECT_EQ(countRows(store), four);
    EXPECT_TRUE(service->getVaultById(pellix.id, "vault")->offlineEntriesLoaded);
    EXPECT_THAT(host.vaultFlags, ElementsAre("space-p:vault=true"));
}

TEST_F(CachedEntriesTest, PuttingEntriesWritesNothingWhileOffline) {
    store::Store& store = open(pellix.id);
    cacheAged(pellix, "vault", {makeEntry("kept", "Kept")}, Day);
    host.offline = true;
    std::vector<business::Entry> fresh{makeEntry("new", "New")};
    service->putEntries(pellix, "vault", fresh);
    const auto rows = store.box<store::OBEntry>().getAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entryId, "kept");
}

TEST_F(CachedEntriesTest, AnEmptyListEmptiesTheVaultAndLeavesItsFlag) {
    store::Store& store = open(pellix.id);
    service->putVault(pellix.id, vaultNamed("vault"));
    cacheAged(pellix, "vault", {makeEntry("a", "A")}, Day);
    host.vaultFlags.clear();
    std::vector<business::Entry> none;
    service->putEntries(pellix, "vault", none);
    EXPECT_EQ(store.box<store::OBEntry>().count(), 0);
    EXPECT_EQ(store.box<store::OBAudit>().count(), 1);  // the vault's own audit row
    EXPECT_TRUE(service->getVaultById(pellix.id, "vault")->offlineEntriesLoaded);
    EXPECT_THAT(host.vaultFlags, IsEmpty());
}

TEST_F(CachedEntriesTest, EntriesWithoutVaultIdAreCachedUnderTheEmptyIdAndReplaceNothing) {
    store::Store& store = open(pellix.id);
    std::vector<business::Entry> first{makeEntry("a", "A")};
    service->putEntries(pellix, std::nullopt, first);
    std::vector<business::Entry> second{makeEntry("b", "B")};
    service->putEntries(pellix, std::nullopt, second);
    EXPECT_EQ(store.box<store::OBEntry>().query(store::OBEntry_::vaultId.equals("")).count(), 2);
}

TEST_F(CachedEntriesTest, AnEntryThatCannotBeCachedIsLeftOutAndTheOthersAreKept) {
    store::Store& store = open(pellix.id);
    business::Entry noAudit = makeEntry("broken", "Broken");
    noAudit.audit.reset();
    std::vector<business::Entry> entries{makeEntry("a", "A"), noAudit};
    service->putEntries(pellix, "vault", entries);
    EXPECT_EQ(store.box<store::OBEntry>().count(), 1);
}

TEST_F(CachedEntriesTest, ZarvixDataIsCachedEncryptedAndReadBackInTheClear) {
    store::Store& store = open(zarvix.id);
    zarvixRows.rows(store).vaults["vault"] = false;
    std::vector<business::Entry> entries{makeEntry("z", "Zed")};
    service->putEntries(zarvix, "vault", entries);

    EXPECT_TRUE(zarvixRows.rows(store).vaults["vault"]);
    EXPECT_THAT(host.vaultFlags, ElementsAre("space-z:vault=true"));
    EXPECT_EQ(entries[0].data, "enc:data of z");
    EXPECT_EQ(store.box<store::OBEntry>().getAll().front().data, "enc:data of z");
    const auto read = service->getEntriesFromVaultId(zarvix, "vault");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].data, "data of z");
}

TEST_F(CachedEntriesTest, AZarvixEntryThatDoesNotDecryptIsAnsweredWithEmptyData) {
    store::Store& store = open(zarvix.id);
    std::vector<business::Entry> entries{makeEntry("z", "Zed")};
    service->putEntries(zarvix, "vault", entries);
    auto row = store.box<store::OBEntry>().getAll().front();
    row.data = "sealed with another key";
    store.box<store::OBEntry>().put(row);

    const auto entry = service->getEntryFromId(zarvix, "z");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->data, "");
    EXPECT_FALSE(service->getEntriesFromVaultId(zarvix, "vault").front().data);
}

TEST_F(CachedEntriesTest, WithoutALocalKeyZarvixDataNeverReachesTheDisk) {
    korvane::test::SecretCanary canary;
    open(zarvix.id);
    cipher.keyHeld = false;
    host.offlineMode[zarvix.id] = 1;
    std::vector<business::Entry> entries{makeEntry("a", "A")};
    entries[0].data = canary.utf8();
    service->putEntries(zarvix, "vault", entries);
    business::Entry saved = makeEntry("b", "B");
    saved.data = canary.utf8();
    service->putEntry(zarvix, "vault", saved);
    registry->closeAll();

    canary.expectAbsentFromFiles(dir.path());
    EXPECT_EQ(entries[0].data, canary.utf8());  // the caller keeps what it has
    registry->openObjectBoxStore(zarvix.id);
    const auto read = service->getEntriesFromVaultId(zarvix, "vault");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0].data);
}

TEST_F(CachedEntriesTest, ASingleEntryIsCachedOnlyWhenTheUserMayKeepEntriesOffline) {
    struct Case {
        const char* name;
        CacheSpace space;
        std::optional<bool> canAccessOffline;
        std::optional<std::int64_t> offlineMode;
        bool cached;
    };
    const Case cases[] = {
        {"pellix allowed", pellix, true, std::nullopt, true},
        {"pellix refused", pellix, false, std::nullopt, false},
        {"pellix without user", pellix, std::nullopt, std::nullopt, false},
        {"zarvix allowed", zarvix, std::nullopt, 1, true},
        {"zarvix mode 0", zarvix, std::nullopt, 0, false},
        {"zarvix without custom security", zarvix, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::Store& store = open(c.space.id);
        store.box<store::OBEntry>().removeAll();
        host.canAccessOffline[c.space.id] = c.canAccessOffline;
        host.offlineMode[c.space.id] = c.offlineMode;
        business::Entry entry = makeEntry("e", "E");
        service->putEntry(c.space, "vault", entry);
        EXPECT_EQ(store.box<store::OBEntry>().count(), c.cached ? 1 : 0);
    }
}

TEST_F(CachedEntriesTest, ASavedEntryReplacesItsCachedCopyWithAllItsRows) {
    store::Store& store = open(pellix.id);
    host.canAccessOffline[pellix.id] = true;
    std::vector<business::Entry> cached{fullEntry("e")};
    service->putEntries(pellix, "vault", cached);

    business::Entry saved = fullEntry("e");
    saved.metadata->name = "Renamed";
    service->putEntry(pellix, "vault", saved);

    EXPECT_EQ(countRows(store), OneFullEntry);
    EXPECT_EQ(service->getEntryFromId(pellix, "e")->metadata->name, "Renamed");
}

TEST_F(CachedEntriesTest, RemovingAnEntryRemovesEveryRowThatHangsOffItAndNothingElse) {
    store::Store& store = open(pellix.id);
    std::vector<business::Entry> entries{fullEntry("gone"), fullEntry("kept")};
    service->putEntries(pellix, "vault", entries);

    business::Entry gone = entries[0];
    EXPECT_TRUE(service->deleteEntryById(pellix, gone));

    EXPECT_EQ(countRows(store), OneFullEntry);
    EXPECT_TRUE(service->getEntryFromId(pellix, "kept"));
    const auto kept = store.box<store::OBEntry>().getAll().front();
    const auto permissions = kept.metadata.target()->permissions.target();
    EXPECT_EQ(permissions->users.size(), 2u);
    EXPECT_EQ(permissions->groups.size(), 1u);

    business::Entry withoutId = makeEntry("", "No id");
    withoutId.id.reset();
    EXPECT_FALSE(service->deleteEntryById(pellix, withoutId));
    EXPECT_FALSE(service->deleteEntryById(pellix, gone));
}

TEST_F(CachedEntriesTest, DeletingAFolderRemovesItsDescendantsInThatVaultOnly) {
    store::Store& store = open(pellix.id);
    std::vector<business::Entry> vault{makeEntry("folder", "Folder"), makeEntry("child", "Child", "folder"),
                                       makeEntry("grandchild", "Grandchild", "child"), makeEntry("sibling", "Sibling")};
    service->putEntries(pellix, "vault", vault);
    std::vector<business::Entry> other{makeEntry("elsewhere", "Elsewhere", "folder")};
    service->putEntries(pellix, "other", other);

    service->deleteEntriesAndChildren(pellix, "vault", {"folder"});

    EXPECT_THAT(ids(service->getEntriesFromVaultId(pellix, "vault")), ElementsAre("sibling"));
    EXPECT_THAT(ids(service->getEntriesFromVaultId(pellix, "other")), ElementsAre("elsewhere"));
    EXPECT_EQ(store.box<store::OBEntryMetaData>().count(), 2);
}

TEST_F(CachedEntriesTest, AParentCycleEndsTheDescendantWalk) {
    open(pellix.id);
    std::vector<business::Entry> vault{makeEntry("a", "A", "b"), makeEntry("b", "B", "a")};
    service->putEntries(pellix, "vault", vault);
    service->deleteEntriesAndChildren(pellix, "vault", {"a"});
    EXPECT_THAT(service->getEntriesFromVaultId(pellix, "vault"), IsEmpty());
}

TEST_F(CachedEntriesTest, ExpireAllThenAnOfflineReadGivesNoRowsAndTheExpiryNotice) {
    store::Store& store = open(pellix.id);
    service->putVault(pellix.id, vaultNamed("vault"));
    std::vector<business::Entry> entries{makeEntry("a", "A"), makeEntry("b", "B")};
    service->putEntries(pellix, "vault", entries);
    host.vaultFlags.clear();

    service->expireEntries();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].key, "Offline cache successfully expired!");
    EXPECT_EQ(host.messages[0].seconds, 3);
    for (const auto& row : store.box<store::OBEntry>().getAll()) {
        EXPECT_EQ(row.offlineCreationDate, store::Timestamp{});
    }

    host.offline = true;
    EXPECT_THAT(service->getEntriesFromVaultId(pellix, "vault"), IsEmpty());
    EXPECT_THAT(host.dialogs, ElementsAre("lblWarning/NotiticationExpiredOffline"));
    EXPECT_EQ(store.box<store::OBEntry>().count(), 0);
    EXPECT_FALSE(service->getVaultById(pellix.id, "vault")->offlineEntriesLoaded);
    EXPECT_THAT(host.vaultFlags, ElementsAre("space-p:vault=false"));
    EXPECT_EQ(service->getOfflineVaultsCount(pellix), 0);
}

TEST_F(CachedEntriesTest, ExpiredEntriesReadOnlineAreDroppedWithoutNotice) {
    open(pellix.id);
    cacheAged(pellix, "vault", {makeEntry("old", "Old")}, 8 * Day);
    EXPECT_THAT(service->getEntriesFromVaultId(pellix, "vault"), IsEmpty());
    EXPECT_THAT(host.dialogs, IsEmpty());
}

// Every read applies the same offline period: the settings' days, 365 for 0,
// and 7 when nothing is cached.
struct ExpiryCase {
    const char* name;
    std::optional<std::int64_t> days;  // none: no settings cached
    int ageInDays;
    bool kept;
};

class ExpiryRuleTest : public LocalCacheTest, public testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryRuleTest, EveryReadPathKeepsOrDropsTheEntryAlike) {
    const ExpiryCase& c = GetParam();
    for (const CacheSpace& space : {pellix, zarvix}) {
        SCOPED_TRACE(space.id);
        store::Store& store = open(space.id);
        if (c.days) {
            if (space.kind == SpaceKind::Pellix) {
                business::SystemSettings settings;
                settings.offlineSettings = business::OfflineSettings{*c.days};
                service->putSystemSettings(space.id, settings);
            } else {
                zarvixRows.rows(store).offlineModeExpiration = *c.days;
            }
        }
        const auto age = c.ageInDays * Day;
        cacheAged(space, "vault", {makeEntry("e", "Entry")}, age);
        EXPECT_EQ(service->getEntryFromId(space, "e").has_value(), c.kept);
        EXPECT_EQ(service->getAllEntriesForAppAndKeyword(space, "entry").size(), c.kept ? 1u : 0u);
        EXPECT_EQ(service->getEntriesFromVaultId(space, "vault").size(), c.kept ? 1u : 0u);
        cacheAged(space, "vault", {makeEntry("e", "Entry")}, age);
        EXPECT_EQ(service->getAllEntries(space)->size(), c.kept ? 1u : 0u);
        EXPECT_EQ(store.box<store::OBEntry>().count(), c.kept ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, ExpiryRuleTest,
                         testing::Values(ExpiryCase{"zero_keeps_300_days", 0, 300, true},
                                         ExpiryCase{"zero_drops_400_days", 0, 400, false},
                                         ExpiryCase{"thirty_keeps_10_days", 30, 10, true},
                                         ExpiryCase{"seven_drops_10_days", 7, 10, false},
                                         ExpiryCase{"none_keeps_6_days", std::nullopt, 6, true},
                                         ExpiryCase{"none_drops_8_days", std::nullopt, 8, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CachedEntriesTest, TheFullStoreCleanUpUsesThirtyDaysWhateverTheSettings) {
    store::Store& store = open(pellix.id);
    business::SystemSettings settings;
    settings.offlineSettings = business::OfflineSettings{0};
    service->putSystemSettings(pellix.id, settings);
    cacheAged(pellix, "old", {makeEntry("31", "Old")}, 31 * Day);
    cacheAged(pellix, "young", {makeEntry("29", "Young")}, 29 * Day);

    EXPECT_EQ(cleanExpiredEntries(store, clock), 1);
    EXPECT_THAT(ids(*service->getAllEntries(pellix)), ElementsAre("29"));
}

TEST_F(CachedEntriesTest, TheRootEntryCanBeLeftOut) {
    open(pellix.id);
    business::Entry root = makeEntry("root", "[Root]");
    std::vector<business::Entry> entries{root, makeEntry("a", "A")};
    service->putEntries(pellix, "vault", entries);
    EXPECT_THAT(ids(service->getEntriesFromVaultId(pellix, "vault", true)), ElementsAre("a"));
    EXPECT_EQ(service->getEntriesFromVaultId(pellix, "vault").size(), 2u);
}

TEST_F(CachedEntriesTest, ReadsUseTheStoreOfTheSpaceTheyName) {
    open("space-a");
    open("space-b");
    const CacheSpace a{SpaceKind::Pellix, "space-a"};
    const CacheSpace b{SpaceKind::Pellix, "space-b"};
    std::vector<business::Entry> inA{makeEntry("in-a", "A")};
    std::vector<business::Entry> inB{makeEntry("in-b", "B")};
    service->putEntries(a, "vault", inA);
    service->putEntries(b, "vault", inB);

    EXPECT_THAT(ids(service->getEntriesFromVaultId(b, "vault")), ElementsAre("in-b"));
    EXPECT_THAT(ids(*service->getAllEntries(a)), ElementsAre("in-a"));
    EXPECT_FALSE(service->getEntryFromId(a, "in-b"));
    EXPECT_FALSE(service->getAllEntries({SpaceKind::Pellix, "not-open"}));
}

TEST_F(CachedEntriesTest, KeywordsMatchNamesInLowerCaseWithoutDiacritics) {
    open(pellix.id);
    open(zarvix.id);
    struct Case {
        CacheSpace space;
        const char* keyword;
        std::vector<std::string> found;
    };
    for (const CacheSpace& space : {pellix, zarvix}) {
        std::vector<business::Entry> entries{makeEntry("gmail", "Gmail Account"), makeEntry("ecole", "École")};
        service->putEntries(space, "vault", entries);
    }
    const Case cases[] = {
        {pellix, "mail", {"gmail"}}, {pellix, "ecole", {"ecole"}},     {pellix, "Mail", {}},
        {pellix, "école", {}},       {pellix, " mail ", {"gmail"}},    {zarvix, " mail ", {}},
        {zarvix, "l a", {"gmail"}},  {zarvix, "", {"gmail", "ecole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space.id + " '" + c.keyword + "'");
        EXPECT_EQ(ids(service->getAllEntriesForAppAndKeyword(c.space, c.keyword)), c.found);
    }
}

}  // namespace
}  // namespace korvane::cache::test
