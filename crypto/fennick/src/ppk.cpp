#include "ppk.h"

#include "cipher.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace fennick {

namespace {

constexpr std::size_t kLineWidth = 64;
constexpr std::size_t kMaxLines = 1 << 16;

// The Argon2 flavour of the settings, once they are known to be within bounds.
argon2_type argon2Type(const Argon2Settings& settings) {
    checkArgon2Settings(settings);
    if (settings.flavour == "Argon2i") {
        return Argon2_i;
    }
    if (settings.flavour == "Argon2d") {
        return Argon2_d;
    }
    return Argon2_id;
}

constexpr std::size_t kCipherKeySize = 32;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kV3MacKeySize = 32;

// Cipher key, IV and MAC key of a file, one after the other in locked memory.
// The cipher key and IV stay zero where the file has none.
class FileKeys {
public:
    explicit FileKeys(std::size_t macKeySize) : bytes(SecretBytes::locked(kCipherKeySize + kIvSize + macKeySize)) {}

    std::span<const std::uint8_t> cipherKey() const { return bytes.span().first(kCipherKeySize); }
    std::span<const std::uint8_t> iv() const { return bytes.span().subspan(kCipherKeySize, kIvSize); }
    std::span<const std::uint8_t> macKey() const { return bytes.span().subspan(kCipherKeySize + kIvSize); }
    std::uint8_t* data() { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
    std::uint8_t* macKeyData() { return bytes.data() + kCipherKeySize + kIvSize; }

private:
    SecretBytes bytes;
};

struct DigestCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// SHA-1 of the parts one after the other, into `out` (20 bytes), without
// joining them into another buffer.
void sha1(std::initializer_list<std::span<const std::uint8_t>> parts, std::uint8_t* out) {
    std::unique_ptr<EVP_MD_CTX, DigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) {
        fail("SHA-1 failed");
    }
    for (const std::span<const std::uint8_t> part : parts) {
        if (EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) {
            fail("SHA-1 failed");
        }
    }
    if (EVP_DigestFinal_ex(ctx.get(), out, nullptr) != 1) {
        fail("SHA-1 failed");
    }
}

FileKeys deriveKeys(const PpkFile& file, std::string_view passphrase) {
    const std::span<const std::uint8_t> pass = byteSpan(passphrase);
    if (file.version == 2) {
        // Version 2: SHA-1 based; the cipher IV is zero.
        FileKeys keys(SHA_DIGEST_LENGTH);
        if (file.encrypted()) {
            SecretBytes digests = SecretBytes::locked(2 * SHA_DIGEST_LENGTH);
            for (std::uint8_t counter = 0; counter < 2; ++counter) {
                const std::uint8_t prefix[4] = {0, 0, 0, counter};
                sha1({prefix, pass}, digests.data() + counter * SHA_DIGEST_LENGTH);
            }
            std::memcpy(keys.data(), digests.data(), kCipherKeySize);
        }
        sha1({byteSpan("putty-private-key-file-mac-key"), file.encrypted() ? pass : std::span<const std::uint8_t>()},
             keys.macKeyData());
        return keys;
    }
    // Version 3: an unencrypted file has an empty MAC key.
    if (!file.encrypted()) {
        return FileKeys(0);
    }
    const Argon2Settings& a = file.argon2;
    const argon2_type type = argon2Type(a);
    // Argon2's 80 bytes are the cipher key, the IV and the MAC key.
    FileKeys keys(kV3MacKeySize);
    if (argon2_hash(a.passes, a.memoryKiB, a.parallelism, pass.data(), pass.size(), file.salt.data(), file.salt.size(),
                    keys.data(), keys.size(), nullptr, 0, type, ARGON2_VERSION_13) != ARGON2_OK) {
        fail("Argon2 failed");
    }
    return keys;
}

Bytes computeMac(const PpkFile& file, std::span<const std::uint8_t> macKey,
                 std::span<const std::uint8_t> clearPrivate) {
    Writer data;
    data.string(file.algorithm);
    data.string(file.encryption);
    data.string(file.comment);
    data.string(file.publicBlob);
    data.string(clearPrivate);
    const EVP_MD* md = file.version == 2 ? EVP_sha1() : EVP_sha256();
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    static const std::uint8_t kNoKey = 0;
    if (HMAC(md, macKey.empty() ? &kNoKey : macKey.data(), static_cast<int>(macKey.size()), data.bytes().data(),
             data.bytes().size(), out.data(), &size) == nullptr) {
        fail("MAC failed");
    }
    out.resize(size);
    return out;
}

bool sameMac(const Bytes& a, const Bytes& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Checks the MAC of clear private bytes and reads the key from them.
KeyPtr openKey(const PpkFile& file, std::span<const std::uint8_t> macKey, std::span<const std::uint8_t> clearPrivate) {
    if (!sameMac(computeMac(file, macKey, clearPrivate), file.mac)) {
        fail(file.encrypted() ? "wrong passphrase" : "MAC mismatch");
    }
    return keyFromPpkBlobs(keyTypeFromName(file.algorithm), file.publicBlob, clearPrivate);
}

class LineReader {
public:
    explicit LineReader(std::string_view input) : text(input) {}

    bool atEnd() const { return text.empty(); }

    std::string_view next() {
        if (text.empty()) {
            fail("truncated PPK file");
        }
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return line;
    }

    // "Name: value" with the expected name.
    std::string_view field(std::string_view name) {
        const std::string_view line = next();
        if (line.size() < name.size() + 2 || line.substr(0, name.size()) != name ||
            line.substr(name.size(), 2) != ": ") {
            fail("expected PPK field " + std::string(name));
        }
        return line.substr(name.size() + 2);
    }

    std::uint32_t number(std::string_view name) {
        const std::string_view value = field(name);
        std::uint32_t out = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
        if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
            fail("bad PPK number");
        }
        return out;
    }

    Bytes base64Lines(std::string_view name) {
        const std::uint32_t count = number(name);
        if (count > kMaxLines) {
            fail("too many lines");
        }
        SecretString joined;
        for (std::uint32_t i = 0; i < count; ++i) {
            joined += next();
        }
        std::optional<Bytes> decoded = base64Decode(joined);
        if (!decoded) {
            fail("bad Base64 in PPK file");
        }
        return std::move(*decoded);
    }

private:
    std::string_view text;
};

// "<number of lines>\n" and the Base64 of the data in lines of 64 characters.
void appendBase64Lines(SecretString& out, const Bytes& data) {
    const SecretString encoded = base64Encode(data);
    out += std::to_string((encoded.size() + kLineWidth - 1) / kLineWidth);
    out += '\n';
    appendLines(out, encoded, kLineWidth);
}

// "Name: value\n".
void appendField(SecretString& out, std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += value;
    out += '\n';
}

}  // namespace

