#include "shared/core/database/app_database.h"

#include "runtime/async.h"
#include "runtime/bounded_json.h"
#include "runtime/clock.h"
#include "runtime/sqlite/sqlite_database.h"
#include "shared/core/database/row_values.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/secure_storage/secure_store.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QDir>
#include <QStandardPaths>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace korvane::registry {

namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// ---- Process-wide handle and settings

struct Registry {
    std::unique_ptr<sqlite::Database> handle;
    std::optional<std::filesystem::path> path;
    std::shared_ptr<SecureStore> store;
    Clock* clock = nullptr;
    RegistryHooks hooks;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<SecureStore> secureStore() {
    auto store = registry().store;
    return store ? store : SecureStore::shared();
}

Clock& clock() {
    return registry().clock != nullptr ? *registry().clock : Clock::system();
}

QDateTime now() {
    return clock().currentDateTimeUtc().toLocalTime();
}

// ---- The create step

const char* const kCreateAuthenticatorEntries =
    "CREATE TABLE IF NOT EXISTS AuthenticatorEntries(id TEXT PRIMARY KEY UNIQUE, type TEXT, name TEXT, code TEXT, "
    "url TEXT, issuer TEXT, account TEXT, authReqId TEXT, pending INTEGER, pendingSync INTEGER, recordId TEXT, key "
    "TEXT, value TEXT, push INTEGER, image TEXT, pushKey TEXT, pushValue TEXT,personalData TEXT,tags TEXT,deviceKey "
    "TEXT,token TEXT,codes TEXT,entryOrder TEXT,imageType TEXT,imageCustom BLOB)";
const char* const kCreateZarvixApplications =
    "CREATE TABLE IF NOT EXISTS ZarvixApplications(serverUrl TEXT, serverName TEXT, serverVersion TEXT, sessionKey "
    "TEXT, fullName TEXT, culture TEXT, id TEXT, userID TEXT, tokenId TEXT, email TEXT, name TEXT, display TEXT, "
    "access TEXT, isAdmin INTEGER, systemMessage TEXT, systemMessageHashToHide TEXT, skipSystemMessage INTEGER, "
    "isCurrent INTEGER, uid TEXT, useLazyTree INTEGER, dbId TEXT, landingVaultId TEXT, autofillTimeStamp TEXT, "
    "status INTEGER, autofillSyncedEntriesCount INTEGER,enabledLocalNotifications INTEGER,priority INTEGER, "
    "resolveVariables INTEGER, launchDirectly INTEGER, launchDirectlySoftware TEXT, autoSync INTEGER, autoSyncDelay "
    "REAL, syncOnSpaceAccess INTEGER, customIcon TEXT, useWindowsAuthentication INTEGER,preAuthAuthorityHost "
    "TEXT,preAuthTenantId TEXT,preAuthClientId TEXT,preAuthDirectAccess INTEGER)";
const char* const kCreateZarvixRecent =
    "CREATE TABLE IF NOT EXISTS ZarvixRecentConnection(serverUrl TEXT, serverName TEXT, created TEXT)";
const char* const kCreateBusinessApplications =
    "CREATE TABLE IF NOT EXISTS BusinessApplications(id TEXT, email TEXT, type TEXT, url TEXT, name TEXT, version "
    "TEXT, userId TEXT, organizationId TEXT, providerId TEXT, settings TEXT,isCurrent INTEGER,userFullName TEXT, "
    "isPersonal INTEGER,skipOfflineMessage INTEGER,isLinkedForCloudBackup INTEGER,userVaultId "
    "TEXT,useEncryptionService INTEGER,forceBiometricLock INTEGER,autofillTimeStamp TEXT,status "
    "INTEGER,systemMessageHashToHide TEXT,skipSystemMessage INTEGER, autofillSyncedEntriesCount "
    "INTEGER,subdomainUrl TEXT,hash TEXT,isFree INTEGER,shouldUpdateTessary INTEGER,migratedFromPersonal "
    "INTEGER,priority INTEGER, resolveVariables INTEGER, launchDirectly INTEGER, launchDirectlySoftware TEXT, "
    "autoSync INTEGER, autoSyncDelay REAL, syncOnSpaceAccess INTEGER, customIcon TEXT)";
const char* const kCreateBusinessRecent =
    "CREATE TABLE IF NOT EXISTS BusinessRecentConnection(url TEXT, name TEXT, created TEXT)";
const char* const kCreateSelectedContext =
    "CREATE TABLE IF NOT EXISTS SelectedApplicationContext(id TEXT, serverUrl TEXT, userID TEXT, type INTEGER)";
const char* const kCreateKorvaneAccounts =
    "CREATE TABLE IF NOT EXISTS KorvaneAccounts(id TEXT PRIMARY KEY, email TEXT NOT NULL, name TEXT, subject TEXT, "
    "picture TEXT, createdAt TEXT, lastAuthenticated TEXT, isSelected INTEGER, isStaging INTEGER DEFAULT 0)";

struct ColumnAddition {
    const char* table;
    std::vector<std::pair<const char*, const char*>> columns;
};

const std::vector<ColumnAddition>& columnAdditions() {
    static const std::vector<std::pair<const char*, const char*>> spaceSettings{
        {"resolveVariables", "INTEGER"}, {"launchDirectly", "INTEGER"}, {"launchDirectlySoftware", "TEXT"},
        {"autoSync", "INTEGER"},         {"autoSyncDelay", "REAL"},     {"syncOnSpaceAccess", "INTEGER"},
        {"customIcon", "TEXT"}};
    static const std::vector<ColumnAddition> additions{
        {"SelectedApplicationContext", {{"id", "TEXT"}}},
        {"AuthenticatorEntries",
         {{"imageType", "TEXT"},
          {"imageCustom", "BLOB"},
          {"entryOrder", "TEXT"},
          {"codes", "TEXT"},
          {"tags", "TEXT"},
          {"image", "TEXT"},
          {"pushKey", "TEXT"},
          {"pushValue", "TEXT"},
          {"personalData", "TEXT"},
          {"deviceKey", "TEXT"},
          {"token", "TEXT"}}},
        {"SelectedApplicationContext", {{"name", "TEXT"}}},
        {"ZarvixApplications", {{"display", "TEXT"}}},
        {"BusinessApplications", {{"userId", "TEXT"}}},
        {"ZarvixApplications",
         {{"access", "TEXT"},
          {"isAdmin", "INTEGER"},
          {"systemMessage", "TEXT"},
          {"systemMessageHashToHide", "TEXT"},
          {"skipSystemMessage", "INTEGER"}}},
        {"BusinessApplications",
         {{"organizationId", "TEXT"}, {"providerId", "TEXT"}, {"settings", "TEXT"}, {"isCurrent", "INTEGER"}}},
        {"ZarvixApplications", {{"isCurrent", "INTEGER"}}},
        {"BusinessApplications", {{"userFullName", "TEXT"}}},
        {"ZarvixApplications", {{"uid", "TEXT"}, {"useLazyTree", "INTEGER"}, {"dbId", "TEXT"}}},
        {"BusinessApplications",
         {{"isPersonal", "INTEGER"},
          {"skipOfflineMessage", "INTEGER"},
          {"isLinkedForCloudBackup", "INTEGER"},
          {"userVaultId", "TEXT"}}},
        {"BusinessRecentConnection", {{"created", "TEXT"}}},
        {"ZarvixRecentConnection", {{"created", "TEXT"}}},
        {"BusinessApplications", {{"useEncryptionService", "INTEGER"}}},
        {"ZarvixApplications", {{"landingVaultId", "TEXT"}}},
        {"BusinessApplications", {{"forceBiometricLock", "INTEGER"}, {"autofillTimeStamp", "TEXT"}}},
        {"ZarvixApplications", {{"autofillTimeStamp", "TEXT"}, {"status", "INTEGER"}}},
        {"BusinessApplications",
         {{"status", "INTEGER"},
          {"systemMessageHashToHide", "TEXT"},
          {"skipSystemMessage", "INTEGER"},
          {"autofillSyncedEntriesCount", "INTEGER"}}},
        {"ZarvixApplications", {{"autofillSyncedEntriesCount", "INTEGER"}, {"enabledLocalNotifications", "INTEGER"}}},
        {"BusinessApplications",
         {{"subdomainUrl", "TEXT"}, {"isFree", "INTEGER"}, {"hash", "TEXT"}, {"shouldUpdateTessary", "INTEGER"}}},
        {"KorvaneAccounts", {{"isSelected", "INTEGER"}, {"picture", "TEXT"}, {"isStaging", "INTEGER"}}},
        {"BusinessApplications", {{"migratedFromPersonal", "INTEGER"}, {"priority", "INTEGER"}}},
        {"ZarvixApplications", {{"priority", "INTEGER"}}},
        {"BusinessApplications", spaceSettings},
        {"ZarvixApplications", spaceSettings},
        {"ZarvixApplications",
         {{"useWindowsAuthentication", "INTEGER"},
          {"preAuthAuthorityHost", "TEXT"},
          {"preAuthTenantId", "TEXT"},
          {"preAuthClientId", "TEXT"},
          {"preAuthDirectAccess", "INTEGER"}}},
    };
    return additions;
}

// ---- Statements

// The wrapper reads columns by index; rows here are keyed by column name.
std::string sqlite3ColumnName(const sqlite::Statement& statement, int column) {
    const char* name = sqlite3_column_name(statement.handle(), column);
    return name != nullptr ? std::string(name) : std::string();
}

void bindValue(sqlite::Statement& statement, int index, const Json& value) {
    if (value.is_null()) {
        statement.bindNull(index);
    } else if (value.is_boolean()) {
        statement.bindBool(index, value.get<bool>());
    } else if (value.is_number_integer()) {
        statement.bind(index, *json::toInt64(value));
    } else if (value.is_number()) {
        statement.bind(index, value.get<double>());
    } else if (value.is_string()) {
        statement.bindText(index, value.get_ref<const std::string&>());
    } else {
        statement.bindText(index, json::dump(value));
    }
}

template <typename Value>
void bindAll(sqlite::Statement& statement, const std::vector<Value>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        bindValue(statement, static_cast<int>(i) + 1, Json(args[i]));
    }
}

