#pragma once

// Trimming of UTF-8 text by the Unicode white-space set that the entry
// helpers use for user-typed names and tags: U+0009 to U+000D, U+0020,
// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000 and U+FEFF. Malformed bytes are never white space.

#include <string_view>

namespace korvane::helpers {

std::string_view trimUnicodeStart(std::string_view text);
std::string_view trimUnicodeEnd(std::string_view text);
std::string_view trimUnicode(std::string_view text);

}  // namespace korvane::helpers
