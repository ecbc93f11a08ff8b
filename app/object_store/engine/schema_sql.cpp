#include "object_store/engine/schema_sql.h"

#include "object_store/engine/store_error.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace korvane::store::sql {

namespace {

// Kinds of rows of the model table.
enum Kind : std::int64_t {
    LastEntity = 1,
    LastIndex = 2,
    LastRelation = 3,
    Entity = 4,
    LastProperty = 5,
    Property = 6,
    Index = 7,
    Relation = 8,
};

struct Row {
    std::uint32_t id = 0;
    std::uint64_t uid = 0;
    std::string name;
    std::int64_t type = 0;
};

// (kind, owner) → id → row
using StoredModel = std::map<std::pair<std::int64_t, std::int64_t>, std::map<std::uint32_t, Row>>;

std::string columnType(PropertyType type) {
    switch (type) {
        case PropertyType::String:
            return "TEXT";
        case PropertyType::StringVector:
            return "BLOB";
        case PropertyType::Relation:
            return "INTEGER NOT NULL DEFAULT 0";
        case PropertyType::Bool:
        case PropertyType::Long:
        case PropertyType::Date:
            return "INTEGER";
    }
    return "INTEGER";
}

StoredModel loadStored(sqlite::Database& db) {
    StoredModel stored;
    auto select = db.prepare("SELECT kind, owner, id, uid, name, type FROM korvane_model");
    while (select.step()) {
        Row row{static_cast<std::uint32_t>(select.columnInt64(2)), static_cast<std::uint64_t>(select.columnInt64(3)),
                select.columnString(4), select.columnInt64(5)};
        stored[{select.columnInt64(0), select.columnInt64(1)}][row.id] = row;
    }
    return stored;
}

const Row* storedRow(const StoredModel& stored, Kind kind, std::int64_t owner, std::uint32_t id) {
    const auto group = stored.find({kind, owner});
    if (group == stored.end()) {
        return nullptr;
    }
    const auto found = group->second.find(id);
    return found == group->second.end() ? nullptr : &found->second;
}

const Row* storedSingle(const StoredModel& stored, Kind kind) {
    const auto group = stored.find({kind, 0});
    return group == stored.end() || group->second.empty() ? nullptr : &group->second.begin()->second;
}

[[noreturn]] void mismatch(const std::string& message) {
    throw SchemaMismatchError(message);
}

void checkLast(const StoredModel& stored, Kind kind, IdUid model, std::string_view phrase) {
    const Row* row = storedSingle(stored, kind);
    if (row == nullptr) {
        mismatch("The database records no " + std::string(phrase) + ": it does not match existing UID");
    }
    if (row->id > model.id) {
        mismatch("DB's " + std::string(phrase) + " " + std::to_string(row->id) + " is higher than " +
                 std::to_string(model.id) + " from the model");
    }
    if (row->id == model.id && row->uid != model.uid) {
        mismatch("The model's " + std::string(phrase) + " " + std::to_string(model.id) +
                 " does not match existing UID " + std::to_string(row->uid));
    }
}

// Every uid the database knows, with the element it names.
std::map<std::uint64_t, std::tuple<std::int64_t, std::int64_t, std::uint32_t>> uidsOf(const StoredModel& stored) {
    std::map<std::uint64_t, std::tuple<std::int64_t, std::int64_t, std::uint32_t>> uids;
    for (const auto& [key, rows] : stored) {
        if (key.first == Entity || key.first == Property || key.first == Index || key.first == Relation) {
            for (const auto& [id, row] : rows) {
                uids[row.uid] = {key.first, key.second, id};
            }
        }
    }
    return uids;
}

// An element of the model whose uid the database knows under another id (or
// as another kind of element), or whose id it knows under another uid.
void checkElement(const StoredModel& stored,
                  const std::map<std::uint64_t, std::tuple<std::int64_t, std::int64_t, std::uint32_t>>& uids, Kind kind,
                  std::int64_t owner, IdUid element, const std::string& what) {
    if (const Row* row = storedRow(stored, kind, owner, element.id); row != nullptr && row->uid != element.uid) {
        mismatch(what + " with ID " + std::to_string(element.id) + " does not match existing UID " +
                 std::to_string(row->uid));
    }
    if (const auto found = uids.find(element.uid);
        found != uids.end() && found->second != std::make_tuple(std::int64_t{kind}, owner, element.id)) {
        mismatch(what + " with UID " + std::to_string(element.uid) + " does not match existing UID of ID " +
                 std::to_string(std::get<2>(found->second)));
    }
}

void checkModel(const StoredModel& stored, const Model& model) {
    checkLast(stored, LastEntity, model.lastEntity, "last entity ID");
    checkLast(stored, LastIndex, model.lastIndex, "last index ID");
    checkLast(stored, LastRelation, model.lastRelation, "last relation ID");
    const auto uids = uidsOf(stored);
    for (const ModelEntity& entity : model.entities) {
        const std::string entityName(entity.name);
        checkElement(stored, uids, Entity, 0, entity.id, "Entity " + entityName);
        const Row* storedEntity = storedRow(stored, Entity, 0, entity.id.id);
        if (storedEntity == nullptr) {
            continue;  // added by this model
        }
        if (storedEntity->name != entity.name) {
            mismatch("Entity " + entityName + " with ID " + std::to_string(entity.id.id) + " was stored as " +
                     storedEntity->name + ": it does not match existing UID");
        }
        const std::int64_t owner = entity.id.id;
        if (const Row* last = storedRow(stored, LastProperty, owner, 0); last != nullptr) {
            if (last->type > entity.lastProperty.id) {
                mismatch("Entity " + entityName + ": DB's last property ID " + std::to_string(last->type) +
                         " is higher than " + std::to_string(entity.lastProperty.id) + " from the model");
            }
            if (last->type == entity.lastProperty.id && last->uid != entity.lastProperty.uid) {
                mismatch("Entity " + entityName + ": the model's last property ID " +
                         std::to_string(entity.lastProperty.id) + " does not match existing UID " +
                         std::to_string(last->uid));
            }
        }
        for (const ModelProperty& property : entity.properties) {
            const std::string what = "Property " + entityName + "." + std::string(property.name);
            checkElement(stored, uids, Property, owner, property.id, what);
            const Row* row = storedRow(stored, Property, owner, property.id.id);
            if (row != nullptr &&
                (row->name != property.name || row->type != static_cast<std::int64_t>(property.type))) {
                mismatch(what + " with ID " + std::to_string(property.id.id) +
                         " changed its name or type: it does not match existing UID");
            }
            if (property.index) {
                checkElement(stored, uids, Index, owner, *property.index, "Index of " + what);
            }
        }
        for (const ModelRelation& relation : entity.relations) {
            checkElement(stored, uids, Relation, owner, relation.id,
                         "Relation " + entityName + "." + std::string(relation.name));
        }
    }
}

void recordModel(sqlite::Database& db, const Model& model) {
    db.exec("DELETE FROM korvane_model");
    auto insert = db.prepare("INSERT INTO korvane_model(kind, owner, id, uid, name, type) VALUES (?, ?, ?, ?, ?, ?)");
    auto add = [&insert](Kind kind, std::int64_t owner, std::uint32_t id, std::uint64_t uid, std::string_view name,
                         std::int64_t type) {
        insert.bind(1, std::int64_t{kind})
            .bind(2, owner)
            .bind(3, std::int64_t{id})
            .bind(4, static_cast<std::int64_t>(uid))
            .bindText(5, name)
            .bind(6, type)
            .run();
        insert.reset();
    };
    add(LastEntity, 0, model.lastEntity.id, model.lastEntity.uid, "", 0);
    add(LastIndex, 0, model.lastIndex.id, model.lastIndex.uid, "", 0);
    add(LastRelation, 0, model.lastRelation.id, model.lastRelation.uid, "", 0);
    for (const ModelEntity& entity : model.entities) {
        const std::int64_t owner = entity.id.id;
        add(Entity, 0, entity.id.id, entity.id.uid, entity.name, 0);
        // One row per entity under id 0; its type column holds the last property id.
        add(LastProperty, owner, 0, entity.lastProperty.uid, "", entity.lastProperty.id);
        for (const ModelProperty& property : entity.properties) {
            add(Property, owner, property.id.id, property.id.uid, property.name,
                static_cast<std::int64_t>(property.type));
            if (property.index) {
                add(Index, owner, property.index->id, property.index->uid, property.name, 0);
            }
        }
        for (const ModelRelation& relation : entity.relations) {
            add(Relation, owner, relation.id.id, relation.id.uid, relation.name, relation.target.id);
        }
    }
}

std::set<std::string> columnsOf(sqlite::Database& db, std::string_view table) {
    std::set<std::string> columns;
    auto select = db.prepare("SELECT name FROM pragma_table_info(?)");
    select.bindText(1, table);
    while (select.step()) {
        columns.insert(select.columnString(0));
    }
    return columns;
}

void createTables(sqlite::Database& db, const Model& model) {
    for (const ModelEntity& entity : model.entities) {
        const std::string table = quoteIdentifier(entity.name);
        std::string create = "CREATE TABLE IF NOT EXISTS " + table + " (";
        bool first = true;
        for (const ModelProperty& property : entity.properties) {
            if (!first) {
                create += ", ";
            }
            first = false;
            create += quoteIdentifier(property.name);
            create += (property.flags & property_flags::ObjectId) != 0 ? " INTEGER PRIMARY KEY AUTOINCREMENT"
                                                                       : " " + columnType(property.type);
        }
        create += ")";
        db.exec(create);

        const auto existing = columnsOf(db, entity.name);
        for (const ModelProperty& property : entity.properties) {
            if (!existing.contains(std::string(property.name))) {
                db.exec("ALTER TABLE " + table + " ADD COLUMN " + quoteIdentifier(property.name) + " " +
                        columnType(property.type));
            }
        }
        for (const ModelProperty& property : entity.properties) {
            if (!property.index) {
                continue;
            }
            const std::string index = quoteIdentifier("index_" + std::to_string(property.index->id));
            const std::string column = quoteIdentifier(property.name);
            if (property.flags == property_flags::UniqueReplace) {
                db.exec("CREATE UNIQUE INDEX IF NOT EXISTS " + index + " ON " + table + " (" + column + ")");
            } else if (property.type == PropertyType::Relation) {
                // Objects without a target are left out of the index.
                db.exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + table + " (" + column + ") WHERE " + column +
                        " != 0");
            } else {
                db.exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + table + " (" + column + ")");
            }
        }
        for (const ModelRelation& relation : entity.relations) {
            const std::string link = linkTable(relation.id.id);
            db.exec("CREATE TABLE IF NOT EXISTS " + link +
                    " (source INTEGER NOT NULL, target INTEGER NOT NULL, UNIQUE (source, target))");
            db.exec("CREATE INDEX IF NOT EXISTS " +
                    quoteIdentifier("relation_" + std::to_string(relation.id.id) + "_target") + " ON " + link +
                    " (target)");
        }
    }
}

