#pragma once

// Text rules shared by the import parsers and their acceptance tests. Texts are
// UTF-8. White space is the Unicode set U+0009..U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and
// U+FEFF, so trimming also removes a byte-order mark. Case mapping is the
// locale-independent Unicode mapping.

#include <string>
#include <string_view>
#include <vector>

namespace korvane::import::text {

bool isSpace(char32_t c) noexcept;

std::string_view trim(std::string_view text) noexcept;
std::string_view trimLeft(std::string_view text) noexcept;
std::string_view trimRight(std::string_view text) noexcept;

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

inline bool contains(std::string_view text, std::string_view part) noexcept {
    return text.find(part) != std::string_view::npos;
}

// Everything before the first line feed, or the whole text.
std::string_view firstLine(std::string_view text) noexcept;

// Every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Splits at every occurrence of `separator` (kept empty pieces).
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

}  // namespace korvane::import::text