std::vector<Json> queryRows(sqlite::Database& db, const std::string& sql, const std::vector<Json>& args) {
    auto statement = db.prepare(sql);
    bindAll(statement, args);
    std::vector<Json> rows;
    while (statement.step()) {
        Json row = Json::object();
        for (int column = 0; column < statement.columnCount(); ++column) {
            const std::string name = sqlite3ColumnName(statement, column);
            switch (statement.columnType(column)) {
                case sqlite::ColumnType::Integer:
                    row[name] = statement.columnInt64(column);
                    break;
                case sqlite::ColumnType::Float:
                    row[name] = statement.columnDouble(column);
                    break;
                case sqlite::ColumnType::Text:
                    row[name] = statement.columnString(column);
                    break;
                case sqlite::ColumnType::Blob: {
                    const auto blob = statement.columnBlob(column);
                    row[name] = Json(std::vector<std::uint8_t>(blob.begin(), blob.end()));
                    break;
                }
                case sqlite::ColumnType::Null:
                    row[name] = nullptr;
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t runUpdate(sqlite::Database& db, const std::string& sql, const std::vector<Json>& args) {
    auto statement = db.prepare(sql);
    bindAll(statement, args);
    statement.run();
    return db.changes();
}

std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (const char c : identifier) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::int64_t insertRow(sqlite::Database& db, const std::string& table, const Ordered& values, bool replace) {
    std::string columns;
    std::string marks;
    std::vector<Json> args;
    for (const auto& [key, value] : values.items()) {
        columns += (columns.empty() ? "" : ", ") + quoted(key);
        marks += marks.empty() ? "?" : ", ?";
        args.push_back(Json::parse(value.dump()));
    }
    const std::string sql = std::string(replace ? "INSERT OR REPLACE" : "INSERT") + " INTO " + quoted(table) + " (" +
                            columns + ") VALUES (" + marks + ")";
    runUpdate(db, sql, args);
    return db.changes() > 0 ? db.lastInsertRowId() : 0;
}

std::int64_t updateRows(sqlite::Database& db, const std::string& table, const Ordered& values, const std::string& where,
                        const std::vector<Json>& whereArgs) {
    std::string assignments;
    std::vector<Json> args;
    for (const auto& [key, value] : values.items()) {
        assignments += (assignments.empty() ? "" : ", ") + quoted(key) + " = ?";
        args.push_back(Json::parse(value.dump()));
    }
    std::string sql = "UPDATE " + quoted(table) + " SET " + assignments;
    if (!where.empty()) {
        sql += " WHERE " + where;
    }
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    return runUpdate(db, sql, args);
}

Json text(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Arguments of a statement; a function rather than a braced list, which g++ 12
// mishandles inside co_await expressions.
template <typename... Values>
std::vector<Json> args(Values&&... values) {
    std::vector<Json> list;
    list.reserve(sizeof...(values));
    (list.emplace_back(std::forward<Values>(values)), ...);
    return list;
}

// ---- Folder and file modes

void restrictMode(const std::filesystem::path& path, mode_t mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 0777) != mode) {
        ::chmod(path.c_str(), mode);
    }
}

// ---- Secrets kept in the secure store

std::string zarvixSecretKey(const std::string& id) {
    return "zarvix-session." + id;
}

std::string entrySecretKey(const std::string& id) {
    return "authenticator-entry." + id;
}

// Reads the secret item; no value when missing. A failed read is logged.
QCoro::Task<std::optional<Json>> readSecretItem(std::string key, std::string method) {
    const auto store = secureStore();
    const SecureReadResult result = co_await store->read(key);
    if (result.isFailed()) {
        LogHelper::writeInLog("AppDatabase." + method + " - secure store unreadable for " + key + ": " +
                              result.error());
        co_return std::nullopt;
    }
    if (!result.isFound()) {
        co_return std::nullopt;
    }
    auto parsed = json::parse(result.value());
    if (!parsed || !parsed->is_object()) {
        co_return std::nullopt;
    }
    co_return parsed;
}

// Writes the item holding `secrets` (an object), or removes it when empty.
QCoro::Task<> writeSecretItem(std::string key, Json secrets) {
    const auto store = secureStore();
    if (secrets.empty()) {
        const SecureWriteResult removed = co_await store->remove(key);
        if (!removed) {
            LogHelper::writeInLog("AppDatabase.writeSecretItem - could not remove " + key + ": " + removed.error());
        }
        co_return;
    }
    const SecureWriteResult written = co_await store->write(key, json::dump(secrets));
    if (!written) {
        throw SecureStoreError("AppDatabase.writeSecretItem - could not store " + key + ": " + written.error());
    }
}

// Moves the named members of a JSON form into `secrets`, leaving NULL.
Json takeSecrets(Ordered& form, const std::vector<std::string>& members) {
    Json secrets = Json::object();
    for (const auto& member : members) {
        if (form.contains(member) && !form[member].is_null()) {
            secrets[member] = form[member].get<std::string>();
        }
        form[member] = nullptr;
    }
    return secrets;
}

const std::vector<std::string>& zarvixSecretMembers() {
    static const std::vector<std::string> members{"sessionKey", "tokenId"};
    return members;
}

// The row form of a Zarvix space with its secrets stored away.
QCoro::Task<Ordered> storedZarvixForm(ZarvixApplication application) {
    Ordered form = application.toJson();
    Json secrets = takeSecrets(form, zarvixSecretMembers());
    if (application.id && !application.id->empty()) {
        co_await writeSecretItem(zarvixSecretKey(*application.id), std::move(secrets));
    } else if (!secrets.empty()) {
        LogHelper::writeInLog("AppDatabase.storedZarvixForm - Zarvix space without id: its session is not kept");
    }
    co_return form;
}

// Fills a member the row leaves empty from the secure item. A value the row
// does hold was written after the last move (by an older version) and wins.
void applyText(std::optional<std::string>& member, const Json& secrets, const char* key) {
    if (member) {
        return;
    }
    if (const auto found = secrets.find(key); found != secrets.end() && found->is_string()) {
        member = found->get<std::string>();
    }
}

// A Zarvix row as a record with its secrets. Values an older file holds in
// clear are moved into the secure store and their columns cleared.
QCoro::Task<ZarvixApplication> zarvixFromRow(Json row) {
    ZarvixApplication application = ZarvixApplication::fromJson(row);
    if (!application.id || application.id->empty()) {
        co_return application;
    }
    const std::string id = *application.id;
    const bool clearInRow = application.sessionKey.has_value() || application.tokenId.has_value();
    std::optional<Json> secrets = co_await readSecretItem(zarvixSecretKey(id), "zarvixFromRow");
    if (secrets) {
        applyText(application.sessionKey, *secrets, "sessionKey");
        applyText(application.tokenId, *secrets, "tokenId");
    }
    if (clearInRow) {
        Ordered form = application.toJson();
        Json moved = takeSecrets(form, zarvixSecretMembers());
        const Outcome<void> written = co_await capture(writeSecretItem(zarvixSecretKey(id), std::move(moved)));
        if (!written.hasError()) {
            sqlite::Database* db = co_await AppDatabase::database();
            runUpdate(*db, "UPDATE ZarvixApplications SET sessionKey = NULL, tokenId = NULL WHERE id = ?", {id});
        }
    }
    co_return application;
}

QCoro::Task<std::vector<ZarvixApplication>> zarvixRecords(std::vector<Json> rows) {
    std::vector<ZarvixApplication> records;
    for (auto& row : rows) {
        ZarvixApplication record = co_await zarvixFromRow(std::move(row));
        records.push_back(std::move(record));
    }
    co_return records;
}

QCoro::Task<TwoFactorEntry> entryFromRow(Json row) {
    TwoFactorEntry entry = TwoFactorEntry::fromJson(row);
    if (!entry.id || entry.id->empty()) {
        co_return entry;
    }
    const std::string id = *entry.id;
    Ordered clearForm = entry.toJson();
    Json clearSecrets = takeSecrets(clearForm, TwoFactorEntry::secretMembers());
    std::optional<Json> secrets = co_await readSecretItem(entrySecretKey(id), "entryFromRow");
    if (secrets) {
        applyText(entry.key, *secrets, "key");
        applyText(entry.value, *secrets, "value");
        applyText(entry.pushKey, *secrets, "pushKey");
        applyText(entry.pushValue, *secrets, "pushValue");
        applyText(entry.codes, *secrets, "codes");
        applyText(entry.deviceKey, *secrets, "deviceKey");
        applyText(entry.token, *secrets, "token");
    }
    if (!clearSecrets.empty()) {
        Ordered form = entry.toJson();
        Json moved = takeSecrets(form, TwoFactorEntry::secretMembers());
        const Outcome<void> written = co_await capture(writeSecretItem(entrySecretKey(id), std::move(moved)));
        if (!written.hasError()) {
            sqlite::Database* db = co_await AppDatabase::database();
            runUpdate(*db,
                      "UPDATE AuthenticatorEntries SET key = NULL, value = NULL, pushKey = NULL, pushValue = NULL, "
                      "codes = NULL, deviceKey = NULL, token = NULL WHERE id = ?",
                      {id});
        }
    }
    co_return entry;
}

std::vector<BusinessApplication> businessRecords(const std::vector<Json>& rows) {
    std::vector<BusinessApplication> records;
    records.reserve(rows.size());
    for (const auto& row : rows) {
        records.push_back(BusinessApplication::fromJson(row));
    }
    return records;
}

bool isInvalidTessaryId(const std::optional<std::string>& id) {
    return !id || id->empty() || *id == kEmptyTenantId;
}

bool isInvalidTessaryUrl(const std::optional<std::string>& url) {
    return !url || url->find(kEmptyTenantId) != std::string::npos;
}

}  // namespace

// ---- RegistryVersionError

RegistryVersionError::RegistryVersionError(std::int64_t foundVersion, std::string filePath)
    : std::runtime_error("The space registry " + filePath + " has schema version " + std::to_string(foundVersion) +
                         ", newer than this program reads (" + std::to_string(kRegistryVersion) +
                         "); it was written by a newer Korvane Password Manager and is left unchanged"),
      found(foundVersion),
      file(std::move(filePath)) {}

// ---- The file and its handle

std::filesystem::path AppDatabase::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return std::filesystem::path(folder.toStdString()) / "tessary" / "tessary.db";
}

void AppDatabase::usePath(std::filesystem::path path) {
    registry().handle.reset();
    registry().path = std::move(path);
}

void AppDatabase::closeHandle() {
    registry().handle.reset();
}

void AppDatabase::useSecureStore(std::shared_ptr<SecureStore> store) {
    registry().store = std::move(store);
}

void AppDatabase::useClock(Clock* newClock) {
    registry().clock = newClock;
}

void AppDatabase::setHooks(RegistryHooks hooks) {
    registry().hooks = std::move(hooks);
}

QCoro::Task<sqlite::Database*> AppDatabase::database() {
    auto& state = registry();
    if (state.handle) {
        co_return state.handle.get();
    }
    const auto path = state.path ? *state.path : defaultPath();
    if (path.empty()) {
        throw std::runtime_error("AppDatabase.database - no application data folder");
    }
    const auto folder = path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("AppDatabase.database - cannot create " + folder.string() + ": " + error.message());
    }
    restrictMode(folder, 0700);
    const bool isNew = !std::filesystem::exists(path);

    auto db = std::make_unique<sqlite::Database>(sqlite::Database::open(path, sqlite::OpenMode::ReadWriteCreate));
    const std::int64_t version = db->userVersion();
    if (version > kRegistryVersion) {
        RegistryVersionError refused(version, path.string());
        LogHelper::writeInLog(std::string("AppDatabase.database - ") + refused.what());
        throw refused;
    }
    restrictMode(path, 0600);
    {
        // One step: a failure leaves the file as it was.
        sqlite::Transaction transaction(*db);
        if (isNew || version == 0) {
            onOpen(*db);
        } else if (version < kRegistryVersion) {
            onUpdate(*db, kRegistryVersion, version);
        }
        if (version != kRegistryVersion) {
            db->setUserVersion(kRegistryVersion);
        }
        transaction.commit();
    }
    state.handle = std::move(db);
    co_return state.handle.get();
}

