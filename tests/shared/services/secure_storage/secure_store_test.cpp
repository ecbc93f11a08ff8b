#include "shared/services/secure_storage/secure_store.h"
#include "shared/services/secure_storage/tessary_secure_storage.h"

#include "support/async_support.h"
#include "support/secret_canary.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using test::waitForResult;
using namespace std::string_literals;

TEST(SecureStoreShared, FailsEveryOperationUntilAStoreIsInstalled) {
    SecureStore::setShared(nullptr);
    const auto store = SecureStore::shared();
    ASSERT_NE(store, nullptr);

    const auto read = waitForResult(store->read("autofillKey"));
    EXPECT_TRUE(read.isFailed()) << "an absent store must not look like a missing item";
    EXPECT_FALSE(waitForResult(store->write("autofillKey", "value")).ok());
    EXPECT_FALSE(waitForResult(store->remove("autofillKey")).ok());
}

TEST(SecureStoreShared, HandsOutTheInstalledStore) {
    const auto memory = std::make_shared<InMemorySecureStore>();
    SecureStore::setShared(memory);
    EXPECT_EQ(SecureStore::shared(), memory);

    waitForResult(TessarySecureStorage().write("k", "v"));
    EXPECT_EQ(memory->item("k"), "v");
    SecureStore::setShared(nullptr);
}

TEST(InMemorySecureStore, ReadsFoundMissingAndFailed) {
    InMemorySecureStore store;
    store.setItem("present", "value with \xC3\xA9 and \0 byte"s);

    const auto found = waitForResult(store.read("present"));
    ASSERT_TRUE(found.isFound());
    EXPECT_EQ(found.value(), "value with \xC3\xA9 and \0 byte"s);

    const auto missing = waitForResult(store.read("absent"));
    EXPECT_TRUE(missing.isMissing());
    EXPECT_EQ(missing.value(), "");

    store.setFailReads(true);
    const auto failed = waitForResult(store.read("present"));
    EXPECT_TRUE(failed.isFailed());
    EXPECT_FALSE(failed.error().empty());
    EXPECT_EQ(failed.value(), "");
}

TEST(InMemorySecureStore, RemovingAMissingItemSucceeds) {
    InMemorySecureStore store;
    EXPECT_TRUE(waitForResult(store.remove("never-written")).ok());
}

class TessarySecureStorageTest : public testing::Test {
protected:
    std::shared_ptr<InMemorySecureStore> memory = std::make_shared<InMemorySecureStore>();
    TessarySecureStorage storage{memory};
};

TEST_F(TessarySecureStorageTest, ReadGivesTheValueOrNothing) {
    memory->setItem("deviceKey", "abc");
    EXPECT_EQ(waitForResult(storage.read("deviceKey")), "abc");
    EXPECT_EQ(waitForResult(storage.read("missing")), std::nullopt);
}

TEST_F(TessarySecureStorageTest, FailedReadLooksMissingButLeavesOnlyAConsoleTrace) {
    memory->setItem("deviceKey", "abc");
    memory->setFailReads(true);
    test::CapturedLog log;

    EXPECT_EQ(waitForResult(storage.read("deviceKey")), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading. Check this out.. simulated read failure")));
}

TEST_F(TessarySecureStorageTest, ReadItemTellsAFailureFromAMissingItem) {
    EXPECT_TRUE(waitForResult(storage.readItem("autofillKey")).isMissing());
    memory->setFailReads(true);
    EXPECT_TRUE(waitForResult(storage.readItem("autofillKey")).isFailed());
}

TEST_F(TessarySecureStorageTest, ContainsKeyAnswersForTheGivenKeyAndPropagatesFailures) {
    memory->setItem("importExportKey", "x");
    EXPECT_TRUE(waitForResult(storage.containsKey("importExportKey")));
    EXPECT_FALSE(waitForResult(storage.containsKey("zarvixKey")));

    memory->setFailReads(true);
    EXPECT_THROW(waitForResult(storage.containsKey("importExportKey")), SecureStoreError);
}

TEST_F(TessarySecureStorageTest, WriteReplacesTheValue) {
    waitForResult(storage.write("k", "old"));
    waitForResult(storage.write("k", "new"));
    EXPECT_EQ(memory->item("k"), "new");
    EXPECT_EQ(memory->size(), 1u);
}

TEST_F(TessarySecureStorageTest, FailedWriteReachesTheCallerAndKeepsThePreviousValue) {
    memory->setItem("k", "old");
    memory->setFailWrites(true);
    EXPECT_THROW(waitForResult(storage.write("k", "new")), SecureStoreError);
    EXPECT_EQ(memory->item("k"), "old");
}

TEST_F(TessarySecureStorageTest, RemoveIsAlwaysTrue) {
    memory->setItem("k", "v");
    EXPECT_TRUE(waitForResult(storage.remove("k")));
    EXPECT_FALSE(memory->contains("k"));
    EXPECT_TRUE(waitForResult(storage.remove("k")));

    memory->setItem("k", "v");
    memory->setFailRemoves(true);
    EXPECT_TRUE(waitForResult(storage.remove("k")));
}

TEST_F(TessarySecureStorageTest, DefaultStorageUsesTheStoreInstalledAtEachCall) {
    const TessarySecureStorage early;  // made before start-up installs the store
    EXPECT_THROW(waitForResult(early.write("k", "v")), SecureStoreError);

    SecureStore::setShared(memory);
    waitForResult(early.write("k", "v"));
    EXPECT_EQ(memory->item("k"), "v");

    const auto other = std::make_shared<InMemorySecureStore>();
    SecureStore::setShared(other);
    EXPECT_EQ(waitForResult(early.read("k")), std::nullopt);
    EXPECT_EQ(waitForResult(storage.read("k")), "v") << "a storage built over a store keeps it";
    SecureStore::setShared(nullptr);
}

}  // namespace
}  // namespace korvane
