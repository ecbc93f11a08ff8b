#include "shared/core/database/row_values.h"

#include "runtime/bounded_json.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace korvane::registry {

namespace {

std::string kindName(const nlohmann::json& value) {
    return std::string(value.type_name());
}

[[noreturn]] void wrongKind(std::string_view record, std::string_view key, const nlohmann::json& value,
                            std::string_view wanted) {
    throw RowReadError(std::string(record) + ".fromJson - column \"" + std::string(key) + "\" holds " +
                       kindName(value) + ", not " + std::string(wanted));
}

}  // namespace

const nlohmann::json* rowValue(const nlohmann::json& row, std::string_view key) {
    if (!row.is_object()) {
        return nullptr;
    }
    const auto found = row.find(key);
    if (found == row.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

std::optional<std::string> readText(const nlohmann::json& row, std::string_view key, std::string_view record) {
    const auto* value = rowValue(row, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(record, key, *value, "text");
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> readInteger(const nlohmann::json& row, std::string_view key, std::string_view record) {
    const auto* value = rowValue(row, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        wrongKind(record, key, *value, "a number");
    }
    const auto integer = json::toInt64(*value);
    if (!integer) {
        wrongKind(record, key, *value, "an integer in range");
    }
    return integer;
}

std::optional<std::int64_t> readIntegerOrNumericText(const nlohmann::json& row, std::string_view key,
                                                     std::string_view record) {
    const auto* value = rowValue(row, key);
    if (value != nullptr && value->is_string()) {
        return integerFromText(value->get_ref<const std::string&>());
    }
    return readInteger(row, key, record);
}

std::optional<double> readReal(const nlohmann::json& row, std::string_view key, std::string_view record) {
    const auto* value = rowValue(row, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        wrongKind(record, key, *value, "a number");
    }
    return value->get<double>();
}

std::int64_t integerFromText(std::string_view text) {
    // Locale-independent: the decimal point is always ".".
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number) ||
        std::fabs(number) >= 9.2e18) {
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

std::string isoLocalText(const QDateTime& time) {
    return time.toLocalTime().toString(Qt::ISODateWithMs).toStdString();
}

std::optional<QDateTime> parseIsoDateTime(std::string_view text) {
    const auto parsed =
        QDateTime::fromString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace korvane::registry
