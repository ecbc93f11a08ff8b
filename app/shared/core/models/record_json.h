#pragma once

// Reading and writing of the application's own small JSON records (options,
// autofill records, search records). Readers raise RecordTypeError for a member
// of the wrong JSON kind; absent and null members give no value.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

// A member of a record's JSON has the wrong kind, or a required one is missing.
class RecordTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace record_json {

// The value itself when it is an object; RecordTypeError otherwise.
const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view record);

// The member's value, or nullptr when it is absent or null.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

std::optional<bool> optionalBool(const nlohmann::json& object, std::string_view key);
// Any JSON number, truncated toward zero (2.9 gives 2, -2.9 gives -2).
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, std::string_view key);
// Any JSON number, as a real.
std::optional<double> optionalReal(const nlohmann::json& object, std::string_view key);
std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key);
std::optional<std::vector<std::string>> optionalTextList(const nlohmann::json& object, std::string_view key);
// An object member, raw; RecordTypeError for another kind.
std::optional<nlohmann::json> optionalObject(const nlohmann::json& object, std::string_view key);

// The JSON value of an optional: null when absent.
template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// A flat record's members, listed once for reading and writing: each field
// names its JSON key and the record's optional text, integer, real or boolean.
template <typename R>
struct Field {
    std::string_view key;
    std::variant<std::optional<std::string> R::*, std::optional<std::int64_t> R::*, std::optional<double> R::*,
                 std::optional<bool> R::*>
        member;
};

inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<std::string>& out) {
    out = optionalText(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<std::int64_t>& out) {
    out = optionalInteger(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<double>& out) {
    out = optionalReal(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<bool>& out) {
    out = optionalBool(object, key);
}

// Reads every field from `object` (absent and null give no value).
template <typename R, std::size_t N>
void readFields(const nlohmann::json& object, R& record, const std::array<Field<R>, N>& fields) {
    for (const Field<R>& field : fields) {
        std::visit([&](auto member) { readInto(object, field.key, record.*member); }, field.member);
    }
}

// Writes every field in the table's order, null for no value.
template <typename R, std::size_t N>
void writeFields(nlohmann::ordered_json& json, const R& record, const std::array<Field<R>, N>& fields) {
    for (const Field<R>& field : fields) {
        std::visit([&](auto member) { json[std::string(field.key)] = orNull(record.*member); }, field.member);
    }
}

}  // namespace record_json

}  // namespace korvane
