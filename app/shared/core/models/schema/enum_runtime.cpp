#include "shared/core/models/schema/enum_runtime.h"

#include "runtime/bounded_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace korvane::schema::detail {

namespace {

// The value as a whole number when it is a JSON number equal to an integer
// (3 and 3.0 give 3); nothing for every other value, also the text "3".
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Every code fits in 32 bits; the bound keeps the conversion defined.
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 4.0e15) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    return json::toInt64(value);
}

// The enumerator value whose code (or name) `value` is, walking the rows in
// declaration order.
std::optional<std::int32_t> match(const EnumTable& table, const nlohmann::json& value) {
    if (table.jsonForm == EnumJsonForm::Name) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        return valueOfName(table, value.get_ref<const std::string&>());
    }
    const std::optional<std::int64_t> number = wholeNumber(value);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    const auto code = static_cast<std::int32_t>(*number);
    if (!rowOf(table, code)) {
        return std::nullopt;
    }
    return code;
}

// Codes (or names) in declaration order joined by ", ".
std::string supportedValues(const EnumTable& table) {
    std::string text;
    for (std::size_t i = 0; i < table.count; ++i) {
        if (i > 0) {
            text += ", ";
        }
        if (table.jsonForm == EnumJsonForm::Name) {
            text += table.rows[i].name;
        } else {
            text += std::to_string(table.rows[i].value);
        }
    }
    return text;
}

[[noreturn]] void throwUnsupported(const EnumTable& table, const nlohmann::json& value) {
    // A text is shown as it stands, every other value in its JSON form.
    const std::string shown = value.is_string() ? value.get<std::string>() : json::dump(value);
    throw SchemaValueError("`" + shown + "` is not one of the supported values: " + supportedValues(table));
}

void checkForm(const EnumTable& table) {
    if (table.jsonForm == EnumJsonForm::None) {
        // Only reachable through a hand-made table: the templates refuse these.
        throw SchemaTypeError(std::string(table.name) + " has no JSON form");
    }
}

}  // namespace

std::optional<std::int32_t> readValue(const EnumTable& table, const nlohmann::json& value, bool lenient) {
    checkForm(table);
    if (value.is_null()) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> matched = match(table, value);
    if (!matched && !lenient) {
        throwUnsupported(table, value);
    }
    return matched;
}

std::int32_t readRequiredValue(const EnumTable& table, const nlohmann::json& value) {
    if (value.is_null()) {
        throw SchemaValueError("A value must be provided. Supported values: " + supportedValues(table));
    }
    return *readValue(table, value, false);
}

std::optional<std::vector<std::int32_t>> readValueList(const EnumTable& table, const nlohmann::json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_array()) {
        throw SchemaTypeError("A list of " + std::string(table.name) + " values must be a JSON array");
    }
    std::vector<std::int32_t> values;
    values.reserve(value.size());
    for (const nlohmann::json& element : value) {
        values.push_back(readRequiredValue(table, element));
    }
    return values;
}

void writeValue(const EnumTable& table, nlohmann::json& out, std::optional<std::int32_t> value) {
    checkForm(table);
    if (!value) {
        out = nullptr;
    } else if (table.jsonForm == EnumJsonForm::Name) {
        const auto row = rowOf(table, *value);
        out = row ? nlohmann::json(std::string(table.rows[*row].name)) : nlohmann::json(nullptr);
    } else {
        out = *value;
    }
}

void writeValueList(const EnumTable& table, nlohmann::json& out, const std::int32_t* values, std::size_t count) {
    checkForm(table);
    nlohmann::json array = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json element;
        writeValue(table, element, values[i]);
        array.push_back(std::move(element));
    }
    out = std::move(array);
}

void writeNull(nlohmann::json& out) {
    out = nullptr;
}

bool isNullValue(const nlohmann::json& value) {
    return value.is_null();
}

}  // namespace korvane::schema::detail
