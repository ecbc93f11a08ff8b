// The object store on SQLite: one table per entity of the model, one column
// per property, unique-replace keys, link tables for standalone to-many
// relations and backlinks answered by query.
//
// An entity is a plain struct whose first member is `std::int64_t id` and
// which lists its members for the store:
//
//   struct OBExpireBool {
//       std::int64_t id = 0;
//       std::int64_t expireInMinutes = 0;
//       bool value = false;
//       static constexpr std::string_view storeEntityName = "OBExpireBool";
//       static constexpr auto storeFields() {
//           return std::tuple{field("id", &OBExpireBool::id), field("expireInMinutes", ...), ...};
//       }
//   };
//
// The binding of each entity is checked against the model when a store first
// uses it: every field must name a property (or relation, or backlink) of the
// entity with a matching type.
#pragma once

#include "object_store/engine/relations.h"
#include "object_store/engine/schema_sql.h"
#include "object_store/engine/store_error.h"
#include "object_store/store_model.h"
#include "runtime/sqlite/sqlite_database.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace korvane::store {

template <class T>
class Box;
template <class T>
class Query;

namespace detail {

template <class M>
struct IsToOne : std::false_type {};
template <class T>
struct IsToOne<ToOne<T>> : std::true_type {
    using Target = T;
};
template <class M>
struct IsToMany : std::false_type {};
template <class T>
struct IsToMany<ToMany<T>> : std::true_type {
    using Target = T;
};

std::vector<std::uint8_t> encodeStrings(const std::vector<std::string>& values);
std::vector<std::string> decodeStrings(std::span<const std::uint8_t> bytes);

// How one C++ member type is kept in its column.
template <class M>
struct Column;

template <>
struct Column<std::int64_t> {
    static constexpr PropertyType type = PropertyType::Long;
    static void bind(sqlite::Statement& s, int i, std::int64_t v) { s.bind(i, v); }
    static void read(const sqlite::Statement& s, int c, std::int64_t& v) { v = s.columnInt64(c); }
};
template <>
struct Column<bool> {
    static constexpr PropertyType type = PropertyType::Bool;
    static void bind(sqlite::Statement& s, int i, bool v) { s.bindBool(i, v); }
    static void read(const sqlite::Statement& s, int c, bool& v) { v = s.columnInt64(c) != 0; }
};
template <>
struct Column<std::optional<std::int64_t>> {
    static constexpr PropertyType type = PropertyType::Long;
    static void bind(sqlite::Statement& s, int i, const std::optional<std::int64_t>& v) {
        v ? (void)s.bind(i, *v) : (void)s.bindNull(i);
    }
    static void read(const sqlite::Statement& s, int c, std::optional<std::int64_t>& v) {
        v = s.isNull(c) ? std::nullopt : std::optional<std::int64_t>(s.columnInt64(c));
    }
};
template <>
struct Column<std::optional<bool>> {
    static constexpr PropertyType type = PropertyType::Bool;
    static void bind(sqlite::Statement& s, int i, const std::optional<bool>& v) {
        v ? (void)s.bindBool(i, *v) : (void)s.bindNull(i);
    }
    static void read(const sqlite::Statement& s, int c, std::optional<bool>& v) {
        v = s.isNull(c) ? std::nullopt : std::optional<bool>(s.columnInt64(c) != 0);
    }
};
template <>
struct Column<std::string> {
    static constexpr PropertyType type = PropertyType::String;
    static void bind(sqlite::Statement& s, int i, const std::string& v) { s.bindText(i, v); }
    static void read(const sqlite::Statement& s, int c, std::string& v) { v = s.columnText(c); }
};
template <>
struct Column<std::optional<std::string>> {
    static constexpr PropertyType type = PropertyType::String;
    static void bind(sqlite::Statement& s, int i, const std::optional<std::string>& v) {
        v ? (void)s.bindText(i, *v) : (void)s.bindNull(i);
    }
    static void read(const sqlite::Statement& s, int c, std::optional<std::string>& v) {
        v = s.isNull(c) ? std::nullopt : std::optional<std::string>(s.columnText(c));
    }
};
template <>
struct Column<Timestamp> {
    static constexpr PropertyType type = PropertyType::Date;
    static void bind(sqlite::Statement& s, int i, Timestamp v) {
        s.bind(i, std::int64_t{v.time_since_epoch().count()});
    }
    static void read(const sqlite::Statement& s, int c, Timestamp& v) {
        v = Timestamp(std::chrono::milliseconds(s.columnInt64(c)));
    }
};
template <>
struct Column<std::optional<Timestamp>> {
    static constexpr PropertyType type = PropertyType::Date;
    static void bind(sqlite::Statement& s, int i, const std::optional<Timestamp>& v) {
        v ? (void)s.bind(i, std::int64_t{v->time_since_epoch().count()}) : (void)s.bindNull(i);
    }
    static void read(const sqlite::Statement& s, int c, std::optional<Timestamp>& v) {
        v = s.isNull(c) ? std::nullopt
                        : std::optional<Timestamp>(Timestamp(std::chrono::milliseconds(s.columnInt64(c))));
    }
};
template <>
struct Column<std::vector<std::string>> {
    static constexpr PropertyType type = PropertyType::StringVector;
    static void bind(sqlite::Statement& s, int i, const std::vector<std::string>& v) {
        s.bindBlob(i, encodeStrings(v));
    }
    static void read(const sqlite::Statement& s, int c, std::vector<std::string>& v) {
        v = decodeStrings(s.columnBlob(c));
    }
};
template <class T>
struct Column<ToOne<T>> {
    static constexpr PropertyType type = PropertyType::Relation;
    static void bind(sqlite::Statement& s, int i, const ToOne<T>& v) { s.bind(i, v.targetId()); }
};

// A value bound into a query.
using QueryValue = std::variant<std::int64_t, std::string>;

inline QueryValue toQueryValue(std::int64_t v) {
    return v;
}
inline QueryValue toQueryValue(bool v) {
    return std::int64_t{v ? 1 : 0};
}
inline QueryValue toQueryValue(Timestamp v) {
    return std::int64_t{v.time_since_epoch().count()};
}
inline QueryValue toQueryValue(std::string v) {
    return v;
}
inline QueryValue toQueryValue(std::string_view v) {
    return std::string(v);
}
inline QueryValue toQueryValue(const char* v) {
    return std::string(v);
}

// Points the to-one member `name` of a source object at `targetId`.
template <class S>
void setToOne(S& object, std::string_view name, std::int64_t targetId) {
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                    if constexpr (IsToOne<M>::value) {
                        if (descriptor.name == name) {
                            (object.*(descriptor.member)).setTargetId(targetId);
                        }
                    }
                }(descriptors),
                ...);
        },
        S::storeFields());
}

