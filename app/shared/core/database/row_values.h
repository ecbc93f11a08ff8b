#pragma once

// Reading registry rows and the JSON forms of the registry records. A row is a
// JSON object keyed by column name whose values are what SQLite stored: null,
// integers, reals, texts (a BLOB arrives as a list of byte values).
//
// The readers are tolerant where older rows differ (integers stored as reals,
// numbers stored as text in the columns that name it) and strict where a value
// of the wrong kind would be silently misread: a text column holding a number
// makes the row unreadable (RowReadError).

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::registry {

// A row or record that cannot be read; the message names the record and the
// column, never the value.
class RowReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of `key`, or nullptr when the row has no such key or it is null.
const nlohmann::json* rowValue(const nlohmann::json& row, std::string_view key);

// Text column: absent or null gives no value; another kind throws.
std::optional<std::string> readText(const nlohmann::json& row, std::string_view key, std::string_view record);
// Integer column: numbers cut toward zero; absent or null gives no value;
// another kind throws.
std::optional<std::int64_t> readInteger(const nlohmann::json& row, std::string_view key, std::string_view record);
// Integer column that older rows may hold as text: a text gives the integer it
// spells, 0 when it spells none.
std::optional<std::int64_t> readIntegerOrNumericText(const nlohmann::json& row, std::string_view key,
                                                     std::string_view record);
// Real column: any number; absent or null gives no value; another kind throws.
std::optional<double> readReal(const nlohmann::json& row, std::string_view key, std::string_view record);

// The integer a text spells ("1", " 12 ", "3.7" gives 3); 0 when it spells none.
std::int64_t integerFromText(std::string_view text);

// Date-times of the registry: ISO-8601 text of the local time.
std::string isoLocalText(const QDateTime& time);
// No value for text that is no ISO-8601 date-time.
std::optional<QDateTime> parseIsoDateTime(std::string_view text);

// JSON value of an optional member: null when absent.
template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace korvane::registry
