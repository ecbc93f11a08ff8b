#pragma once

// The date-times of the Pellix records are schema timestamps: UTC when their
// text names a zone, local wall-clock time otherwise. These helpers compare
// them with the clock.

#include "runtime/clock.h"
#include "shared/core/models/schema/timestamp.h"

#include <cstdint>

namespace korvane::business {

// The timestamp as microseconds since 1970-01-01T00:00:00Z: a local one is
// taken in the system's time zone.
std::int64_t utcMicroseconds(const schema::Timestamp& timestamp);
std::int64_t utcMicroseconds(Clock::TimePoint time);

}  // namespace korvane::business
