#include "wire.h"

#include <openssl/rand.h>

#include <array>

namespace fennick {

void fail(const std::string& message) {
    throw Failure(message);
}

Bytes toBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes toBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return {};
    }
    return Bytes(data, data + size);
}

std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void Writer::u32(std::uint32_t value) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    raw(b, 4);
}

void Writer::raw(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0) {
        buffer.insert(buffer.end(), bytes, bytes + count);
    }
}

void Writer::string(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0xffffffffu) {
        fail("string too long");
    }
    u32(static_cast<std::uint32_t>(count));
    raw(bytes, count);
}

void Writer::string(std::string_view text) {
    string(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void Writer::mpint(const BIGNUM* value) {
    if (BN_is_negative(value)) {
        fail("negative mpint");
    }
    Bytes magnitude = bnToBytes(value);
    // A set top bit would read as negative: mpints carry a leading zero then.
    if (!magnitude.empty() && (magnitude[0] & 0x80) != 0) {
        magnitude.insert(magnitude.begin(), 0);
    }
    string(magnitude);
}

std::uint32_t Reader::u32() {
    if (remaining() < 4) {
        fail("truncated data");
    }
    const std::uint8_t* p = base + offset;
    offset += 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

Bytes Reader::raw(std::size_t count) {
    if (remaining() < count) {
        fail("truncated data");
    }
    Bytes out = toBytes(base + offset, count);
    offset += count;
    return out;
}

Bytes Reader::string() {
    const std::uint32_t length = u32();
    return raw(length);
}

std::string Reader::text() {
    const Bytes bytes = string();
    return std::string(asText(bytes));
}

BnPtr Reader::mpint() {
    const Bytes bytes = string();
    if (!bytes.empty() && (bytes[0] & 0x80) != 0) {
        fail("negative mpint");
    }
    return bnFromBytes(bytes);
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}
}  // namespace

SecretString base64Encode(std::span<const std::uint8_t> data) {
    const std::uint8_t* bytes = data.data();
    const std::size_t count = data.size();
    SecretString out;
    out.reserve((count + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (count - i == 1) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (count - i == 2) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) {
                return std::nullopt;
            }
            v[k] = base64Value(c);
            if (v[k] < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t word = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                                   (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        out.push_back(static_cast<std::uint8_t>(word >> 16));
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(word));
        }
    }
    return out;
}

std::string hexEncode(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::optional<Bytes> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    auto value = [](char c) -> int {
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
    };
    Bytes out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = value(text[i]);
        const int lo = value(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

Bytes randomBytes(std::size_t count) {
    Bytes out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
        fail("random generator failed");
    }
    return out;
}

BnPtr bnFromBytes(const Bytes& bigEndian) {
    BnPtr bn(BN_bin2bn(bigEndian.data(), static_cast<int>(bigEndian.size()), nullptr));
    if (!bn) {
        fail("out of memory");
    }
    return bn;
}

Bytes bnToBytes(const BIGNUM* value, std::size_t width) {
    const std::size_t natural = static_cast<std::size_t>(BN_num_bytes(value));
    Bytes out(width == 0 ? natural : width);
    if (width != 0) {
        if (natural > width || BN_bn2binpad(value, out.data(), static_cast<int>(width)) < 0) {
            fail("number too large");
        }
    } else if (natural > 0) {
        BN_bn2bin(value, out.data());
    }
    return out;
}

}  // namespace fennick
