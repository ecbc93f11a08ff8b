// The exported C interface: thin shells that turn C arguments into the C++ key
// layer's calls and every failure into a failed result record.
#include "korvane_fennick.h"

#include "keys.h"
#include "openssh_key.h"
#include "pem.h"
#include "ppk.h"

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <cstring>
#include <new>

using namespace fennick;

struct SshPrivateKey {
    KeyPtr key;
    std::string comment;
    // Kept so that the OpenSSH text of a generated key is written encrypted.
    SecretBytes passphrase;
};

struct SshPublicKey {
    Bytes blob;
};

struct Pem {
    PemBlock block;
};

struct PrivateKey {
    KeyPtr key;
};

struct PuttyPpk {
    PpkFile file;
};

struct PuttyPublicKey {
    Bytes blob;
    std::string comment;
};

struct PuttyPpkEncryptionConfig {
    Argon2Settings argon2;
};

namespace {

// What a failed result carries; callers only test for its presence.
struct FennickError {
    std::string message;
};

template <class T>
FennickResult* succeed(T* value) {
    return new (std::nothrow) FennickResult{value, 1};
}

FennickResult* failed(const char* message) {
    auto* error = new (std::nothrow) FennickError{message};
    auto* result = new (std::nothrow) FennickResult{error, 0};
    if (result == nullptr) {
        delete error;
    }
    return result;
}

// Runs `body`, which returns a new object (or nullptr for text functions), and
// wraps its outcome in a result record.
template <class Body>
FennickResult* guarded(Body&& body) {
    try {
        return succeed(body());
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed("unknown failure");
    }
}

void destroyResult(FennickResult* result) {
    if (result == nullptr) {
        return;
    }
    if (result->ok == 0) {
        delete static_cast<FennickError*>(result->value);
    }
    delete result;
}

std::string_view view(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return {};
    }
    if (data == nullptr) {
        fail("null text");
    }
    return {reinterpret_cast<const char*>(data), size};
}

template <class T>
const T& object(const T* value) {
    if (value == nullptr) {
        fail("null object");
    }
    return *value;
}

// Writes through the caller's growable buffer.
void writeText(TextWriteable* out, std::string_view text) {
    if (out == nullptr || out->grow == nullptr) {
        fail("null text buffer");
    }
    const std::size_t needed = out->len + text.size();
    if (needed > out->cap) {
        if (out->grow(out, needed) == 0 || out->cap < needed || out->buf == nullptr) {
            fail("text buffer could not grow");
        }
    }
    if (!text.empty()) {
        std::memcpy(out->buf + out->len, text.data(), text.size());
    }
    out->len = needed;
    if (out->flush != nullptr) {
        out->flush(out);
    }
}

void checkComment(std::string_view comment) {
    // A line break would end the comment line of a PPK file early.
    if (comment.find_first_of("\r\n") != std::string_view::npos) {
        fail("comment contains a line break");
    }
}

KeyType curveType(std::int32_t curve) {
    switch (curve) {
        case FENNICK_CURVE_P256:
            return KeyType::ecdsaP256;
        case FENNICK_CURVE_P384:
            return KeyType::ecdsaP384;
        case FENNICK_CURVE_P521:
            return KeyType::ecdsaP521;
        default:
            fail("unsupported curve");
    }
}

SshPrivateKey* newSshKey(KeyType type, std::size_t bits, const std::uint8_t* passphrase, std::size_t passphraseLen,
                         const std::uint8_t* comment, std::size_t commentLen) {
    const std::string_view pass = view(passphrase, passphraseLen);
    const std::string_view text = view(comment, commentLen);
    checkComment(text);
    auto key = std::make_unique<SshPrivateKey>();
    key->key = generateKey(type, bits);
    key->comment = std::string(text);
    key->passphrase = SecretBytes::lockedCopy(pass.data(), pass.size());
    return key.release();
}

PuttyPpk* newPpk(KeyType type, std::size_t bits, const std::uint8_t* comment, std::size_t commentLen) {
    const std::string_view text = view(comment, commentLen);
    checkComment(text);
    auto ppk = std::make_unique<PuttyPpk>();
    ppk->file = makePpk(generateKey(type, bits), text, {}, {});
    return ppk.release();
}

int noPassphrase(char*, int, int, void*) {
    return -1;
}

struct Passphrase {
    std::string_view text;
};

int givenPassphrase(char* buffer, int size, int, void* data) {
    const auto* pass = static_cast<const Passphrase*>(data);
    if (pass->text.empty() || pass->text.size() > static_cast<std::size_t>(size)) {
        return -1;
    }
    std::memcpy(buffer, pass->text.data(), pass->text.size());
    return static_cast<int>(pass->text.size());
}

