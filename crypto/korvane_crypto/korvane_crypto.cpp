#include "korvane_crypto.h"

#include "secret_bytes.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

using korvane::SecretBytes;
using korvane::wipeBytes;

constexpr std::size_t kHeaderSize = 8;
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::uint8_t kAlgorithmXChaCha20Poly1305 = 1;
constexpr std::uint8_t kAlgorithmX25519SealedBox = 2;

// Every ciphertext starts with the same 8 bytes for its algorithm, so callers
// may strip and restore them (chunked uploads do) and a foreign blob is refused
// before any key work.
constexpr std::array<std::uint8_t, kHeaderSize> makeHeader(std::uint8_t algorithm) {
    return {'K', 'V', 'C', 'R', kFormatVersion, algorithm, 0, 0};
}
constexpr auto kSymmetricHeader = makeHeader(kAlgorithmXChaCha20Poly1305);
constexpr auto kAsymmetricHeader = makeHeader(kAlgorithmX25519SealedBox);

constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kSymmetricOverhead = kHeaderSize + kNonceSize + kTagSize;
constexpr std::size_t kAsymmetricOverhead = kHeaderSize + crypto_box_SEALBYTES;
constexpr std::size_t kBoxKeySize = crypto_box_PUBLICKEYBYTES;
static_assert(crypto_box_SECRETKEYBYTES == kBoxKeySize);
static_assert(kSymmetricOverhead == 48);

// Keys of any length other than 32 bytes are condensed with keyed BLAKE2b-256;
// the key string separates this use from any other hash of the same bytes.
constexpr char kKeyHashContext[] = "KorvaneCrypto symmetric key v1";

// Argon2 parameter record: magic, version, algorithm, two zero bytes, opslimit
// (u32 LE), memlimit in KiB (u32 LE), salt.
constexpr std::size_t kArgon2RecordSize = 32;
constexpr std::array<std::uint8_t, 4> kArgon2Magic = {'K', 'V', 'A', '2'};
constexpr std::uint8_t kArgon2Algorithm = crypto_pwhash_ALG_ARGON2ID13;
constexpr std::uint32_t kArgon2DefaultOps = 3;
constexpr std::uint32_t kArgon2DefaultMemoryKiB = 64 * 1024;
// Records may come from outside (a shared item); these bounds keep a crafted one
// from pinning the CPU or exhausting memory.
constexpr std::uint32_t kArgon2MaxOps = 16;
constexpr std::uint32_t kArgon2MaxMemoryKiB = 1024 * 1024;
constexpr std::uint64_t kArgon2MinOutput = 16;
constexpr std::uint64_t kArgon2MaxOutput = 1024;
static_assert(crypto_pwhash_SALTBYTES == 16);

constexpr std::uint64_t kMaxResult = static_cast<std::uint64_t>(INT64_MAX);

