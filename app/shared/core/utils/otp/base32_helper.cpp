#include "shared/core/utils/otp/base32_helper.h"

namespace korvane {

namespace {

int symbolValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    if (c >= '2' && c <= '7') {
        return c - '2' + 26;
    }
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Base32::decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 5 / 8);
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t symbols = 0;
    bool inPadding = false;
    for (const char c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (c == '=') {
            inPadding = true;
            continue;
        }
        const int value = symbolValue(c);
        if (value < 0 || inPadding) {
            return std::nullopt;
        }
        ++symbols;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFFu));
        }
        buffer &= (1u << bits) - 1u;
    }
    switch (symbols % 8) {
        case 1:
        case 3:
        case 6:
            return std::nullopt;
        default:
            return out;
    }
}

}  // namespace korvane