// PKCS#8 and traditional ("RSA PRIVATE KEY", "EC PRIVATE KEY") keys, through OpenSSL.
KeyPtr readOpenSslKey(std::string_view pemText, std::string_view passphrase, bool allowPassphrase) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pemText.data(), static_cast<int>(pemText.size())),
                                                  &BIO_free);
    Passphrase pass{passphrase};
    EVP_PKEY* raw =
        PEM_read_bio_PrivateKey(bio.get(), nullptr, allowPassphrase ? &givenPassphrase : &noPassphrase, &pass);
    if (raw == nullptr) {
        fail("not a readable private key");
    }
    return keyFromPkey(PkeyPtr(raw));
}

bool isOpenSslKeyLabel(std::string_view label) {
    return label == "PRIVATE KEY" || label == "ENCRYPTED PRIVATE KEY" || label == "RSA PRIVATE KEY" ||
           label == "EC PRIVATE KEY";
}

}  // namespace

extern "C" {

FennickResult* SshPrivateKey_generate_ed25519(const uint8_t* passphrase, size_t passphraseLen, const uint8_t* comment,
                                              size_t commentLen) {
    return guarded([&] { return newSshKey(KeyType::ed25519, 0, passphrase, passphraseLen, comment, commentLen); });
}

FennickResult* SshPrivateKey_generate_ec(int32_t curve, const uint8_t* passphrase, size_t passphraseLen,
                                         const uint8_t* comment, size_t commentLen) {
    return guarded([&] { return newSshKey(curveType(curve), 0, passphrase, passphraseLen, comment, commentLen); });
}

FennickResult* SshPrivateKey_generate_rsa(size_t bits, const uint8_t* passphrase, size_t passphraseLen,
                                          const uint8_t* comment, size_t commentLen) {
    return guarded([&] { return newSshKey(KeyType::rsa, bits, passphrase, passphraseLen, comment, commentLen); });
}

FennickResult* PuttyPpk_generate_ed25519(const uint8_t* comment, size_t commentLen) {
    return guarded([&] { return newPpk(KeyType::ed25519, 0, comment, commentLen); });
}

FennickResult* PuttyPpk_generate_ec(int32_t curve, const uint8_t* comment, size_t commentLen) {
    return guarded([&] { return newPpk(curveType(curve), 0, comment, commentLen); });
}

FennickResult* PuttyPpk_generate_rsa(size_t bits, const uint8_t* comment, size_t commentLen) {
    return guarded([&] { return newPpk(KeyType::rsa, bits, comment, commentLen); });
}

SshPublicKey* SshPrivateKey_to_public_key(const SshPrivateKey* key) {
    try {
        auto out = std::make_unique<SshPublicKey>();
        out->blob = publicBlob(*object(key).key);
        return out.release();
    } catch (...) {
        return nullptr;
    }
}

FennickResult* SshPrivateKey_to_pem(const SshPrivateKey* key) {
    return guarded([&] {
        const SshPrivateKey& k = object(key);
        auto pem = std::make_unique<Pem>();
        pem->block.label = "OPENSSH PRIVATE KEY";
        pem->block.contents = encodeOpenSshKey(*k.key, k.comment, k.passphrase.view());
        return pem.release();
    });
}

FennickResult* SshPrivateKey_get_comment(const SshPrivateKey* key, TextWriteable* out) {
    return guarded([&] {
        writeText(out, object(key).comment);
        return static_cast<void*>(nullptr);
    });
}

PrivateKey* SshPrivateKey_inner_key(const SshPrivateKey* key) {
    try {
        auto out = std::make_unique<PrivateKey>();
        out->key = object(key).key;
        return out->key ? out.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

FennickResult* SshPrivateKey_from_pem(const Pem* pem, const uint8_t* passphrase, size_t passphraseLen) {
    return guarded([&] {
        const PemBlock& block = object(pem).block;
        const std::string_view pass = view(passphrase, passphraseLen);
        auto key = std::make_unique<SshPrivateKey>();
        if (block.label == "OPENSSH PRIVATE KEY") {
            OpenSshKey decoded = decodeOpenSshKey(block.contents, pass);
            key->key = std::move(decoded.key);
            key->comment = std::move(decoded.comment);
        } else if (isOpenSslKeyLabel(block.label)) {
            const SecretString text = writePem(block, 64);
            key->key = readOpenSslKey(text, pass, true);
        } else {
            fail("not a private key");
        }
        key->passphrase = SecretBytes::lockedCopy(pass.data(), pass.size());
        return key.release();
    });
}

FennickResult* SshPublicKey_to_repr(const SshPublicKey* key, TextWriteable* out) {
    return guarded([&] {
        const Bytes& blob = object(key).blob;
        Reader reader(blob);
        std::string line = reader.text();
        line += ' ';
        line += base64Encode(blob);
        writeText(out, line);
        return static_cast<void*>(nullptr);
    });
}

FennickResult* Pem_parse(const uint8_t* text, size_t textLen) {
    return guarded([&] {
        auto pem = std::make_unique<Pem>();
        pem->block = parsePem(view(text, textLen));
        return pem.release();
    });
}

FennickResult* Pem_to_repr(const Pem* pem, TextWriteable* out) {
    return guarded([&] {
        const PemBlock& block = object(pem).block;
        const SecretString text = writePem(block, pemLineWidth(block.label));
        writeText(out, text);
        return static_cast<void*>(nullptr);
    });
}

FennickResult* PrivateKey_from_pem_str(const uint8_t* text, size_t textLen) {
    return guarded([&] {
        const std::string_view pemText = view(text, textLen);
        const PemBlock block = parsePem(pemText);
        if (!isOpenSslKeyLabel(block.label)) {
            fail("not a PKCS#8 or traditional private key");
        }
        auto key = std::make_unique<PrivateKey>();
        key->key = readOpenSslKey(pemText, {}, false);
        return key.release();
    });
}

FennickResult* PrivateKey_to_pem(const PrivateKey* key) {
    return guarded([&] {
        const SecretString text = pkcs8Pem(*object(key).key);
        auto pem = std::make_unique<Pem>();
        pem->block = parsePem(text);
        return pem.release();
    });
}

FennickResult* PuttyPpk_parse(const uint8_t* text, size_t textLen) {
    return guarded([&] {
        auto ppk = std::make_unique<PuttyPpk>();
        ppk->file = parsePpk(view(text, textLen));
        return ppk.release();
    });
}

uint8_t PuttyPpk_is_encrypted(const PuttyPpk* ppk) {
    return ppk != nullptr && ppk->file.encrypted() ? 1 : 0;
}

FennickResult* PuttyPpk_decrypt(const PuttyPpk* ppk, const uint8_t* passphrase, size_t passphraseLen) {
    return guarded([&] {
        auto out = std::make_unique<PuttyPpk>();
        out->file = decryptPpk(object(ppk).file, view(passphrase, passphraseLen));
        return out.release();
    });
}

PuttyPpkEncryptionConfig* PuttyPpkEncryptionConfig_default(void) {
    return new (std::nothrow) PuttyPpkEncryptionConfig();
}

FennickResult* PuttyPpk_encrypt(const PuttyPpk* ppk, const uint8_t* passphrase, size_t passphraseLen,
                                const PuttyPpkEncryptionConfig* config) {
    return guarded([&] {
        const PpkFile& file = object(ppk).file;
        const std::string_view pass = view(passphrase, passphraseLen);
        if (file.encrypted() || !file.key) {
            fail("PPK is already encrypted");
        }
        if (pass.empty()) {
            fail("empty passphrase");
        }
        auto out = std::make_unique<PuttyPpk>();
        out->file = makePpk(file.key, file.comment, pass, object(config).argon2);
        return out.release();
    });
}

FennickResult* PuttyPpk_to_repr(const PuttyPpk* ppk, TextWriteable* out) {
    return guarded([&] {
        const SecretString text = writePpk(object(ppk).file);
        writeText(out, text);
        return static_cast<void*>(nullptr);
    });
}

FennickResult* PuttyPpk_get_comment(const PuttyPpk* ppk, TextWriteable* out) {
    return guarded([&] {
        writeText(out, object(ppk).file.comment);
        return static_cast<void*>(nullptr);
    });
}

FennickResult* PuttyPpk_extract_putty_public_key(const PuttyPpk* ppk) {
    return guarded([&] {
        const PpkFile& file = object(ppk).file;
        auto key = std::make_unique<PuttyPublicKey>();
        key->blob = file.publicBlob;
        key->comment = file.comment;
        return key.release();
    });
}

FennickResult* PuttyPublicKey_to_repr(const PuttyPublicKey* key, TextWriteable* out) {
    return guarded([&] {
        const PuttyPublicKey& k = object(key);
        writeText(out, rfc4716PublicKey(k.blob, k.comment));
        return static_cast<void*>(nullptr);
    });
}

void SshPrivateKey_destroy(SshPrivateKey* key) {
    delete key;
}
void SshPublicKey_destroy(SshPublicKey* key) {
    delete key;
}
void Pem_destroy(Pem* pem) {
    delete pem;
}
void PrivateKey_destroy(PrivateKey* key) {
    delete key;
}
void PuttyPpk_destroy(PuttyPpk* ppk) {
    delete ppk;
}
void PuttyPublicKey_destroy(PuttyPublicKey* key) {
    delete key;
}
void PuttyPpkEncryptionConfig_destroy(PuttyPpkEncryptionConfig* config) {
    delete config;
}

void result_box_SshPrivateKey_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}
void result_box_Pem_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}
void result_box_PrivateKey_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}
void result_box_PuttyPpk_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}
void result_box_PuttyPublicKey_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}
void result_unit_box_FennickError_destroy(FennickResult* result) {
    destroyResult(result);
}

}  // extern "C"