// libsodium initialises once per process; C++ guarantees the static is set by
// exactly one thread while the others wait.
bool ready() {
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// A null pointer is only an empty buffer.
bool validInput(const std::uint8_t* buffer, std::uint64_t length) {
    return buffer != nullptr || length == 0;
}

// libsodium and OpenSSL prefer a real address even for zero bytes.
const std::uint8_t* orEmpty(const std::uint8_t* buffer) {
    static const std::uint8_t empty = 0;
    return buffer != nullptr ? buffer : &empty;
}

// The 32-byte key actually used for XChaCha20-Poly1305. A key of that size is
// used where the caller keeps it; any other is condensed into locked memory
// that each thread keeps (sodium_malloc on every call would cost far more than
// the encryption itself), wiped as soon as the call is done.
class SymmetricKey {
public:
    SymmetricKey() = default;
    SymmetricKey(const SymmetricKey&) = delete;
    SymmetricKey& operator=(const SymmetricKey&) = delete;
    ~SymmetricKey() {
        if (condensed != nullptr) {
            wipeBytes(condensed, kKeySize);
        }
    }

    // 0, or the code to answer with.
    std::int64_t derive(const std::uint8_t* key, std::uint64_t length) {
        if (key == nullptr || length == 0) {
            return KC_ERROR_INVALID_ARGUMENT;
        }
        if (length == kKeySize) {
            bytes = key;
            return 0;
        }
        try {
            condensed = threadSlot().data();
        } catch (const std::bad_alloc&) {
            return KC_ERROR_INTERNAL;
        }
        if (crypto_generichash(condensed, kKeySize, key, length,
                               reinterpret_cast<const unsigned char*>(kKeyHashContext),
                               sizeof(kKeyHashContext) - 1) != 0) {
            return KC_ERROR_INTERNAL;
        }
        bytes = condensed;
        return 0;
    }

    const unsigned char* data() const { return bytes; }

private:
    static SecretBytes& threadSlot() {
        thread_local SecretBytes slot = SecretBytes::locked(kKeySize);
        return slot;
    }

    const unsigned char* bytes = nullptr;
    unsigned char* condensed = nullptr;
};

void writeU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t readU32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

}  // namespace

extern "C" {

int64_t EncryptSize(uint32_t dataLength, uint32_t selector) {
    if (selector != 0) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    return static_cast<int64_t>(dataLength) + static_cast<int64_t>(kSymmetricOverhead);
}

int64_t Encrypt(const uint8_t* data, uint64_t dataLength, const uint8_t* key, uint64_t keyLength, const uint8_t* extra,
                uint64_t extraLength, uint8_t* output, uint64_t outputLength, uint16_t selector) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (selector != 0 || !validInput(data, dataLength) || !validInput(extra, extraLength) || output == nullptr ||
        dataLength > kMaxResult - kSymmetricOverhead) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (extraLength != 0) {
        return KC_ERROR_UNSUPPORTED;
    }
    const std::uint64_t needed = dataLength + kSymmetricOverhead;
    if (outputLength < needed) {
        return KC_ERROR_OUTPUT_TOO_SMALL;
    }
    SymmetricKey symmetricKey;
    if (const std::int64_t refused = symmetricKey.derive(key, keyLength); refused != 0) {
        return refused;
    }
    std::memcpy(output, kSymmetricHeader.data(), kHeaderSize);
    std::uint8_t* nonce = output + kHeaderSize;
    randombytes_buf(nonce, kNonceSize);
    unsigned long long written = 0;
    // The header is authenticated too, so a blob cannot be relabelled.
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(output + kHeaderSize + kNonceSize, &written, orEmpty(data),
                                                   dataLength, kSymmetricHeader.data(), kHeaderSize, nullptr, nonce,
                                                   symmetricKey.data()) != 0) {
        wipeBytes(output, needed);
        return KC_ERROR_INTERNAL;
    }
    return static_cast<int64_t>(needed);
}

int64_t Decrypt(const uint8_t* data, uint64_t dataLength, const uint8_t* key, uint64_t keyLength, const uint8_t* extra,
                uint64_t extraLength, uint8_t* output, uint64_t outputLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (!validInput(data, dataLength) || !validInput(extra, extraLength) || !validInput(output, outputLength)) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (extraLength != 0) {
        return KC_ERROR_UNSUPPORTED;
    }
    if (dataLength < kSymmetricOverhead || std::memcmp(data, kSymmetricHeader.data(), kHeaderSize) != 0) {
        return KC_ERROR_MALFORMED;
    }
    const std::uint64_t plainLength = dataLength - kSymmetricOverhead;
    if (outputLength < plainLength) {
        return KC_ERROR_OUTPUT_TOO_SMALL;
    }
    SymmetricKey symmetricKey;
    if (const std::int64_t refused = symmetricKey.derive(key, keyLength); refused != 0) {
        return refused;
    }
    std::uint8_t empty = 0;
    std::uint8_t* target = output != nullptr ? output : &empty;
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(target, &written, nullptr, data + kHeaderSize + kNonceSize,
                                                   dataLength - kHeaderSize - kNonceSize, kSymmetricHeader.data(),
                                                   kHeaderSize, data + kHeaderSize, symmetricKey.data()) != 0) {
        if (output != nullptr) {
            wipeBytes(output, plainLength);
        }
        return KC_ERROR_AUTHENTICATION;
    }
    return static_cast<int64_t>(written);
}

