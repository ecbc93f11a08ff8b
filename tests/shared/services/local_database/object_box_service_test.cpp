// The registry of the object stores: opening, reset, the full-store recovery,
// emptying, removal and closing.
#include "local_cache_fixture.h"

#include "object_store/engine/store_error.h"
#include "object_store/pellix/entry_records.h"
#include "shared/services/local_database/cached_entry_rows.h"
#include "support/async_support.h"

#include <gmock/gmock.h>

#include <fstream>

namespace korvane::cache::test {
namespace {

namespace fs = std::filesystem;
using korvane::test::logText;
using korvane::test::waitForResult;
using testing::HasSubstr;
using testing::Not;

using ObjectBoxServiceTest = LocalCacheTest;

TEST_F(ObjectBoxServiceTest, OpeningASpaceTwiceKeepsTheFirstStore) {
    store::Store& first = open("space-a");
    registry->openObjectBoxStore("space-a");
    ASSERT_EQ(registry->openStores().size(), 1u);
    EXPECT_EQ(registry->openStores().front().second, &first);
    EXPECT_TRUE(fs::is_directory(support() / "objectbox_space-a"));
    EXPECT_EQ(registry->getObjectBoxInstance("space-a"), &first);
}

TEST_F(ObjectBoxServiceTest, AStoreThatDoesNotMatchIsDeletedAndOpenedEmpty) {
    const fs::path folder = support() / "objectbox_space-a";
    fs::create_directories(folder);
    std::ofstream(folder / "data.db") << std::string(4096, 'x');
    std::ofstream(folder / "stale-file") << "old cache";

    store::Store& store = open("space-a");

    EXPECT_FALSE(fs::exists(folder / "stale-file"));
    EXPECT_EQ(store.box<store::OBEntry>().count(), 0);
    EXPECT_THAT(logText(), HasSubstr("ObjectBoxError: "));
}

TEST_F(ObjectBoxServiceTest, AnOpenFailureOfAnotherKindReachesTheCallerAndKeepsTheFiles) {
    const fs::path blocked = support() / "objectbox_space-a";
    std::ofstream(blocked) << "not a folder";
    EXPECT_THROW(registry->openObjectBoxStore("space-a"), store::StoreError);
    EXPECT_TRUE(fs::is_regular_file(blocked));
    EXPECT_TRUE(registry->openStores().empty());
}

TEST_F(ObjectBoxServiceTest, SpaceIdsThatCouldLeaveTheSupportFolderAreRefused) {
    for (const char* id : {"", ".", "..", "../elsewhere", "a/b", "a\\b", "id\n"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(registry->openObjectBoxStore(id), std::invalid_argument);
        EXPECT_THROW(registry->removeSpaceStore(id), std::invalid_argument);
    }
    EXPECT_TRUE(registry->openStores().empty());
}

TEST_F(ObjectBoxServiceTest, ALookupNeverOpensAStoreAndLogsTheMissingOne) {
    EXPECT_EQ(registry->getObjectBoxInstance("space-a"), nullptr);
    EXPECT_FALSE(fs::exists(support() / "objectbox_space-a"));
    EXPECT_THAT(logText(), HasSubstr("ObjectBox store instance not found for application space-a."));
}

TEST_F(ObjectBoxServiceTest, AWriteErrorOfAnotherKindIsLoggedAndPassedOnWithoutCleanUp) {
    store::Store& store = open(pellix.id);
    cacheAged(pellix, "vault", {makeEntry("old", "Old")}, 40 * Day);
    int runs = 0;
    EXPECT_THROW(registry->putWithDbFullRecovery(store,
                                                 [&] {
                                                     ++runs;
                                                     throw store::StoreError("constraint failed", 19);
                                                 }),
                 store::StoreError);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(store.box<store::OBEntry>().count(), 1);
    EXPECT_THAT(logText(), HasSubstr("ObjectBox write error: constraint failed"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ObjectBoxServiceTest, FullDatabaseErrorsAreRecognised) {
    struct Case {
        std::exception_ptr error;
        bool full;
    };
    const Case cases[] = {
        {std::make_exception_ptr(store::DbFullError("disk")), true},
        {std::make_exception_ptr(store::StoreError("storage", 10101)), true},
        {std::make_exception_ptr(std::runtime_error("MDB_MAP_FULL: DbFull")), true},
        {std::make_exception_ptr(std::runtime_error("error code 10101")), true},
        {std::make_exception_ptr(store::StoreError("busy", 5)), false},
        {std::make_exception_ptr(42), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectBoxService::isDbFullException(c.error), c.full);
    }
}

// A space store whose limit lies a little above what an empty store needs.
class FullStoreTest : public LocalCacheTest {
protected:
    FullStoreTest() : LocalCacheTest(emptyStoreKB() + 96) {}

    static std::int64_t emptyStoreKB() {
        QTemporaryDir probe;
        auto store = store::Store::open(fs::path(probe.path().toStdString()) / "probe");
        store->checkpoint();
        const auto bytes = fs::file_size(fs::path(probe.path().toStdString()) / "probe" / "data.db");
        return static_cast<std::int64_t>(bytes / 1024);
    }

    // Entries with bulky data until the store refuses them; answers how many went in.
    int fill(const std::string& vaultId, Clock::Duration age) {
        int stored = 0;
        for (;; ++stored) {
            std::vector<business::Entry> one{makeEntry(vaultId + "-" + std::to_string(stored), "Bulk")};
            one.front().data = std::string(2000, 'd');
            try {
                const auto now = clock.now();
                clock.setNow(now - age);
                prepareAndPut(vaultId, one.front());
                clock.setNow(now);
            } catch (const store::DbFullError&) {
                clock.setNow(clock.now() + age);
                return stored;
            }
        }
    }

    // Adds one entry without replacing the vault (putEntries would replace it).
    void prepareAndPut(const std::string& vaultId, business::Entry& entry) {
        store::Store& store = *registry->getObjectBoxInstance(pellix.id);
        entry.vaultId = vaultId;
        entry.offlineCreationDate = business::Entry::creationStamp(clock);
        store::OBEntry row = store::OBEntry::from(store::pellix::entrySource(entry));
        store.box<store::OBEntry>().put(row);
    }

    std::vector<business::Entry> bulky(int count) {
        std::vector<business::Entry> entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back(makeEntry("new-" + std::to_string(i), "New"));
            entries.back().data = std::string(2000, 'n');
        }
        return entries;
    }
};

TEST_F(FullStoreTest, AFullStoreIsCleanedOfOldEntriesAndTheWriteRetried) {
    open(pellix.id);
    host.canAccessOffline[pellix.id] = true;
    const int old = fill("old-vault", 40 * Day);
    ASSERT_GT(old, 3);

    std::vector<business::Entry> entries = bulky(3);
    service->putEntries(pellix, "new-vault", entries);

    store::Store& store = *registry->getObjectBoxInstance(pellix.id);
    EXPECT_EQ(store.box<store::OBEntry>().count(), 3);
    EXPECT_THAT(logText(), HasSubstr("DbFull detected, cleaning expired entries and retrying: "));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FullStoreTest, ASecondFailureAfterTheCleanUpReachesTheCallerAndTheUserIsTold) {
    open(pellix.id);
    const int recent = fill("recent-vault", 2 * Day);
    ASSERT_GT(recent, 3);

    std::vector<business::Entry> entries = bulky(recent);
    EXPECT_THROW(service->putEntries(pellix, "new-vault", entries), store::DbFullError);

    store::Store& store = *registry->getObjectBoxInstance(pellix.id);
    EXPECT_EQ(store.box<store::OBEntry>().count(), recent);  // recent entries are not cleaned away
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].key, "DeviceStorageIsFull");
    EXPECT_EQ(host.messages[0].tone, MessageTone::Error);
    EXPECT_EQ(host.messages[0].seconds, 5);
    EXPECT_THAT(logText(), HasSubstr("Write failed after DbFull cleanup: "));
}

TEST_F(ObjectBoxServiceTest, CleaningEmptiesEverySpaceStoreAndLeavesTheGlobalStore) {
    store::Store& a = open("space-a");
    open("space-b");
    cacheAged({SpaceKind::Pellix, "space-a"}, "vault", {makeEntry("e1", "One")}, Day);
    cacheAged({SpaceKind::Pellix, "space-b"}, "vault", {makeEntry("e2", "Two")}, Day);
    service->putGlobalRecentEntry("e1", "One", "space-a", "A", "Pellix", "vault", "Vault");
    (void)a;

    waitForResult(registry->cleanObjectBoxDatabase());

    const auto stores = registry->openStores();
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].first, "space-a");
    EXPECT_EQ(stores[1].first, "space-b");
    for (const auto& [id, store] : stores) {
        EXPECT_EQ(store->box<store::OBEntry>().count(), 0) << id;
        EXPECT_EQ(store->box<store::OBAudit>().count(), 0) << id;
        EXPECT_EQ(store->directory(), support() / ("objectbox_" + id));
    }
    EXPECT_EQ(service->getGlobalRecentEntries().size(), 1u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].key, "TheOfflineCacheWasSuccessfullyCleared");
    EXPECT_EQ(host.messages[0].seconds, 3);
}