// One column of an entity's binding, or one to-many member.
struct FieldInfo {
    const ModelProperty* property = nullptr;  // columns
    const ModelRelation* relation = nullptr;  // standalone to-many
    const ModelBacklink* backlink = nullptr;  // backlink to-many
    const ModelEntity* backlinkSource = nullptr;
    const ModelProperty* backlinkProperty = nullptr;
    int column = -1;             // position in the select and insert lists
    std::string uniqueCheckSql;  // unique-replace columns: finds the other object holding the key
    mutable sqlite::Statement* uniqueCheck = nullptr;
};

// What a store knows of one entity type once it has checked its binding.
struct EntityBinding {
    const ModelEntity* entity = nullptr;
    std::string table;
    std::vector<FieldInfo> fields;
    std::string columns;  // quoted column list, id first
    std::string insertSql;
    std::vector<std::size_t> uniqueFields;  // indexes into fields
    mutable sqlite::Statement* insert = nullptr;
};

}  // namespace detail

// A condition of a query over the entity T, built from the property handles.
template <class T>
class Condition {
public:
    Condition(std::string sqlText, std::vector<detail::QueryValue> boundValues)
        : sql(std::move(sqlText)), values(std::move(boundValues)) {}

    friend Condition operator&&(Condition a, const Condition& b) {
        a.sql = "(" + a.sql + " AND " + b.sql + ")";
        a.values.insert(a.values.end(), b.values.begin(), b.values.end());
        return a;
    }