int64_t GenerateKey(uint8_t* output, uint64_t outputLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (!validInput(output, outputLength) || outputLength > kMaxResult) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (outputLength > 0) {
        randombytes_buf(output, outputLength);
    }
    return static_cast<int64_t>(outputLength);
}

int8_t GenerateKeyPairSize(void) {
    return static_cast<int8_t>(kBoxKeySize);
}

int64_t GenerateKeyPair(uint8_t* privateKey, uint64_t privateKeyLength, uint8_t* publicKey, uint64_t publicKeyLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (privateKey == nullptr || publicKey == nullptr || privateKeyLength != kBoxKeySize ||
        publicKeyLength != kBoxKeySize) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (crypto_box_keypair(publicKey, privateKey) != 0) {
        wipeBytes(privateKey, kBoxKeySize);
        return KC_ERROR_INTERNAL;
    }
    return 0;
}

int64_t EncryptAsymmetricSize(uint64_t dataLength, uint16_t selector) {
    if (selector != 0 || dataLength > kMaxResult - kAsymmetricOverhead) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    return static_cast<int64_t>(dataLength + kAsymmetricOverhead);
}

int64_t EncryptAsymmetric(const uint8_t* data, uint64_t dataLength, const uint8_t* publicKey, uint64_t publicKeyLength,
                          const uint8_t* extra, uint64_t extraLength, uint8_t* output, uint64_t outputLength,
                          uint16_t selector) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (selector != 0 || !validInput(data, dataLength) || !validInput(extra, extraLength) || output == nullptr ||
        publicKey == nullptr || publicKeyLength != kBoxKeySize || dataLength > kMaxResult - kAsymmetricOverhead) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (extraLength != 0) {
        return KC_ERROR_UNSUPPORTED;
    }
    const std::uint64_t needed = dataLength + kAsymmetricOverhead;
    if (outputLength < needed) {
        return KC_ERROR_OUTPUT_TOO_SMALL;
    }
    std::memcpy(output, kAsymmetricHeader.data(), kHeaderSize);
    // Fails for a low-order public key, which no honest key pair produces.
    if (crypto_box_seal(output + kHeaderSize, orEmpty(data), dataLength, publicKey) != 0) {
        wipeBytes(output, needed);
        return KC_ERROR_INVALID_ARGUMENT;
    }
    return static_cast<int64_t>(needed);
}

int64_t DecryptAsymmetric(const uint8_t* data, uint64_t dataLength, const uint8_t* privateKey,
                          uint64_t privateKeyLength, const uint8_t* extra, uint64_t extraLength, uint8_t* output,
                          uint64_t outputLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (!validInput(data, dataLength) || !validInput(extra, extraLength) || !validInput(output, outputLength) ||
        privateKey == nullptr || privateKeyLength != kBoxKeySize) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (extraLength != 0) {
        return KC_ERROR_UNSUPPORTED;
    }
    if (dataLength < kAsymmetricOverhead || std::memcmp(data, kAsymmetricHeader.data(), kHeaderSize) != 0) {
        return KC_ERROR_MALFORMED;
    }
    const std::uint64_t plainLength = dataLength - kAsymmetricOverhead;
    if (outputLength < plainLength) {
        return KC_ERROR_OUTPUT_TOO_SMALL;
    }
    std::array<unsigned char, kBoxKeySize> publicKey{};
    crypto_scalarmult_base(publicKey.data(), privateKey);
    std::uint8_t empty = 0;
    std::uint8_t* target = output != nullptr ? output : &empty;
    const int opened =
        crypto_box_seal_open(target, data + kHeaderSize, dataLength - kHeaderSize, publicKey.data(), privateKey);
    wipeBytes(publicKey.data(), publicKey.size());
    if (opened != 0) {
        if (output != nullptr) {
            wipeBytes(output, plainLength);
        }
        return KC_ERROR_AUTHENTICATION;
    }
    return static_cast<int64_t>(plainLength);
}

