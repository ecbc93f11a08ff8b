#pragma once

#include "schema/enums/ec_curve.h"
#include "schema/enums/private_key_passphrase_requirement.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct TextWriteable;

namespace korvane {

// Raised by every failing FennickUtils operation; the message says which step
// failed ("generate_ed25519 failed", "PPK is encrypted", the loader's error ...).
class FennickError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Use of a disposed handle ("freed") or of a disposed text buffer ("Writeable freed").
class FennickStateError : public FennickError {
public:
    using FennickError::FennickError;
};

// The NIST curves of ECDSA keys (nistP256 = 0, nistP384 = 1, nistP521 = 2:
// the values the library expects) and whether a private key needs a
// passphrase are enumerations of the schema, text forms included
// ("EcCurve.nistP384", see shared/core/models/schema/enum_runtime.h).
using schema::EcCurve;
using schema::PrivateKeyPassphraseRequirement;

// The curve of 256, 384 and 521-bit keys; any other size raises std::invalid_argument.
EcCurve ecCurveFromKeySize(int keySize);

// Owns one native object of libKorvaneFennick and releases it exactly once:
// through dispose(), or when the handle is destroyed without having been
// disposed. Every other use after dispose() raises FennickStateError("freed").
class FennickHandle {
public:
    using Release = void (*)(void*);

    FennickHandle(const FennickHandle&) = delete;
    FennickHandle& operator=(const FennickHandle&) = delete;
    virtual ~FennickHandle();

    bool isFreed() const { return freed; }
    // The native object; raises FennickStateError("freed") after dispose().
    void* pointer() const;

protected:
    FennickHandle(void* object, Release release);
    void dispose();

private:
    void* object;
    Release release;
    bool freed = false;
};

class SshPublicKeyHandle;
class PemHandle;
class PrivateKeyHandle;
class PuttyPublicKeyHandle;

class SshPrivateKeyHandle final : public FennickHandle {
public:
    explicit SshPrivateKeyHandle(void* key);
    std::string getComment() const;
    std::shared_ptr<PemHandle> toPem() const;
    std::shared_ptr<SshPublicKeyHandle> toPublic() const;
    std::shared_ptr<PrivateKeyHandle> toKey() const;
    using FennickHandle::dispose;
};

class SshPublicKeyHandle final : public FennickHandle {
public:
    explicit SshPublicKeyHandle(void* key);
    std::string toOpenSshString() const;
    using FennickHandle::dispose;
};

class PemHandle final : public FennickHandle {
public:
    explicit PemHandle(void* pem);
    std::string toPemString() const;
    using FennickHandle::dispose;
};

class PrivateKeyHandle final : public FennickHandle {
public:
    explicit PrivateKeyHandle(void* key);
    std::shared_ptr<PemHandle> toPem() const;
    using FennickHandle::dispose;
};

class PuttyPpkHandle final : public FennickHandle {
public:
    explicit PuttyPpkHandle(void* ppk);
    std::string getComment() const;
    std::string toPpkString() const;
    std::shared_ptr<PuttyPublicKeyHandle> extractPuttyPublicKey() const;
    bool isEncrypted() const;
    using FennickHandle::dispose;
};

// Released only when the last owner lets it go.
class PuttyPublicKeyHandle final : public FennickHandle {
public:
    explicit PuttyPublicKeyHandle(void* key);
    std::string toRepr() const;
};

// The growable text buffer the library writes into (a TextWriteable record and
// its zero-filled buffer, 256 bytes to start with). The buffer is SecretBytes in
// locked memory, wiped when it grows and when the handle goes.
class TextWriteableHandle {
public:
    TextWriteableHandle();
    TextWriteableHandle(const TextWriteableHandle&) = delete;
    TextWriteableHandle& operator=(const TextWriteableHandle&) = delete;
    ~TextWriteableHandle();

    TextWriteable* record() const;
    // The bytes written so far as strict UTF-8; raises on malformed bytes and
    // FennickStateError("Writeable freed") after dispose().
    std::string read() const;
    void dispose();

private:
    struct Buffer;
    std::unique_ptr<Buffer> buffer;
};

// The SSH key generator's state (its fields in the generator's order). The
// wrapper fills the handles, the two key texts and the comment; the
// fingerprints and the passphrase are the caller's.
struct KeyPairState {
    std::shared_ptr<FennickHandle> privateKey;
    std::shared_ptr<FennickHandle> publicKey;
    std::string privateKeyString;
    std::string publicKeyString;
    std::string sha256Fingerprint;
    std::string sha1Fingerprint;
    std::string md5Fingerprint;
    std::string passphrase;
    std::string comment;
};

// The wrapper of libKorvaneFennick (SSH, PEM, PKCS#8 and PuTTY keys). Static,
// synchronous operations; failures raise FennickError (see
// crypto/fennick/FORMATS.md for the library's interface).
class FennickUtils {
public:
    static KeyPairState generateSshEd25519KeyPair(std::string_view comment, std::string_view passphrase);
    static KeyPairState generateSshEcKeyPair(std::string_view comment, EcCurve curve, std::string_view passphrase);
    static KeyPairState generateSshRsaKeyPair(std::size_t bits, std::string_view comment, std::string_view passphrase);
    static KeyPairState generatePuttyEd25519KeyPair(std::string_view comment, std::string_view passphrase);
    static KeyPairState generatePuttyEcKeyPair(std::string_view comment, EcCurve curve, std::string_view passphrase);
    static KeyPairState generatePuttyRsaKeyPair(std::size_t bits, std::string_view comment,
                                                std::string_view passphrase);

    // PKCS#8 PEM of a PKCS#8, traditional or OpenSSH private key text.
    static std::string convertPrivateKeyToPkcs8(std::string_view privateKey);
    // "ssh-ed25519 AAAA... comment" of a private key text.
    static std::string publicKeyFromPrivatePem(std::string_view privateKey, std::string_view passphrase = {});
    static PrivateKeyPassphraseRequirement privateKeyPassphraseRequirement(std::string_view privateKey);
    // The "---- BEGIN SSH2 PUBLIC KEY ----" text of a PPK.
    static std::string puttyPublicKeyFromPpkString(std::string_view ppk, std::string_view passphrase = {});

    // The file name the library is opened by ("libKorvaneFennick.so"). Setting
    // it drops the opened library and looked-up functions, so the next call
    // opens the named file; objects already made keep working. For tests.
    static void setLibraryName(std::string name);
    static std::string libraryName();
};

// Encrypts a PPK with the library's default settings; disposes `ppk`.
class PuttyHelpers {
public:
    static std::shared_ptr<PuttyPpkHandle> encryptPuttyPpk(const std::shared_ptr<PuttyPpkHandle>& ppk,
                                                           std::string_view passphrase);
};

}  // namespace korvane
