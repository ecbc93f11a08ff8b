#pragma once

// Helpers shared by the import parsers: the failure a parser raises inside its
// own guards (its text names the member or rule, never a value from the file),
// typed reads of JSON members, the card-number test and one-time-password URIs.

#include "shared/core/services/import/models/import_result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::import {

// Raised inside a parser's failure guards; caught there and turned into an
// ImportError. Its text must never hold a value read from the file.
class ParseFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text a parser appends to its message prefix: the failure's own text for
// our failures, a fixed text for anything else (whose text we do not control).
std::string failureText(const std::exception& failure);

namespace json_read {

// A member read with its JSON type: absent or null gives nothing; another type
// raises ParseFailure naming the member.
std::optional<std::string> text(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> integer(const nlohmann::json& object, const char* key);
std::optional<bool> flag(const nlohmann::json& object, const char* key);
const nlohmann::json* object(const nlohmann::json& object, const char* key);
const nlohmann::json* array(const nlohmann::json& object, const char* key);

}  // namespace json_read

// A decimal integer with an optional sign and nothing else, or nothing.
std::optional<std::int64_t> parseDecimal(std::string_view value);

// Card number test: without white space and "-", 13 to 19 decimal digits.
bool isCreditCardNumber(std::string_view value);
// The value without white space and "-".
std::string stripCardNumber(std::string_view value);

// The query parameter "secret" (percent-decoded, RFC 3986) of an "otpauth://" URI, or
// nothing when the value does not parse or has no such parameter; `parsed`,
// when given, tells whether the value parsed as a URI at all.
std::optional<std::string> otpauthSecret(std::string_view uri, bool* parsed = nullptr);

}  // namespace korvane::import
