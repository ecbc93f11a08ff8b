// libKorvaneCrypto checked against libsodium and OpenSSL-independent vectors, so
// that crypto/FORMATS.md describes what the library really writes.

#include "korvane_crypto.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::array<std::uint8_t, 8> kSymmetricHeader = {'K', 'V', 'C', 'R', 1, 1, 0, 0};
const std::array<std::uint8_t, 8> kAsymmetricHeader = {'K', 'V', 'C', 'R', 1, 2, 0, 0};
constexpr char kKeyHashContext[] = "KorvaneCrypto symmetric key v1";

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes fromHex(const std::string& hex) {
    Bytes bytes(hex.size() / 2);
    size_t length = 0;
    EXPECT_EQ(sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr), 0);
    bytes.resize(length);
    return bytes;
}

Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return bytes;
}

Bytes encrypt(const Bytes& data, const Bytes& key) {
    Bytes out(static_cast<size_t>(EncryptSize(static_cast<std::uint32_t>(data.size()), 0)));
    const auto written =
        Encrypt(data.data(), data.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size(), 0);
    EXPECT_EQ(written, static_cast<std::int64_t>(out.size()));
    return out;
}

// Decrypt with libsodium alone, following the documented layout.
std::optional<Bytes> sodiumOpen(const Bytes& blob, const std::array<std::uint8_t, 32>& key) {
    if (blob.size() < 48 || !std::equal(kSymmetricHeader.begin(), kSymmetricHeader.end(), blob.begin())) {
        return std::nullopt;
    }
    Bytes plain(blob.size() - 48);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, blob.data() + 32, blob.size() - 32,
                                                   blob.data(), 8, blob.data() + 8, key.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(length);
    return plain;
}

class KorvaneCryptoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(KorvaneCryptoTest, SymmetricLayoutMatchesTheDocumentedFormat) {
    const Bytes key = pattern(32);
    std::array<std::uint8_t, 32> rawKey{};
    std::copy(key.begin(), key.end(), rawKey.begin());

    EXPECT_EQ(EncryptSize(32, 0), 80);
    EXPECT_EQ(EncryptSize(0, 0), 48);
    const Bytes plain = pattern(32);
    const Bytes blob = encrypt(plain, key);
    ASSERT_EQ(blob.size(), 80u);
    EXPECT_TRUE(std::equal(kSymmetricHeader.begin(), kSymmetricHeader.end(), blob.begin()));
    EXPECT_EQ(sodiumOpen(blob, rawKey), plain) << "a 32-byte key is used as it is";

    // Fresh nonce each time: the same plaintext never gives the same bytes.
    EXPECT_NE(encrypt(plain, key), blob);
}

TEST_F(KorvaneCryptoTest, OtherKeyLengthsAreHashedWithKeyedBlake2b) {
    for (const Bytes& key : {bytesOf("p"), bytesOf("correct horse battery staple"), pattern(31), pattern(256)}) {
        std::array<std::uint8_t, 32> hashed{};
        crypto_generichash(hashed.data(), hashed.size(), key.data(), key.size(),
                           reinterpret_cast<const unsigned char*>(kKeyHashContext), sizeof(kKeyHashContext) - 1);
        const Bytes blob = encrypt(bytesOf("secret"), key);
        EXPECT_EQ(sodiumOpen(blob, hashed), bytesOf("secret")) << "key length " << key.size();
    }
}

