#include "shared/core/services/password_characters.h"

#include "runtime/utf8.h"

namespace korvane::password_characters {

std::u32string_view highAnsi() {
    static const std::u32string set = [] {
        std::u32string characters;
        for (char32_t c = 0xA1; c <= 0xFF; ++c) {
            characters.push_back(c);
        }
        return characters;
    }();
    return set;
}

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto point = utf8::decodeAt(utf8, at);
        out.push_back(point.valid ? point.value : U'\uFFFD');
        at += point.length;
    }
    return out;
}

std::string toUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        utf8::append(out, scalar ? c : U'\uFFFD');
    }
    return out;
}

}  // namespace korvane::password_characters
