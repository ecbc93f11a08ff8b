#include "object_store/engine/store.h"

#include "object_store/engine/schema_sql.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

namespace korvane::store {

namespace {

constexpr std::int64_t FormatVersion = 1;
constexpr std::string_view DatabaseFileName = "data.db";
constexpr auto BusyTimeout = std::chrono::seconds(10);

// The folders of the stores open in this process.
std::mutex registryMutex;
std::set<std::string>& openFolders() {
    static std::set<std::string> folders;
    return folders;
}

const ModelEntity* entityById(const Model& model, std::uint32_t id) {
    const auto found = std::ranges::find(model.entities, id, [](const ModelEntity& e) { return e.id.id; });
    return found == model.entities.end() ? nullptr : &*found;
}

void configure(sqlite::Database& db, std::int64_t maxPageCount) {
    db.setBusyTimeout(BusyTimeout);
    if (db.setPragma("journal_mode", "WAL") != "wal") {
        throw StoreError("The store cannot use a write-ahead log");
    }
    db.setPragma("synchronous", "NORMAL");
    db.setPragma("secure_delete", "ON");
    db.setPragma("max_page_count", maxPageCount);
}

void makePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw StoreError("Cannot create the store folder " + folder.string(), errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw StoreError("The store folder is not a directory: " + folder.string());
    }
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        throw StoreError("Cannot restrict the store folder " + folder.string(), errno);
    }
}

}  // namespace

namespace detail {

std::vector<std::uint8_t> encodeStrings(const std::vector<std::string>& values) {
    std::size_t size = 0;
    for (const std::string& value : values) {
        size += 4 + value.size();
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    for (const std::string& value : values) {
        const auto length = static_cast<std::uint32_t>(value.size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(length >> shift));
        }
        bytes.insert(bytes.end(), value.begin(), value.end());
    }
    return bytes;
}

std::vector<std::string> decodeStrings(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> values;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < 4) {
            throw StoreError("A stored list of texts is damaged");
        }
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            length |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
        }
        offset += 4;
        if (bytes.size() - offset < length) {
            throw StoreError("A stored list of texts is damaged");
        }
        values.emplace_back(reinterpret_cast<const char*>(bytes.data() + offset), length);
        offset += length;
    }
    return values;
}

}  // namespace detail

// ---- StoreConnection ----

StoreConnection::StoreConnection(sqlite::Database database, const Model& model)
    : db(std::move(database)), modelData(model) {}

sqlite::Database& StoreConnection::database() {
    if (!db) {
        throw StoreError("The store is closed");
    }
    return *db;
}

void StoreConnection::close() {
    std::lock_guard lock(mutex);
    bindings.clear();  // they keep pointers to the statements
    statements.clear();
    db.reset();
}

void StoreConnection::translate(const sqlite::SqliteError& error) {
    if (error.primaryCode() == SQLITE_FULL) {
        throw DbFullError(error.what());
    }
    throw StoreError(error.what(), error.code());
}

void StoreConnection::begin(bool write) {
    database().exec(write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    depth = 1;
    writing = write;
}

void StoreConnection::commit() {
    database().exec("COMMIT");
    depth = 0;
}

void StoreConnection::rollback() noexcept {
    depth = 0;
    if (db && db->inTransaction()) {
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void StoreConnection::rollbackToSavepoint() noexcept {
    // A failed write may have ended the whole transaction already; its commit then fails.
    if (db && db->inTransaction()) {
        sqlite3_exec(db->handle(), "ROLLBACK TO nested", nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), "RELEASE nested", nullptr, nullptr, nullptr);
    }
}

void StoreConnection::checkpoint() {
    std::lock_guard lock(mutex);
    try {
        database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const sqlite::SqliteError& error) {
        translate(error);
    }
}

sqlite::Statement& StoreConnection::cached(const std::string& sql) {
    const auto found = statements.find(sql);
    if (found != statements.end()) {
        return found->second;
    }
    return statements.emplace(sql, database().prepare(sql)).first->second;
}

void StoreConnection::bindValues(sqlite::Statement& statement, const std::vector<detail::QueryValue>& values,
                                 int first) {
    int index = first;
    for (const detail::QueryValue& value : values) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            statement.bind(index++, *number);
        } else {
            statement.bindText(index++, std::get<std::string>(value));
        }
    }
}

const ModelEntity& StoreConnection::entity(std::string_view name) const {
    const ModelEntity* found = modelData.entity(name);
    if (found == nullptr) {
        throw StoreError("The model has no entity " + std::string(name));
    }
    return *found;
}

