#pragma once

// C interface of libKorvaneCrypto. Byte formats, key handling and result codes
// are described in crypto/FORMATS.md.
//
// Every buffer is a pointer followed by its 64-bit length; an empty buffer may
// be a null pointer with length 0. Counts are returned as signed 64-bit values;
// failures are always negative (one of the KC_ERROR_* codes), so a result of 0
// is a successful empty output. Every function may be called from several
// threads at once.

#include <stdint.h>

#if defined(KORVANE_CRYPTO_BUILDING)
#define KORVANE_CRYPTO_API __attribute__((visibility("default")))
#else
#define KORVANE_CRYPTO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KC_ERROR_INVALID_ARGUMENT = -1,  // null buffer with a length, empty key, wrong key size, bad selector
    KC_ERROR_OUTPUT_TOO_SMALL = -2,  // the output buffer cannot hold the result
    KC_ERROR_MALFORMED = -3,         // input too short, unknown header or parameter record
    KC_ERROR_AUTHENTICATION = -4,    // wrong key or altered ciphertext
    KC_ERROR_UNSUPPORTED = -5,       // a non-empty extra buffer
    KC_ERROR_INTERNAL = -6,          // the underlying primitives failed (init, out of memory)
};

// Symmetric encryption (XChaCha20-Poly1305).
KORVANE_CRYPTO_API int64_t EncryptSize(uint32_t dataLength, uint32_t selector);
KORVANE_CRYPTO_API int64_t Encrypt(const uint8_t* data, uint64_t dataLength, const uint8_t* key, uint64_t keyLength,
                                   const uint8_t* extra, uint64_t extraLength, uint8_t* output, uint64_t outputLength,
                                   uint16_t selector);
KORVANE_CRYPTO_API int64_t Decrypt(const uint8_t* data, uint64_t dataLength, const uint8_t* key, uint64_t keyLength,
                                   const uint8_t* extra, uint64_t extraLength, uint8_t* output, uint64_t outputLength);

// Random keys and X25519 key pairs.
KORVANE_CRYPTO_API int64_t GenerateKey(uint8_t* output, uint64_t outputLength);
KORVANE_CRYPTO_API int8_t GenerateKeyPairSize(void);
KORVANE_CRYPTO_API int64_t GenerateKeyPair(uint8_t* privateKey, uint64_t privateKeyLength, uint8_t* publicKey,
                                           uint64_t publicKeyLength);

// Asymmetric encryption (X25519 sealed boxes).
KORVANE_CRYPTO_API int64_t EncryptAsymmetricSize(uint64_t dataLength, uint16_t selector);
KORVANE_CRYPTO_API int64_t EncryptAsymmetric(const uint8_t* data, uint64_t dataLength, const uint8_t* publicKey,
                                             uint64_t publicKeyLength, const uint8_t* extra, uint64_t extraLength,
                                             uint8_t* output, uint64_t outputLength, uint16_t selector);
KORVANE_CRYPTO_API int64_t DecryptAsymmetric(const uint8_t* data, uint64_t dataLength, const uint8_t* privateKey,
                                             uint64_t privateKeyLength, const uint8_t* extra, uint64_t extraLength,
                                             uint8_t* output, uint64_t outputLength);

// Password-based key derivation (Argon2id, PBKDF2-HMAC-SHA256).
KORVANE_CRYPTO_API int64_t GetDefaultArgon2ParametersSize(void);
KORVANE_CRYPTO_API int64_t GetDefaultArgon2Parameters(uint8_t* output, uint32_t outputLength);
KORVANE_CRYPTO_API int64_t DeriveKeyArgon2(const uint8_t* password, uint64_t passwordLength, const uint8_t* parameters,
                                           uint64_t parametersLength, uint8_t* output, uint64_t outputLength);
KORVANE_CRYPTO_API int64_t DeriveKeyPbkdf2(const uint8_t* password, uint64_t passwordLength, const uint8_t* salt,
                                           uint64_t saltLength, uint32_t iterations, uint8_t* output,
                                           uint64_t outputLength);

#ifdef __cplusplus
}
#endif