    std::string sql;  // with {name} in place of each property's column, checked against the model when run
    std::vector<detail::QueryValue> values;
};

// The typed handle of one property of T (the handle classes `OBEntry_` … hold
// one per property the cache filters or sorts on).
template <class T, class V>
class Property {
public:
    explicit constexpr Property(std::string_view propertyName) : name(propertyName) {}

    Condition<T> equals(const V& value) const { return compare("=", value); }
    Condition<T> lessThan(const V& value) const { return compare("<", value); }
    Condition<T> greaterThan(const V& value) const { return compare(">", value); }
    Condition<T> oneOf(const std::vector<V>& values) const {
        std::string sql = placeholder() + " IN (";
        std::vector<detail::QueryValue> bound;
        for (std::size_t i = 0; i < values.size(); ++i) {
            sql += i == 0 ? "?" : ", ?";
            bound.push_back(detail::toQueryValue(values[i]));
        }
        sql += ")";
        return Condition<T>(std::move(sql), std::move(bound));
    }

    std::string_view name;

private:
    std::string placeholder() const { return "{" + std::string(name) + "}"; }
    Condition<T> compare(const char* op, const V& value) const {
        return Condition<T>(placeholder() + " " + op + " ?", {detail::toQueryValue(value)});
    }
};

// The handle of a to-one relation property of T pointing at Target; queries
// link through it.
template <class T, class Target>
class RelationProperty : public Property<T, std::int64_t> {
public:
    using Property<T, std::int64_t>::Property;

    // Objects whose relation points at the target id (0: none matches).
    Condition<T> equals(std::int64_t targetId) const {
        const std::string column = "{" + std::string(this->name) + "}";
        return Condition<T>(column + " = ? AND " + column + " != 0", {targetId});
    }
};

enum class Order { Ascending, Descending };

// One connection to a store's database with its prepared statements. All of
// its work runs under its own lock; a transaction holds the lock throughout.
class StoreConnection : public std::enable_shared_from_this<StoreConnection> {
public:
    StoreConnection(sqlite::Database database, const Model& model);
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    const Model& model() const { return modelData; }

    template <class T>
    Box<T> box() {
        return Box<T>(shared_from_this());
    }

    // Runs f in one transaction (or inside the one already running on this
    // connection); a write transaction commits when f returns and rolls back
    // when it throws.
    template <class F>
    auto runInReadTx(F&& f) {
        return runInTx(false, std::forward<F>(f));
    }
    template <class F>
    auto runInWriteTx(F&& f) {
        return runInTx(true, std::forward<F>(f));
    }

    void checkpoint();
    // Closes the database; every later use fails with a StoreError.
    void close();

    // ---- used by Box, Query, ToOne and ToMany ----
    template <class T>
    std::int64_t put(T& object);
    template <class T>
    std::optional<T> get(std::int64_t id);
    template <class T>
    std::vector<T> getMany(const std::vector<std::int64_t>& ids);
    template <class T>
    std::vector<T> select(const std::string& whereOrderLimit, const std::vector<detail::QueryValue>& values);
    std::vector<std::int64_t> selectIds(const std::string& sql, const std::vector<detail::QueryValue>& values);
    std::int64_t count(const std::string& sql, const std::vector<detail::QueryValue>& values);
    std::int64_t removeObjects(const ModelEntity& entity, const std::vector<std::int64_t>& ids);
    std::int64_t removeAllObjects(const ModelEntity& entity);
    template <class T>
    const detail::EntityBinding& binding();
    const ModelEntity& entity(std::string_view name) const;

private:
    template <class F>
    auto runInTx(bool write, F&& f);
    template <class F>
    auto runNested(bool write, F&& f);
    void rollbackToSavepoint() noexcept;
    void begin(bool write);
    void commit();
    void rollback() noexcept;
    [[noreturn]] static void translate(const sqlite::SqliteError& error);