detail::EntityBinding StoreConnection::makeBinding(std::string_view entityName,
                                                   const std::vector<std::pair<std::string_view, PropertyType>>& fields,
                                                   const std::vector<int>& kinds) {
    detail::EntityBinding b;
    b.entity = &entity(entityName);
    b.table = sql::quoteIdentifier(entityName);
    const std::string prefix = "Binding of " + std::string(entityName) + ": ";
    if (fields.empty() || fields.front().first != "id" || fields.front().second != PropertyType::Long) {
        throw StoreError(prefix + "the first field must be the id");
    }
    std::string placeholders;
    int column = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto [name, type] = fields[i];
        detail::FieldInfo info;
        if (kinds[i] == 2) {
            const auto relation = std::ranges::find(b.entity->relations, name, &ModelRelation::name);
            const auto backlink = std::ranges::find(b.entity->backlinks, name, &ModelBacklink::name);
            if (relation != b.entity->relations.end()) {
                info.relation = &*relation;
            } else if (backlink != b.entity->backlinks.end()) {
                info.backlink = &*backlink;
                info.backlinkSource = &entity(backlink->sourceEntity);
                const auto source = std::ranges::find(info.backlinkSource->properties, backlink->sourceField,
                                                      &ModelProperty::relationField);
                if (source == info.backlinkSource->properties.end()) {
                    throw StoreError(prefix + "the backlink " + std::string(name) + " has no source relation");
                }
                info.backlinkProperty = &*source;
            } else {
                throw StoreError(prefix + "no relation or backlink " + std::string(name));
            }
            b.fields.push_back(info);
            continue;
        }
        const ModelProperty* property = nullptr;
        if (kinds[i] == 1) {
            const auto found = std::ranges::find(b.entity->properties, name, &ModelProperty::relationField);
            property = found != b.entity->properties.end() ? &*found : b.entity->property(name);
        } else {
            property = b.entity->property(name);
        }
        if (property == nullptr) {
            throw StoreError(prefix + "no property " + std::string(name));
        }
        if (property->type != type) {
            throw StoreError(prefix + "the type of " + std::string(name) + " does not match the model");
        }
        info.property = property;
        info.column = column++;
        if (property->flags == property_flags::UniqueReplace) {
            b.uniqueFields.push_back(i);
            info.uniqueCheckSql = "SELECT \"id\" FROM " + b.table + " WHERE " + sql::quoteIdentifier(property->name) +
                                  " = ? AND \"id\" != ?";
        }
        b.columns += (b.columns.empty() ? "" : ", ") + sql::quoteIdentifier(property->name);
        placeholders += placeholders.empty() ? "?" : ", ?";
        b.fields.push_back(info);
    }
    b.insertSql = "INSERT OR REPLACE INTO " + b.table + " (" + b.columns + ") VALUES (" + placeholders + ")";
    return b;
}

