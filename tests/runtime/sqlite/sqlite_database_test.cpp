#include "runtime/sqlite/sqlite_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace korvane::sqlite {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class SqliteTest : public testing::Test {
protected:
    fs::path file(const char* name = "test.db") const { return fs::path(dir.path().toStdString()) / name; }

    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    QTemporaryDir dir;
};

TEST_F(SqliteTest, CreatesThePrivateFileWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        const mode_t previous = ::umask(mask);
        const fs::path path = file(("mask" + std::to_string(mask) + ".db").c_str());
        {
            Database db = Database::open(path, OpenMode::ReadWriteCreate);
            db.setPragma("journal_mode", "WAL");
            db.exec("CREATE TABLE t(x)");
            EXPECT_EQ(modeOf(path), 0600u) << "umask " << mask;
            EXPECT_EQ(modeOf(path.string() + "-wal"), 0600u) << "umask " << mask;
        }
        ::umask(previous);
    }
}

TEST_F(SqliteTest, OpenModes) {
    EXPECT_THROW(Database::open(file("missing.db"), OpenMode::ReadWrite), SqliteError);
    EXPECT_FALSE(fs::exists(file("missing.db")));
    try {
        Database::open(file("missing.db"), OpenMode::ReadOnly);
        FAIL() << "a missing file opened read-only";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CANTOPEN);
    }

    {
        Database db = Database::open(file(), OpenMode::ReadWriteCreate);
        db.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)");
    }
    Database reader = Database::open(file(), OpenMode::ReadOnly);
    Statement count = reader.prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt64(0), 1);
    try {
        reader.exec("INSERT INTO t VALUES (2)");
        FAIL() << "a read-only connection wrote";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_READONLY);
    }
}

TEST_F(SqliteTest, RefusesASymbolicLink) {
    { Database::open(file("real.db"), OpenMode::ReadWriteCreate); }
    fs::create_symlink(file("real.db"), file("link.db"));
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadWriteCreate, OpenMode::ReadOnly}) {
        EXPECT_THROW(Database::open(file("link.db"), mode), SqliteError);
    }
}

TEST_F(SqliteTest, BoundValuesReadBackWithTheirTypes) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    db.exec("CREATE TABLE t(v)");
    Statement insert = db.prepare("INSERT INTO t(v) VALUES (?1)");
    const std::vector<std::uint8_t> bytes{0, 1, 0xff, 0};
    const std::string textWithNul("a\0b", 3);
    insert.bindNull(1).run();
    insert.reset();
    insert.bind(1, std::numeric_limits<std::int64_t>::min()).run();
    insert.reset();
    insert.bind(1, 2.5).run();
    insert.reset();
    insert.bindText(1, textWithNul).run();
    insert.reset();
    insert.bindText(1, std::string_view{}).run();
    insert.reset();
    insert.bindBlob(1, bytes).run();
    insert.reset();
    insert.bindBlob(1, {}).run();
    insert.reset();
    insert.bindBool(1, true).run();

    Statement select = db.prepare("SELECT v FROM t ORDER BY rowid");
    ASSERT_TRUE(select.step());
    EXPECT_TRUE(select.isNull(0));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Integer);
    EXPECT_EQ(select.columnInt64(0), std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Float);
    EXPECT_EQ(select.columnDouble(0), 2.5);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Text);
    EXPECT_EQ(select.columnText(0), textWithNul);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Text) << "an empty text is not NULL";
    EXPECT_EQ(select.columnText(0), "");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Blob);
    const auto blob = select.columnBlob(0);
    EXPECT_EQ(std::vector<std::uint8_t>(blob.begin(), blob.end()), bytes);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), ColumnType::Blob) << "an empty blob is not NULL";
    EXPECT_TRUE(select.columnBlob(0).empty());
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnInt64(0), 1);
    EXPECT_FALSE(select.step());
}

TEST_F(SqliteTest, ParametersByName) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    Statement statement = db.prepare("SELECT :a + :b");
    EXPECT_EQ(statement.parameterCount(), 2);
    EXPECT_EQ(statement.parameterIndex(":b"), 2);
    EXPECT_EQ(statement.parameterIndex(":c"), 0);
    statement.bind(statement.parameterIndex(":a"), std::int64_t{40}).bind(2, std::int64_t{2});
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.columnInt64(0), 42);
}