bool hasOtherTables(sqlite::Database& db) {
    auto select =
        db.prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    select.step();
    return select.columnInt64(0) > 0;
}

}  // namespace

std::string quoteIdentifier(std::string_view identifier) {
    bool valid = !identifier.empty();
    for (const char c : identifier) {
        valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (!valid) {
        throw StoreError("The model names an element that is not a plain identifier");
    }
    std::string text;
    text.reserve(identifier.size() + 2);
    text += '"';
    text += identifier;
    text += '"';
    return text;
}

std::string relationEquals(std::string_view column) {
    const std::string name = quoteIdentifier(column);
    return name + " = ? AND " + name + " != 0";
}

std::string linkTable(std::uint32_t relationId) {
    return "\"relation_" + std::to_string(relationId) + "\"";
}

void ensureSchema(sqlite::Database& db, const Model& model) {
    const bool fresh = !hasOtherTables(db);
    db.exec(
        "CREATE TABLE IF NOT EXISTS korvane_model (kind INTEGER NOT NULL, owner INTEGER NOT NULL, id INTEGER NOT NULL, "
        "uid INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, PRIMARY KEY (kind, owner, id))");
    if (!fresh) {
        const StoredModel stored = loadStored(db);
        if (stored.empty()) {
            mismatch("The database records no model: it does not match existing UID");
        }
        checkModel(stored, model);
    }
    createTables(db, model);
    recordModel(db, model);
}

}  // namespace korvane::store::sql