TEST_F(KorvaneCryptoTest, DecryptRoundTripsAndReportsEmptyPlaintextAsZero) {
    const Bytes key = bytesOf("a text key");
    for (size_t size : {size_t{0}, size_t{1}, size_t{32}, size_t{1} << 20}) {
        const Bytes plain = pattern(size);
        const Bytes blob = encrypt(plain, key);
        Bytes out(blob.size());
        const auto count =
            Decrypt(blob.data(), blob.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
        ASSERT_EQ(count, static_cast<std::int64_t>(size));
        out.resize(static_cast<size_t>(count));
        EXPECT_EQ(out, plain);
    }
}

TEST_F(KorvaneCryptoTest, AnyFlippedByteFailsAuthenticationAndLeavesNoPlaintext) {
    const Bytes key = pattern(32);
    const Bytes plain = bytesOf("attack at dawn, bring the keys!!");
    const Bytes blob = encrypt(plain, key);
    for (size_t position = 0; position < blob.size(); ++position) {
        Bytes altered = blob;
        altered[position] ^= 0x01;
        Bytes out(blob.size(), 0xEE);
        const auto count =
            Decrypt(altered.data(), altered.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
        EXPECT_LT(count, 0) << "byte " << position;
        EXPECT_EQ(count, position < 8 ? KC_ERROR_MALFORMED : KC_ERROR_AUTHENTICATION) << "byte " << position;
        EXPECT_EQ(std::search(out.begin(), out.end(), plain.begin(), plain.end()), out.end());
    }
}

TEST_F(KorvaneCryptoTest, RefusesBadArguments) {
    const Bytes key = pattern(32);
    const Bytes data = pattern(10);
    const Bytes blob = encrypt(data, key);
    Bytes out(200);
    const Bytes wrongKey = pattern(33);
    const std::uint8_t extra = 1;

    struct Case {
        const char* name;
        std::int64_t result;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"encrypt selector", Encrypt(data.data(), data.size(), key.data(), 32, nullptr, 0, out.data(), out.size(), 1),
         KC_ERROR_INVALID_ARGUMENT},
        {"encrypt size selector", EncryptSize(10, 3), KC_ERROR_INVALID_ARGUMENT},
        {"encrypt empty key", Encrypt(data.data(), data.size(), key.data(), 0, nullptr, 0, out.data(), out.size(), 0),
         KC_ERROR_INVALID_ARGUMENT},
        {"encrypt null data with length", Encrypt(nullptr, 5, key.data(), 32, nullptr, 0, out.data(), out.size(), 0),
         KC_ERROR_INVALID_ARGUMENT},
        {"encrypt extra", Encrypt(data.data(), data.size(), key.data(), 32, &extra, 1, out.data(), out.size(), 0),
         KC_ERROR_UNSUPPORTED},
        {"encrypt output short", Encrypt(data.data(), data.size(), key.data(), 32, nullptr, 0, out.data(), 57, 0),
         KC_ERROR_OUTPUT_TOO_SMALL},
        {"decrypt wrong key",
         Decrypt(blob.data(), blob.size(), wrongKey.data(), wrongKey.size(), nullptr, 0, out.data(), out.size()),
         KC_ERROR_AUTHENTICATION},
        {"decrypt empty key", Decrypt(blob.data(), blob.size(), key.data(), 0, nullptr, 0, out.data(), out.size()),
         KC_ERROR_INVALID_ARGUMENT},
        {"decrypt truncated", Decrypt(blob.data(), 47, key.data(), 32, nullptr, 0, out.data(), out.size()),
         KC_ERROR_MALFORMED},
        {"decrypt header only", Decrypt(blob.data(), 8, key.data(), 32, nullptr, 0, out.data(), out.size()),
         KC_ERROR_MALFORMED},
        {"decrypt output short", Decrypt(blob.data(), blob.size(), key.data(), 32, nullptr, 0, out.data(), 9),
         KC_ERROR_OUTPUT_TOO_SMALL},
        {"decrypt extra", Decrypt(blob.data(), blob.size(), key.data(), 32, &extra, 1, out.data(), out.size()),
         KC_ERROR_UNSUPPORTED},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.result, entry.expected) << entry.name;
    }
}

