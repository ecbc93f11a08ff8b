#pragma once

#include "secret_bytes.h"

#include <QCoro/QCoroTask>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

using Bytes = std::vector<std::uint8_t>;

// A data or key argument, or a result, given either as text (UTF-8) or as bytes.
using CryptoData = std::variant<std::string, Bytes>;

// Raised when the cryptography library cannot be opened or lacks a function, and
// by the operations that reject malformed input instead of answering no value.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Zero-filled memory for code that hands the library a buffer of its own (the
// wrapper itself passes the caller's memory straight through). Owns its bytes
// (a plain SecretBytes), wipes them and frees them exactly once.
class NativeBuffer {
public:
    NativeBuffer() = default;
    explicit NativeBuffer(std::size_t size) : bytes(size) {}
    explicit NativeBuffer(const Bytes& source) : bytes(source.data(), source.size()) {}

    // Null for an empty buffer, which the library reads as "no bytes".
    std::uint8_t* data() const { return bytes.data(); }
    std::uint64_t size() const { return bytes.size(); }
    Bytes copy(std::size_t count) const;

private:
    // The library writes through a const buffer's pointer, as it always could.
    mutable SecretBytes bytes;
};

// The opened cryptography library, opened once per process and never closed.
// The functions the wrapper calls are looked up once, when it is opened.
class CryptoLibrary {
public:
    enum class Function {
        EncryptSize,
        Encrypt,
        Decrypt,
        GenerateKey,
        GenerateKeyPairSize,
        GenerateKeyPair,
        EncryptAsymmetricSize,
        EncryptAsymmetric,
        DecryptAsymmetric,
        GetDefaultArgon2ParametersSize,
        GetDefaultArgon2Parameters,
        DeriveKeyArgon2,
        DeriveKeyPbkdf2,
    };
    static constexpr std::size_t kFunctionCount = 13;

    explicit CryptoLibrary(void* libraryHandle);

    // Looks a function up by its exported name; raises CryptoError when missing.
    void* symbol(const char* name) const;
    // The address of one of the functions above; raises CryptoError (naming
    // the function) when the library lacks it.
    void* function(Function which) const {
        void* address = functions[static_cast<std::size_t>(which)];
        if (address == nullptr) {
            raiseMissing(which);
        }
        return address;
    }

private:
    [[noreturn]] static void raiseMissing(Function which);

    void* handle;
    std::array<void*, kFunctionCount> functions{};
};

// The per-entry keys that protected values are decrypted with: `passwordKey`
// and `sensitiveKey` of a cloud-vault entry's metadata (standard Base64 texts,
// absent or empty when unknown).
struct EntryKeys {
    std::optional<std::string> passwordKey;
    std::optional<std::string> sensitiveKey;
};

// The only door to libKorvaneCrypto (see crypto/FORMATS.md). Static operations,
// safe to call from several threads at once. The asynchronous operations run
// the library call synchronously on the calling thread (each call takes
// microseconds, Argon2 excepted) and hand their result over when they return.
//
// Texts are UTF-8. "No value" (an empty optional) is the neutral failure; the
// operations documented as raising throw CryptoError.
class CryptoUtils {
public:
    static constexpr const char* kDefaultLibraryFileName = "libKorvaneCrypto.so";

    // Tests point the wrapper at another file; the handle held so far is
    // forgotten (not closed: other threads may still be inside it).
    static void setLibraryFileName(std::string fileName);

    // The library handle, opened on first use by bare file name (so the loader
    // searches the application's RUNPATH) and then kept. Null when the library
    // cannot be opened; nothing is kept then, so the next call tries again.
    // Synchronous: the batch decryption on worker threads needs it too.
    static CryptoLibrary* getDynamicLibrary();

    // Encrypts with a symmetric key. A data text is taken as its UTF-8 bytes; a
    // key text as its Base64 bytes when it is Base64, else as its UTF-8 bytes.
    // Padded standard Base64 text of the encrypted form, or its bytes when
    // `asBase64` is false; no value when the library refuses. Raises when the
    // library cannot be opened.
    static QCoro::Task<std::optional<CryptoData>> encryptData(CryptoData data, CryptoData key, bool asBase64 = true);

    // Decrypts with a symmetric key. Texts are taken as Base64 when they are,
    // else as their UTF-16 code units truncated to bytes. The decrypted text
    // (malformed UTF-8 replaced), or bytes when `asBytes`; no value for missing
    // or empty input, a refused decryption or a missing library.
    static QCoro::Task<std::optional<CryptoData>> decryptData(std::optional<CryptoData> data,
                                                              std::optional<CryptoData> key, bool asBytes = false);

