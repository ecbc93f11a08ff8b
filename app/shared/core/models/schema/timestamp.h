#pragma once

// The date-time of the entry schema: microseconds with a UTC-or-local flag,
// travelling as ISO-8601 text.
//
// A UTC timestamp counts microseconds since 1970-01-01T00:00:00Z. A local
// timestamp keeps the wall-clock time it was given (counted the same way from
// 1970-01-01T00:00:00 of that wall clock) and no zone: entries written in one
// zone and read in another keep their text, and times that a zone skips or
// repeats never shift.
//
// Reading accepts a date, optionally followed by a time ("T" or a space
// before it) with optional minutes, seconds and fraction of a second, then an
// optional "Z" or numeric offset ("+02:00", "-0530", "+02"); the basic form
// without separators is accepted too. A text with "Z" or an offset gives a UTC
// timestamp, one without gives a local timestamp. Digits of the fraction after
// the sixth are dropped. Writing gives
//   2024-03-05T14:07:09.042      (local)
//   2024-03-05T14:07:09.042123Z  (UTC; microsecond digits only when not zero)

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::schema {

class Timestamp {
public:
    // Timestamps run from year -271821 to 275760, as for the clients the
    // entries are shared with.
    static constexpr std::int64_t maxMicroseconds = 8'640'000'000'000'000'000;

    static Timestamp utc(std::int64_t microsecondsSinceEpoch);
    static Timestamp local(std::int64_t wallClockMicroseconds);

    // Nothing for a text that is not ISO-8601 or a date that does not exist.
    static std::optional<Timestamp> tryParse(std::string_view text);
    // As tryParse; SchemaFormatError "Invalid date format" for a bad text.
    static Timestamp parse(std::string_view text);

    std::int64_t microseconds() const { return micros; }
    bool isUtc() const { return utcFlag; }

    // ISO-8601 extended form as described above; never fails.
    std::string toIsoString() const;

    friend bool operator==(const Timestamp&, const Timestamp&) = default;

private:
    Timestamp(std::int64_t microseconds, bool isUtc) : micros(microseconds), utcFlag(isUtc) {}

    std::int64_t micros = 0;
    bool utcFlag = false;
};

// Null gives nothing; a string is parsed (SchemaFormatError when it is not
// ISO-8601); any other value throws SchemaTypeError.
std::optional<Timestamp> readTimestamp(const nlohmann::json& value);
// The ISO-8601 text, or null.
void writeTimestamp(nlohmann::json& out, const std::optional<Timestamp>& value);

}  // namespace korvane::schema