    sqlite::Statement& cached(const std::string& sql);
    // The statement kept in `slot` (prepared and cached on first use).
    sqlite::Statement& cached(sqlite::Statement*& slot, const std::string& sql) {
        if (slot == nullptr) {
            slot = &cached(sql);
        }
        return *slot;
    }
    static void bindValues(sqlite::Statement& statement, const std::vector<detail::QueryValue>& values, int first = 1);
    detail::EntityBinding makeBinding(std::string_view entityName,
                                      const std::vector<std::pair<std::string_view, PropertyType>>& fields,
                                      const std::vector<int>& kinds);
    void removeRow(const ModelEntity& entity, std::int64_t id);
    using Dependents = std::vector<std::pair<const ModelEntity*, std::int64_t>>;
    Dependents removeKeepingDependents(const ModelEntity& entity, std::int64_t id);
    void removeUnreferenced(const Dependents& dependents);
    bool isReferenced(const ModelEntity& entity, std::int64_t id);
    void writeLinks(const ModelRelation& relation, std::int64_t owner, const std::vector<std::int64_t>& targets);
    void clearBacklinks(const detail::FieldInfo& info, std::int64_t owner, const std::vector<std::int64_t>& keep);

    template <class T>
    T readRow(sqlite::Statement& statement, const detail::EntityBinding& binding);
    template <class T>
    void putMembers(T& object, const detail::EntityBinding& binding);

    sqlite::Database& database();

    std::optional<sqlite::Database> db;
    const Model& modelData;
    std::recursive_mutex mutex;
    int depth = 0;
    bool writing = false;
    std::unordered_map<std::string, sqlite::Statement> statements;
    std::unordered_map<std::type_index, detail::EntityBinding> bindings;
};

// A typed view of one entity's objects in a store.
template <class T>
class Box {
public:
    explicit Box(std::shared_ptr<StoreConnection> store) : connection(std::move(store)) {}

    // Stores the object (id 0: a new object, whose assigned id is written back)
    // with its new related objects, in one transaction; returns the id.
    std::int64_t put(T& object) {
        return connection->runInWriteTx([&] { return connection->put(object); });
    }
    std::vector<std::int64_t> putMany(std::vector<T>& objects) {
        return connection->runInWriteTx([&] {
            std::vector<std::int64_t> ids;
            ids.reserve(objects.size());
            for (T& object : objects) {
                ids.push_back(connection->put(object));
            }
            return ids;
        });
    }
    std::optional<T> get(std::int64_t id) {
        return connection->runInReadTx([&] { return connection->get<T>(id); });
    }
    // The objects of the given ids in their order; a missing one is left out.
    std::vector<T> getMany(const std::vector<std::int64_t>& ids) {
        return connection->runInReadTx([&] { return connection->getMany<T>(ids); });
    }
    // Every object in id order.
    std::vector<T> getAll() {
        return connection->runInReadTx([&] { return connection->select<T>("ORDER BY \"id\"", {}); });
    }
    std::int64_t count() {
        const auto& binding = connection->binding<T>();
        return connection->count("SELECT count(*) FROM " + binding.table, {});
    }
    bool isEmpty() { return count() == 0; }
    // Removes the objects and their relation links, and the related objects
    // they owned that nothing else refers to; true when it existed.
    bool remove(std::int64_t id) { return removeMany({id}) > 0; }
    std::int64_t removeMany(const std::vector<std::int64_t>& ids) {
        const auto& binding = connection->binding<T>();
        return connection->runInWriteTx([&] { return connection->removeObjects(*binding.entity, ids); });
    }
    // Every object with its links, quickly: the related objects they owned stay.
    std::int64_t removeAll() {
        const auto& binding = connection->binding<T>();
        return connection->runInWriteTx([&] { return connection->removeAllObjects(*binding.entity); });
    }

    Query<T> query(std::optional<Condition<T>> condition = std::nullopt) {
        return Query<T>(connection, std::move(condition));
    }

private:
    std::shared_ptr<StoreConnection> connection;
};

// A query over T: conditions, links through to-one relations, order and limit.
template <class T>
class Query {
public:
    Query(std::shared_ptr<StoreConnection> store, std::optional<Condition<T>> condition)
        : connection(std::move(store)) {
        const auto& binding = connection->binding<T>();
        table = binding.table;
        if (condition) {
            where = render(*binding.entity, *condition);
            values = condition->values;
        }
    }

