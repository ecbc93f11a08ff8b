#pragma once

// The one way JSON text from outside (servers, files, tokens, policies,
// preferences, queues) becomes a JSON value: nesting is bounded, nothing
// throws, and an error names a byte offset, never the text around it (which
// may hold a secret). Writing goes through dump(), which never fails on
// invalid UTF-8 (such bytes become U+FFFD).

#include <nlohmann/json.hpp>
#include "runtime/host_api.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::json {

// Deeper documents are refused; every recursive walk of a parsed value can
// rely on it.
inline constexpr int maxDepth = 512;

struct KORVANE_HOST_API ParseError {
    enum class Kind { Syntax, TooDeep };
    Kind kind = Kind::Syntax;
    std::size_t offset = 0;  // bytes read when the parser stopped
    int id = 0;              // nlohmann's error id for syntax errors
    int depthLimit = maxDepth;

    // "JSON syntax error 101 at byte 7" or "JSON nested deeper than 512 levels"
    // (with the limit that was given).
    std::string describe() const;
};

// The parsed value, or nothing when the text is not one JSON value or nests
// deeper than `depthLimit` arrays and objects. `error`, when given, says why.
KORVANE_HOST_API std::optional<nlohmann::json> parse(std::string_view text, ParseError* error = nullptr,
                                                     int depthLimit = maxDepth) noexcept;
std::optional<nlohmann::ordered_json> parseOrdered(std::string_view text, ParseError* error = nullptr,
                                                   int depthLimit = maxDepth) noexcept;

// A JSON number as a 64-bit integer: integers as they are, unsigned ones only
// up to INT64_MAX, reals truncated toward zero when finite and in range.
// Anything else (text, booleans, out-of-range numbers) gives nothing.
std::optional<std::int64_t> toInt64(const nlohmann::json& value) noexcept;
std::optional<std::int64_t> toInt64(const nlohmann::ordered_json& value) noexcept;

// Compact (indent < 0) or indented text; invalid UTF-8 in strings is written
// as U+FFFD instead of failing.
KORVANE_HOST_API std::string dump(const nlohmann::json& value, int indent = -1);
KORVANE_HOST_API std::string dump(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace korvane::json
