// AES without padding: the one cipher routine of the library, for the private
// sections of openssh-key-v1 keys (CTR and CBC, 128 to 256 bits) and the
// private blobs of PPK files (AES-256-CBC). Traditional PEM encryption
// ("Proc-Type"/"DEK-Info") and PKCS#8 encryption are read by OpenSSL's own
// decoder.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <span>

namespace fennick {

enum class CipherDirection { encrypt, decrypt };

// Runs `cipher`, an AES mode, over `input` into `output`, which has the same
// size. The key and IV must have the cipher's sizes and the input must be whole
// blocks of the cipher; otherwise it fails before writing anything.
void aesWithoutPadding(const EVP_CIPHER* cipher, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                       std::span<const std::uint8_t> input, std::span<std::uint8_t> output, CipherDirection direction);

}  // namespace fennick