TEST_F(ObjectBoxServiceTest, ClearingOneSpaceTouchesOnlyThatStore) {
    open("space-a");
    open("space-b");
    cacheAged({SpaceKind::Pellix, "space-a"}, "vault", {makeEntry("e1", "One")}, Day);
    cacheAged({SpaceKind::Pellix, "space-b"}, "vault", {makeEntry("e2", "Two")}, Day);

    waitForResult(registry->clearOfflineCacheForApp("space-a"));
    EXPECT_EQ(registry->getObjectBoxInstance("space-a")->box<store::OBEntry>().count(), 0);
    EXPECT_EQ(registry->getObjectBoxInstance("space-b")->box<store::OBEntry>().count(), 1);
    EXPECT_EQ(host.messages.size(), 1u);

    waitForResult(registry->clearOfflineCacheForApp("space-unknown"));
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(ObjectBoxServiceTest, RemovingASpaceDeletesItsStoreFolder) {
    open("space-a");
    open("space-b");
    cacheAged({SpaceKind::Pellix, "space-a"}, "vault", {makeEntry("e1", "One")}, Day);

    registry->removeSpaceStore("space-a");

    EXPECT_FALSE(fs::exists(support() / "objectbox_space-a"));
    EXPECT_EQ(registry->getObjectBoxInstance("space-a"), nullptr);
    EXPECT_NE(registry->getObjectBoxInstance("space-b"), nullptr);
    // A space opened again starts with an empty cache.
    EXPECT_EQ(open("space-a").box<store::OBEntry>().count(), 0);

    // A store folder left behind by a space that was never opened goes too.
    fs::create_directories(support() / "objectbox_space-c");
    registry->removeSpaceStore("space-c");
    EXPECT_FALSE(fs::exists(support() / "objectbox_space-c"));
}

TEST_F(ObjectBoxServiceTest, AfterClosingEverythingTheGlobalStoreOpensAgainOnDemand) {
    open("space-a");
    service->putGlobalRecentEntry("e1", "One", "space-a", "A", "Pellix", "vault", "Vault");

    registry->closeAll();

    EXPECT_TRUE(registry->openStores().empty());
    EXPECT_EQ(registry->getObjectBoxInstance("space-a"), nullptr);
    ASSERT_NE(registry->getGlobalObjectBoxInstance(), nullptr);
    EXPECT_EQ(service->getGlobalRecentEntries().size(), 1u);
    EXPECT_TRUE(fs::is_directory(support() / "objectbox_global"));
}

}  // namespace
}  // namespace korvane::cache::test
