#include "shared/core/services/import/models/import_text.h"

#include <QString>

namespace korvane::import::text {

namespace {

bool isAscii(std::string_view text) noexcept {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The code point starting at `pos` and its length in bytes; invalid bytes read
// as one U+FFFD byte (never white space).
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos]);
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
        return {0xFFFD, 1};
    }
    if (pos + length > text.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

// Unicode case mapping of non-ASCII text. Qt's UTF-8 decoder drops a leading
// byte-order mark, which the acceptance tests must still see: keep it apart.
std::string mapCase(std::string_view value, bool upper) {
    std::string out;
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (value.starts_with(bom)) {
        out = bom;
        value.remove_prefix(bom.size());
    }
    const auto wide = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    out += (upper ? wide.toUpper() : wide.toLower()).toStdString();
    return out;
}

}  // namespace

bool isSpace(char32_t c) noexcept {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) {
        return true;
    }
    if (c < 0x85) {
        return false;
    }
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trimLeft(std::string_view value) noexcept {
    std::size_t pos = 0;
    while (pos < value.size()) {
        const auto [c, length] = decodeAt(value, pos);
        if (!isSpace(c)) {
            break;
        }
        pos += length;
    }
    return value.substr(pos);
}

std::string_view trimRight(std::string_view value) noexcept {
    std::size_t end = value.size();
    while (end > 0) {
        // Step back to the start of the last code point (at most 3 continuation bytes).
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(value[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto [c, length] = decodeAt(value, start);
        if (start + length != end || !isSpace(c)) {
            break;
        }
        end = start;
    }
    return value.substr(0, end);
}

std::string_view trim(std::string_view value) noexcept {
    return trimRight(trimLeft(value));
}

std::string toLower(std::string_view value) {
    if (isAscii(value)) {
        std::string out(value);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return out;
    }
    return mapCase(value, false);
}

std::string toUpper(std::string_view value) {
    if (isAscii(value)) {
        std::string out(value);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    }
    return mapCase(value, true);
}

std::string_view firstLine(std::string_view value) noexcept {
    const auto end = value.find('\n');
    return end == std::string_view::npos ? value : value.substr(0, end);
}

std::string replaceAll(std::string_view value, std::string_view from, std::string_view to) {
    std::string out;
    if (from.empty()) {
        return std::string(value);
    }
    out.reserve(value.size());
    std::size_t pos = 0;
    for (;;) {
        const auto hit = value.find(from, pos);
        if (hit == std::string_view::npos) {
            out.append(value.substr(pos));
            return out;
        }
        out.append(value.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
}

std::vector<std::string_view> split(std::string_view value, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    for (;;) {
        const auto hit = value.find(separator, pos);
        if (hit == std::string_view::npos || separator.empty()) {
            pieces.push_back(value.substr(pos));
            return pieces;
        }
        pieces.push_back(value.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
}

}  // namespace korvane::import::text