    // Synchronous twin for batch decryption. Raises for a data text that is not
    // strict standard Base64 and when the library cannot be opened.
    static std::optional<std::string> decryptDataDesktopSync(const std::optional<std::string>& data,
                                                             const std::optional<Bytes>& key);
    // The same for a ciphertext already held as bytes: nothing is copied on
    // the way in, the library writes the plaintext straight into the result.
    static std::optional<std::string> decryptDataDesktopSync(std::span<const std::uint8_t> data,
                                                             std::span<const std::uint8_t> key);

    // `length` random bytes. Raises when the library cannot be opened.
    static QCoro::Task<Bytes> generateKey(int length);

    // {"publicKey": URL-safe Base64 without "=", "privateKey": URL-safe Base64
    // with padding} as JSON text; "{}" when the library refuses. Raises when the
    // library cannot be opened.
    static QCoro::Task<std::string> generateKeyPair();

    // Encrypted bytes, or no value. Raises when the library cannot be opened.
    static QCoro::Task<std::optional<Bytes>> encryptAssymetric(Bytes data, Bytes publicKey);

    // Padded standard Base64 text of the decrypted bytes, or no value. Texts are
    // converted as for decryptData. Raises when the library cannot be opened.
    static QCoro::Task<std::optional<std::string>> decryptAssymetric(std::optional<CryptoData> data,
                                                                     std::optional<CryptoData> privateKey);

    // "==" appended at length 2 modulo 4, "=" at 3; anything else unchanged.
    static std::string addPaddingToBase64String(std::string_view text);
    // Every "=" removed.
    static std::string removeBase64Padding(std::string_view text);

    // A new zero-filled native buffer holding a copy of the bytes.
    static NativeBuffer listToPointer(const Bytes& bytes);

    // --- Key derivation and protected values ---

    // A fresh Argon2id parameter record (with its own random salt), to be kept
    // and handed back unchanged to deriveKeyArgon2. Raises when the library
    // cannot be opened.
    static QCoro::Task<Bytes> getArgon2Params();

    // 32-byte Argon2id key, or no value for a record the library refuses.
    // Raises when the library cannot be opened.
    static QCoro::Task<std::optional<Bytes>> deriveKeyArgon2(Bytes password, Bytes parameters);

    // PBKDF2-HMAC-SHA256 with 10000 iterations and no salt; no value on any
    // failure, a missing library included.
    static QCoro::Task<std::optional<Bytes>> deriveKeyPbkdf2(Bytes password, int length);

    // Decrypts a protected value {"Data", "Type"} of a cached entry: "Type" 1
    // selects the password key, anything else the sensitive key. "" when that
    // key is missing or empty; no value when decryption fails; the input itself
    // when the value is not a JSON object, the entry has no metadata or the key
    // is not Base64.
    static QCoro::Task<std::optional<std::string>> decryptOfflineSensitive(std::string value,
                                                                           std::optional<EntryKeys> entryMetadata);

    // Padded standard Base64 of the value encrypted with the key (standard
    // Base64 text); no value for a missing, empty or malformed key or any failure.
    static QCoro::Task<std::optional<std::string>> tryEncryptToBase64(Bytes value, std::optional<std::string> key);

    // Decrypts the "Data" of a protected value with the password key; only when
    // that key is not Base64 with the sensitive key. No value for a missing
    // argument, a wrapper without "Data" or a refused decryption. Raises
    // CryptoError when the value is not a JSON object and when the sensitive key
    // is not Base64 either.
    static QCoro::Task<std::optional<std::string>> decryptPasswordValue(std::optional<std::string> value,
                                                                        std::optional<std::string> passwordKey,
                                                                        std::optional<std::string> sensitiveKey);

    // UTF-8 text of decrypted bytes, malformed sequences replaced by U+FFFD.
    static std::string decodeDecryptedBytes(const Bytes& bytes);

private:
    static CryptoLibrary& requireLibrary();
    static std::optional<CryptoData> decryptDataNow(const std::optional<CryptoData>& data,
                                                    const std::optional<CryptoData>& key, bool asBytes);
    static std::optional<CryptoData> encryptDataNow(const CryptoData& data, const CryptoData& key, bool asBase64);
    static std::optional<std::string> decryptOfflineSensitiveNow(const std::string& value,
                                                                 const std::optional<EntryKeys>& entryMetadata);
    static std::optional<std::string> decryptPasswordValueWith(const std::string* data, const std::string& key);
};

}  // namespace korvane
