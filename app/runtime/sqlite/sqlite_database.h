#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane::sqlite {

// Every failure of the SQLite layer: the extended result code and SQLite's own
// message. Messages name the operation, never a bound value.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);

    int code() const noexcept { return extendedCode; }                // extended result code
    int primaryCode() const noexcept { return extendedCode & 0xff; }  // SQLITE_FULL, SQLITE_BUSY, …

private:
    int extendedCode;
};

enum class OpenMode {
    ReadWrite,        // the file must exist
    ReadWriteCreate,  // created with mode 0600 when missing
    ReadOnly,
};

enum class ColumnType { Integer, Float, Text, Blob, Null };

class Database;

// One prepared statement. Values are bound by 1-based index; columns are read
// by 0-based index. Text and blob views stay valid until the next step, reset
// or destruction.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bindNull(int index);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bindText(int index, std::string_view value);
    Statement& bindBlob(int index, std::span<const std::uint8_t> value);
    Statement& bindBool(int index, bool value) { return bind(index, std::int64_t{value ? 1 : 0}); }
    int parameterCount() const;
    int parameterIndex(std::string_view name) const;  // 0 when the statement has no such parameter

    // True while a row is available, false once done; throws on failure.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();
    // Resets the statement and clears every binding.
    void reset();

    int columnCount() const;
    ColumnType columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == ColumnType::Null; }
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string_view columnText(int column) const;
    std::string columnString(int column) const { return std::string(columnText(column)); }
    std::span<const std::uint8_t> columnBlob(int column) const;

    sqlite3_stmt* handle() const noexcept { return stmt; }

private:
    friend class Database;
    Statement(sqlite3* database, sqlite3_stmt* statement) : db(database), stmt(statement) {}
    void check(int rc, const char* what) const;

    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
};

// One connection to one database file.
class Database {
public:
    // Opens `file`; symbolic links are refused. The folder is the caller's.
    static Database open(const std::filesystem::path& file, OpenMode mode);

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs one or more statements of fixed SQL (no values; bind those through prepare).
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);

    // PRAGMA name = value; returns the first column of the first row the pragma
    // answers (empty when none). Names and keyword values are identifiers only.
    std::string setPragma(std::string_view name, std::int64_t value);
    std::string setPragma(std::string_view name, std::string_view keyword);
    std::int64_t pragmaInt(std::string_view name);
    std::string pragmaText(std::string_view name);

    std::int64_t userVersion() { return pragmaInt("user_version"); }
    void setUserVersion(std::int64_t version) { setPragma("user_version", version); }
    void setBusyTimeout(std::chrono::milliseconds timeout);

    std::int64_t lastInsertRowId() const;
    std::int64_t changes() const;
    bool inTransaction() const;

    sqlite3* handle() const noexcept { return db; }

private:
    explicit Database(sqlite3* database) : db(database) {}
    std::string pragmaQuery(const std::string& sql);

    sqlite3* db = nullptr;
};

// BEGIN IMMEDIATE on construction (or BEGIN DEFERRED for readers); COMMIT on
// commit(); ROLLBACK on destruction when not committed. A failed COMMIT throws
// and the transaction is rolled back when the guard goes.
class Transaction {
public:
    enum class Kind { Immediate, Deferred };

    explicit Transaction(Database& database, Kind kind = Kind::Immediate);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& db;
    bool finished = false;
};

}  // namespace korvane::sqlite