    // Keeps the objects whose to-one `relation` points at a Target matching `condition`.
    template <class Target>
    Query& link(const RelationProperty<T, Target>& relation, const Condition<Target>& condition) {
        const auto& own = connection->binding<T>();
        const auto& target = connection->binding<Target>();
        const std::string column = columnOf(*own.entity, relation.name);
        add("(" + column + " IN (SELECT \"id\" FROM " + target.table + " WHERE " + render(*target.entity, condition) +
                ") AND " + column + " != 0)",
            condition.values);
        return *this;
    }
    template <class V>
    Query& order(const Property<T, V>& property, Order direction = Order::Ascending) {
        const auto& own = connection->binding<T>();
        orderBy += (orderBy.empty() ? "" : ", ") + columnOf(*own.entity, property.name) +
                   (direction == Order::Descending ? " DESC" : " ASC");
        return *this;
    }
    Query& limit(std::int64_t count) {
        maxCount = count;
        return *this;
    }

    std::vector<T> find() {
        return connection->runInReadTx([&] { return connection->select<T>(tail(), values); });
    }
    std::optional<T> findFirst() {
        const auto previous = maxCount;
        maxCount = 1;
        auto found = find();
        maxCount = previous;
        return found.empty() ? std::nullopt : std::optional<T>(std::move(found.front()));
    }
    std::vector<std::int64_t> findIds() {
        return connection->runInReadTx(
            [&] { return connection->selectIds("SELECT \"id\" FROM " + table + " " + tail(), values); });
    }
    std::int64_t count() { return connection->count("SELECT count(*) FROM " + table + whereClause(), values); }
    // Removes the matching objects; returns how many.
    std::int64_t remove() {
        return connection->runInWriteTx([&] {
            const auto ids = connection->selectIds("SELECT \"id\" FROM " + table + whereClause(), values);
            return connection->removeObjects(*connection->binding<T>().entity, ids);
        });
    }

private:
    static std::string columnOf(const ModelEntity& entity, std::string_view property);
    template <class E>
    static std::string render(const ModelEntity& entity, const Condition<E>& condition) {
        std::string sql;
        const std::string& text = condition.sql;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{') {
                const std::size_t close = text.find('}', i);
                sql += columnOf(entity, std::string_view(text).substr(i + 1, close - i - 1));
                i = close;
            } else {
                sql += text[i];
            }
        }
        return sql;
    }
    void add(const std::string& sql, const std::vector<detail::QueryValue>& more) {
        where = where.empty() ? sql : "(" + where + ") AND " + sql;
        values.insert(values.end(), more.begin(), more.end());
    }
    std::string whereClause() const { return where.empty() ? std::string() : " WHERE " + where; }
    std::string tail() const {
        std::string sql = whereClause();
        sql += " ORDER BY " + (orderBy.empty() ? std::string() : orderBy + ", ") + "\"id\"";
        if (maxCount) {
            sql += " LIMIT " + std::to_string(*maxCount);
        }
        return sql;
    }

    std::shared_ptr<StoreConnection> connection;
    std::string table;
    std::string where;
    std::vector<detail::QueryValue> values;
    std::string orderBy;
    std::optional<std::int64_t> maxCount;
};

// An open store: the database in one folder, opened once per process. Its
// boxes and transactions use one connection, which serialises the threads that
// reach it; writes handed to runInWriteTxAsync run on a second connection of
// their own, one after another. Opening and closing belong to the owner's thread.
class Store {
public:
    // The size limit when the caller gives none (or 0 or below): 1 GiB.
    static constexpr std::int64_t DefaultMaxSizeInKB = 1024 * 1024;

    // Opens (or creates) the store in `directory` (mode 0700, files 0600) with
    // `model`. Throws SchemaMismatchError when the database there was created
    // with another model, StoreError when the folder is held by another open
    // store of this process or cannot be opened.
    static std::unique_ptr<Store> open(const std::filesystem::path& directory, std::int64_t maxSizeInKB = 0,
                                       const Model& model = storeModel());

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    const std::filesystem::path& directory() const { return folder; }
    const Model& model() const { return main->model(); }

