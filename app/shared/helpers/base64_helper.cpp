#include "shared/helpers/base64_helper.h"

#include "runtime/ascii.h"
#include "secret_bytes.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace korvane {
namespace {

int sodiumVariant(Base64::Alphabet alphabet, Base64::Padding padding) {
    if (alphabet == Base64::Alphabet::Standard) {
        return padding == Base64::Padding::Keep ? sodium_base64_VARIANT_ORIGINAL
                                                : sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    }
    return padding == Base64::Padding::Keep ? sodium_base64_VARIANT_URLSAFE : sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

// Bytes that `count` data characters (no "=") stand for.
std::size_t decodedLength(std::size_t count) {
    return count / 4 * 3 + (count % 4 == 0 ? 0 : count % 4 - 1);
}

// The data characters of a strict text: a multiple of 4 characters, at most
// two "=" dropped from the end.
std::optional<std::string_view> strictData(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    for (int i = 0; i < 2 && !text.empty() && text.back() == '='; ++i) {
        text.remove_suffix(1);
    }
    return text;
}

// The data characters once the padding is repaired as addPadding does: the
// "=" it would add and the ones already there make at most two, which are
// dropped. No value for a length that padding cannot repair.
std::optional<std::string_view> repairedData(std::string_view text) {
    const std::size_t missing = text.size() % 4 == 2 ? 2 : text.size() % 4 == 3 ? 1 : 0;
    if ((text.size() + missing) % 4 != 0) {
        return std::nullopt;
    }
    for (std::size_t i = missing; i < 2 && !text.empty() && text.back() == '='; ++i) {
        text.remove_suffix(1);
    }
    return text;
}

// libsodium 1.0.18 reads its characters as signed char, so every byte from
// 0x80 up passes for a Base64 character: such texts are refused before it sees
// them (eight bytes at a time, a small part of decoding's cost).
bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kHighBits) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Decodes data characters (no "=") into `out`, which holds
// decodedLength(data.size()) bytes. libsodium takes the whole groups of four;
// a last group of two or three characters is completed with "A" (six zero
// bits) and decoded as a whole group, so bits beyond the last byte are
// ignored rather than refused.
bool decodeData(std::string_view data, Base64::Alphabet alphabet, std::uint8_t* out) {
    if (data.size() % 4 == 1 || !isAscii(data)) {
        return false;
    }
    const int variant = sodiumVariant(alphabet, Base64::Padding::Omit);
    const std::size_t whole = data.size() / 4 * 4;
    std::size_t written = 0;
    if (whole > 0 &&
        sodium_base642bin(out, whole / 4 * 3, data.data(), whole, nullptr, &written, nullptr, variant) != 0) {
        return false;
    }
    const std::size_t rest = data.size() - whole;
    if (rest == 0) {
        return true;
    }
    // The group may be part of a key: wipe the copies.
    char group[4] = {'A', 'A', 'A', 'A'};
    std::memcpy(group, data.data() + whole, rest);
    unsigned char bytes[3] = {};
    const bool decoded =
        sodium_base642bin(bytes, sizeof bytes, group, sizeof group, nullptr, &written, nullptr, variant) == 0;
    if (decoded) {
        std::memcpy(out + whole / 4 * 3, bytes, rest - 1);
    }
    wipeBytes(group, sizeof group);
    wipeBytes(bytes, sizeof bytes);
    return decoded;
}

std::optional<std::vector<std::uint8_t>> decodeToVector(std::string_view data, Base64::Alphabet alphabet) {
    std::vector<std::uint8_t> out(decodedLength(data.size()));
    if (!decodeData(data, alphabet, out.data())) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes, Alphabet alphabet, Padding padding) {
    const int variant = sodiumVariant(alphabet, padding);
    // The length libsodium gives counts the terminating NUL, which lands on
    // the string's own terminator.
    const std::size_t withNul = sodium_base64_encoded_len(bytes.size(), variant);
    std::string out(withNul - 1, '\0');
    sodium_bin2base64(out.data(), withNul, bytes.data(), bytes.size(), variant);
    return out;
}

std::string Base64::encode(std::string_view bytes, Alphabet alphabet, Padding padding) {
    return encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), alphabet, padding);
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text, Alphabet alphabet) {
    const auto data = strictData(text);
    if (!data) {
        return std::nullopt;
    }
    return decodeToVector(*data, alphabet);
}

std::optional<std::size_t> Base64::decodeInto(std::string_view text, std::span<std::uint8_t> out, Alphabet alphabet) {
    const auto data = strictData(text);
    if (!data || out.size() < decodedLength(data->size()) || !decodeData(*data, alphabet, out.data())) {
        return std::nullopt;
    }
    return decodedLength(data->size());
}

std::optional<Base64::Alphabet> Base64::detectAlphabet(std::string_view text) {
    const auto data = repairedData(text);
    if (!data || data->empty()) {
        return std::nullopt;
    }
    bool standard = false;
    bool urlSafe = false;
    for (const char c : *data) {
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

// Either alphabet: a text the standard one refuses is tried with the other,
// which also refuses a text mixing both.
std::optional<std::vector<std::uint8_t>> Base64::decodeAnyAlphabet(std::string_view text) {
    const auto data = repairedData(text);
    if (!data || data->empty()) {
        return std::nullopt;
    }
    if (auto bytes = decodeToVector(*data, Alphabet::Standard)) {
        return bytes;
    }
    return decodeToVector(*data, Alphabet::UrlSafe);
}

std::optional<std::size_t> Base64::decodeAnyAlphabetInto(std::string_view text, std::span<std::uint8_t> out) {
    const auto data = repairedData(text);
    if (!data || data->empty() || out.size() < decodedLength(data->size())) {
        return std::nullopt;
    }
    if (!decodeData(*data, Alphabet::Standard, out.data()) && !decodeData(*data, Alphabet::UrlSafe, out.data())) {
        return std::nullopt;
    }
    return decodedLength(data->size());
}

std::string Base64::addPadding(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append(text);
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
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != '='; });
    return out;
}

}  // namespace korvane