int64_t GetDefaultArgon2ParametersSize(void) {
    return static_cast<int64_t>(kArgon2RecordSize);
}

int64_t GetDefaultArgon2Parameters(uint8_t* output, uint32_t outputLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (output == nullptr || outputLength < kArgon2RecordSize) {
        return KC_ERROR_OUTPUT_TOO_SMALL;
    }
    std::memcpy(output, kArgon2Magic.data(), kArgon2Magic.size());
    output[4] = kFormatVersion;
    output[5] = kArgon2Algorithm;
    output[6] = 0;
    output[7] = 0;
    writeU32(output + 8, kArgon2DefaultOps);
    writeU32(output + 12, kArgon2DefaultMemoryKiB);
    randombytes_buf(output + 16, crypto_pwhash_SALTBYTES);
    return static_cast<int64_t>(kArgon2RecordSize);
}

int64_t DeriveKeyArgon2(const uint8_t* password, uint64_t passwordLength, const uint8_t* parameters,
                        uint64_t parametersLength, uint8_t* output, uint64_t outputLength) {
    if (!ready()) {
        return KC_ERROR_INTERNAL;
    }
    if (!validInput(password, passwordLength) || output == nullptr || outputLength < kArgon2MinOutput ||
        outputLength > kArgon2MaxOutput || passwordLength > crypto_pwhash_PASSWD_MAX) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (parameters == nullptr || parametersLength != kArgon2RecordSize ||
        std::memcmp(parameters, kArgon2Magic.data(), kArgon2Magic.size()) != 0 || parameters[4] != kFormatVersion ||
        parameters[5] != kArgon2Algorithm || parameters[6] != 0 || parameters[7] != 0) {
        return KC_ERROR_MALFORMED;
    }
    const std::uint32_t ops = readU32(parameters + 8);
    const std::uint32_t memoryKiB = readU32(parameters + 12);
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > kArgon2MaxOps ||
        static_cast<std::uint64_t>(memoryKiB) * 1024 < crypto_pwhash_MEMLIMIT_MIN || memoryKiB > kArgon2MaxMemoryKiB) {
        return KC_ERROR_MALFORMED;
    }
    if (crypto_pwhash(output, outputLength, reinterpret_cast<const char*>(orEmpty(password)), passwordLength,
                      parameters + 16, ops, static_cast<std::size_t>(memoryKiB) * 1024, kArgon2Algorithm) != 0) {
        wipeBytes(output, outputLength);
        return KC_ERROR_INTERNAL;
    }
    return static_cast<int64_t>(outputLength);
}

int64_t DeriveKeyPbkdf2(const uint8_t* password, uint64_t passwordLength, const uint8_t* salt, uint64_t saltLength,
                        uint32_t iterations, uint8_t* output, uint64_t outputLength) {
    if (!validInput(password, passwordLength) || !validInput(salt, saltLength) || output == nullptr ||
        outputLength == 0 || iterations == 0 || passwordLength > INT_MAX || saltLength > INT_MAX ||
        outputLength > INT_MAX || iterations > INT_MAX) {
        return KC_ERROR_INVALID_ARGUMENT;
    }
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(orEmpty(password)), static_cast<int>(passwordLength),
                          orEmpty(salt), static_cast<int>(saltLength), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(outputLength), output) != 1) {
        wipeBytes(output, outputLength);
        return KC_ERROR_INTERNAL;
    }
    return static_cast<int64_t>(outputLength);
}

}  // extern "C"
