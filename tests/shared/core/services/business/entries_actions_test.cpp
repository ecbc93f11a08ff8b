// Restoring, locking, flagging, the per-entry keys and the usage log of the
// entries service against the Pellix fake.

#include "pellix_entries_fixture.h"

#include "runtime/bounded_json.h"
#include "schema/records/connection.h"

#include <nlohmann/json.hpp>

namespace korvane::services::test {
namespace {

using business::Entry;
using OrderedJson = nlohmann::ordered_json;

std::string firstEntryId() {
    return "e5b3c1d2-0000-4000-8000-000000000000";
}

Entry entryWithId(const std::string& id) {
    Entry entry;
    entry.id = id;
    return entry;
}

std::string nameOf(const models::DecryptedEntry& entry) {
    const auto name = entry.connection ? entry.connection->name() : std::nullopt;
    return name ? std::string(*name) : std::string();
}

class EntriesActionsTest : public PellixEntriesFixture {};

TEST_F(EntriesActionsTest, AFormerVersionIsPutBackAndCached) {
    auto loaded = waitForResult(service->getEntry(kVaultId, firstEntryId(), space));
    ASSERT_TRUE(loaded);
    loaded->connection->setName("Renamed");
    ASSERT_TRUE(waitForResult(service->upsertEntry(kVaultId, *loaded, space)));
    const auto history = waitForResult(service->getHistory(kVaultId, firstEntryId()));
    ASSERT_EQ(history.size(), 1u);

    const auto restored = waitForResult(service->restoreEntryVersion(kVaultId, history[0]));

    ASSERT_TRUE(restored);
    EXPECT_EQ(nameOf(*restored), "Entry 0");
    ASSERT_EQ(cache->put.size(), 2u);  // the save and the restore
    EXPECT_EQ(cache->put[1].second.data, history[0].data);
    EXPECT_TRUE(waitForResult(service->clearHistory(kVaultId, firstEntryId())));
    EXPECT_TRUE(waitForResult(service->getHistory(kVaultId, firstEntryId())).empty());
}

TEST_F(EntriesActionsTest, LockFlagAndTheirReversalChangeTheServersState) {
    const OrderedJson body = {{"entryId", firstEntryId()}, {"vaultId", kVaultId}, {"isLockedForEdit", true}};
    const auto locked = waitForResult(service->lockEntry(kVaultId, firstEntryId(), body));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->isLockedForEdit, true);
    const auto unlocked = waitForResult(service->unlockEntry(kVaultId, firstEntryId(), body));
    ASSERT_TRUE(unlocked);
    EXPECT_NE(unlocked->isLockedForEdit, true);

    EXPECT_TRUE(waitForResult(service->flagAsBroken(kVaultId, entryWithId(firstEntryId()))));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).back().body.empty());
    EXPECT_EQ(waitForResult(service->getEntryState(kVaultId, firstEntryId()))->isBroken, true);
    models::DecryptedEntry broken;
    broken.id = firstEntryId();
    EXPECT_TRUE(waitForResult(service->removeBrokenFlag(kVaultId, broken)));
    EXPECT_NE(waitForResult(service->getEntryState(kVaultId, firstEntryId()))->isBroken, true);

    fake.overrideStatus(FakeService::Pellix, "PUT", ".*/lock", 202);
    EXPECT_FALSE(waitForResult(service->lockEntry(kVaultId, firstEntryId(), body)));
}

TEST_F(EntriesActionsTest, MissingEntryKeysAreFetchedBothAtOnce) {
    Entry complete = entryWithId(firstEntryId());
    complete.metadata = business::EntryMetaData{};
    complete.metadata->passwordKey = "cA==";
    complete.metadata->sensitiveKey = "cw==";
    waitForResult(service->getSetPasswordKey(complete, kVaultId));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());

    Entry partial = complete;
    partial.metadata->sensitiveKey.reset();
    waitForResult(service->getSetPasswordKey(partial, kVaultId));
    const auto request = fake.requests(FakeService::Pellix).back();
    EXPECT_EQ(request.query, (korvane::test::HttpFields{{"permission", "5"}}));
    const auto served = waitForResult(service->getPasswordOrSensitiveKey(kVaultId, firstEntryId(), 0));
    EXPECT_EQ(partial.metadata->sensitiveKey, served);
    EXPECT_NE(partial.metadata->passwordKey, "cA==");

    fake.overrideStatus(FakeService::Pellix, "GET", ".*/password-key-permission", 0);
    partial = complete;
    partial.metadata->passwordKey.reset();
    waitForResult(service->getSetPasswordKey(partial, kVaultId));
    EXPECT_FALSE(partial.metadata->passwordKey);
    EXPECT_FALSE(partial.metadata->sensitiveKey);
}

TEST_F(EntriesActionsTest, UsageLogComesNewestFirstWithItsDetailsDecrypted) {
    const OrderedJson lines = OrderedJson::array(
        {{{"id", "old"}, {"dateTime", "2025-01-01T00:00:00Z"}, {"data", encrypted("first", fake.spaceKey())}},
         {{"id", "new"}, {"dateTime", "2025-03-01T00:00:00Z"}, {"data", encrypted("x", fake_crypto::randomBytes(32))}},
         {{"id", "mid"}, {"dateTime", "2025-02-01T00:00:00Z"}, {"data", nullptr}}});
    fake.overrideStatus(FakeService::Pellix, "GET", ".*/logs", 200, json::dump(lines));

    const auto read = waitForResult(service->getEntryLogs(kVaultId, firstEntryId()));

    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].id, "new");
    EXPECT_FALSE(read[0].data);  // does not decrypt
    EXPECT_EQ(read[1].id, "mid");
    EXPECT_EQ(read[2].id, "old");
    EXPECT_EQ(read[2].data, "first");
}

TEST_F(EntriesActionsTest, OfflineActionsAnswerNeutrallyAndSendNothing) {
    window->offline = true;
    models::DecryptedEntry entry;
    entry.id = firstEntryId();
    EXPECT_FALSE(waitForResult(service->importEntry(kVaultId, firstEntryId(), "m1", OrderedJson::array())));
    EXPECT_FALSE(waitForResult(service->restoreEntryVersion(kVaultId, entryWithId(firstEntryId()))));
    EXPECT_FALSE(waitForResult(service->lockEntry(kVaultId, firstEntryId(), OrderedJson::object())));
    EXPECT_FALSE(waitForResult(service->unlockEntry(kVaultId, firstEntryId(), OrderedJson::object())));
    EXPECT_FALSE(waitForResult(service->flagAsBroken(kVaultId, entryWithId(firstEntryId()))));
    EXPECT_FALSE(waitForResult(service->removeBrokenFlag(kVaultId, entry)));
    EXPECT_FALSE(waitForResult(service->clearHistory(kVaultId, firstEntryId())));
    EXPECT_FALSE(waitForResult(service->getEntryPasswordKeyWithPermission(kVaultId, firstEntryId())));
    EXPECT_TRUE(waitForResult(service->getEntryLogs(kVaultId, firstEntryId())).empty());
    EXPECT_FALSE(waitForResult(service->getEntryState(kVaultId, firstEntryId())));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
    EXPECT_TRUE(cache->put.empty());
}

}  // namespace
}  // namespace korvane::services::test