void checkArgon2Settings(const Argon2Settings& settings) {
    if (settings.flavour != "Argon2id" && settings.flavour != "Argon2i" && settings.flavour != "Argon2d") {
        fail("unsupported key derivation");
    }
    // Argon2 needs 8 KiB of memory for each lane.
    const std::uint64_t work = std::uint64_t{settings.memoryKiB} * settings.passes;
    if (settings.parallelism == 0 || settings.parallelism > kMaxArgon2Parallelism || settings.passes == 0 ||
        settings.passes > kMaxArgon2Passes || settings.memoryKiB < 8 * std::uint64_t{settings.parallelism} ||
        settings.memoryKiB > kMaxArgon2MemoryKiB || work > kMaxArgon2WorkKiB) {
        fail("Argon2 settings out of range");
    }
}

PpkFile parsePpk(std::string_view text) {
    LineReader lines(text);
    PpkFile file;
    std::string_view header = lines.next();
    // A byte-order mark is harmless; some editors add one.
    if (header.substr(0, 3) == "\xEF\xBB\xBF") {
        header.remove_prefix(3);
    }
    static constexpr std::string_view kV3 = "PuTTY-User-Key-File-3: ";
    static constexpr std::string_view kV2 = "PuTTY-User-Key-File-2: ";
    if (header.substr(0, kV3.size()) == kV3) {
        file.version = 3;
    } else if (header.substr(0, kV2.size()) == kV2) {
        file.version = 2;
    } else {
        fail("not a PPK version 2 or 3 file");
    }
    file.algorithm = std::string(header.substr(kV3.size()));
    keyTypeFromName(file.algorithm);
    file.encryption = std::string(lines.field("Encryption"));
    if (file.encryption != "none" && file.encryption != "aes256-cbc") {
        fail("unsupported PPK encryption");
    }
    file.comment = std::string(lines.field("Comment"));
    file.publicBlob = lines.base64Lines("Public-Lines");
    if (file.version == 3 && file.encrypted()) {
        file.argon2.flavour = std::string(lines.field("Key-Derivation"));
        file.argon2.memoryKiB = lines.number("Argon2-Memory");
        file.argon2.passes = lines.number("Argon2-Passes");
        file.argon2.parallelism = lines.number("Argon2-Parallelism");
        checkArgon2Settings(file.argon2);
        std::optional<Bytes> salt = hexDecode(lines.field("Argon2-Salt"));
        if (!salt || salt->size() < ARGON2_MIN_SALT_LENGTH) {
            fail("bad Argon2 salt");
        }
        file.salt = std::move(*salt);
    }
    file.privateBlob = lines.base64Lines("Private-Lines");
    if (file.encrypted() && file.privateBlob.size() % 16 != 0) {
        fail("private blob is not a whole number of blocks");
    }
    std::optional<Bytes> mac = hexDecode(lines.field("Private-MAC"));
    if (!mac) {
        fail("bad PPK MAC");
    }
    file.mac = std::move(*mac);
    // The public blob must name the same algorithm as the header.
    Reader blob(file.publicBlob);
    if (blob.text() != file.algorithm) {
        fail("public key does not match the header");
    }
    if (!file.encrypted()) {
        file.key = openKey(file, deriveKeys(file, {}).macKey(), file.privateBlob);
    }
    return file;
}

