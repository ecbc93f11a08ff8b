#pragma once

// UTF-8 and hex digits at the byte level, shared by every parser of outside text.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::utf8 {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1;  // bytes taken; a malformed sequence counts one byte
    bool valid = false;
};

// The code point starting at text[at]. Truncated and overlong sequences,
// surrogates and values above U+10FFFF are malformed.
CodePoint decodeAt(std::string_view text, std::size_t at);

bool isValid(std::string_view text);

// The text with every malformed byte replaced by U+FFFD.
std::string toValid(std::string_view text);

// Appends the encoding of a code point (which must be a valid scalar value).
void append(std::string& out, char32_t codePoint);

}  // namespace korvane::utf8

namespace korvane {

// 0-15 for a hex digit of either case, -1 for anything else.
constexpr int hexDigitValue(char c) {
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

}  // namespace korvane