void AppDatabase::onOpen(sqlite::Database& db) {
    for (const char* statement :
         {kCreateAuthenticatorEntries, kCreateZarvixApplications, kCreateZarvixRecent, kCreateBusinessApplications,
          kCreateBusinessRecent, kCreateSelectedContext, kCreateKorvaneAccounts}) {
        db.exec(statement);
    }
}

void AppDatabase::onUpdate(sqlite::Database& db, std::int64_t newVersion, std::int64_t oldVersion) {
    if (oldVersion >= newVersion) {
        return;
    }
    for (const auto& addition : columnAdditions()) {
        for (const auto& [column, type] : addition.columns) {
            alterTable(db, addition.table, column, type);
        }
    }
    db.exec(
        "UPDATE BusinessApplications SET isPersonal = 0, migratedFromPersonal = 1, name = 'My Personal Cloud' WHERE "
        "isPersonal = 1");
    for (const char* statement : {kCreateZarvixApplications, kCreateZarvixRecent, kCreateBusinessApplications,
                                  kCreateBusinessRecent, kCreateSelectedContext, kCreateKorvaneAccounts}) {
        db.exec(statement);
    }
    db.exec(
        "DELETE FROM BusinessApplications WHERE userId IS NOT NULL AND url IS NOT NULL AND rowid NOT IN (  SELECT "
        "keepRowid FROM (    SELECT rowid AS keepRowid, MAX(isCurrent) FROM BusinessApplications     WHERE userId "
        "IS NOT NULL AND url IS NOT NULL GROUP BY userId, url  ))");
}