PpkFile decryptPpk(const PpkFile& file, std::string_view passphrase) {
    if (!file.encrypted()) {
        fail("PPK is not encrypted");
    }
    const FileKeys keys = deriveKeys(file, passphrase);
    SecretBytes clear = SecretBytes::locked(file.privateBlob.size());
    aesWithoutPadding(EVP_aes_256_cbc(), keys.cipherKey(), keys.iv(), file.privateBlob, clear.span(),
                      CipherDirection::decrypt);
    const KeyPtr key = openKey(file, keys.macKey(), clear.span());
    return makePpk(key, file.comment, {}, {});
}

PpkFile makePpk(const KeyPtr& key, std::string_view comment, std::string_view passphrase,
                const Argon2Settings& settings) {
    PpkFile file;
    file.version = 3;
    file.algorithm = sshKeyTypeName(key->type);
    file.comment = std::string(comment);
    file.publicBlob = publicBlob(*key);
    file.key = key;
    Bytes clear = ppkPrivateBlob(*key);
    if (passphrase.empty()) {
        file.privateBlob = clear;
        file.mac = computeMac(file, {}, clear);
        return file;
    }
    file.encryption = "aes256-cbc";
    file.argon2 = settings;
    file.salt = randomBytes(16);
    // Random padding up to the cipher block; the MAC covers it.
    const std::size_t padding = (16 - clear.size() % 16) % 16;
    const Bytes pad = randomBytes(padding);
    clear.insert(clear.end(), pad.begin(), pad.end());
    const FileKeys keys = deriveKeys(file, passphrase);
    file.mac = computeMac(file, keys.macKey(), clear);
    file.privateBlob.resize(clear.size());
    aesWithoutPadding(EVP_aes_256_cbc(), keys.cipherKey(), keys.iv(), clear, file.privateBlob,
                      CipherDirection::encrypt);
    return file;
}

SecretString writePpk(const PpkFile& file) {
    SecretString out;
    appendField(out, "PuTTY-User-Key-File-" + std::to_string(file.version), file.algorithm);
    appendField(out, "Encryption", file.encryption);
    appendField(out, "Comment", file.comment);
    out += "Public-Lines: ";
    appendBase64Lines(out, file.publicBlob);
    if (file.version == 3 && file.encrypted()) {
        appendField(out, "Key-Derivation", file.argon2.flavour);
        appendField(out, "Argon2-Memory", std::to_string(file.argon2.memoryKiB));
        appendField(out, "Argon2-Passes", std::to_string(file.argon2.passes));
        appendField(out, "Argon2-Parallelism", std::to_string(file.argon2.parallelism));
        appendField(out, "Argon2-Salt", hexEncode(file.salt));
    }
    out += "Private-Lines: ";
    appendBase64Lines(out, file.privateBlob);
    appendField(out, "Private-MAC", hexEncode(file.mac));
    return out;
}

std::string rfc4716PublicKey(const Bytes& publicKeyBlob, std::string_view comment) {
    std::string out = "---- BEGIN SSH2 PUBLIC KEY ----\n";
    out += "Comment: \"";
    out += comment;
    out += "\"\n";
    appendLines(out, base64Encode(publicKeyBlob), kLineWidth);
    out += "---- END SSH2 PUBLIC KEY ----\n";
    return out;
}

}  // namespace fennick