TEST_F(KorvaneCryptoTest, SealedBoxesOpenWithLibsodiumAndTheRightKeyOnly) {
    ASSERT_EQ(GenerateKeyPairSize(), 32);
    Bytes privateKey(32), publicKey(32);
    ASSERT_EQ(GenerateKeyPair(privateKey.data(), 32, publicKey.data(), 32), 0);
    EXPECT_EQ(GenerateKeyPair(privateKey.data(), 31, publicKey.data(), 32), KC_ERROR_INVALID_ARGUMENT);

    for (size_t size : {size_t{0}, size_t{1}, size_t{32}, size_t{1} << 20}) {
        const Bytes plain = pattern(size);
        ASSERT_EQ(EncryptAsymmetricSize(size, 0), static_cast<std::int64_t>(size + 56));
        Bytes blob(size + 56);
        ASSERT_EQ(EncryptAsymmetric(plain.data(), plain.size(), publicKey.data(), 32, nullptr, 0, blob.data(),
                                    blob.size(), 0),
                  static_cast<std::int64_t>(blob.size()));
        EXPECT_TRUE(std::equal(kAsymmetricHeader.begin(), kAsymmetricHeader.end(), blob.begin()));

        Bytes viaSodium(size);
        ASSERT_EQ(crypto_box_seal_open(viaSodium.data(), blob.data() + 8, blob.size() - 8, publicKey.data(),
                                       privateKey.data()),
                  0);
        EXPECT_EQ(viaSodium, plain);

        Bytes out(blob.size() + 1);
        const auto count =
            DecryptAsymmetric(blob.data(), blob.size(), privateKey.data(), 32, nullptr, 0, out.data(), out.size());
        ASSERT_EQ(count, static_cast<std::int64_t>(size));
        out.resize(size);
        EXPECT_EQ(out, plain);
    }

    Bytes otherPrivate(32), otherPublic(32);
    ASSERT_EQ(GenerateKeyPair(otherPrivate.data(), 32, otherPublic.data(), 32), 0);
    const Bytes plain = bytesOf("for your eyes only");
    Bytes blob(plain.size() + 56);
    EncryptAsymmetric(plain.data(), plain.size(), publicKey.data(), 32, nullptr, 0, blob.data(), blob.size(), 0);
    Bytes out(blob.size());
    EXPECT_EQ(DecryptAsymmetric(blob.data(), blob.size(), otherPrivate.data(), 32, nullptr, 0, out.data(), out.size()),
              KC_ERROR_AUTHENTICATION);
    blob[20] ^= 0x80;
    EXPECT_EQ(DecryptAsymmetric(blob.data(), blob.size(), privateKey.data(), 32, nullptr, 0, out.data(), out.size()),
              KC_ERROR_AUTHENTICATION);
    // A symmetric blob is not a sealed box.
    const Bytes symmetric = encrypt(plain, pattern(32));
    EXPECT_EQ(DecryptAsymmetric(symmetric.data(), symmetric.size(), privateKey.data(), 32, nullptr, 0, out.data(),
                                out.size()),
              KC_ERROR_MALFORMED);
}

TEST_F(KorvaneCryptoTest, Pbkdf2MatchesKnownAnswers) {
    struct Case {
        std::string password;
        std::string salt;
        std::uint32_t iterations;
        std::string expectedHex;
    };
    const Case cases[] = {
        // RFC 7914, section 11 (PBKDF2-HMAC-SHA256).
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30"
         "b"
         "d509112041d3a19783"},
        // The application's parameters: no salt, 10000 iterations, 32 and 256 bytes
        // (computed independently with Python's hashlib.pbkdf2_hmac).
        {"password", "", 10000, "e11244295150e6713cd76e9a5112347093bdb6acbf0c8021abae29881130b210"},
        {"password", "", 10000,
         "e11244295150e6713cd76e9a5112347093bdb6acbf0c8021abae29881130b2106b7f0c406297f0d90e3bd65ad1fb94baf824cc54bcbab"
         "e"
         "2eca01dad422081250c52770cd15622163358428516bbc831a2b6087cc84a036bc3660083efe19aec9bc3780670b3ded90bd2d896ecf9"
         "4"
         "fbeef3f6d43be4b8e4fa438e46fb0e446ca8104a6944216817cda7b893c126cc92e86d30cb6c87318abf50f0a3be4dd6aa247280af7e6"
         "6"
         "6b783667e4924b118fd170ad12ed55f49fcc0c3e6961c9c535605cc68c6c8662c658db5a912d498a11f6a2237ff1602e99b6ddd45c551"
         "b"
         "c614b42809d88aef3095dce4feebbf3c92575c5ad8cdb9527cbc0116765799b4640e77f5"},
    };
    for (const auto& entry : cases) {
        const Bytes expected = fromHex(entry.expectedHex);
        Bytes out(expected.size());
        const Bytes password = bytesOf(entry.password);
        const Bytes salt = bytesOf(entry.salt);
        const auto result = DeriveKeyPbkdf2(password.data(), password.size(), salt.empty() ? nullptr : salt.data(),
                                            salt.size(), entry.iterations, out.data(), out.size());
        EXPECT_EQ(result, static_cast<std::int64_t>(out.size()));
        EXPECT_EQ(out, expected) << entry.password << "/" << entry.salt;
    }
    Bytes out(32);
    EXPECT_EQ(DeriveKeyPbkdf2(nullptr, 0, nullptr, 0, 0, out.data(), 32), KC_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(DeriveKeyPbkdf2(nullptr, 0, nullptr, 0, 10, out.data(), 0), KC_ERROR_INVALID_ARGUMENT);
}

