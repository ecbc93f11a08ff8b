#include "openssh_key.h"

#include "bcrypt_pbkdf.h"

#include <openssl/crypto.h>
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
    std::size_t keySize;
    std::size_t ivSize;
    std::size_t blockSize;
};

// The ciphers ssh-keygen has written over the years; aes256-ctr is its default.
const Cipher kCiphers[] = {
    {"aes256-ctr", &EVP_aes_256_ctr, 32, 16, 16}, {"aes192-ctr", &EVP_aes_192_ctr, 24, 16, 16},
    {"aes128-ctr", &EVP_aes_128_ctr, 16, 16, 16}, {"aes256-cbc", &EVP_aes_256_cbc, 32, 16, 16},
    {"aes192-cbc", &EVP_aes_192_cbc, 24, 16, 16}, {"aes128-cbc", &EVP_aes_128_cbc, 16, 16, 16},
};

const Cipher* findCipher(std::string_view name) {
    for (const Cipher& cipher : kCiphers) {
        if (name == cipher.name) {
            return &cipher;
        }
    }
    return nullptr;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

Bytes runCipher(const Cipher& cipher, const Bytes& keyIv, const Bytes& input, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    Bytes out(input.size() + cipher.blockSize);
    int written = 0;
    int last = 0;
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher.evp(), nullptr, keyIv.data(), keyIv.data() + cipher.keySize,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        fail("cipher failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

Bytes deriveKeyIv(const Cipher& cipher, std::string_view passphrase, const Bytes& salt, std::uint32_t rounds) {
    Bytes keyIv(cipher.keySize + cipher.ivSize);
    if (!bcryptPbkdf(reinterpret_cast<const std::uint8_t*>(passphrase.data()), passphrase.size(), salt.data(),
                     salt.size(), keyIv.data(), keyIv.size(), rounds)) {
        fail("key derivation failed");
    }
    return keyIv;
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
        section = runCipher(cipher, deriveKeyIv(cipher, passphrase, salt, rounds), section, true);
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
    Bytes section = in.string();
    if (in.remaining() != 0) {
        fail("trailing data after the key");
    }

    std::size_t blockSize = 8;
    if (cipherName == "none") {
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
        section = runCipher(*cipher, deriveKeyIv(*cipher, passphrase, salt, rounds), section, false);
    }
    if (section.size() % blockSize != 0) {
        fail("private section is not a whole number of blocks");
    }

    Reader secret(section);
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
