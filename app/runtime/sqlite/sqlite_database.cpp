#include "runtime/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace korvane::sqlite {

namespace {

std::string describe(const char* what, int code, const char* detail) {
    std::string text(what);
    text += ": ";
    text += detail != nullptr ? detail : sqlite3_errstr(code);
    text += " (";
    text += std::to_string(code);
    text += ')';
    return text;
}

[[noreturn]] void fail(sqlite3* db, int rc, const char* what) {
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    // The connection's last error may belong to another call when rc came from
    // an API that does not set it; the result code itself then wins.
    const bool same = db != nullptr && (code & 0xff) == (rc & 0xff);
    throw SqliteError(same ? code : rc, describe(what, same ? code : rc, same ? sqlite3_errmsg(db) : nullptr));
}

bool isIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string checkedName(std::string_view name) {
    if (!isIdentifier(name)) {
        throw SqliteError(SQLITE_MISUSE, describe("pragma", SQLITE_MISUSE, "invalid pragma name"));
    }
    return std::string(name);
}

int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw SqliteError(SQLITE_TOOBIG, describe("bind", SQLITE_TOOBIG, nullptr));
    }
    return static_cast<int>(size);
}

// Creates a missing database file as an empty file with mode 0600, so the
// journal and WAL files SQLite makes next to it take the same mode. An empty
// file is a valid empty database.
void createPrivateFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            return;  // opened below as it is
        }
        throw SqliteError(SQLITE_CANTOPEN, describe("open", SQLITE_CANTOPEN, "cannot create the database file"));
    }
    // The umask may have taken bits away that SQLite needs (or left more).
    const int chmodResult = ::fchmod(fd, 0600);
    ::close(fd);
    if (chmodResult != 0) {
        throw SqliteError(SQLITE_CANTOPEN, describe("open", SQLITE_CANTOPEN, "cannot set the database file mode"));
    }
}

}  // namespace

SqliteError::SqliteError(int code, const std::string& message) : std::runtime_error(message), extendedCode(code) {}

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept
    : db(std::exchange(other.db, nullptr)), stmt(std::exchange(other.stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt);
        db = std::exchange(other.db, nullptr);
        stmt = std::exchange(other.stmt, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt);
}

void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) {
        fail(db, rc, what);
    }
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt, index), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(stmt, index, value), "bind");
    return *this;
}

Statement& Statement::bindText(int index, std::string_view value) {
    check(sqlite3_bind_text(stmt, index, value.data() != nullptr ? value.data() : "", checkedLength(value.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> value) {
    // A zero-length blob stays a blob (a null pointer would bind NULL).
    static const std::uint8_t empty = 0;
    check(sqlite3_bind_blob(stmt, index, value.empty() ? &empty : value.data(), checkedLength(value.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt);
}

int Statement::parameterIndex(std::string_view name) const {
    return sqlite3_bind_parameter_index(stmt, std::string(name).c_str());
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement stays usable after a reset; the error itself is reported.
    sqlite3_reset(stmt);
    fail(db, rc, "step");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt);  // repeats the last step's error, already reported there
    sqlite3_clear_bindings(stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt);
}

ColumnType Statement::columnType(int column) const {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Float;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

std::int64_t Statement::columnInt64(int column) const {
    return sqlite3_column_int64(stmt, column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(stmt, column);
}

std::string_view Statement::columnText(int column) const {
    const auto* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (text == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::span<const std::uint8_t> Statement::columnBlob(int column) const {
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    if (blob == nullptr) {
        return {};
    }
    return {blob, static_cast<std::size_t>(size)};
}

// ---- Database ----

Database Database::open(const std::filesystem::path& file, OpenMode mode) {
    int flags = SQLITE_OPEN_NOFOLLOW;
    switch (mode) {
        case OpenMode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case OpenMode::ReadWriteCreate:
            createPrivateFile(file);
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
    }
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    Database database(handle);  // closes the handle on every path
    if (rc != SQLITE_OK) {
        if (handle == nullptr) {
            throw SqliteError(rc, describe("open", rc, nullptr));
        }
        fail(handle, rc, "open");
    }
    sqlite3_extended_result_codes(handle, 1);
    return database;
}

Database::Database(Database&& other) noexcept : db(std::exchange(other.db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db);
        db = std::exchange(other.db, nullptr);
    }
    return *this;
}

Database::~Database() {
    sqlite3_close_v2(db);
}

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(db, rc, "exec");
    }
}

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), checkedLength(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(db, rc, "prepare");
    }
    if (stmt == nullptr) {
        throw SqliteError(SQLITE_MISUSE, describe("prepare", SQLITE_MISUSE, "empty statement"));
    }
    return Statement(db, stmt);
}

std::string Database::pragmaQuery(const std::string& sql) {
    Statement statement = prepare(sql);
    std::string first;
    bool haveFirst = false;
    while (statement.step()) {
        if (!haveFirst && statement.columnCount() > 0) {
            first = statement.columnString(0);
            haveFirst = true;
        }
    }
    return first;
}

std::string Database::setPragma(std::string_view name, std::int64_t value) {
    return pragmaQuery("PRAGMA " + checkedName(name) + " = " + std::to_string(value));
}

std::string Database::setPragma(std::string_view name, std::string_view keyword) {
    if (!isIdentifier(keyword)) {
        throw SqliteError(SQLITE_MISUSE, describe("pragma", SQLITE_MISUSE, "invalid pragma value"));
    }
    return pragmaQuery("PRAGMA " + checkedName(name) + " = " + std::string(keyword));
}

std::int64_t Database::pragmaInt(std::string_view name) {
    Statement statement = prepare("PRAGMA " + checkedName(name));
    const std::int64_t value = statement.step() ? statement.columnInt64(0) : 0;
    statement.run();
    return value;
}

std::string Database::pragmaText(std::string_view name) {
    return pragmaQuery("PRAGMA " + checkedName(name));
}

void Database::setBusyTimeout(std::chrono::milliseconds timeout) {
    const auto ms = std::min<std::chrono::milliseconds::rep>(timeout.count(), std::numeric_limits<int>::max());
    const int rc = sqlite3_busy_timeout(db, static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms, 0)));
    if (rc != SQLITE_OK) {
        fail(db, rc, "busy_timeout");
    }
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db);
}

std::int64_t Database::changes() const {
    return sqlite3_changes64(db);
}

bool Database::inTransaction() const {
    return sqlite3_get_autocommit(db) == 0;
}

// ---- Transaction ----

Transaction::Transaction(Database& database, Kind kind) : db(database) {
    db.exec(kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

Transaction::~Transaction() {
    if (!finished && db.inTransaction()) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    db.exec("COMMIT");
    finished = true;
}

}  // namespace korvane::sqlite