TEST_F(KorvaneCryptoTest, Argon2RecordCarriesParametersAndAFreshSalt) {
    ASSERT_EQ(GetDefaultArgon2ParametersSize(), 32);
    Bytes first(32), second(32);
    EXPECT_EQ(GetDefaultArgon2Parameters(first.data(), 32), 32);
    EXPECT_EQ(GetDefaultArgon2Parameters(second.data(), 32), 32);
    EXPECT_EQ(GetDefaultArgon2Parameters(second.data(), 31), KC_ERROR_OUTPUT_TOO_SMALL);
    const Bytes fixedPart = {'K', 'V', 'A', '2', 1, 2, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_TRUE(std::equal(fixedPart.begin(), fixedPart.end(), first.begin()));
    EXPECT_NE(Bytes(first.begin() + 16, first.end()), Bytes(second.begin() + 16, second.end()));

    // Same derivation as libsodium's Argon2id with the record's values.
    const Bytes password = bytesOf("hunter2");
    Bytes key(32), expected(32);
    ASSERT_EQ(DeriveKeyArgon2(password.data(), password.size(), first.data(), first.size(), key.data(), 32), 32);
    ASSERT_EQ(crypto_pwhash(expected.data(), 32, "hunter2", 7, first.data() + 16, 3, 64u * 1024 * 1024,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    EXPECT_EQ(key, expected);
}

TEST_F(KorvaneCryptoTest, Argon2RefusesMalformedOrExcessiveRecords) {
    Bytes record(32);
    ASSERT_EQ(GetDefaultArgon2Parameters(record.data(), 32), 32);
    const auto withByte = [&](size_t index, std::uint8_t value) {
        Bytes changed = record;
        changed[index] = value;
        return changed;
    };
    const Bytes password = bytesOf("pw");
    Bytes out(32);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"magic", withByte(0, 'X')},
        {"version", withByte(4, 2)},
        {"algorithm", withByte(5, 1)},
        {"reserved", withByte(7, 1)},
        {"no passes", withByte(8, 0)},
        {"too many passes", withByte(8, 200)},
        {"memory beyond 1 GiB", withByte(15, 0x40)},
        {"short", Bytes(record.begin(), record.begin() + 31)},
    };
    for (const auto& [name, changed] : cases) {
        EXPECT_EQ(DeriveKeyArgon2(password.data(), password.size(), changed.data(), changed.size(), out.data(), 32),
                  KC_ERROR_MALFORMED)
            << name;
    }
}

TEST_F(KorvaneCryptoTest, ConcurrentCallsFromManyThreads) {
    const Bytes key = bytesOf("shared key");
    std::vector<std::thread> threads;
    std::array<int, 8> failures{};
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const Bytes plain = pattern(static_cast<size_t>(i + static_cast<int>(t)));
                const Bytes blob = encrypt(plain, key);
                Bytes out(blob.size());
                const auto count =
                    Decrypt(blob.data(), blob.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
                out.resize(count < 0 ? 0 : static_cast<size_t>(count));
                if (out != plain) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int count : failures) {
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
