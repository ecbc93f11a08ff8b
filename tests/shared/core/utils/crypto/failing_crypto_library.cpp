// A library with the interface of libKorvaneCrypto whose every operation
// reports failure: the wrapper's answers to failure codes are tested with it.
// Decrypt and DeriveKeyArgon2 are left out to test a missing function.

#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT std::int64_t EncryptSize(std::uint32_t dataLength, std::uint32_t) {
    return dataLength + 48;
}

EXPORT std::int64_t Encrypt(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t, const std::uint8_t*,
                            std::uint64_t, std::uint8_t*, std::uint64_t, std::uint16_t) {
    return 0;
}

EXPORT std::int64_t GenerateKey(std::uint8_t*, std::uint64_t) {
    return -1;
}

EXPORT std::int8_t GenerateKeyPairSize() {
    return 32;
}

EXPORT std::int64_t GenerateKeyPair(std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t) {
    return 1;
}

EXPORT std::int64_t EncryptAsymmetricSize(std::uint64_t dataLength, std::uint16_t) {
    return static_cast<std::int64_t>(dataLength) + 56;
}

EXPORT std::int64_t EncryptAsymmetric(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                      const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t, std::uint16_t) {
    return 0;
}

EXPORT std::int64_t DecryptAsymmetric(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                      const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t) {
    return -4;
}

EXPORT std::int64_t GetDefaultArgon2ParametersSize() {
    return 32;
}

EXPORT std::int64_t GetDefaultArgon2Parameters(std::uint8_t*, std::uint32_t) {
    return -1;
}

EXPORT std::int64_t DeriveKeyPbkdf2(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                    std::uint32_t, std::uint8_t*, std::uint64_t) {
    return -9;
}