TEST_F(SqliteTest, ErrorsCarryTheCodeButNeverABoundValue) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    db.exec("CREATE TABLE t(k TEXT UNIQUE NOT NULL)");
    Statement insert = db.prepare("INSERT INTO t(k) VALUES (?)");
    insert.bindText(1, "hunter2-secret").run();
    insert.reset();
    insert.bindText(1, "hunter2-secret");
    try {
        insert.run();
        FAIL() << "a duplicate key was inserted";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
        EXPECT_THAT(error.what(), HasSubstr("UNIQUE"));
        EXPECT_THAT(error.what(), Not(HasSubstr("hunter2")));
    }
    // The statement is usable again after the failure.
    insert.reset();
    insert.bindText(1, "other").run();

    try {
        db.prepare("SELEC nothing");
        FAIL() << "bad SQL prepared";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_ERROR);
        EXPECT_THAT(error.what(), HasSubstr("prepare"));
    }
    EXPECT_THROW(db.prepare("   "), SqliteError);
}

TEST_F(SqliteTest, TransactionCommitsOrRollsBackOnDestruction) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    db.exec("CREATE TABLE t(x)");
    auto count = [&db] {
        Statement statement = db.prepare("SELECT count(*) FROM t");
        statement.step();
        return statement.columnInt64(0);
    };
    {
        Transaction transaction(db);
        EXPECT_TRUE(db.inTransaction());
        db.exec("INSERT INTO t VALUES (1)");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
    try {
        Transaction transaction(db);
        db.exec("INSERT INTO t VALUES (1)");
        throw std::runtime_error("midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction transaction(db);
        db.exec("INSERT INTO t VALUES (1)");
        transaction.commit();
        EXPECT_FALSE(db.inTransaction());
    }
    EXPECT_EQ(count(), 1);
    {
        Transaction reader(db, Transaction::Kind::Deferred);
        EXPECT_EQ(count(), 1);
    }
}

TEST_F(SqliteTest, BusyTimeoutWaitsThenReportsBusy) {
    Database first = Database::open(file(), OpenMode::ReadWriteCreate);
    first.setPragma("journal_mode", "WAL");
    Database second = Database::open(file(), OpenMode::ReadWrite);
    second.setBusyTimeout(std::chrono::milliseconds(20));
    Transaction writer(first);
    try {
        Transaction blocked(second);
        FAIL() << "two writers at once";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_BUSY);
    }
    EXPECT_FALSE(second.inTransaction());
}

TEST_F(SqliteTest, PragmasAndUserVersion) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    EXPECT_EQ(db.userVersion(), 0);
    db.setUserVersion(7);
    EXPECT_EQ(db.userVersion(), 7);
    EXPECT_EQ(db.setPragma("journal_mode", "WAL"), "wal");
    EXPECT_EQ(db.pragmaText("journal_mode"), "wal");
    db.setPragma("secure_delete", "ON");
    EXPECT_EQ(db.pragmaInt("secure_delete"), 1);
    db.setPragma("max_page_count", 100);
    EXPECT_EQ(db.pragmaInt("max_page_count"), 100);

    for (const char* bad : {"", "user_version; DROP TABLE t", "a b", "x'"}) {
        EXPECT_THROW(db.pragmaInt(bad), SqliteError) << bad;
        EXPECT_THROW(db.setPragma(bad, 1), SqliteError) << bad;
        EXPECT_THROW(db.setPragma("journal_mode", std::string_view(bad)), SqliteError) << bad;
    }
}

TEST_F(SqliteTest, MovedFromHandlesAreEmpty) {
    Database db = Database::open(file(), OpenMode::ReadWriteCreate);
    Database moved = std::move(db);
    EXPECT_EQ(db.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
    Statement statement = moved.prepare("SELECT 1");
    Statement other = std::move(statement);
    EXPECT_EQ(statement.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
    ASSERT_TRUE(other.step());
    EXPECT_EQ(other.columnInt64(0), 1);
    moved.exec("CREATE TABLE t(x)");
    EXPECT_EQ(moved.changes(), 0);
    moved.exec("INSERT INTO t VALUES (5)");
    EXPECT_EQ(moved.changes(), 1);
    EXPECT_EQ(moved.lastInsertRowId(), 1);
}

}  // namespace
}  // namespace korvane::sqlite
