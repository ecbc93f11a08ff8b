#pragma once

// ASCII character classes, case mapping and trimming for protocol text (header
// names, schemes, keys, file extensions, version texts). Bytes outside ASCII
// are never a letter, digit or space and keep their value, whatever the
// process locale says, so UTF-8 text passes through unchanged. Text meant for
// people uses QString or the Unicode-aware helpers instead.

#include <string>
#include <string_view>

namespace korvane::ascii {

// The white space of the C locale: space, tab, line feed, vertical tab, form
// feed and carriage return.
inline constexpr std::string_view kSpaces = " \t\n\v\f\r";

constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr bool isAlpha(char c) {
    return isUpper(c) || isLower(c);
}

constexpr bool isAlnum(char c) {
    return isAlpha(c) || isDigit(c);
}

constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = toLower(c);
    }
    return out;
}

inline std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = toUpper(c);
    }
    return out;
}

constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The text without the characters of `blanks` at either end; by default the
// C locale's white space.
constexpr std::string_view trim(std::string_view text, std::string_view blanks = kSpaces) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace korvane::ascii
