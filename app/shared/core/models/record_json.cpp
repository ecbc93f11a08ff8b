#include "shared/core/models/record_json.h"

#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"

namespace korvane::record_json {

namespace {

// A key-less value is a whole document (a list read by readRecordList).
[[noreturn]] void wrongKind(std::string_view key, std::string_view expected, const nlohmann::json& value) {
    const std::string prefix = key.empty() ? std::string() : "\"" + std::string(key) + "\": ";
    throw RecordTypeError(prefix + "expected " + std::string(expected) + ", found " + value.type_name());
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

namespace detail {

void throwWrongKind(std::string_view key, std::string_view expected, const nlohmann::json& value) {
    wrongKind(key, expected, value);
}

void throwUnknownCode(std::string_view key, std::int64_t code, std::string_view enumName,
                      const std::vector<std::int64_t>& supported) {
    std::string message = "\"" + std::string(key) + "\": " + std::to_string(code) + " is not a " +
                          std::string(enumName) + " code (supported:";
    for (std::size_t i = 0; i < supported.size(); ++i) {
        message += (i == 0 ? " " : ", ") + std::to_string(supported[i]);
    }
    message += ")";
    throw RecordValueError(message);
}

void throwUnsupportedValue(std::int64_t code, const std::vector<std::int64_t>& supported) {
    std::string message = "`" + std::to_string(code) + "` is not one of the supported values: ";
    for (std::size_t i = 0; i < supported.size(); ++i) {
        message += (i == 0 ? "" : ", ") + std::to_string(supported[i]);
    }
    throw RecordValueError(message);
}

std::int32_t readSchemaEnumValue(const schema::EnumTable& table, const nlohmann::json& value, std::string_view key) {
    if (!value.is_number()) {
        wrongKind(key, "a number", value);
    }
    try {
        return schema::detail::readRequiredValue(table, value);
    } catch (const schema::SchemaValueError& error) {
        throw RecordValueError(error.what());
    }
}

void readText(const nlohmann::json& value, std::string& out, std::string_view key) {
    if (!value.is_string()) {
        wrongKind(key, "a text", value);
    }
    out = value.get<std::string>();
}

void readBool(const nlohmann::json& value, bool& out, std::string_view key) {
    if (!value.is_boolean()) {
        wrongKind(key, "a boolean", value);
    }
    out = value.get<bool>();
}

void readInteger(const nlohmann::json& value, std::int64_t& out, std::string_view key) {
    if (!value.is_number()) {
        wrongKind(key, "a number", value);
    }
    const auto integer = json::toInt64(value);
    if (!integer) {
        wrongKind(key, "a 64-bit integer", value);
    }
    out = *integer;
}

void readReal(const nlohmann::json& value, double& out, std::string_view key) {
    if (!value.is_number()) {
        wrongKind(key, "a number", value);
    }
    out = value.get<double>();
}

schema::Timestamp readTimestamp(const nlohmann::json& value, std::string_view key) {
    if (!value.is_string()) {
        wrongKind(key, "an ISO-8601 date-time text", value);
    }
    const auto timestamp = schema::Timestamp::tryParse(value.get_ref<const std::string&>());
    if (!timestamp) {
        throw RecordValueError("\"" + std::string(key) + "\": not an ISO-8601 date-time");
    }
    return *timestamp;
}

std::int64_t readCode(const nlohmann::json& value, std::string_view key) {
    std::int64_t code = 0;
    readInteger(value, code, key);
    return code;
}

void logSkippedElement(std::string_view where, std::string_view key, std::size_t index, const char* detail) {
    std::string message(where);
    message += " - skipped ";
    if (!key.empty()) {
        message += "\"" + std::string(key) + "\" ";
    }
    message += "element " + std::to_string(index) + ": " + detail;
    LogHelper::writeInLog(message);
}

}  // namespace detail

}  // namespace korvane::record_json
