// Opening a store: the model check, the size limit and what a killed writer leaves.
#include "object_store/engine/store.h"

#include "test_entities.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <thread>

extern char** environ;

namespace korvane::store {
namespace {

namespace fs = std::filesystem;
using test::Item;
using test::TestModel;
using test::testModel;
using testing::HasSubstr;

class StoreOpenTest : public testing::Test {
protected:
    fs::path folder() const { return fs::path(dir.path().toStdString()) / "store"; }

    void putItems(Store& store, int count, const std::string& prefix, std::size_t noteSize = 0) {
        std::vector<Item> items(count);
        for (int i = 0; i < count; ++i) {
            items[i].key = prefix + std::to_string(i);
            items[i].note = std::string(noteSize, 'n');
        }
        store.box<Item>().putMany(items);
    }

    QTemporaryDir dir;
};

struct MismatchCase {
    const char* name;
    std::function<void(TestModel&)> change;
    const char* phrase;
};

class SchemaMismatchTest : public StoreOpenTest, public testing::WithParamInterface<MismatchCase> {};

TEST_P(SchemaMismatchTest, AnotherModelFailsToOpenWithItsPhrase) {
    { Store::open(folder(), 0, testModel()); }
    TestModel other;
    GetParam().change(other);
    try {
        Store::open(folder(), 0, other.model);
        FAIL() << "a store of another model opened";
    } catch (const SchemaMismatchError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().phrase));
    }
    // The folder is free again and the store still opens with its own model.
    EXPECT_NO_THROW(Store::open(folder(), 0, testModel()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SchemaMismatchTest,
    testing::Values(MismatchCase{"PropertyUid", [](TestModel& m) { m.itemProperties[3].id.uid = 99; },
                                 "does not match existing UID"},
                    MismatchCase{"EntityUid", [](TestModel& m) { m.entities[1].id.uid = 99; },
                                 "does not match existing UID"},
                    MismatchCase{"IndexUid", [](TestModel& m) { m.itemProperties[1].index->uid = 99; },
                                 "does not match existing UID"},
                    MismatchCase{"RelationUid", [](TestModel& m) { m.folderRelations[0].id.uid = 99; },
                                 "does not match existing UID"},
                    MismatchCase{"LastEntity",
                                 [](TestModel& m) {
                                     m.model.lastEntity = {1, 1000};
                                 },
                                 "last entity ID"},
                    MismatchCase{"LastEntityUid", [](TestModel& m) { m.model.lastEntity.uid = 99; }, "last entity ID"},
                    MismatchCase{"LastIndex",
                                 [](TestModel& m) {
                                     m.model.lastIndex = {2, 4002};
                                 },
                                 "last index ID"},
                    MismatchCase{"LastProperty",
                                 [](TestModel& m) {
                                     m.entities[1].lastProperty = {10, 2010};
                                 },
                                 "last property ID"},
                    MismatchCase{"LastRelationUid", [](TestModel& m) { m.model.lastRelation.uid = 99; },
                                 "does not match existing UID"},
                    MismatchCase{"PropertyType", [](TestModel& m) { m.itemProperties[3].type = PropertyType::String; },
                                 "does not match existing UID"}),
    [](const testing::TestParamInfo<MismatchCase>& param) { return std::string(param.param.name); });

TEST_F(StoreOpenTest, ANewerModelThatOnlyAddsKeepsTheRows) {
    {
        auto store = Store::open(folder(), 0, testModel());
        putItems(*store, 3, "k");
    }
    TestModel grown;
    // "note" leaves the model (its id is retired) and a new property 12 with an index joins.
    grown.itemProperties[2] = ModelProperty{{12, 2012}, "extra", PropertyType::String, 0, IdUid{4, 4004}, {}, {}};
    grown.entities[1].lastProperty = {12, 2012};
    grown.model.lastIndex = {4, 4004};
    EXPECT_NO_THROW(Store::open(folder(), 0, grown.model));
    {
        auto db = sqlite::Database::open(folder() / "data.db", sqlite::OpenMode::ReadOnly);
        auto rows = db.prepare("SELECT count(*), count(\"extra\") FROM \"Item\"");
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.columnInt64(0), 3);
        EXPECT_EQ(rows.columnInt64(1), 0) << "the new column starts empty";
    }
    // The database now knows more than the old model: it is a mismatch.
    EXPECT_THROW(Store::open(folder(), 0, testModel()), SchemaMismatchError);
}

TEST_F(StoreOpenTest, AForeignDatabaseIsAMismatch) {
    fs::create_directories(folder());
    {
        auto db = sqlite::Database::open(folder() / "data.db", sqlite::OpenMode::ReadWriteCreate);
        db.exec("CREATE TABLE other (x)");
    }
    EXPECT_THROW(Store::open(folder(), 0, testModel()), SchemaMismatchError);
}

TEST_F(StoreOpenTest, ADamagedFileIsAMismatchTheStoreServiceResets) {
    fs::create_directories(folder());
    {
        std::ofstream garbage(folder() / "data.db", std::ios::binary);
        garbage << std::string(8192, 'x');
    }
    try {
        Store::open(folder(), 0, testModel());
        FAIL() << "a damaged file opened";
    } catch (const SchemaMismatchError& error) {
        EXPECT_THAT(error.what(), HasSubstr("does not match existing UID"));
    }
}

TEST_F(StoreOpenTest, SizeLimitFailsTheBulkPutWithDbFullAndKeepsWhatWasCommitted) {
    constexpr std::int64_t LimitKB = 256;
    {
        auto store = Store::open(folder(), LimitKB, testModel());
        putItems(*store, 20, "kept-", 100);
        try {
            putItems(*store, 5000, "bulk-", 500);
            FAIL() << "the bulk put passed the size limit";
        } catch (const DbFullError& error) {
            EXPECT_EQ(error.code(), 10101);
            EXPECT_THAT(error.what(), HasSubstr("DbFull"));
        }
        EXPECT_EQ(store->box<Item>().count(), 20);

        // Inside a transaction the error is the same, and the transaction can go on.
        store->runInWriteTx([&] {
            EXPECT_THROW(putItems(*store, 5000, "inner-", 500), DbFullError);
            putItems(*store, 1, "after-");
        });
        EXPECT_EQ(store->box<Item>().count(), 21);

        // The worker connection has the same limit and hands the error back typed.
        auto future = store->runInWriteTxAsync([this](StoreConnection& connection) {
            std::vector<Item> items(5000);
            for (std::size_t i = 0; i < items.size(); ++i) {
                items[i].key = "async-" + std::to_string(i);
                items[i].note = std::string(500, 'a');
            }
            connection.box<Item>().putMany(items);
        });
        EXPECT_THROW(future.waitForFinished(), DbFullError);
    }
    auto reopened = Store::open(folder(), LimitKB, testModel());
    EXPECT_EQ(reopened->box<Item>().count(), 21);
    // Without a limit the same bulk fits.
    reopened->close();
    auto unlimited = Store::open(folder(), 0, testModel());
    EXPECT_NO_THROW(putItems(*unlimited, 5000, "bulk-", 500));
}

// Starts the crash writer with its standard output on a pipe.
class Writer {
public:
    Writer(const fs::path& folder, int rows, const char* mode) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "store_crash_writer";
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string folderText = folder.string();
        const std::string rowsText = std::to_string(rows);
        std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>(folderText.c_str()),
                                const_cast<char*>(rowsText.c_str()), const_cast<char*>(mode), nullptr};
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Writer() {
        kill();
        ::close(out);
    }
    // The next line the writer prints ("" when it ended).
    std::string line() {
        std::string text;
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n') {
            text += c;
        }
        return text;
    }
    void kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            pid = 0;
        }
    }

