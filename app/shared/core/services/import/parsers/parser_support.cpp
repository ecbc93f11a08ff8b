#include "shared/core/services/import/parsers/parser_support.h"

#include "shared/core/services/import/models/import_text.h"

#include <QString>

#include <algorithm>
#include <cctype>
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

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A query component with "%XX" escapes decoded (RFC 3986: a "+" stays a
// "+"); nothing for a broken escape.
std::optional<std::string> decodeComponent(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '%') {
            if (i + 2 >= part.size()) {
                return std::nullopt;
            }
            const int high = hexValue(part[i + 1]);
            const int low = hexValue(part[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

}  // namespace

// A small reading of RFC 3986 for one-time-password URIs (this runs once per
// imported row, so a full URL object would dominate the parse): a scheme, then
// a query between the first "?" and any "#". The value does not parse when the
// scheme is malformed, a character is a space or control character, or a
// percent escape is broken.
std::optional<std::string> otpauthSecret(std::string_view uri, bool* parsed) {
    const auto fail = [parsed]() -> std::optional<std::string> {
        if (parsed != nullptr) {
            *parsed = false;
        }
        return std::nullopt;
    };
    const auto colon = uri.find(':');
    if (colon == 0 || colon == std::string_view::npos || !std::all_of(uri.begin(), uri.begin() + colon, isSchemeChar) ||
        !(std::isalpha(static_cast<unsigned char>(uri.front())) != 0)) {
        return fail();
    }
    for (const char c : uri) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return fail();
        }
    }
    auto rest = uri.substr(colon + 1);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);
    }
    std::optional<std::string> secret;
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        for (const auto piece : text::split(rest.substr(question + 1), "&")) {
            const auto equals = piece.find('=');
            const auto key = decodeComponent(piece.substr(0, equals));
            const auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                                : decodeComponent(piece.substr(equals + 1));
            if (!key || !value) {
                return fail();
            }
            if (!secret && *key == "secret") {
                secret = *value;
            }
        }
    }
    if (parsed != nullptr) {
        *parsed = true;
    }
    return secret;
}

}  // namespace korvane::import
