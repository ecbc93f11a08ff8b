#include "shared/core/services/import/parsers/parser_support.h"

#include "shared/core/services/import/models/import_text.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <charconv>

namespace korvane::import {

std::string failureText(const std::exception& failure) {
    if (dynamic_cast<const ParseFailure*>(&failure) != nullptr) {
        return failure.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "out of memory";
    }
    return "unexpected failure";
}

namespace json_read {

namespace {

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw ParseFailure(std::string("member \"") + key + "\" is not " + expected);
}

}  // namespace

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(key, "a text");
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> integer(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            wrongType(key, "an integer in range");
        }
        return value->get<std::int64_t>();
    }
    wrongType(key, "an integer");
}

std::optional<bool> flag(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        wrongType(key, "a boolean");
    }
    return value->get<bool>();
}

const nlohmann::json* object(const nlohmann::json& parent, const char* key) {
    const auto* value = member(parent, key);
    if (value != nullptr && !value->is_object()) {
        wrongType(key, "an object");
    }
    return value;
}

const nlohmann::json* array(const nlohmann::json& parent, const char* key) {
    const auto* value = member(parent, key);
    if (value != nullptr && !value->is_array()) {
        wrongType(key, "a list");
    }
    return value;
}

}  // namespace json_read

std::optional<std::int64_t> parseDecimal(std::string_view value) {
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
        if (!value.empty() && value.front() == '-') {
            return std::nullopt;
        }
    }
    if (value.empty()) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return number;
}

std::string stripCardNumber(std::string_view value) {
    const auto wide = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    QString out;
    out.reserve(wide.size());
    for (const auto c : wide) {
        if (c == u'-' || text::isSpace(c.unicode())) {
            continue;
        }
        out += c;
    }
    return out.toStdString();
}

bool isCreditCardNumber(std::string_view value) {
    const auto digits = stripCardNumber(value);
    if (digits.size() < 13 || digits.size() > 19) {
        return false;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> otpauthSecret(std::string_view uri, bool* parsed) {
    const QUrl url(QString::fromUtf8(uri.data(), static_cast<qsizetype>(uri.size())), QUrl::TolerantMode);
    if (parsed != nullptr) {
        *parsed = url.isValid();
    }
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("secret"))) {
        return std::nullopt;
    }
    return query.queryItemValue(QStringLiteral("secret"), QUrl::FullyDecoded).toStdString();
}

}  // namespace korvane::import
