#pragma once

// One runtime for every generated enumeration: member <-> code, name and text
// form, and the JSON form with the messages of a failed read.
//
// A member travels in JSON as its integer code. Reading compares a JSON value
// with the codes in declaration order by numeric equality (2.0 matches code 2);
// text, booleans, objects and arrays match nothing, also a text holding digits.
// A value that matches nothing fails with SchemaValueError:
//   "`167` is not one of the supported values: 0, 1, ..., 166"
// and a null element of a list of members fails with
//   "A value must be provided. Supported values: 0, 1, ..., 166".
// The few enumerations that travel by name (EnumJsonForm::Name) read and write
// the member's name instead, with the names in the message.

#include "shared/core/models/schema/enum_table.h"
#include "shared/core/models/schema/schema_errors.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane::schema {

template <typename E>
concept SchemaEnum = requires {
    EnumInfo<E>::table;
};

template <typename E>
concept JsonSchemaEnum = SchemaEnum<E> &&(EnumInfo<E>::table.jsonForm != EnumJsonForm::None);

template <typename E>
concept CodedSchemaEnum = SchemaEnum<E> &&(EnumInfo<E>::table.jsonForm == EnumJsonForm::Code);

// The work is done once for all enumerations on their tables; the templates
// below only convert between a member and its enumerator value.
namespace detail {

// The row of the enumerator value, if any.
constexpr std::optional<std::size_t> rowOf(const EnumTable& table, std::int32_t value) {
    if (table.valuesArePositions) {
        if (value >= 0 && static_cast<std::size_t>(value) < table.count) {
            return static_cast<std::size_t>(value);
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].value == value) {
            return i;
        }
    }
    return std::nullopt;
}

constexpr std::optional<std::int32_t> valueOfName(const EnumTable& table, std::string_view name) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].name == name) {
            return table.rows[i].value;
        }
    }
    return std::nullopt;
}

// The enumerator value that `value` names; nothing for null; SchemaValueError
// for anything else, or nothing when `lenient`.
std::optional<std::int32_t> readValue(const EnumTable& table, const nlohmann::json& value, bool lenient);
// As readValue, but null is a failure too.
std::int32_t readRequiredValue(const EnumTable& table, const nlohmann::json& value);
// Null gives nothing, an array one value per element, anything else SchemaTypeError.
std::optional<std::vector<std::int32_t>> readValueList(const EnumTable& table, const nlohmann::json& value);

void writeValue(const EnumTable& table, nlohmann::json& out, std::optional<std::int32_t> value);
void writeValueList(const EnumTable& table, nlohmann::json& out, const std::int32_t* values, std::size_t count);
void writeNull(nlohmann::json& out);
bool isNullValue(const nlohmann::json& value);

template <SchemaEnum E>
constexpr std::int32_t valueOf(E member) {
    return static_cast<std::int32_t>(member);
}

}  // namespace detail

// All members in declaration order.
template <SchemaEnum E>
constexpr const auto& enumValues() {
    return EnumInfo<E>::values;
}

template <SchemaEnum E>
constexpr std::string_view enumTypeName() {
    return EnumInfo<E>::table.name;
}

// The member's position; the number of members for a value that is no member
// (only a cast can make one).
template <SchemaEnum E>
constexpr std::size_t enumIndex(E member) {
    return detail::rowOf(EnumInfo<E>::table, detail::valueOf(member)).value_or(EnumInfo<E>::table.count);
}

// The member's name as the schema spells it; empty for a value that is no member.
template <SchemaEnum E>
constexpr std::string_view enumName(E member) {
    const auto row = detail::rowOf(EnumInfo<E>::table, detail::valueOf(member));
    return row ? EnumInfo<E>::rows[*row].name : std::string_view{};
}

// "Enumeration.Member"; never the JSON form. Empty for a value that is no member.
template <SchemaEnum E>
constexpr std::string_view enumText(E member) {
    const auto row = detail::rowOf(EnumInfo<E>::table, detail::valueOf(member));
    return row ? EnumInfo<E>::rows[*row].text : std::string_view{};
}

// The integer code under which the member travels.
template <CodedSchemaEnum E>
constexpr std::int32_t enumCode(E member) {
    return detail::valueOf(member);
}

template <CodedSchemaEnum E>
constexpr std::optional<E> enumFromCode(std::int64_t code) {
    if (code < INT32_MIN || code > INT32_MAX) {
        return std::nullopt;
    }
    if (!detail::rowOf(EnumInfo<E>::table, static_cast<std::int32_t>(code))) {
        return std::nullopt;
    }
    return static_cast<E>(code);
}

template <SchemaEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    const auto value = detail::valueOfName(EnumInfo<E>::table, name);
    return value ? std::optional<E>(static_cast<E>(*value)) : std::nullopt;
}

// Reading. Null gives nothing; a value that matches no member throws
// SchemaValueError.
template <JsonSchemaEnum E>
std::optional<E> readEnum(const nlohmann::json& value) {
    const auto read = detail::readValue(EnumInfo<E>::table, value, false);
    return read ? std::optional<E>(static_cast<E>(*read)) : std::nullopt;
}

// As readEnum, but a value that matches no member gives `fallback` (a member,
// or nothing) instead of failing. No reader of the entry schema uses this.
template <JsonSchemaEnum E>
std::optional<E> readEnumOr(const nlohmann::json& value, std::optional<E> fallback) {
    const auto read = detail::readValue(EnumInfo<E>::table, value, true);
    if (read) {
        return static_cast<E>(*read);
    }
    return detail::isNullValue(value) ? std::nullopt : fallback;
}

// As readEnum, but null is a failure too: "A value must be provided. ...".
template <JsonSchemaEnum E>
E readRequiredEnum(const nlohmann::json& value) {
    return static_cast<E>(detail::readRequiredValue(EnumInfo<E>::table, value));
}

// A list of members: null gives nothing, an array gives one member per element
// (each required), anything else throws SchemaTypeError.
template <JsonSchemaEnum E>
std::optional<std::vector<E>> readEnumList(const nlohmann::json& value) {
    const auto read = detail::readValueList(EnumInfo<E>::table, value);
    if (!read) {
        return std::nullopt;
    }
    std::vector<E> members;
    members.reserve(read->size());
    for (const std::int32_t v : *read) {
        members.push_back(static_cast<E>(v));
    }
    return members;
}

// Writing: the member's code (or name), null for nothing.
template <JsonSchemaEnum E>
void writeEnum(nlohmann::json& out, std::optional<E> member) {
    detail::writeValue(EnumInfo<E>::table, out,
                       member ? std::optional<std::int32_t>(detail::valueOf(*member)) : std::nullopt);
}

template <JsonSchemaEnum E>
void writeEnumList(nlohmann::json& out, const std::optional<std::vector<E>>& members) {
    if (!members) {
        detail::writeNull(out);
        return;
    }
    std::vector<std::int32_t> values;
    values.reserve(members->size());
    for (const E member : *members) {
        values.push_back(detail::valueOf(member));
    }
    detail::writeValueList(EnumInfo<E>::table, out, values.data(), values.size());
}

}  // namespace korvane::schema
