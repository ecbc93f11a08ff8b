#include "bcrypt_pbkdf.h"

#include "wire.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace fennick {

namespace {

constexpr std::uint32_t kInitialState[18 + 4 * 256] = {
#include "blowfish_init.inc"
};

// Reads the next 32-bit big-endian word of `data`, cycling over it.
std::uint32_t streamToWord(const std::uint8_t* data, std::size_t size, std::size_t& position) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        if (position >= size) {
            position = 0;
        }
        word = (word << 8) | data[position];
        ++position;
    }
    return word;
}

constexpr std::size_t kHashWords = 8;
constexpr std::size_t kHashSize = kHashWords * 4;

// The bcrypt core of bcrypt_pbkdf: 64 rounds of expensive key schedule, then
// 64 encryptions of "OxychromaticBlowfishSwatDynamite".
void bcryptHash(const std::uint8_t* sha2pass, const std::uint8_t* sha2salt, std::uint8_t* out) {
    static constexpr char kMagic[] = "OxychromaticBlowfishSwatDynamite";
    Blowfish state;
    state.expandState(sha2salt, SHA512_DIGEST_LENGTH, sha2pass, SHA512_DIGEST_LENGTH);
    for (int i = 0; i < 64; ++i) {
        state.expand0State(sha2salt, SHA512_DIGEST_LENGTH);
        state.expand0State(sha2pass, SHA512_DIGEST_LENGTH);
    }
    std::uint32_t cdata[kHashWords];
    std::size_t position = 0;
    for (auto& word : cdata) {
        word = streamToWord(reinterpret_cast<const std::uint8_t*>(kMagic), kHashSize, position);
    }
    for (int i = 0; i < 64; ++i) {
        for (std::size_t k = 0; k < kHashWords; k += 2) {
            state.encipher(cdata[k], cdata[k + 1]);
        }
    }
    // Little-endian output, as the original writes it.
    for (std::size_t i = 0; i < kHashWords; ++i) {
        out[4 * i + 3] = static_cast<std::uint8_t>(cdata[i] >> 24);
        out[4 * i + 2] = static_cast<std::uint8_t>(cdata[i] >> 16);
        out[4 * i + 1] = static_cast<std::uint8_t>(cdata[i] >> 8);
        out[4 * i + 0] = static_cast<std::uint8_t>(cdata[i]);
    }
    korvane::wipeBytes(cdata, sizeof(cdata));
}

}  // namespace

Blowfish::Blowfish() {
    std::memcpy(p, kInitialState, sizeof(p));
    std::memcpy(s, kInitialState + 18, sizeof(s));
}

Blowfish::~Blowfish() {
    korvane::wipeBytes(p, sizeof(p));
    korvane::wipeBytes(s, sizeof(s));
}

std::uint32_t Blowfish::f(std::uint32_t x) const {
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xff]) ^ s[2][(x >> 8) & 0xff]) + s[3][x & 0xff];
}

void Blowfish::encipher(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left;
    std::uint32_t r = right;
    l ^= p[0];
    for (int i = 1; i <= 16; i += 2) {
        r ^= f(l) ^ p[i];
        l ^= f(r) ^ p[i + 1];
    }
    left = r ^ p[17];
    right = l;
}

void Blowfish::expandState(const std::uint8_t* data, std::size_t dataSize, const std::uint8_t* key,
                           std::size_t keySize) {
    std::size_t position = 0;
    for (auto& word : p) {
        word ^= streamToWord(key, keySize, position);
    }
    position = 0;
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < 18; i += 2) {
        l ^= streamToWord(data, dataSize, position);
        r ^= streamToWord(data, dataSize, position);
        encipher(l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (auto& box : s) {
        for (std::size_t k = 0; k < 256; k += 2) {
            l ^= streamToWord(data, dataSize, position);
            r ^= streamToWord(data, dataSize, position);
            encipher(l, r);
            box[k] = l;
            box[k + 1] = r;
        }
    }
}

void Blowfish::expand0State(const std::uint8_t* key, std::size_t keySize) {
    std::size_t position = 0;
    for (auto& word : p) {
        word ^= streamToWord(key, keySize, position);
    }
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < 18; i += 2) {
        encipher(l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (auto& box : s) {
        for (std::size_t k = 0; k < 256; k += 2) {
            encipher(l, r);
            box[k] = l;
            box[k + 1] = r;
        }
    }
}

void Blowfish::setKey(const std::uint8_t* key, std::size_t keySize) {
    expand0State(key, keySize);
}

bool bcryptPbkdf(const std::uint8_t* pass, std::size_t passSize, const std::uint8_t* salt, std::size_t saltSize,
                 std::uint8_t* key, std::size_t keySize, std::uint32_t rounds) {
    if (rounds < 1 || rounds > kMaxBcryptRounds || passSize == 0 || saltSize == 0 || keySize == 0 ||
        keySize > kHashSize * kHashSize || saltSize > (1u << 20)) {
        return false;
    }
    const std::size_t stride = (keySize + kHashSize - 1) / kHashSize;
    std::size_t amount = (keySize + stride - 1) / stride;
    const std::size_t originalKeySize = keySize;

    // The hashed passphrase and every intermediate output, in locked memory
    // that is wiped when the function returns or fails.
    SecretBytes work = SecretBytes::locked(2 * SHA512_DIGEST_LENGTH + 2 * kHashSize);
    std::uint8_t* const sha2pass = work.data();
    std::uint8_t* const sha2salt = sha2pass + SHA512_DIGEST_LENGTH;
    std::uint8_t* const out = sha2salt + SHA512_DIGEST_LENGTH;
    std::uint8_t* const tmpout = out + kHashSize;
    SHA512(pass, passSize, sha2pass);

    Bytes countSalt(salt, salt + saltSize);
    countSalt.resize(saltSize + 4);
    for (std::uint32_t count = 1; keySize > 0; ++count) {
        countSalt[saltSize + 0] = static_cast<std::uint8_t>(count >> 24);
        countSalt[saltSize + 1] = static_cast<std::uint8_t>(count >> 16);
        countSalt[saltSize + 2] = static_cast<std::uint8_t>(count >> 8);
        countSalt[saltSize + 3] = static_cast<std::uint8_t>(count);

        SHA512(countSalt.data(), countSalt.size(), sha2salt);
        bcryptHash(sha2pass, sha2salt, tmpout);
        std::memcpy(out, tmpout, kHashSize);
        for (std::uint32_t round = 1; round < rounds; ++round) {
            SHA512(tmpout, kHashSize, sha2salt);
            bcryptHash(sha2pass, sha2salt, tmpout);
            for (std::size_t j = 0; j < kHashSize; ++j) {
                out[j] ^= tmpout[j];
            }
        }
        // Unlike PBKDF2, the output bytes are spread over the key with a stride,
        // so every block contributes to the whole key.
        amount = std::min(amount, keySize);
        std::size_t i = 0;
        for (; i < amount; ++i) {
            const std::size_t destination = i * stride + (count - 1);
            if (destination >= originalKeySize) {
                break;
            }
            key[destination] = out[i];
        }
        keySize -= i;
    }
    return true;
}

}  // namespace fennick
