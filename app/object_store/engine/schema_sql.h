// The SQL form of the object-store model: one table per entity, one column per
// property, SQL indexes for the model's indexes, one link table per standalone
// relation, and the model table that records the ids and uids a database was
// created with and is checked against at every opening.
#pragma once

#include "object_store/store_model.h"
#include "runtime/sqlite/sqlite_database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::store::sql {

// A double-quoted identifier. Names come from the compiled model only; a name
// outside [A-Za-z0-9_] is refused with a StoreError.
std::string quoteIdentifier(std::string_view identifier);

// `"column" = ? AND "column" != 0` for a relation property: its index leaves
// out objects without target, and SQLite uses such a partial index only for
// queries that repeat its condition.
std::string relationEquals(std::string_view column);

// The link table of a standalone relation: columns "source" and "target".
std::string linkTable(std::uint32_t relationId);

// Checks the database against the model and creates what the model adds
// (entities, properties, indexes, relations); records the model. Runs in the
// caller's write transaction. Throws SchemaMismatchError when the database was
// created with other ids or uids.
void ensureSchema(sqlite::Database& db, const Model& model);

}  // namespace korvane::store::sql