    template <class T>
    Box<T> box() {
        return connectionOrThrow().box<T>();
    }
    template <class F>
    auto runInReadTx(F&& f) {
        return connectionOrThrow().runInReadTx(std::forward<F>(f));
    }
    template <class F>
    auto runInWriteTx(F&& f) {
        return connectionOrThrow().runInWriteTx(std::forward<F>(f));
    }

    // Runs f(StoreConnection&) in one write transaction on the worker
    // connection; writes run one after another in the order given. The result
    // comes back as a plain value (or the store error) through the future.
    template <class F>
    auto runInWriteTxAsync(F f) -> QFuture<std::invoke_result_t<F&, StoreConnection&>> {
        using R = std::invoke_result_t<F&, StoreConnection&>;
        connectionOrThrow();
        return QtConcurrent::run(&pool, [this, f = std::move(f)]() mutable -> R {
            try {
                StoreConnection& connection = workerConnection();
                return connection.runInWriteTx([&]() -> R { return f(connection); });
            } catch (const StoreError&) {
                throw;
            } catch (const std::exception& error) {
                throw StoreError(error.what());
            }
        });
    }
    // Waits until every asynchronous write has finished.
    void awaitAsyncCompletion();

    // Copies the write-ahead log into the database file.
    void checkpoint();

    // Waits for the asynchronous writes, closes the connections and frees the folder.
    void close();
    bool isClosed() const { return main == nullptr; }

private:
    Store(std::filesystem::path directory, std::string key, std::int64_t maxPageCount, const Model& model);
    StoreConnection& connectionOrThrow();
    StoreConnection& workerConnection();

    std::filesystem::path folder;
    std::string registryKey;
    std::int64_t pageLimit = 0;
    const Model& modelData;
    std::shared_ptr<StoreConnection> main;
    std::shared_ptr<StoreConnection> worker;
    std::mutex workerMutex;
    QThreadPool pool;
};

// ============================================================================
// Template definitions

// A write inside a running write transaction has a savepoint of its own: when
// it throws, its changes are undone and the outer transaction can go on.
template <class F>
auto StoreConnection::runNested(bool write, F&& f) {
    struct Undo {
        StoreConnection& connection;
        bool active = false;
        ~Undo() {
            if (active) {
                connection.rollbackToSavepoint();
            }
        }
    } undo{*this};
    try {
        if (write) {
            database().exec("SAVEPOINT nested");
            undo.active = true;
        }
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            if (write) {
                database().exec("RELEASE nested");
                undo.active = false;
            }
        } else {
            auto result = f();
            if (write) {
                database().exec("RELEASE nested");
                undo.active = false;
            }
            return result;
        }
    } catch (const sqlite::SqliteError& error) {
        translate(error);
    }
}

template <class F>
auto StoreConnection::runInTx(bool write, F&& f) {
    std::lock_guard lock(mutex);
    if (depth > 0) {
        if (write && !writing) {
            throw StoreError("Cannot write inside a read transaction");
        }
        return runNested(write, std::forward<F>(f));
    }
    try {
        begin(write);
    } catch (const sqlite::SqliteError& error) {
        translate(error);
    }
    struct Finish {
        StoreConnection& connection;
        bool done = false;
        ~Finish() {
            if (!done) {
                connection.rollback();
            }
        }
    } finish{*this};
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            commit();
            finish.done = true;
        } else {
            auto result = f();
            commit();
            finish.done = true;
            return result;
        }
    } catch (const sqlite::SqliteError& error) {
        translate(error);
    }
}

template <class T>
const detail::EntityBinding& StoreConnection::binding() {
    std::lock_guard lock(mutex);
    const auto found = bindings.find(std::type_index(typeid(T)));
    if (found != bindings.end()) {
        return found->second;
    }
    // kinds: 0 column, 1 to-one column, 2 to-many
    std::vector<std::pair<std::string_view, PropertyType>> fields;
    std::vector<int> kinds;
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(std::declval<T&>().*(descriptor.member))>;
                    if constexpr (detail::IsToMany<M>::value) {
                        fields.emplace_back(descriptor.name, PropertyType::Relation);
                        kinds.push_back(2);
                    } else {
                        fields.emplace_back(descriptor.name, detail::Column<M>::type);
                        kinds.push_back(detail::IsToOne<M>::value ? 1 : 0);
                    }
                }(descriptors),
                ...);
        },
        T::storeFields());
    return bindings.emplace(std::type_index(typeid(T)), makeBinding(T::storeEntityName, fields, kinds)).first->second;
}

