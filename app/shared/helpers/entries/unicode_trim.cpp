#include "shared/helpers/entries/unicode_trim.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace korvane::helpers {
namespace {

bool isWhite(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

// The code point starting at `at` and its length in bytes; a malformed or
// cut sequence reads as one byte that is no white space.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return {lead, 1};
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {0xFFFFFFFF, 1};
    }
    if (at + length > text.size()) {
        return {0xFFFFFFFF, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFFFFFF, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

}  // namespace

std::string_view trimUnicodeStart(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto [c, length] = decodeAt(text, at);
        if (!isWhite(c)) {
            break;
        }
        at += length;
    }
    return text.substr(at);
}

std::string_view trimUnicodeEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last character (at most 4 bytes).
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto [c, length] = decodeAt(text, start);
        if (start + length != end || !isWhite(c)) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trimUnicode(std::string_view text) {
    return trimUnicodeEnd(trimUnicodeStart(text));
}

}  // namespace korvane::helpers
