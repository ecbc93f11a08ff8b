#include "shared/helpers/base64_helper.h"

#include "runtime/ascii.h"

#include <array>

namespace korvane {
namespace {

constexpr std::string_view kStandardChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafeChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable(std::string_view chars) {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) {
        entry = kInvalid;
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
        table[static_cast<unsigned char>(chars[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr auto kStandardTable = makeDecodeTable(kStandardChars);
constexpr auto kUrlSafeTable = makeDecodeTable(kUrlSafeChars);

}  // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes, Alphabet alphabet, Padding padding) {
    const std::string_view chars = alphabet == Alphabet::Standard ? kStandardChars : kUrlSafeChars;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(chars[(n >> 18) & 63]);
        out.push_back(chars[(n >> 12) & 63]);
        out.push_back(chars[(n >> 6) & 63]);
        out.push_back(chars[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out.push_back(chars[(n >> 18) & 63]);
        out.push_back(chars[(n >> 12) & 63]);
        if (padding == Padding::Keep) {
            out.append("==");
        }
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out.push_back(chars[(n >> 18) & 63]);
        out.push_back(chars[(n >> 12) & 63]);
        out.push_back(chars[(n >> 6) & 63]);
        if (padding == Padding::Keep) {
            out.push_back('=');
        }
    }
    return out;
}

std::string Base64::encode(std::string_view bytes, Alphabet alphabet, Padding padding) {
    return encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), alphabet, padding);
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text, Alphabet alphabet) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const auto& table = alphabet == Alphabet::Standard ? kStandardTable : kUrlSafeTable;
    std::size_t padCount = 0;
    if (!text.empty() && text.back() == '=') {
        ++padCount;
        if (text.size() >= 2 && text[text.size() - 2] == '=') {
            ++padCount;
        }
    }
    const std::string_view data = text.substr(0, text.size() - padCount);
    // One or two data characters in the last group: one character carries too
    // few bits for a byte.
    if (data.size() % 4 == 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(data.size() * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : data) {
        const std::int8_t value = table[static_cast<unsigned char>(c)];
        if (value == kInvalid) {
            return std::nullopt;
        }
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

std::optional<Base64::Alphabet> Base64::detectAlphabet(std::string_view text) {
    const std::string padded = addPadding(text);
    if (padded.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string_view data = padded;
    for (int i = 0; i < 2 && !data.empty() && data.back() == '='; ++i) {
        data.remove_suffix(1);
    }
    if (data.empty()) {
        return std::nullopt;
    }
    bool standard = false;
    bool urlSafe = false;
    for (const char c : data) {
        if (ascii::isAlnum(c)) {
            continue;
        }
        if (c == '+' || c == '/') {
            standard = true;
        } else if (c == '-' || c == '_') {
            urlSafe = true;
        } else {
            return std::nullopt;  // includes a third "=" or one in the middle
        }
    }
    if (standard && urlSafe) {
        return std::nullopt;
    }
    return urlSafe ? Alphabet::UrlSafe : Alphabet::Standard;
}

std::optional<std::vector<std::uint8_t>> Base64::decodeAnyAlphabet(std::string_view text) {
    const std::optional<Alphabet> alphabet = detectAlphabet(text);
    if (!alphabet) {
        return std::nullopt;
    }
    return decode(addPadding(text), *alphabet);
}

std::string Base64::addPadding(std::string_view text) {
    std::string out(text);
    switch (text.size() % 4) {
        case 2:
            out.append("==");
            break;
        case 3:
            out.push_back('=');
            break;
        default:
            break;
    }
    return out;
}

std::string Base64::removePadding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '=') {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace korvane