template <class T>
T StoreConnection::readRow(sqlite::Statement& statement, const detail::EntityBinding& binding) {
    T object{};
    std::size_t index = 0;
    std::weak_ptr<StoreConnection> self = weak_from_this();
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                    const detail::FieldInfo& info = binding.fields[index++];
                    M& member = object.*(descriptor.member);
                    if constexpr (detail::IsToOne<M>::value) {
                        member.setTargetId(statement.columnInt64(info.column));
                        member.attach(self);
                    } else if constexpr (detail::IsToMany<M>::value) {
                        using Target = typename detail::IsToMany<M>::Target;
                        const std::int64_t owner = statement.columnInt64(0);
                        if (info.relation != nullptr) {
                            const std::string sql = "SELECT target FROM relation_" +
                                                    std::to_string(info.relation->id.id) +
                                                    " WHERE source = ? ORDER BY rowid";
                            member.attach([self, sql, owner]() {
                                const auto connection = self.lock();
                                if (!connection) {
                                    throw StoreError("The store of this relation is closed");
                                }
                                return connection->runInReadTx(
                                    [&] { return connection->getMany<Target>(connection->selectIds(sql, {owner})); });
                            });
                        } else {
                            const std::string where =
                                "WHERE " + sql::relationEquals(info.backlinkProperty->name) + " ORDER BY \"id\"";
                            member.attach([self, where, owner]() {
                                const auto connection = self.lock();
                                if (!connection) {
                                    throw StoreError("The store of this relation is closed");
                                }
                                return connection->runInReadTx(
                                    [&] { return connection->select<Target>(where, {owner}); });
                            });
                        }
                    } else {
                        detail::Column<M>::read(statement, info.column, member);
                    }
                }(descriptors),
                ...);
        },
        T::storeFields());
    return object;
}

template <class T>
std::int64_t StoreConnection::put(T& object) {
    const detail::EntityBinding& b = binding<T>();
    // New to-one targets first, so that the owner stores their ids.
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                    if constexpr (detail::IsToOne<M>::value) {
                        const auto target = (object.*(descriptor.member)).pendingTarget();
                        if (target && target->id == 0) {
                            put(*target);
                        }
                    }
                }(descriptors),
                ...);
        },
        T::storeFields());

    // Unique-replace keys: the stored object holding the same key goes; the
    // related objects it owned go too once this object is stored, unless
    // something (this object included) still refers to them.
    Dependents orphans;
    if (!b.uniqueFields.empty()) {
        std::size_t index = 0;
        std::apply(
            [&](const auto&... descriptors) {
                (
                    [&](const auto& descriptor) {
                        using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                        const std::size_t current = index++;
                        if constexpr (!detail::IsToMany<M>::value && !detail::IsToOne<M>::value) {
                            const detail::FieldInfo& info = b.fields[current];
                            if (info.property == nullptr || info.property->flags != property_flags::UniqueReplace) {
                                return;
                            }
                            auto& find = cached(info.uniqueCheck, info.uniqueCheckSql);
                            detail::Column<M>::bind(find, 1, object.*(descriptor.member));
                            find.bind(2, object.id);
                            std::vector<std::int64_t> replaced;
                            while (find.step()) {
                                replaced.push_back(find.columnInt64(0));
                            }
                            find.reset();
                            for (const std::int64_t id : replaced) {
                                const Dependents owned = removeKeepingDependents(*b.entity, id);
                                orphans.insert(orphans.end(), owned.begin(), owned.end());
                            }
                        }
                    }(descriptors),
                    ...);
            },
            T::storeFields());
    }

    auto& insert = cached(b.insert, b.insertSql);
    std::size_t index = 0;
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                    const detail::FieldInfo& info = b.fields[index++];
                    if constexpr (!detail::IsToMany<M>::value) {
                        if (info.column == 0) {
                            object.id == 0 ? (void)insert.bindNull(1) : (void)insert.bind(1, object.id);
                        } else {
                            detail::Column<M>::bind(insert, info.column + 1, object.*(descriptor.member));
                        }
                    }
                }(descriptors),
                ...);
        },
        T::storeFields());
    insert.run();
    insert.reset();
    if (object.id == 0) {
        object.id = database().lastInsertRowId();
    }
    putMembers(object, b);
    if (!orphans.empty()) {
        removeUnreferenced(orphans);
    }
    return object.id;
}

