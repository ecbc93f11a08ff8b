#include "openssh_key.h"

#include "bcrypt_pbkdf.h"
#include "cipher.h"

#include <openssl/evp.h>

#include <cstring>

namespace fennick {

namespace {

constexpr char kMagic[] = "openssh-key-v1";  // followed by its zero byte
constexpr std::size_t kMagicSize = sizeof(kMagic);
constexpr std::size_t kSaltSize = 16;

struct Cipher {
    const char* name;
    const EVP_CIPHER* (*evp)();
    // OpenSSH pads the private section to the AES block, for CTR as well.
    std::size_t blockSize;
};

// The ciphers ssh-keygen has written over the years; aes256-ctr is its default.
const Cipher kCiphers[] = {
    {"aes256-ctr", &EVP_aes_256_ctr, 16}, {"aes192-ctr", &EVP_aes_192_ctr, 16}, {"aes128-ctr", &EVP_aes_128_ctr, 16},
    {"aes256-cbc", &EVP_aes_256_cbc, 16}, {"aes192-cbc", &EVP_aes_192_cbc, 16}, {"aes128-cbc", &EVP_aes_128_cbc, 16},
};

const Cipher* findCipher(std::string_view name) {
    for (const Cipher& cipher : kCiphers) {
        if (name == cipher.name) {
            return &cipher;
        }
    }
    return nullptr;
}

std::size_t keySize(const Cipher& cipher) {
    return static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher.evp()));
}

std::size_t ivSize(const Cipher& cipher) {
    return static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher.evp()));
}

// The cipher key followed by the IV, in locked memory.
SecretBytes deriveKeyIv(const Cipher& cipher, std::string_view passphrase, const Bytes& salt, std::uint32_t rounds) {
    SecretBytes keyIv = SecretBytes::locked(keySize(cipher) + ivSize(cipher));
    if (!bcryptPbkdf(reinterpret_cast<const std::uint8_t*>(passphrase.data()), passphrase.size(), salt.data(),
                     salt.size(), keyIv.data(), keyIv.size(), rounds)) {
        fail("key derivation failed");
    }
    return keyIv;
}

void runCipher(const Cipher& cipher, const SecretBytes& keyIv, std::span<const std::uint8_t> input,
               std::span<std::uint8_t> output, CipherDirection direction) {
    const std::span<const std::uint8_t> material = keyIv.span();
    aesWithoutPadding(cipher.evp(), material.first(keySize(cipher)), material.subspan(keySize(cipher)), input, output,
                      direction);
}

}  // namespace

Bytes encodeOpenSshKey(const KeyMaterial& key, std::string_view comment, std::string_view passphrase,
                       std::uint32_t rounds) {
    const bool encrypted = !passphrase.empty();
    if (encrypted && (rounds == 0 || rounds > kMaxBcryptRounds)) {
        fail("bcrypt rounds out of range");
    }
    const Cipher& cipher = kCiphers[0];
    const std::size_t blockSize = encrypted ? cipher.blockSize : 8;

    Writer secret;
    const Bytes check = randomBytes(4);
    secret.raw(check);
    secret.raw(check);
    writeOpenSshPrivate(secret, key);
    secret.string(comment);
    Bytes section = secret.take();
    for (std::uint8_t pad = 1; section.size() % blockSize != 0; ++pad) {
        section.push_back(pad);
    }

    Writer out;
    out.raw(reinterpret_cast<const std::uint8_t*>(kMagic), kMagicSize);
    if (encrypted) {
        const Bytes salt = randomBytes(kSaltSize);
        Writer options;
        options.string(salt);
        options.u32(rounds);
        out.string(cipher.name);
        out.string("bcrypt");
        out.string(options.bytes());
        Bytes ciphertext(section.size());
        runCipher(cipher, deriveKeyIv(cipher, passphrase, salt, rounds), section, ciphertext, CipherDirection::encrypt);
        section = std::move(ciphertext);
    } else {
        out.string("none");
        out.string("none");
        out.string(std::string_view());
    }
    out.u32(1);
    out.string(publicBlob(key));
    out.string(section);
    return out.take();
}

OpenSshKey decodeOpenSshKey(const Bytes& data, std::string_view passphrase) {
    if (data.size() < kMagicSize || std::memcmp(data.data(), kMagic, kMagicSize) != 0) {
        fail("not an openssh-key-v1 key");
    }
    Reader in(data.data() + kMagicSize, data.size() - kMagicSize);
    const std::string cipherName = in.text();
    const std::string kdfName = in.text();
    const Bytes kdfOptions = in.string();
    if (in.u32() != 1) {
        fail("only files with one key are supported");
    }
    const Bytes outerPublic = in.string();
    const Bytes section = in.string();
    if (in.remaining() != 0) {
        fail("trailing data after the key");
    }

    // The decrypted private section of an encrypted key.
    SecretBytes clear;
    const bool encrypted = cipherName != "none";
    std::size_t blockSize = 8;
    if (!encrypted) {
        if (kdfName != "none" || !kdfOptions.empty()) {
            fail("bad key derivation for an unencrypted key");
        }
    } else {
        const Cipher* cipher = findCipher(cipherName);
        if (cipher == nullptr) {
            fail("unsupported cipher " + cipherName);
        }
        if (kdfName != "bcrypt") {
            fail("unsupported key derivation " + kdfName);
        }
        // The cost comes from the file: refuse it before anything is derived.
        Reader options(kdfOptions);
        const Bytes salt = options.string();
        const std::uint32_t rounds = options.u32();
        if (options.remaining() != 0 || salt.empty() || rounds == 0) {
            fail("bad bcrypt options");
        }
        if (rounds > kMaxBcryptRounds) {
            fail("too many bcrypt rounds");
        }
        if (passphrase.empty()) {
            fail("passphrase required");
        }
        blockSize = cipher->blockSize;
        if (section.size() % blockSize != 0) {
            fail("private section is not a whole number of blocks");
        }
        clear = SecretBytes::locked(section.size());
        runCipher(*cipher, deriveKeyIv(*cipher, passphrase, salt, rounds), section, clear.span(),
                  CipherDirection::decrypt);
    }
    if (section.size() % blockSize != 0) {
        fail("private section is not a whole number of blocks");
    }

    Reader secret(encrypted ? clear.span() : std::span<const std::uint8_t>(section));
    const std::uint32_t check1 = secret.u32();
    const std::uint32_t check2 = secret.u32();
    if (check1 != check2) {
        fail("wrong passphrase");
    }
    const KeyType type = keyTypeFromName(secret.text());
    OpenSshKey result;
    result.key = readOpenSshPrivate(secret, type);
    result.comment = secret.text();
    // Padding is 1, 2, 3, ... up to the block size.
    for (std::uint8_t expected = 1; secret.remaining() > 0; ++expected) {
        if (secret.raw(1)[0] != expected || expected >= blockSize) {
            fail("bad padding");
        }
    }
    if (publicBlob(*result.key) != outerPublic) {
        fail("public key does not match the private key");
    }
    return result;
}

}  // namespace fennick
