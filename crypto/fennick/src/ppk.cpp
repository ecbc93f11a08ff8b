#include "ppk.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <charconv>
#include <map>

namespace fennick {

namespace {

constexpr std::size_t kLineWidth = 64;
constexpr std::size_t kMaxLines = 1 << 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

Bytes aes256Cbc(const std::uint8_t* key, const std::uint8_t* iv, const Bytes& input, bool encrypt) {
    if (input.size() % 16 != 0) {
        fail("private blob is not a whole number of blocks");
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    Bytes out(input.size() + 16);
    int written = 0;
    int last = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        fail("cipher failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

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

// Cipher key, IV and MAC key of a file.
struct FileKeys {
    Bytes cipherKey;
    Bytes iv;
    Bytes macKey;
};

Bytes sha1(const Bytes& data) {
    Bytes out(SHA_DIGEST_LENGTH);
    SHA1(data.data(), data.size(), out.data());
    return out;
}

FileKeys deriveKeys(const PpkFile& file, std::string_view passphrase) {
    FileKeys keys;
    const Bytes pass = toBytes(passphrase);
    if (file.version == 2) {
        // Version 2: SHA-1 based; the cipher IV is zero.
        if (file.encrypted()) {
            for (std::uint8_t counter = 0; counter < 2; ++counter) {
                Bytes input = {0, 0, 0, counter};
                input.insert(input.end(), pass.begin(), pass.end());
                const Bytes digest = sha1(input);
                keys.cipherKey.insert(keys.cipherKey.end(), digest.begin(), digest.end());
            }
            keys.cipherKey.resize(32);
            keys.iv = Bytes(16, 0);
        }
        Bytes input = toBytes("putty-private-key-file-mac-key");
        if (file.encrypted()) {
            input.insert(input.end(), pass.begin(), pass.end());
        }
        keys.macKey = sha1(input);
        return keys;
    }
    // Version 3: an unencrypted file has an empty MAC key.
    if (!file.encrypted()) {
        return keys;
    }
    const Argon2Settings& a = file.argon2;
    const argon2_type type = argon2Type(a);
    Bytes derived(80);
    if (argon2_hash(a.passes, a.memoryKiB, a.parallelism, pass.data(), pass.size(), file.salt.data(), file.salt.size(),
                    derived.data(), derived.size(), nullptr, 0, type, ARGON2_VERSION_13) != ARGON2_OK) {
        fail("Argon2 failed");
    }
    keys.cipherKey.assign(derived.begin(), derived.begin() + 32);
    keys.iv.assign(derived.begin() + 32, derived.begin() + 48);
    keys.macKey.assign(derived.begin() + 48, derived.end());
    return keys;
}

Bytes computeMac(const PpkFile& file, const Bytes& macKey, const Bytes& clearPrivate) {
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
KeyPtr openKey(const PpkFile& file, const Bytes& macKey, const Bytes& clearPrivate) {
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

void appendLines(std::string& out, const Bytes& data) {
    const std::string encoded = base64Encode(data);
    const std::size_t lines = (encoded.size() + kLineWidth - 1) / kLineWidth;
    out += std::to_string(lines) + "\n";
    for (std::size_t i = 0; i < encoded.size(); i += kLineWidth) {
        out += encoded.substr(i, kLineWidth);
        out += '\n';
    }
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
        file.key = openKey(file, deriveKeys(file, {}).macKey, file.privateBlob);
    }
    return file;
}

PpkFile decryptPpk(const PpkFile& file, std::string_view passphrase) {
    if (!file.encrypted()) {
        fail("PPK is not encrypted");
    }
    const FileKeys keys = deriveKeys(file, passphrase);
    const Bytes clear = aes256Cbc(keys.cipherKey.data(), keys.iv.data(), file.privateBlob, false);
    const KeyPtr key = openKey(file, keys.macKey, clear);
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
    file.mac = computeMac(file, keys.macKey, clear);
    file.privateBlob = aes256Cbc(keys.cipherKey.data(), keys.iv.data(), clear, true);
    return file;
}

std::string writePpk(const PpkFile& file) {
    std::string out = "PuTTY-User-Key-File-" + std::to_string(file.version) + ": " + file.algorithm + "\n";
    out += "Encryption: " + file.encryption + "\n";
    out += "Comment: " + file.comment + "\n";
    out += "Public-Lines: ";
    appendLines(out, file.publicBlob);
    if (file.version == 3 && file.encrypted()) {
        out += "Key-Derivation: " + file.argon2.flavour + "\n";
        out += "Argon2-Memory: " + std::to_string(file.argon2.memoryKiB) + "\n";
        out += "Argon2-Passes: " + std::to_string(file.argon2.passes) + "\n";
        out += "Argon2-Parallelism: " + std::to_string(file.argon2.parallelism) + "\n";
        out += "Argon2-Salt: " + hexEncode(file.salt) + "\n";
    }
    out += "Private-Lines: ";
    appendLines(out, file.privateBlob);
    out += "Private-MAC: " + hexEncode(file.mac) + "\n";
    return out;
}

std::string rfc4716PublicKey(const Bytes& publicKeyBlob, std::string_view comment) {
    std::string out = "---- BEGIN SSH2 PUBLIC KEY ----\n";
    out += "Comment: \"";
    out += comment;
    out += "\"\n";
    const std::string encoded = base64Encode(publicKeyBlob);
    for (std::size_t i = 0; i < encoded.size(); i += kLineWidth) {
        out += encoded.substr(i, kLineWidth);
        out += '\n';
    }
    out += "---- END SSH2 PUBLIC KEY ----\n";
    return out;
}

}  // namespace fennick