private:
    pid_t pid = 0;
    int out = -1;
};

TEST_F(StoreOpenTest, AWriterKilledInTheMiddleOfAPutLeavesAllOrNothing) {
    constexpr int Rows = 10'000;
    {
        auto store = Store::open(folder(), 0, testModel());
        putItems(*store, 5, "before-");
    }
    {
        Writer writer(folder(), Rows, "mid");
        ASSERT_EQ(writer.line(), "M");
        writer.kill();
    }
    {
        auto store = Store::open(folder(), 0, testModel());
        EXPECT_EQ(store->box<Item>().count(), 5) << "half a transaction survived";
    }

    // Killed at some point around the commit: all of the rows or none of them.
    std::mt19937 random(12345);
    for (int round = 0; round < 5; ++round) {
        {
            auto store = Store::open(folder(), 0, testModel());
            store->box<Item>().removeAll();
            putItems(*store, 5, "before-");
        }
        Writer writer(folder(), Rows, "commit");
        ASSERT_EQ(writer.line(), "C");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        writer.kill();
        auto store = Store::open(folder(), 0, testModel());
        const std::int64_t count = store->box<Item>().count();
        EXPECT_TRUE(count == 5 || count == 5 + Rows) << "round " << round << ": " << count << " rows";
    }
}

}  // namespace
}  // namespace korvane::store