std::vector<std::int64_t> StoreConnection::selectIds(const std::string& sqlText,
                                                     const std::vector<detail::QueryValue>& values) {
    std::lock_guard lock(mutex);
    auto& statement = cached(sqlText);
    bindValues(statement, values);
    std::vector<std::int64_t> ids;
    try {
        while (statement.step()) {
            ids.push_back(statement.columnInt64(0));
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return ids;
}

std::int64_t StoreConnection::count(const std::string& sqlText, const std::vector<detail::QueryValue>& values) {
    std::lock_guard lock(mutex);
    try {
        const auto counted = selectIds(sqlText, values);
        return counted.empty() ? 0 : counted.front();
    } catch (const sqlite::SqliteError& error) {
        translate(error);
    }
}

void StoreConnection::removeRow(const ModelEntity& owner, std::int64_t id) {
    const std::string table = sql::quoteIdentifier(owner.name);
    auto& remove = cached("DELETE FROM " + table + " WHERE \"id\" = ?");
    remove.bind(1, id);
    remove.run();
    remove.reset();
    for (const ModelRelation& relation : owner.relations) {
        auto& links = cached("DELETE FROM " + sql::linkTable(relation.id.id) + " WHERE source = ?");
        links.bind(1, id);
        links.run();
        links.reset();
    }
    for (const ModelEntity& other : modelData.entities) {
        for (const ModelRelation& relation : other.relations) {
            if (relation.target.id == owner.id.id) {
                auto& links = cached("DELETE FROM " + sql::linkTable(relation.id.id) + " WHERE target = ?");
                links.bind(1, id);
                links.run();
                links.reset();
            }
        }
    }
}

// The objects go with what they owned (the targets of their to-one relations
// and the members of their standalone relations) once nothing else refers to
// it, as when a put replaces an object by its unique key.
std::int64_t StoreConnection::removeObjects(const ModelEntity& owner, const std::vector<std::int64_t>& ids) {
    auto& exists = cached("SELECT 1 FROM " + sql::quoteIdentifier(owner.name) + " WHERE \"id\" = ?");
    std::int64_t removed = 0;
    Dependents owned;
    for (const std::int64_t id : ids) {
        exists.bind(1, id);
        const bool found = exists.step();
        exists.reset();
        if (found) {
            const Dependents dependents = removeKeepingDependents(owner, id);
            owned.insert(owned.end(), dependents.begin(), dependents.end());
            ++removed;
        }
    }
    if (!owned.empty()) {
        removeUnreferenced(owned);
    }
    return removed;
}

std::int64_t StoreConnection::removeAllObjects(const ModelEntity& owner) {
    auto& all = cached("DELETE FROM " + sql::quoteIdentifier(owner.name));
    all.run();
    all.reset();
    const std::int64_t removed = database().changes();
    for (const ModelEntity& other : modelData.entities) {
        for (const ModelRelation& relation : other.relations) {
            if (&other == &owner || relation.target.id == owner.id.id) {
                database().exec("DELETE FROM " + sql::linkTable(relation.id.id));
            }
        }
    }
    return removed;
}

// Whether a row of the model still refers to the object (through a relation
// property or a standalone relation), not counting the rows the object itself
// lists in its standalone relations: those point back at their owner.
bool StoreConnection::isReferenced(const ModelEntity& target, std::int64_t id) {
    std::set<std::pair<std::uint32_t, std::int64_t>> ownMembers;
    for (const ModelRelation& relation : target.relations) {
        for (const std::int64_t member :
             selectIds("SELECT target FROM " + sql::linkTable(relation.id.id) + " WHERE source = ?", {id})) {
            ownMembers.emplace(relation.target.id, member);
        }
    }
    for (const ModelEntity& other : modelData.entities) {
        for (const ModelProperty& property : other.properties) {
            if (property.type != PropertyType::Relation || property.relationTarget != target.name) {
                continue;
            }
            const auto referring = selectIds("SELECT \"id\" FROM " + sql::quoteIdentifier(other.name) + " WHERE " +
                                                 sql::relationEquals(property.name),
                                             {id});
            for (const std::int64_t row : referring) {
                if (!ownMembers.contains({other.id.id, row})) {
                    return true;
                }
            }
        }
        for (const ModelRelation& relation : other.relations) {
            if (relation.target.id != target.id.id) {
                continue;
            }
            auto& find = cached("SELECT 1 FROM " + sql::linkTable(relation.id.id) + " WHERE target = ? LIMIT 1");
            find.bind(1, id);
            const bool found = find.step();
            find.reset();
            if (found) {
                return true;
            }
        }
    }
    return false;
}

// Removes an object's row and links and returns what it owned: the targets of
// its to-one relations and the members of its standalone relations.
StoreConnection::Dependents StoreConnection::removeKeepingDependents(const ModelEntity& owner, std::int64_t id) {
    Dependents dependents;
    const std::string table = sql::quoteIdentifier(owner.name);
    for (const ModelProperty& property : owner.properties) {
        if (property.type != PropertyType::Relation) {
            continue;
        }
        auto& select = cached("SELECT " + sql::quoteIdentifier(property.name) + " FROM " + table + " WHERE \"id\" = ?");
        select.bind(1, id);
        const std::int64_t target = select.step() ? select.columnInt64(0) : 0;
        select.reset();
        const ModelEntity* targetEntity = modelData.entity(property.relationTarget);
        if (target != 0 && targetEntity != nullptr) {
            dependents.emplace_back(targetEntity, target);
        }
    }
    for (const ModelRelation& relation : owner.relations) {
        const ModelEntity* targetEntity = entityById(modelData, relation.target.id);
        if (targetEntity == nullptr) {
            continue;
        }
        for (const std::int64_t member :
             selectIds("SELECT target FROM " + sql::linkTable(relation.id.id) + " WHERE source = ?", {id})) {
            dependents.emplace_back(targetEntity, member);
        }
    }
    removeRow(owner, id);
    return dependents;
}

// Removes the objects nothing refers to any more (their own members pointing
// back aside), with what they own in turn.
void StoreConnection::removeUnreferenced(const Dependents& dependents) {
    for (const auto& [dependentEntity, dependentId] : dependents) {
        auto& exists = cached("SELECT 1 FROM " + sql::quoteIdentifier(dependentEntity->name) + " WHERE \"id\" = ?");
        exists.bind(1, dependentId);
        const bool found = exists.step();
        exists.reset();
        if (found && !isReferenced(*dependentEntity, dependentId)) {
            removeUnreferenced(removeKeepingDependents(*dependentEntity, dependentId));
        }
    }
}

void StoreConnection::writeLinks(const ModelRelation& relation, std::int64_t owner,
                                 const std::vector<std::int64_t>& targets) {
    const std::string table = sql::linkTable(relation.id.id);
    auto& clear = cached("DELETE FROM " + table + " WHERE source = ?");
    clear.bind(1, owner);
    clear.run();
    clear.reset();
    auto& link = cached("INSERT OR IGNORE INTO " + table + " (source, target) VALUES (?, ?)");
    for (const std::int64_t target : targets) {
        link.bind(1, owner).bind(2, target);
        link.run();
        link.reset();
    }
}

void StoreConnection::clearBacklinks(const detail::FieldInfo& info, std::int64_t owner,
                                     const std::vector<std::int64_t>& keep) {
    const std::string table = sql::quoteIdentifier(info.backlinkSource->name);
    const std::string column = sql::quoteIdentifier(info.backlinkProperty->name);
    const auto linked = selectIds(
        "SELECT \"id\" FROM " + table + " WHERE " + sql::relationEquals(info.backlinkProperty->name), {owner});
    auto& unlink = cached("UPDATE " + table + " SET " + column + " = 0 WHERE \"id\" = ?");
    for (const std::int64_t id : linked) {
        if (std::ranges::find(keep, id) == keep.end()) {
            unlink.bind(1, id);
            unlink.run();
            unlink.reset();
        }
    }
}

// ---- Store ----

Store::Store(std::filesystem::path directory, std::string key, std::int64_t maxPageCount, const Model& model)
    : folder(std::move(directory)), registryKey(std::move(key)), pageLimit(maxPageCount), modelData(model) {
    pool.setMaxThreadCount(1);
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& directory, std::int64_t maxSizeInKB,
                                   const Model& model) {
    if (directory.empty()) {
        throw StoreError("The store directory must not be empty");
    }
    std::filesystem::path folder = std::filesystem::absolute(directory).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    // The registry knows a folder by its real path, whatever links lead to it.
    std::error_code pathError;
    std::filesystem::create_directories(folder.parent_path(), pathError);
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, pathError);
    std::string key = pathError ? folder.string() : real.string();
    {
        std::lock_guard lock(registryMutex);
        if (!openFolders().insert(key).second) {
            throw StoreError("Cannot open store: another store is still open using the same path " + key);
        }
    }
    struct Release {
        std::string key;
        bool keep = false;
        ~Release() {
            if (!keep) {
                std::lock_guard lock(registryMutex);
                openFolders().erase(key);
            }
        }
    } release{key};

    makePrivateFolder(folder);
    try {
        sqlite::Database db = sqlite::Database::open(folder / DatabaseFileName, sqlite::OpenMode::ReadWriteCreate);
        if (db.userVersion() > FormatVersion) {
            throw StoreError("The store was written by a newer version of the application");
        }
        const std::int64_t pageSize = std::max<std::int64_t>(db.pragmaInt("page_size"), 512);
        const std::int64_t limitKB = maxSizeInKB > 0 ? maxSizeInKB : DefaultMaxSizeInKB;
        const std::int64_t maxPageCount = std::max<std::int64_t>(1, limitKB * 1024 / pageSize);
        configure(db, maxPageCount);
        {
            sqlite::Transaction transaction(db);
            sql::ensureSchema(db, model);
            db.setUserVersion(FormatVersion);
            transaction.commit();
        }
        std::unique_ptr<Store> store(new Store(folder, key, maxPageCount, model));
        store->main = std::make_shared<StoreConnection>(std::move(db), model);
        release.keep = true;
        return store;
    } catch (const sqlite::SqliteError& error) {
        if (error.primaryCode() == SQLITE_FULL) {
            throw DbFullError(error.what());
        }
        // A damaged file cannot say which model made it: like a store of another
        // model it is one the store service deletes and creates anew.
        if (error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT) {
            throw SchemaMismatchError(std::string("The database cannot be read (") + error.what() +
                                      "): it does not match existing UID");
        }
        throw StoreError(error.what(), error.code());
    }
}

Store::~Store() {
    close();
}

void Store::close() {
    if (!main) {
        return;
    }
    pool.waitForDone();
    {
        std::lock_guard lock(workerMutex);
        if (worker) {
            worker->close();
            worker.reset();
        }
    }
    main->close();
    main.reset();
    std::lock_guard lock(registryMutex);
    openFolders().erase(registryKey);
}

StoreConnection& Store::connectionOrThrow() {
    if (!main) {
        throw StoreError("The store is closed");
    }
    return *main;
}

StoreConnection& Store::workerConnection() {
    std::lock_guard lock(workerMutex);
    if (!worker) {
        try {
            sqlite::Database db = sqlite::Database::open(folder / DatabaseFileName, sqlite::OpenMode::ReadWrite);
            configure(db, pageLimit);
            worker = std::make_shared<StoreConnection>(std::move(db), modelData);
        } catch (const sqlite::SqliteError& error) {
            throw StoreError(error.what(), error.code());
        }
    }
    return *worker;
}

void Store::awaitAsyncCompletion() {
    pool.waitForDone();
}

void Store::checkpoint() {
    connectionOrThrow().checkpoint();
}

}  // namespace korvane::store