void AppDatabase::alterTable(sqlite::Database& db, const std::string& table, const std::string& column,
                             const std::string& type) {
    if (table.empty() || column.empty()) {
        return;
    }
    try {
        // A missing table answers no rows; the ALTER below then fails and is logged.
        const auto rows = queryRows(db, "SELECT name FROM pragma_table_info(?)", {table});
        const bool present = std::any_of(rows.begin(), rows.end(), [&](const Json& row) {
            const auto* name = rowValue(row, "name");
            return name != nullptr && name->is_string() && name->get<std::string>() == column;
        });
        if (!present) {
            db.exec("ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(column) + " " + type);
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog("Error altering table " + table + " (add " + column + "): " + error.what());
    }
}

QCoro::Task<std::vector<Json>> AppDatabase::rawQuery(std::string sql, std::vector<Json> args) {
    sqlite::Database* db = co_await database();
    co_return queryRows(*db, sql, args);
}

QCoro::Task<std::int64_t> AppDatabase::rawUpdate(std::string sql, std::vector<Json> args) {
    sqlite::Database* db = co_await database();
    co_return runUpdate(*db, sql, args);
}

// ---- Pellix spaces

QCoro::Task<std::optional<BusinessApplication>> AppDatabase::getBusinessApplication(
    std::optional<std::string> id) const {
    std::string key;
    if (id) {
        key = *id;
    } else {
        const std::optional<SelectedApplicationContext> selected = co_await getSelectedApplicationContext();
        key = selected ? selected->id.value_or(std::string()) : std::string();
    }
    const auto rows = co_await rawQuery("SELECT * FROM BusinessApplications WHERE id = ?", args(key));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return BusinessApplication::fromJson(rows.front());
}

QCoro::Task<std::vector<BusinessApplication>> AppDatabase::getAllBusinessApplications() const {
    const auto rows = co_await rawQuery("SELECT * FROM BusinessApplications");
    co_return businessRecords(rows);
}

QCoro::Task<std::vector<BusinessApplication>> AppDatabase::getAllBusinessPersonalApplications() const {
    const auto rows = co_await rawQuery("SELECT * FROM BusinessApplications WHERE isPersonal = 1");
    co_return businessRecords(rows);
}

QCoro::Task<bool> AppDatabase::createBusinessApplication(BusinessApplication application) const {
    if (isInvalidTessaryId(application.id)) {
        LogHelper::writeInLog("createBusinessApplication: refused invalid tessary id \"" +
                              application.id.value_or("null") + "\" for " + application.url.value_or("null"));
        co_return false;
    }
    if (isInvalidTessaryUrl(application.url)) {
        LogHelper::writeInLog("createBusinessApplication: refused invalid tessary url \"" +
                              application.url.value_or("null") + "\" for " + application.id.value_or("null"));
        co_return false;
    }
    sqlite::Database* db = co_await database();
    co_return insertRow(*db, "BusinessApplications", application.toJson(), false) != 0;
}

QCoro::Task<bool> AppDatabase::updateBusinessApplicationById(std::string id, BusinessApplication application) const {
    sqlite::Database* db = co_await database();
    const bool updated = updateRows(*db, "BusinessApplications", application.toJson(), "id = ?", {id}) == 1;
    if (updated && registry().hooks.businessUpdated) {
        registry().hooks.businessUpdated(application);
    }
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateBusinessApplicationSettings(BusinessApplication application) const {
    const std::string id = application.id.value_or(std::string());
    const bool updated = co_await updateBusinessApplicationById(id, std::move(application));
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateBusinessApplicationByUserIdAndUrl(BusinessApplication application) const {
    sqlite::Database* db = co_await database();
    const auto rows = queryRows(*db,
                                "SELECT rowid AS registryRowId, id FROM BusinessApplications WHERE userId = ? AND "
                                "url = ? ORDER BY isCurrent DESC",
                                {text(application.userId), text(application.url)});
    if (!rows.empty()) {
        application.id = readText(rows.front(), "id", "BusinessApplication");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            runUpdate(*db, "DELETE FROM BusinessApplications WHERE rowid = ?", {rows[i]["registryRowId"]});
        }
    }
    Ordered form = application.toJson();
    form.erase("id");
    const bool updated = updateRows(*db, "BusinessApplications", form, "userId = ? AND url = ?",
                                    {text(application.userId), text(application.url)}) > 0;
    if (updated && registry().hooks.businessUpdated) {
        registry().hooks.businessUpdated(application);
    }
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateBusinessApplicationSystemMessagePref(std::string id,
                                                                          std::int64_t skipSystemMessage,
                                                                          std::optional<std::string> hashToHide) const {
    sqlite::Database* db = co_await database();
    Ordered values = Ordered::object();
    values["skipSystemMessage"] = skipSystemMessage;
    values["systemMessageHashToHide"] = orNull(hashToHide);
    co_return updateRows(*db, "BusinessApplications", values, "id = ?", {id}) > 0;
}

QCoro::Task<bool> AppDatabase::businessApplicationExists(BusinessApplication application) const {
    const auto rows = co_await rawQuery("SELECT * FROM BusinessApplications WHERE userId = ? AND url = ?",
                                        args(text(application.userId), text(application.url)));
    co_return !rows.empty();
}

QCoro::Task<bool> AppDatabase::setAllBusinessCurrentNull() const {
    const auto spaces = co_await getAllBusinessApplications();
    sqlite::Database* db = co_await database();
    for (const auto& space : spaces) {
        runUpdate(*db, "UPDATE BusinessApplications SET isCurrent = 0 WHERE id = ?", {text(space.id)});
    }
    co_return true;
}

QCoro::Task<bool> AppDatabase::deleteBusinessApplication(BusinessApplication application) const {
    sqlite::Database* db = co_await database();
    std::int64_t removed = 0;
    if (application.id && !application.id->empty()) {
        removed = runUpdate(*db, "DELETE FROM BusinessApplications WHERE id = ?", {*application.id});
    } else {
        removed = runUpdate(*db, "DELETE FROM BusinessApplications WHERE userId = ? AND url = ?",
                            {text(application.userId), text(application.url)});
    }
    co_return removed > 0;
}

// ---- Zarvix spaces

QCoro::Task<std::optional<ZarvixApplication>> AppDatabase::getZarvixApplication(std::optional<std::string> id) {
    const bool explicitId = id.has_value();
    std::string key;
    if (explicitId) {
        key = *id;
    } else {
        const std::optional<SelectedApplicationContext> selected =
            co_await AppDatabase().getSelectedApplicationContext();
        key = selected ? selected->id.value_or(std::string()) : std::string();
    }
    auto rows = co_await rawQuery("SELECT * FROM ZarvixApplications WHERE id = ?", args(key));
    if (rows.empty() && !explicitId) {
        rows = co_await rawQuery("SELECT * FROM ZarvixApplications WHERE isCurrent = 1");
    }
    if (rows.empty()) {
        co_return std::nullopt;
    }
    ZarvixApplication record = co_await zarvixFromRow(std::move(rows.front()));
    co_return record;
}

QCoro::Task<std::vector<ZarvixApplication>> AppDatabase::getAllZarvixApplications() {
    auto rows = co_await rawQuery("SELECT * FROM ZarvixApplications");
    auto records = co_await zarvixRecords(std::move(rows));
    co_return records;
}

QCoro::Task<std::optional<ZarvixApplication>> AppDatabase::getZarvixApplicationFromUid(std::optional<std::string> uid) {
    if (!uid) {
        co_return std::nullopt;
    }
    auto rows = co_await rawQuery("SELECT * FROM ZarvixApplications WHERE uid = ?", args(*uid));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    ZarvixApplication record = co_await zarvixFromRow(std::move(rows.front()));
    co_return record;
}

QCoro::Task<bool> AppDatabase::createZarvixApplication(ZarvixApplication application) {
    if (application.serverUrl && !application.serverUrl->empty() && application.serverUrl->back() == '/') {
        application.serverUrl->pop_back();
    }
    Ordered form = co_await storedZarvixForm(application);
    sqlite::Database* db = co_await database();
    co_return insertRow(*db, "ZarvixApplications", form, false) != 0;
}

namespace {

QCoro::Task<bool> updateZarvix(ZarvixApplication application, std::string where, std::vector<Json> args,
                               bool exactlyOne) {
    Ordered form = co_await storedZarvixForm(application);
    sqlite::Database* db = co_await AppDatabase::database();
    const auto changed = updateRows(*db, "ZarvixApplications", form, where, args);
    const bool updated = exactlyOne ? changed == 1 : changed > 0;
    if (updated && registry().hooks.zarvixUpdated) {
        registry().hooks.zarvixUpdated(application);
    }
    co_return updated;
}

}  // namespace

QCoro::Task<bool> AppDatabase::updateZarvixApplication(ZarvixApplication application, bool updateFromPending) {
    if (updateFromPending) {
        const Json url = text(application.serverUrl);
        const bool updated = co_await updateZarvix(std::move(application), "serverUrl = ?", args(url), false);
        co_return updated;
    }
    const Json url = text(application.serverUrl);
    const Json user = text(application.userID);
    const bool updated =
        co_await updateZarvix(std::move(application), "serverUrl = ? AND userID = ?", args(url, user), false);
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateZarvixApplicationById(std::string id, ZarvixApplication application) {
    const bool updated = co_await updateZarvix(std::move(application), "id = ?", args(id), false);
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateZarvixApplicationByUserIdAndUrl(ZarvixApplication application) {
    const Json url = text(application.serverUrl);
    const Json user = text(application.userID);
    const bool updated =
        co_await updateZarvix(std::move(application), "serverUrl = ? AND userID = ?", args(url, user), true);
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateZarvixApplicationServerUrl(ZarvixApplication application) {
    const Json id = text(application.id);
    const Json user = text(application.userID);
    const bool updated = co_await updateZarvix(std::move(application), "id = ? AND userID = ?", args(id, user), false);
    co_return updated;
}

QCoro::Task<bool> AppDatabase::updateZarvixApplicationSystemMessagePref(std::string id, std::int64_t skipSystemMessage,
                                                                        std::optional<std::string> hashToHide) {
    sqlite::Database* db = co_await database();
    Ordered values = Ordered::object();
    values["skipSystemMessage"] = skipSystemMessage;
    values["systemMessageHashToHide"] = orNull(hashToHide);
    co_return updateRows(*db, "ZarvixApplications", values, "id = ?", {id}) > 0;
}

QCoro::Task<bool> AppDatabase::zarvixApplicationExists(ZarvixApplication application) {
    const auto rows = co_await rawQuery("SELECT * FROM ZarvixApplications WHERE serverUrl = ? AND userID = ?",
                                        args(text(application.serverUrl), text(application.userID)));
    co_return !rows.empty();
}

QCoro::Task<bool> AppDatabase::setAllZarvixCurrentNull() {
    const auto rows = co_await rawQuery("SELECT id FROM ZarvixApplications");
    sqlite::Database* db = co_await database();
    for (const auto& row : rows) {
        runUpdate(*db, "UPDATE ZarvixApplications SET isCurrent = 0 WHERE id = ?", {row["id"]});
    }
    co_return true;
}

QCoro::Task<bool> AppDatabase::deleteZarvixApplication(ZarvixApplication application) {
    sqlite::Database* db = co_await database();
    std::vector<Json> removedIds;
    std::int64_t removed = 0;
    if (application.id && !application.id->empty()) {
        removedIds.emplace_back(*application.id);
        removed = runUpdate(*db, "DELETE FROM ZarvixApplications WHERE id = ?", {*application.id});
    } else {
        const std::vector<Json> args{text(application.serverUrl), text(application.userID)};
        for (const auto& row :
             queryRows(*db, "SELECT id FROM ZarvixApplications WHERE serverUrl = ? AND userID = ?", args)) {
            removedIds.push_back(row["id"]);
        }
        removed = runUpdate(*db, "DELETE FROM ZarvixApplications WHERE serverUrl = ? AND userID = ?", args);
    }
    if (removed > 0) {
        for (const auto& id : removedIds) {
            if (id.is_string() && !id.get<std::string>().empty()) {
                co_await writeSecretItem(zarvixSecretKey(id.get<std::string>()), Json::object());
            }
        }
        if (registry().hooks.forgetPreAuth) {
            registry().hooks.forgetPreAuth(application.serverUrl.value_or(std::string()));
        }
    }
    co_return removed > 0;
}

QCoro::Task<std::optional<ZarvixUserProfile>> AppDatabase::getZarvixUser() {
    const std::optional<SelectedApplicationContext> selected = co_await AppDatabase().getSelectedApplicationContext();
    const std::string url = selected ? selected->serverUrl.value_or(std::string()) : std::string();
    const auto rows = co_await rawQuery("SELECT * FROM ZarvixApplications WHERE serverUrl = ?", args(url));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    const auto space = ZarvixApplication::fromJson(rows.front());
    ZarvixUserProfile profile{space.fullName, space.culture, space.email, space.id, space.userID, {}, {}};
    if (space.name) {
        const auto words = QString::fromStdString(*space.name).split(QLatin1Char(' '));
        profile.firstName = words.front().toStdString();
        profile.lastName = words.back().toStdString();
    }
    co_return profile;
}

// ---- Selected space

QCoro::Task<std::optional<SelectedApplicationContext>> AppDatabase::getSelectedApplicationContext() const {
    const auto rows = co_await rawQuery("SELECT * FROM SelectedApplicationContext");
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return SelectedApplicationContext::fromJson(rows.front());
}

QCoro::Task<bool> AppDatabase::setSelectedApplicationContext(std::string id, std::string serverUrl, std::string userID,
                                                             std::int64_t type) const {
    const SelectedApplicationContext context{std::move(id), std::move(serverUrl), std::move(userID), type};
    sqlite::Database* db = co_await database();
    if (updateRows(*db, "SelectedApplicationContext", context.toJson(), {}, {}) > 0) {
        co_return true;
    }
    db->exec("DELETE FROM SelectedApplicationContext");
    co_return insertRow(*db, "SelectedApplicationContext", context.toJson(), false) > 0;
}

// ---- Recent addresses

QCoro::Task<bool> AppDatabase::createBusinessRecent(BusinessRecent recent) const {
    const auto known = co_await getBusinessRecent();
    const bool present = std::any_of(known.begin(), known.end(), [&](const BusinessRecent& other) {
        return other.name == recent.name && other.url == recent.url;
    });
    if (!present) {
        sqlite::Database* db = co_await database();
        insertRow(*db, "BusinessRecentConnection", recent.toJson(), false);
    }
    co_return true;
}

QCoro::Task<std::vector<BusinessRecent>> AppDatabase::getBusinessRecent() const {
    const auto rows = co_await rawQuery("SELECT * FROM BusinessRecentConnection");
    std::vector<BusinessRecent> records;
    for (const auto& row : rows) {
        auto record = BusinessRecent::fromJson(row);
        const bool seen = std::any_of(records.begin(), records.end(),
                                      [&](const BusinessRecent& other) { return other.url == record.url; });
        if (!seen) {
            records.push_back(std::move(record));
        }
    }
    co_return records;
}

QCoro::Task<bool> AppDatabase::createZarvixRecent(ZarvixRecent recent) {
    const auto known = co_await getZarvixRecent();
    sqlite::Database* db = co_await database();
    const bool present = std::any_of(known.begin(), known.end(),
                                     [&](const ZarvixRecent& other) { return other.serverUrl == recent.serverUrl; });
    if (present) {
        updateRows(*db, "ZarvixRecentConnection", recent.toJson(), "serverUrl = ?", {text(recent.serverUrl)});
    } else {
        insertRow(*db, "ZarvixRecentConnection", recent.toJson(), false);
    }
    co_return true;
}

QCoro::Task<std::vector<ZarvixRecent>> AppDatabase::getZarvixRecent() {
    const auto rows = co_await rawQuery("SELECT * FROM ZarvixRecentConnection");
    std::vector<ZarvixRecent> records;
    for (const auto& row : rows) {
        records.push_back(ZarvixRecent::fromJson(row));
    }
    co_return records;
}

QCoro::Task<std::int64_t> AppDatabase::deleteZarvixRecent(ZarvixRecent recent) {
    const auto removed =
        co_await rawUpdate("DELETE FROM ZarvixRecentConnection WHERE serverUrl = ?", args(text(recent.serverUrl)));
    co_return removed;
}

// ---- Maker accounts

QCoro::Task<KorvaneAccount> AppDatabase::saveKorvaneAccount(std::string email, std::int64_t isStaging,
                                                            std::optional<std::string> name,
                                                            std::optional<std::string> picture,
                                                            std::optional<std::string> subject, Json tokens) {
    const std::optional<KorvaneAccount> found = co_await getKorvaneAccountByEmail(email, isStaging);
    KorvaneAccount account;
    if (found) {
        account = found->copyWith(isoLocalText(now()), name, subject, picture, isStaging);
    } else {
        account = KorvaneAccount::create(email, 1, isStaging, now());
        account.name = name;
        account.picture = picture;
        account.subject = subject;
    }
    sqlite::Database* db = co_await database();
    db->exec("UPDATE KorvaneAccounts SET isSelected = 0");
    if (found) {
        updateRows(*db, "KorvaneAccounts", account.toJson(), "id = ?", {account.id});
    } else {
        insertRow(*db, "KorvaneAccounts", account.toJson(), false);
    }
    co_await saveKorvaneAccountTokens(account, std::move(tokens));
    co_return account;
}

QCoro::Task<> AppDatabase::saveKorvaneAccountTokens(KorvaneAccount account, Json tokens) {
    LogHelper::writeInLog("_saveKorvaneAccountTokens - Saving tokens for " + account.email +
                          " with key: " + account.tokenStorageKey());
    const TokenStorageHelper storage{TessarySecureStorage(secureStore())};
    const std::optional<Json> stored = co_await storage.getTokens(account.tokenStorageKey());
    Json merged = stored && stored->is_object() ? *stored : Json::object();
    if (!tokens.is_object()) {
        tokens = Json::object();
    }
    const auto given = [&](const char* key) { return tokens.contains(key) && !tokens[key].is_null(); };
    for (const auto& [first, second] : std::initializer_list<std::pair<const char*, const char*>>{
             {"accessToken", "access_token"}, {"refreshToken", "refresh_token"}, {"idToken", "id_token"}}) {
        if (given(first)) {
            merged[first] = tokens[first];
        } else if (given(second)) {
            merged[first] = tokens[second];
        }
    }
    for (const char* key : {"user_private_key", "keyPair"}) {
        if (given(key)) {
            merged[key] = tokens[key];
        }
    }
    if (given("expiresAt")) {
        merged["expiresAt"] = tokens["expiresAt"];
    } else if (!merged.contains("expiresAt") || merged["expiresAt"].is_null()) {
        merged["expiresAt"] = isoLocalText(now().addSecs(3600));
    }
    merged.erase("debugAccessTokenExpiry");
    merged.erase("debugRefreshTokenExpiry");
    co_await storage.saveTokens(account.tokenStorageKey(), merged);
}

QCoro::Task<std::optional<KorvaneAccount>> AppDatabase::getKorvaneAccountById(std::string id) {
    const auto rows = co_await rawQuery("SELECT * FROM KorvaneAccounts WHERE id = ?", args(id));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return KorvaneAccount::fromJson(rows.front());
}

QCoro::Task<std::optional<KorvaneAccount>> AppDatabase::getKorvaneAccountByEmail(std::string email,
                                                                                 std::int64_t isStaging) {
    const auto rows =
        co_await rawQuery("SELECT * FROM KorvaneAccounts WHERE email = ? AND isStaging = ?", args(email, isStaging));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return KorvaneAccount::fromJson(rows.front());
}

QCoro::Task<std::vector<KorvaneAccount>> AppDatabase::getAllKorvaneAccounts() {
    const auto rows = co_await rawQuery("SELECT * FROM KorvaneAccounts");
    std::vector<KorvaneAccount> accounts;
    for (const auto& row : rows) {
        accounts.push_back(KorvaneAccount::fromJson(row));
    }
    co_return accounts;
}

QCoro::Task<std::optional<KorvaneAccount>> AppDatabase::getSelectedKorvaneAccount() {
    const auto rows = co_await rawQuery("SELECT * FROM KorvaneAccounts WHERE isSelected = 1");
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return KorvaneAccount::fromJson(rows.front());
}

QCoro::Task<std::optional<Json>> AppDatabase::getKorvaneAccountTokens(std::string id) {
    const std::optional<KorvaneAccount> account = co_await getKorvaneAccountById(id);
    if (!account) {
        co_return std::nullopt;
    }
    const TokenStorageHelper storage{TessarySecureStorage(secureStore())};
    std::optional<Json> tokens = co_await storage.getTokens(account->tokenStorageKey());
    co_return tokens;
}

QCoro::Task<std::optional<KorvaneAccount>> AppDatabase::switchAccount(std::string id) {
    const std::optional<KorvaneAccount> account = co_await getKorvaneAccountById(id);
    if (!account) {
        co_return std::nullopt;
    }
    sqlite::Database* db = co_await database();
    db->exec("UPDATE KorvaneAccounts SET isSelected = 0");
    runUpdate(*db, "UPDATE KorvaneAccounts SET isSelected = 1, lastAuthenticated = ? WHERE id = ?",
              {isoLocalText(now()), id});
    co_return account->copyWith(isoLocalText(now()));
}

QCoro::Task<bool> AppDatabase::deleteKorvaneAccount(std::string id) {
    const std::optional<KorvaneAccount> account = co_await getKorvaneAccountById(id);
    if (account) {
        const TokenStorageHelper storage{TessarySecureStorage(secureStore())};
        co_await storage.deleteTokens(account->tokenStorageKey());
    }
    const auto removed = co_await rawUpdate("DELETE FROM KorvaneAccounts WHERE id = ?", args(id));
    co_return removed > 0;
}

// ---- Push sign-in entries

QCoro::Task<std::optional<TwoFactorEntry>> AppDatabase::getSsoEntry(std::optional<std::string> account) {
    auto rows = co_await rawQuery("SELECT * FROM AuthenticatorEntries WHERE account = ? AND type = ?",
                                  args(text(account), Json("sso")));
    if (rows.empty()) {
        co_return std::nullopt;
    }
    TwoFactorEntry entry = co_await entryFromRow(std::move(rows.front()));
    co_return entry;
}

QCoro::Task<std::vector<std::optional<TwoFactorEntry>>> AppDatabase::getPushNotificationEntries() {
    auto rows = co_await rawQuery("SELECT * FROM AuthenticatorEntries WHERE push = 1 OR type = 'sso'");
    std::vector<std::optional<TwoFactorEntry>> entries;
    entries.reserve(rows.size());
    for (auto& row : rows) {
        Outcome<TwoFactorEntry> read = co_await capture(entryFromRow(std::move(row)));
        if (read.hasError()) {
            LogHelper::writeInLog("Error getPushNotificationEntries: " + describe(read.error(), "unreadable row"));
            entries.emplace_back();
        } else {
            entries.emplace_back(std::move(read).take());
        }
    }
    co_return entries;
}

QCoro::Task<std::optional<TwoFactorEntry>> AppDatabase::getPushEntryFromKeyHandle(std::string keyHandle) {
    const auto entries = co_await getPushNotificationEntries();
    const auto handleOf = [](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text) {
            return std::nullopt;
        }
        return text->substr(0, text->find('.'));
    };
    for (const auto& entry : entries) {
        if (!entry) {
            continue;
        }
        if (handleOf(entry->pushValue) == keyHandle || handleOf(entry->value) == keyHandle) {
            co_return entry;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<bool> AppDatabase::insertPushNotificationEntry(TwoFactorEntry entry) {
    if (!entry.id || entry.id->empty()) {
        LogHelper::writeInLog("AppDatabase.insertPushNotificationEntry - refused an entry without id");
        co_return false;
    }
    Ordered form = entry.toJson();
    Json secrets = takeSecrets(form, TwoFactorEntry::secretMembers());
    co_await writeSecretItem(entrySecretKey(*entry.id), std::move(secrets));
    sqlite::Database* db = co_await database();
    const bool inserted = insertRow(*db, "AuthenticatorEntries", form, true) != 0;
    if (inserted) {
        LogHelper::writeInLog("Added entry. " + *entry.id + " - " + entry.name);
    }
    co_return inserted;
}

QCoro::Task<bool> AppDatabase::deletePushNotificationEntry(std::string id) {
    const auto removed = co_await rawUpdate("DELETE FROM AuthenticatorEntries WHERE id = ?", args(id));
    if (removed > 0) {
        co_await writeSecretItem(entrySecretKey(id), Json::object());
    }
    co_return removed == 1;
}

}  // namespace korvane::registry
