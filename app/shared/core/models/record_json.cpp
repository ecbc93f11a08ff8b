#include "shared/core/models/record_json.h"

#include "runtime/bounded_json.h"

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
    if (!value->is_number()) {
        wrongKind(key, "a number", *value);
    }
    const auto integer = json::toInt64(*value);
    if (!integer) {
        wrongKind(key, "a 64-bit integer", *value);
    }
    return *integer;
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
