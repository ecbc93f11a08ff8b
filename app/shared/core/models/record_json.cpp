#include "shared/core/models/record_json.h"

#include <cmath>
#include <limits>

namespace korvane::record_json {

namespace {

[[noreturn]] void wrongKind(std::string_view key, std::string_view expected, const nlohmann::json& value) {
    throw RecordTypeError("\"" + std::string(key) + "\": expected " + std::string(expected) + ", found " +
                          value.type_name());
}

}  // namespace

const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view record) {
    if (!value.is_object()) {
        throw RecordTypeError(std::string(record) + ": expected a JSON object, found " + value.type_name());
    }
    return value;
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

std::optional<bool> optionalBool(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        wrongKind(key, "a boolean", *value);
    }
    return value->get<bool>();
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto raw = value->get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            wrongKind(key, "a 64-bit integer", *value);
        }
        return static_cast<std::int64_t>(raw);
    }
    if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) {
        const double real = std::trunc(value->get<double>());
        // Outside the int64 range a cast would be undefined.
        if (!std::isfinite(real) || real < -9223372036854775808.0 || real >= 9223372036854775808.0) {
            wrongKind(key, "a 64-bit integer", *value);
        }
        return static_cast<std::int64_t>(real);
    }
    wrongKind(key, "a number", *value);
}

std::optional<double> optionalReal(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        wrongKind(key, "a number", *value);
    }
    return value->get<double>();
}

std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "a text", *value);
    }
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> optionalTextList(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_array()) {
        wrongKind(key, "a list of texts", *value);
    }
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const auto& item : *value) {
        if (!item.is_string()) {
            wrongKind(key, "a list of texts", *value);
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

std::optional<nlohmann::json> optionalObject(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_object()) {
        wrongKind(key, "an object", *value);
    }
    return *value;
}

}  // namespace korvane::record_json
