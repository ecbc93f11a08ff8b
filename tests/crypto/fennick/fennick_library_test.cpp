// The library's own formats: bcrypt_pbkdf, openssh-key-v1, PPK and PEM, checked
// against fixed vectors and against files written by ssh-keygen and PuTTYgen.
#include "korvane_fennick.h"
#include "support/test_environment.h"

#include "bcrypt_pbkdf.h"
#include "openssh_key.h"
#include "pem.h"
#include "ppk.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fennick;

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream in(korvane::test::fixturePath("fennick/" + std::string(name)), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex(const std::uint8_t* data, std::size_t size) {
    return hexEncode(Bytes(data, data + size));
}

// "ssh-ed25519 AAAA..." of a public blob, for comparison with .pub files.
std::string publicLine(const Bytes& blob) {
    Reader reader(blob);
    return reader.text() + " " + std::string(base64Encode(blob));
}

// The first two fields of an OpenSSH public key line.
std::string keyPart(const std::string& line) {
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find_first_of(" \n", first + 1);
    return line.substr(0, second);
}

struct TextBuffer {
    TextWriteable record{};
    TextBuffer() {
        record.grow = [](TextWriteable* w, std::size_t needed) -> std::uint8_t {
            auto* grown = static_cast<std::uint8_t*>(std::realloc(w->buf, needed));
            if (grown == nullptr) {
                return 0;
            }
            w->buf = grown;
            w->cap = needed;
            return 1;
        };
        record.flush = [](TextWriteable*) {};
    }
    ~TextBuffer() { std::free(record.buf); }
    std::string text() const { return std::string(reinterpret_cast<const char*>(record.buf), record.len); }
};

// An openssh-key-v1 body whose bcrypt rounds say `rounds`.
Bytes withBcryptRounds(Bytes key, std::uint32_t rounds) {
    constexpr std::size_t kMagicSize = 15;  // "openssh-key-v1\0"
    Reader header(key.data() + kMagicSize, key.size() - kMagicSize);
    header.string();  // cipher
    header.string();  // KDF
    header.u32();     // length of the KDF options
    header.string();  // salt
    const std::size_t at = static_cast<std::size_t>(header.current() - key.data());
    for (int i = 0; i < 4; ++i) {
        key[at + i] = static_cast<std::uint8_t>(rounds >> (24 - 8 * i));
    }
    return key;
}

FennickResult* sshKeyFromPemText(const std::string& text, std::string_view passphrase) {
    FennickResult* parsed = Pem_parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_TRUE(parsed->ok);
    auto* pem = static_cast<Pem*>(parsed->value);
    result_box_Pem_box_FennickError_destroy(parsed);
    FennickResult* read =
        SshPrivateKey_from_pem(pem, reinterpret_cast<const std::uint8_t*>(passphrase.data()), passphrase.size());
    Pem_destroy(pem);
    return read;
}

// Whether the C interface reads the PEM text as an SSH key (and, without a
// passphrase, as a PrivateKey).
bool readsAsKey(const std::string& text, std::string_view passphrase) {
    FennickResult* read = sshKeyFromPemText(text, passphrase);
    const bool ok = read->ok != 0;
    if (ok) {
        SshPrivateKey_destroy(static_cast<SshPrivateKey*>(read->value));
    }
    result_box_SshPrivateKey_box_FennickError_destroy(read);
    if (passphrase.empty()) {
        FennickResult* inner = PrivateKey_from_pem_str(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        EXPECT_EQ(inner->ok != 0, ok) << "PrivateKey_from_pem_str disagrees";
        if (inner->ok != 0) {
            PrivateKey_destroy(static_cast<PrivateKey*>(inner->value));
        }
        result_box_PrivateKey_box_FennickError_destroy(inner);
    }
    return ok;
}

TEST(BlowfishTest, MatchesPublishedVectors) {
    struct Case {
        std::uint8_t keyByte;
        std::uint32_t left, right;
        const char* expected;
    };
    // Eric Young's Blowfish test vectors (8-byte keys of one repeated byte).
    for (const Case& c :
         {Case{0x00, 0, 0, "4ef997456198dd78"}, Case{0xff, 0xffffffffu, 0xffffffffu, "51866fd5b85ecb8a"}}) {
        const std::uint8_t key[8] = {c.keyByte, c.keyByte, c.keyByte, c.keyByte,
                                     c.keyByte, c.keyByte, c.keyByte, c.keyByte};
        Blowfish cipher;
        cipher.setKey(key, sizeof(key));
        std::uint32_t l = c.left;
        std::uint32_t r = c.right;
        cipher.encipher(l, r);
        char out[17];
        std::snprintf(out, sizeof(out), "%08x%08x", l, r);
        EXPECT_EQ(out, std::string(c.expected));
    }
}

TEST(BcryptPbkdfTest, FixedVectors) {
    struct Case {
        const char* pass;
        const char* salt;
        std::uint32_t rounds;
        std::size_t size;
        const char* expected;
    };
    // The first is the published vector of the OpenBSD function; the others were
    // computed once with this implementation after it decrypted ssh-keygen's keys.
    const Case cases[] = {
        {"password", "salt", 4, 32, "5bbf0cc293587f1c3635555c27796598d47e579071bf427e9d8fbe842aba34d9"},
        {"password", "salt", 8, 64,
         "e1367ec5151a33faac4cc1c144cd23fa15d5548493ecc99b9b5d9c0d3b27bec7"
         "6227ea66088b849b20ab7aa478010246e74bba51723fefa9f9474d6508845e8d"},
        {"correct horse", "0123456789abcdef", 16, 48,
         "a1c2879278f7e16f30578823fd9fb40348ed786a6e23033da5c7a193b7732d71bfa8e1cd182c9aa0d87c3ef53911eb76"},
        {"\xF0\x9F\x94\x91 key", "s", 1, 3, "0f8483"},
    };
    for (const Case& c : cases) {
        std::uint8_t out[64] = {};
        ASSERT_TRUE(bcryptPbkdf(reinterpret_cast<const std::uint8_t*>(c.pass), std::strlen(c.pass),
                                reinterpret_cast<const std::uint8_t*>(c.salt), std::strlen(c.salt), out, c.size,
                                c.rounds));
        EXPECT_EQ(hex(out, c.size), c.expected) << c.pass << " / " << c.rounds;
    }
}

TEST(BcryptPbkdfTest, RejectsDegenerateInput) {
    std::uint8_t out[32];
    const auto* p = reinterpret_cast<const std::uint8_t*>("pw");
    EXPECT_FALSE(bcryptPbkdf(p, 0, p, 2, out, 32, 16));  // empty passphrase
    EXPECT_FALSE(bcryptPbkdf(p, 2, p, 0, out, 32, 16));  // empty salt
    EXPECT_FALSE(bcryptPbkdf(p, 2, p, 2, out, 32, 0));   // no rounds
    EXPECT_FALSE(bcryptPbkdf(p, 2, p, 2, out, 32, kMaxBcryptRounds + 1));
    EXPECT_FALSE(bcryptPbkdf(p, 2, p, 2, out, 1025, 16));  // beyond 32 blocks of 32 bytes
}

// A key ssh-keygen encrypted with "correct horse" (bcrypt, 16 rounds,
// aes256-ctr): our KDF and cipher must open it.
TEST(OpenSshKeyTest, DecryptsKeyMadeBySshKeygen) {
    const PemBlock pem = parsePem(readFixture("openssh_ed25519_encrypted.key"));
    ASSERT_EQ(pem.label, "OPENSSH PRIVATE KEY");
    const OpenSshKey key = decodeOpenSshKey(pem.contents, "correct horse");
    EXPECT_EQ(key.comment, "kat@ssh-keygen");
    EXPECT_EQ(publicLine(publicBlob(*key.key)), keyPart(readFixture("openssh_ed25519_encrypted.key.pub")));

    EXPECT_THROW(decodeOpenSshKey(pem.contents, "correct horsE"), Failure);
    EXPECT_THROW(decodeOpenSshKey(pem.contents, ""), Failure);
}

TEST(OpenSshKeyTest, RoundTripsEveryTypeWithAndWithoutPassphrase) {
    for (const KeyType type :
         {KeyType::ed25519, KeyType::ecdsaP256, KeyType::ecdsaP384, KeyType::ecdsaP521, KeyType::rsa}) {
        const KeyPtr key = generateKey(type, 1024);
        for (const std::string pass : {"", "p\xC3\xA4ss phrase"}) {
            const Bytes encoded = encodeOpenSshKey(*key, "round trip", pass, 2);
            // The header names the cipher and KDF in clear.
            const std::string header(asText(encoded).substr(0, 60));
            EXPECT_NE(header.find(pass.empty() ? "none" : "aes256-ctr"), std::string::npos);
            const OpenSshKey decoded = decodeOpenSshKey(encoded, pass);
            EXPECT_EQ(decoded.comment, "round trip");
            EXPECT_EQ(publicBlob(*decoded.key), publicBlob(*key)) << sshKeyTypeName(type);
            EXPECT_EQ(ppkPrivateBlob(*decoded.key), ppkPrivateBlob(*key)) << sshKeyTypeName(type);
        }
    }
}

TEST(OpenSshKeyTest, RejectsDamagedKeys) {
    const KeyPtr key = generateKey(KeyType::ed25519, 0);
    const Bytes plain = encodeOpenSshKey(*key, "c", "");
    const Bytes encrypted = encodeOpenSshKey(*key, "c", "pw", 2);

    Bytes flipped = encrypted;
    flipped[flipped.size() - 20] ^= 0x01;  // inside the encrypted section
    EXPECT_THROW(decodeOpenSshKey(flipped, "pw"), Failure);

    Bytes truncated(plain.begin(), plain.end() - 5);
    EXPECT_THROW(decodeOpenSshKey(truncated, ""), Failure);

    Bytes badMagic = plain;
    badMagic[0] = 'O';
    EXPECT_THROW(decodeOpenSshKey(badMagic, ""), Failure);

    // A private half that belongs to another public key.
    const KeyPtr other = generateKey(KeyType::ed25519, 0);
    Bytes swapped = plain;
    const Bytes mine = publicBlob(*key);
    const Bytes theirs = publicBlob(*other);
    const auto at = std::search(swapped.begin(), swapped.end(), mine.begin(), mine.end());
    ASSERT_NE(at, swapped.end());
    std::copy(theirs.begin(), theirs.end(), at);
    EXPECT_THROW(decodeOpenSshKey(swapped, ""), Failure);
}

// The rounds come from the file: a crafted count is refused before any key
// derivation, with the right passphrase, a wrong one or none.
TEST(OpenSshKeyTest, RefusesBcryptRoundsBeyondTheCapAtOnce) {
    const Bytes key = parsePem(readFixture("openssh_ed25519_encrypted.key")).contents;
    for (const std::uint32_t rounds : {kMaxBcryptRounds + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(rounds);
        const Bytes crafted = withBcryptRounds(key, rounds);
        const std::string pem(writePem(PemBlock{"OPENSSH PRIVATE KEY", {}, crafted}, 70));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(decodeOpenSshKey(crafted, "correct horse"), Failure);
        EXPECT_FALSE(readsAsKey(pem, "correct horse"));
        EXPECT_FALSE(readsAsKey(pem, "wrong"));
        EXPECT_FALSE(readsAsKey(pem, ""));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
    EXPECT_THROW(decodeOpenSshKey(withBcryptRounds(key, 0), "correct horse"), Failure);
    // Writing keeps to the same bound.
    EXPECT_THROW(encodeOpenSshKey(*generateKey(KeyType::ed25519, 0), "", "pw", kMaxBcryptRounds + 1), Failure);
}

TEST(PpkTest, ReadsFilesMadeByPuttygen) {
    struct Case {
        const char* file;
        int version;
        bool encrypted;
    };
    for (const Case& c : {Case{"putty_v3_ed25519_encrypted.ppk", 3, true}, Case{"putty_v2_rsa_encrypted.ppk", 2, true},
                          Case{"putty_v3_ecdsa521.ppk", 3, false}}) {
        const std::string name = c.file;
        PpkFile file = parsePpk(readFixture(name));
        EXPECT_EQ(file.version, c.version) << name;
        EXPECT_EQ(file.encrypted(), c.encrypted) << name;
        if (c.encrypted) {
            EXPECT_THROW(decryptPpk(file, "wrong"), Failure) << name;
            file = decryptPpk(file, "putty pass");
        }
        ASSERT_TRUE(file.key) << name;
        EXPECT_EQ(publicLine(publicBlob(*file.key)), keyPart(readFixture(name + ".pub"))) << name;
        // Our public key text is byte for byte PuTTYgen's "-O public".
        EXPECT_EQ(rfc4716PublicKey(file.publicBlob, file.comment), readFixture(name + ".rfc4716")) << name;
    }
}

TEST(PpkTest, RoundTripsAndChecksItsMac) {
    const KeyPtr key = generateKey(KeyType::ecdsaP256, 0);
    Argon2Settings light;
    light.memoryKiB = 64;
    light.passes = 1;
    const PpkFile encrypted = makePpk(key, "ppk comment", "secret", light);
    const std::string text(writePpk(encrypted));
    EXPECT_NE(text.find("Key-Derivation: Argon2id\nArgon2-Memory: 64\nArgon2-Passes: 1\n"), std::string::npos);
    const PpkFile reread = decryptPpk(parsePpk(text), "secret");
    EXPECT_EQ(ppkPrivateBlob(*reread.key), ppkPrivateBlob(*key));
    EXPECT_EQ(reread.comment, "ppk comment");

    // The MAC covers the comment: an edited comment is refused.
    std::string plain(writePpk(makePpk(key, "ppk comment", "", {})));
    EXPECT_NO_THROW(parsePpk(plain));
    plain.replace(plain.find("ppk comment"), 11, "PPK comment");
    EXPECT_THROW(parsePpk(plain), Failure);
}

// The Argon2 cost comes from the file: settings beyond the bounds are refused
// when the file is parsed, before any passphrase is tried.
TEST(PpkTest, RefusesArgon2SettingsBeyondItsBoundsWhenParsing) {
    const std::string fixture = readFixture("putty_v3_ed25519_encrypted.ppk");
    const auto withSettings = [&](std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t parallelism) {
        static const std::string kFixed = "Argon2-Memory: 8192\nArgon2-Passes: 2\nArgon2-Parallelism: 1\n";
        std::string text = fixture;
        text.replace(text.find(kFixed), kFixed.size(),
                     "Argon2-Memory: " + std::to_string(memoryKiB) + "\nArgon2-Passes: " + std::to_string(passes) +
                         "\nArgon2-Parallelism: " + std::to_string(parallelism) + "\n");
        return text;
    };
    struct Case {
        std::uint32_t memoryKiB, passes, parallelism;
        bool accepted;
    };
    const Case cases[] = {
        {kMaxArgon2MemoryKiB, 16, 1, true},  // 256 MiB × 16 passes: the whole work budget
        {kMaxArgon2MemoryKiB, 17, 1, false},
        {kMaxArgon2MemoryKiB + 1, 1, 1, false},
        {8192, 512, 1, true},  // puttygen's memory with a long time setting
        {8192, 513, 1, false},
        {8, kMaxArgon2Passes, 1, true},
        {8, kMaxArgon2Passes + 1, 1, false},
        {8192, 2, kMaxArgon2Parallelism, true},
        {8192, 2, kMaxArgon2Parallelism + 1, false},
        {8192, 0, 1, false},
        {8192, 2, 0, false},
        {63, 2, 8, false},  // below Argon2's 8 KiB a lane
        {4294967295u, 4294967295u, 4294967295u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.memoryKiB) + " KiB, " + std::to_string(c.passes) + " passes, " +
                     std::to_string(c.parallelism) + " lanes");
        const std::string text = withSettings(c.memoryKiB, c.passes, c.parallelism);
        if (c.accepted) {
            EXPECT_NO_THROW(parsePpk(text));
        } else {
            EXPECT_THROW(parsePpk(text), Failure);
        }
    }
    std::string flavour = fixture;
    flavour.replace(flavour.find("Argon2id"), 8, "Argon2x");
    EXPECT_THROW(parsePpk(flavour), Failure);
}

TEST(PpkTest, RejectsMalformedFiles) {
    const std::string good = readFixture("putty_v3_ecdsa521.ppk");
    const std::string cases[] = {
        "",
        "PuTTY-User-Key-File-1: ssh-rsa\n",
        good.substr(0, good.size() / 2),
        std::string(good).replace(good.find("Public-Lines: "), 15, "Public-Lines: 9"),
        std::string(good).replace(good.find("Encryption: none"), 16, "Encryption: des"),
    };
    for (const std::string& text : cases) {
        EXPECT_THROW(parsePpk(text), Failure) << text;
    }
}

TEST(PemTest, ParsesAndWritesArmour) {
    const PemBlock traditional = parsePem(readFixture("rsa_traditional_encrypted.key"));
    EXPECT_EQ(traditional.label, "RSA PRIVATE KEY");
    ASSERT_EQ(traditional.headers.size(), 2u);
    EXPECT_EQ(traditional.headers[0].first, "Proc-Type");
    // Written back, the block reads the same.
    const PemBlock again = parsePem(writePem(traditional, 64));
    EXPECT_EQ(again.contents, traditional.contents);
    EXPECT_EQ(again.headers, traditional.headers);

    for (const char* bad : {"", "no armour here", "-----BEGIN X-----\nAAAA\n-----END Y-----\n",
                            "-----BEGIN X-----\nA!AA\n-----END X-----\n", "-----BEGIN X-----\nAAAA\n"}) {
        EXPECT_THROW(parsePem(bad), Failure) << bad;
    }
}

// The C interface: reading keys of every supported container with and without
// their passphrase, and writing text through a buffer that starts empty.
TEST(FennickApiTest, ReadsContainersAndWritesThroughGrowingBuffer) {
    struct Case {
        const char* file;
        const char* passphrase;
    };
    for (const Case& c : {Case{"openssh_ed25519_encrypted.key", "correct horse"}, Case{"openssh_ecdsa384.key", ""},
                          Case{"rsa_traditional.key", ""}, Case{"rsa_traditional_encrypted.key", "pem pass"}}) {
        const std::string text = readFixture(c.file);
        FennickResult* parsed = Pem_parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(parsed->ok) << c.file;
        auto* pem = static_cast<Pem*>(parsed->value);
        result_box_Pem_box_FennickError_destroy(parsed);

        const std::size_t passSize = std::strlen(c.passphrase);
        FennickResult* read =
            SshPrivateKey_from_pem(pem, reinterpret_cast<const std::uint8_t*>(c.passphrase), passSize);
        ASSERT_TRUE(read->ok) << c.file;
        auto* key = static_cast<SshPrivateKey*>(read->value);
        result_box_SshPrivateKey_box_FennickError_destroy(read);

        if (passSize > 0) {
            FennickResult* locked = SshPrivateKey_from_pem(pem, nullptr, 0);
            EXPECT_FALSE(locked->ok) << c.file;
            result_box_SshPrivateKey_box_FennickError_destroy(locked);
        }

        SshPublicKey* publicKey = SshPrivateKey_to_public_key(key);
        TextBuffer line;
        FennickResult* written = SshPublicKey_to_repr(publicKey, &line.record);
        EXPECT_TRUE(written->ok);
        result_unit_box_FennickError_destroy(written);
        EXPECT_EQ(line.text(), keyPart(readFixture(std::string(c.file) + ".pub"))) << c.file;

        // The inner key as PKCS#8, which OpenSSL reads back.
        PrivateKey* inner = SshPrivateKey_inner_key(key);
        FennickResult* pkcs8 = PrivateKey_to_pem(inner);
        ASSERT_TRUE(pkcs8->ok);
        TextBuffer pkcs8Text;
        FennickResult* repr = Pem_to_repr(static_cast<Pem*>(pkcs8->value), &pkcs8Text.record);
        EXPECT_TRUE(repr->ok);
        result_unit_box_FennickError_destroy(repr);
        Pem_destroy(static_cast<Pem*>(pkcs8->value));
        result_box_Pem_box_FennickError_destroy(pkcs8);
        const std::string pkcs8Pem = pkcs8Text.text();
        EXPECT_EQ(pkcs8Pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
        BIO* bio = BIO_new_mem_buf(pkcs8Pem.data(), static_cast<int>(pkcs8Pem.size()));
        EVP_PKEY* decoded = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        EXPECT_NE(decoded, nullptr);
        EVP_PKEY_free(decoded);
        BIO_free(bio);

        PrivateKey_destroy(inner);
        SshPublicKey_destroy(publicKey);
        SshPrivateKey_destroy(key);
        Pem_destroy(pem);
    }
}

TEST(FennickApiTest, PrivateKeyFromPemStrTakesOnlyOpenSslContainers) {
    for (const char* file : {"openssh_ecdsa384.key", "rsa_traditional_encrypted.key"}) {
        const std::string text = readFixture(file);
        FennickResult* result =
            PrivateKey_from_pem_str(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        EXPECT_FALSE(result->ok) << file;
        result_box_PrivateKey_box_FennickError_destroy(result);
    }
    const std::string text = readFixture("rsa_traditional.key");
    FennickResult* result = PrivateKey_from_pem_str(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_TRUE(result->ok);
    PrivateKey_destroy(static_cast<PrivateKey*>(result->value));
    result_box_PrivateKey_box_FennickError_destroy(result);
}

struct PkeyDelete {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using OwnedPkey = std::unique_ptr<EVP_PKEY, PkeyDelete>;

// A copy of an RSA key with one private part replaced by another value, as a
// damaged or crafted file would hold it (nullptr: every part kept).
OwnedPkey rsaWithChangedPart(const EVP_PKEY* key, const char* changed) {
    const char* const parts[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                                 OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                                 OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                 OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    std::vector<BnPtr> values;
    for (const char* part : parts) {
        BIGNUM* value = nullptr;
        EXPECT_EQ(EVP_PKEY_get_bn_param(key, part, &value), 1) << part;
        values.emplace_back(value);
        if (changed != nullptr && std::strcmp(part, changed) == 0) {
            BN_add_word(value, 2);
        }
        OSSL_PARAM_BLD_push_BN(build, part, value);
    }
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* out = nullptr;
    EXPECT_EQ(EVP_PKEY_fromdata_init(ctx), 1);
    EXPECT_EQ(EVP_PKEY_fromdata(ctx, &out, EVP_PKEY_KEYPAIR, params), 1);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    return OwnedPkey(out);
}

enum class Container { traditional, pkcs8, encryptedPkcs8 };

std::string pemOf(EVP_PKEY* key, Container container) {
    BIO* bio = BIO_new(BIO_s_mem());
    static const char kPass[] = "pem pass";
    int written = 0;
    switch (container) {
        case Container::traditional:
            written = PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
            break;
        case Container::pkcs8:
            written = PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
            break;
        case Container::encryptedPkcs8:
            written =
                PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), kPass, sizeof(kPass) - 1, nullptr, nullptr);
            break;
    }
    EXPECT_EQ(written, 1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

// PEM and PKCS#8 keys get the check the OpenSSH reader makes: an RSA key whose
// private parts do not belong together is refused in every container.
TEST(FennickApiTest, RefusesRsaKeysWhosePrivatePartsDisagree) {
    const OwnedPkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{1024}));
    ASSERT_TRUE(key);
    const char* const changedParts[] = {nullptr,
                                        OSSL_PKEY_PARAM_RSA_D,
                                        OSSL_PKEY_PARAM_RSA_FACTOR2,
                                        OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                        OSSL_PKEY_PARAM_RSA_EXPONENT2,
                                        OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    for (const char* changed : changedParts) {
        const OwnedPkey crafted = rsaWithChangedPart(key.get(), changed);
        for (const auto& [container, name] :
             {std::pair{Container::traditional, "RSA PRIVATE KEY"}, std::pair{Container::pkcs8, "PKCS#8"},
              std::pair{Container::encryptedPkcs8, "encrypted PKCS#8"}}) {
            SCOPED_TRACE(std::string(changed != nullptr ? changed : "nothing") + " changed, " + name);
            const std::string text = pemOf(crafted.get(), container);
            const bool encrypted = container == Container::encryptedPkcs8;
            EXPECT_EQ(readsAsKey(text, encrypted ? "pem pass" : ""), changed == nullptr);
        }
    }

    // Three primes: consistent, but the SSH and PuTTY encodings hold only two.
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* raw = nullptr;
    ASSERT_EQ(EVP_PKEY_keygen_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 2048), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_keygen_primes(ctx, 3), 1);
    ASSERT_EQ(EVP_PKEY_generate(ctx, &raw), 1);
    EVP_PKEY_CTX_free(ctx);
    const OwnedPkey multiPrime(raw);
    EXPECT_FALSE(readsAsKey(pemOf(multiPrime.get(), Container::pkcs8), ""));
}

TEST(FennickApiTest, RefusesUnsupportedGenerationArguments) {
    const auto* comment = reinterpret_cast<const std::uint8_t*>("a\nb");
    struct Case {
        const char* what;
        FennickResult* result;
    };
    for (const Case& c : {Case{"curve 3", PuttyPpk_generate_ec(3, nullptr, 0)},
                          Case{"512-bit RSA", SshPrivateKey_generate_rsa(512, nullptr, 0, nullptr, 0)},
                          Case{"line break in comment", PuttyPpk_generate_ed25519(comment, 3)}}) {
        ASSERT_NE(c.result, nullptr);
        EXPECT_FALSE(c.result->ok) << c.what;
        result_box_PuttyPpk_box_FennickError_destroy(c.result);
    }
}

}  // namespace
