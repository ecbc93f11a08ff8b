// Dates between the Pellix records and the object store: a record's date is a
// schema timestamp (UTC, or local wall-clock time without a zone), the store
// keeps whole milliseconds since the Unix epoch and gives a stored date back as
// the local wall-clock time of the same instant.
#pragma once

#include "object_store/engine/relations.h"
#include "shared/core/models/schema/timestamp.h"

#include <optional>

namespace korvane::store::pellix {

// The instant in milliseconds, rounded towards the past (1 µs before the
// epoch is -1 ms); a local date is taken in the system's time zone.
Timestamp toStoredTime(const schema::Timestamp& date);
std::optional<Timestamp> toStoredTime(const std::optional<schema::Timestamp>& date);

// The local wall-clock date of a stored instant.
schema::Timestamp fromStoredTime(Timestamp stored);
std::optional<schema::Timestamp> fromStoredTime(const std::optional<Timestamp>& stored);

}  // namespace korvane::store::pellix
