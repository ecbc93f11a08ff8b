#include "shared/core/utils/otp/base32_helper.h"

#include "shared/core/utils/crypto/qt_wipe_helper.h"

#include <QByteArray>
#include <QString>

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

// Most bytes a text can decode to.
std::size_t roomFor(std::string_view text) {
    return text.size() * 5 / 8;
}

// Decodes into `out` (roomFor(text) bytes) and gives the number written.
std::optional<std::size_t> decodeInto(std::string_view text, std::uint8_t* out) {
    std::size_t written = 0;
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
            out[written++] = static_cast<std::uint8_t>((buffer >> bits) & 0xFFu);
        }
        buffer &= (1u << bits) - 1u;
    }
    switch (symbols % 8) {
        case 1:
        case 3:
        case 6:
            return std::nullopt;
        default:
            return written;
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Base32::decode(std::string_view text) {
    std::vector<std::uint8_t> out(roomFor(text));
    const auto size = decodeInto(text, out.data());
    if (!size) {
        return std::nullopt;
    }
    out.resize(*size);
    return out;
}

std::optional<SecretBytes> Base32::decodeSecret(std::string_view text) {
    SecretBytes out = SecretBytes::locked(roomFor(text));
    const auto size = decodeInto(text, out.data());
    if (!size) {
        return std::nullopt;
    }
    out.resize(*size);
    return out;
}

std::string Base32::upperCased(std::string_view secret) {
    QString text = QString::fromUtf8(secret.data(), static_cast<qsizetype>(secret.size()));
    QString upper = text.toUpper();
    // When nothing changed, toUpper shares the buffer: dropping the first
    // reference leaves `upper` its only owner, to be wiped below.
    wipeQString(text);
    text.clear();
    QByteArray bytes = upper.toUtf8();
    wipeQString(upper);
    std::string result(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    wipeQByteArray(bytes);
    return result;
}

}  // namespace korvane