template <class T>
void StoreConnection::putMembers(T& object, const detail::EntityBinding& b) {
    std::size_t index = 0;
    std::weak_ptr<StoreConnection> self = weak_from_this();
    std::apply(
        [&](const auto&... descriptors) {
            (
                [&](const auto& descriptor) {
                    using M = std::remove_cvref_t<decltype(object.*(descriptor.member))>;
                    const detail::FieldInfo& info = b.fields[index++];
                    M& member = object.*(descriptor.member);
                    if constexpr (detail::IsToOne<M>::value) {
                        member.attach(self);
                    } else if constexpr (detail::IsToMany<M>::value) {
                        if (!member.isModified()) {
                            return;
                        }
                        std::vector<std::int64_t> ids;
                        for (auto& target : member.membersForPut()) {
                            if (info.backlink != nullptr) {
                                detail::setToOne(target, info.backlinkProperty->relationField, object.id);
                                put(target);
                            } else if (target.id == 0) {
                                put(target);
                            }
                            ids.push_back(target.id);
                        }
                        if (info.relation != nullptr) {
                            writeLinks(*info.relation, object.id, ids);
                        } else {
                            clearBacklinks(info, object.id, ids);
                        }
                        member.markStored();
                    }
                }(descriptors),
                ...);
        },
        T::storeFields());
}

template <class T>
std::optional<T> StoreConnection::get(std::int64_t id) {
    auto found = select<T>("WHERE \"id\" = ?", {id});
    return found.empty() ? std::nullopt : std::optional<T>(std::move(found.front()));
}

template <class T>
std::vector<T> StoreConnection::getMany(const std::vector<std::int64_t>& ids) {
    const detail::EntityBinding& b = binding<T>();
    auto& statement = cached("SELECT " + b.columns + " FROM " + b.table + " WHERE \"id\" = ?");
    std::vector<T> objects;
    objects.reserve(ids.size());
    for (const std::int64_t id : ids) {
        statement.bind(1, id);
        if (statement.step()) {
            objects.push_back(readRow<T>(statement, b));
        }
        statement.reset();
    }
    return objects;
}

template <class T>
std::vector<T> StoreConnection::select(const std::string& whereOrderLimit,
                                       const std::vector<detail::QueryValue>& values) {
    const detail::EntityBinding& b = binding<T>();
    auto& statement = cached("SELECT " + b.columns + " FROM " + b.table + " " + whereOrderLimit);
    bindValues(statement, values);
    std::vector<T> objects;
    try {
        while (statement.step()) {
            objects.push_back(readRow<T>(statement, b));
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return objects;
}

template <class T>
std::string Query<T>::columnOf(const ModelEntity& entity, std::string_view property) {
    const ModelProperty* found = entity.property(property);
    if (found == nullptr) {
        throw StoreError("Query: " + std::string(entity.name) + " has no property " + std::string(property));
    }
    return "\"" + std::string(found->name) + "\"";
}

template <class T>
std::shared_ptr<T> ToOne<T>::target() const {
    if (auto pending = pendingTarget(); pending || id == 0) {
        return pending;
    }
    const auto store = connection.lock();
    if (!store) {
        throw StoreError("The store of this relation is closed");
    }
    auto loaded = store->runInReadTx([&] { return store->get<T>(id); });
    if (loaded) {
        object = std::make_shared<T>(std::move(*loaded));
    }
    return object;
}

}  // namespace korvane::store
