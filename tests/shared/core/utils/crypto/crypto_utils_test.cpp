// CryptoUtils against the real libKorvaneCrypto (next to the test program), a
// stand-in whose every function fails, and a library file that is missing.

#include "crypto_utils_test_support.h"

#include "shared/helpers/base64_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

namespace korvane {
namespace {

using test::waitForResult;
using ::testing::HasSubstr;

TEST_F(CryptoUtilsTest, RoundTripsTextAndBytesOfEverySize) {
    const Bytes key = pattern(32);
    for (size_t size : {size_t{0}, size_t{1}, size_t{32}, size_t{1} << 20}) {
        const Bytes plain = pattern(size);
        const auto encrypted = waitForResult(CryptoUtils::encryptData(plain, key, false));
        ASSERT_TRUE(encrypted) << size;
        EXPECT_EQ(std::get<Bytes>(*encrypted).size(), size + 48);
        const auto decrypted = waitForResult(CryptoUtils::decryptData(*encrypted, key, true));
        ASSERT_TRUE(decrypted) << size;
        EXPECT_EQ(std::get<Bytes>(*decrypted), plain) << size;

        const std::string text(size, 'x');
        const auto base64 = waitForResult(CryptoUtils::encryptData(text, key));
        ASSERT_TRUE(base64);
        const auto clear = waitForResult(CryptoUtils::decryptData(*base64, key));
        ASSERT_TRUE(clear) << "text of " << size << " bytes";
        EXPECT_EQ(std::get<std::string>(*clear), text);
        EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(std::get<std::string>(*base64), key), text);
    }
}

TEST_F(CryptoUtilsTest, ThirtyTwoBytesEncryptToEightyAsPaddedStandardBase64) {
    const auto base64 = waitForResult(CryptoUtils::encryptData(std::string(32, 'a'), pattern(32)));
    ASSERT_TRUE(base64);
    const auto& text = std::get<std::string>(*base64);
    EXPECT_EQ(text.size(), 108u);  // 80 bytes
    EXPECT_EQ(text.back(), '=');
    const auto bytes = Base64::decode(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 80u);
    EXPECT_EQ(Bytes(bytes->begin(), bytes->begin() + 4), bytesOf("KVCR"));
}

TEST_F(CryptoUtilsTest, KeyTextsAreBase64WhenTheyAreElseUtf8) {
    const Bytes rawKey = pattern(32);
    const std::string base64Key = Base64::encode(std::span<const std::uint8_t>(rawKey));
    const auto sealed = waitForResult(CryptoUtils::encryptData(std::string("value"), base64Key));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, rawKey)), CryptoData(std::string("value")));

    const auto withWord = waitForResult(CryptoUtils::encryptData(std::string("value"), std::string("pa$$word!")));
    ASSERT_TRUE(withWord);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*withWord, bytesOf("pa$$word!"))),
              CryptoData(std::string("value")));
    // The decrypt rule's fallback is the same for 7-bit text keys.
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*withWord, std::string("pa$$word!"))),
              CryptoData(std::string("value")));
}

// A key text with set bits after its last byte has always counted as Base64;
// values encrypted with such a key must keep decrypting with the same bytes.
TEST_F(CryptoUtilsTest, KeyTextWithSpareBitsStillCountsAsBase64) {
    const Bytes keyBytes{0x86, 0xE9, 0xED, 0x7A, 0xBD};
    const auto sealed = waitForResult(CryptoUtils::encryptData(std::string("value"), std::string("hunter2")));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, keyBytes)), CryptoData(std::string("value")));
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, std::string("hunter2"))),
              CryptoData(std::string("value")));
}

TEST_F(CryptoUtilsTest, DecryptDataAnswersNoValueForMissingOrEmptyInputWithoutTheLibrary) {
    // Pointed at a missing file: touching the library would leave a note.
    useLibrary("libKorvaneCryptoNotThere.so");
    const std::vector<std::pair<std::optional<CryptoData>, std::optional<CryptoData>>> cases = {
        {std::nullopt, std::string("key")},    {std::string("data"), std::nullopt},
        {std::string(""), std::string("key")}, {std::string("AAAA"), std::string("")},
        {Bytes{}, std::string("key")},
    };
    for (const auto& [data, key] : cases) {
        EXPECT_EQ(waitForResult(CryptoUtils::decryptData(data, key)), std::nullopt);
    }
    EXPECT_THAT(consoleText(), ::testing::Not(HasSubstr("Desktop decryption")));
}

TEST_F(CryptoUtilsTest, MalformedUtf8DecryptsToReplacementCharacters) {
    const Bytes key = pattern(32);
    const auto sealed = waitForResult(CryptoUtils::encryptData(Bytes{'o', 'k', 0xC3, 0x28, 0xFF}, key));
    ASSERT_TRUE(sealed);
    const auto text = waitForResult(CryptoUtils::decryptData(*sealed, key));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::get<std::string>(*text).substr(0, 2), "ok");
    EXPECT_THAT(std::get<std::string>(*text), HasSubstr("\xEF\xBF\xBD"));
    EXPECT_THAT(CryptoUtils::decodeDecryptedBytes({0xE2, 0x82, 'x'}), ::testing::EndsWith("\xEF\xBF\xBDx"));
    EXPECT_EQ(CryptoUtils::decodeDecryptedBytes(bytesOf("caf\xC3\xA9")), "caf\xC3\xA9");
}

// The text forms give exactly what QString::fromUtf8 makes of the plaintext:
// well-formed text unchanged, malformed sequences as U+FFFD, a leading
// byte-order mark dropped. The byte and text forms of the batch call agree.
TEST_F(CryptoUtilsTest, DecryptedTextIsWhatQStringMakesOfThePlaintext) {
    const Bytes key = pattern(32);
    const std::string ascii(70, 'a');
    const std::vector<std::string> plaintexts = {
        "",
        ascii,
        ascii + "caf\xC3\xA9" + ascii + "\xF0\x9F\x94\x91",
        "\xEF\xBB\xBF" + ascii,
        ascii + "\xFF" + ascii,
        ascii + "\xE2\x82",
        "ok\xC3\x28" + ascii,
        std::string("nul\0inside", 10),
    };
    for (const std::string& plain : plaintexts) {
        SCOPED_TRACE(::testing::PrintToString(plain));
        const std::string expected =
            QString::fromUtf8(plain.data(), static_cast<qsizetype>(plain.size())).toUtf8().toStdString();
        const auto sealed = waitForResult(CryptoUtils::encryptData(bytesOf(plain), key, false));
        ASSERT_TRUE(sealed);
        const Bytes& sealedBytes = std::get<Bytes>(*sealed);
        const std::string base64 = Base64::encode(std::span<const std::uint8_t>(sealedBytes));
        EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(sealedBytes, key), expected);
        EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(base64, key), expected);
        EXPECT_EQ(waitForResult(CryptoUtils::decryptData(sealedBytes, key)), CryptoData(expected));
        EXPECT_EQ(CryptoUtils::decodeDecryptedBytes(bytesOf(plain)), expected);
    }
}

TEST_F(CryptoUtilsTest, AlteredCiphertextGivesNoValueNeverGarbage) {
    const Bytes key = pattern(32);
    const auto sealed = waitForResult(CryptoUtils::encryptData(std::string(32, 's'), key, false));
    ASSERT_TRUE(sealed);
    for (size_t position : {size_t{3}, size_t{10}, size_t{40}, size_t{79}}) {
        Bytes altered = std::get<Bytes>(*sealed);
        altered[position] ^= 0x20;
        const std::string base64 = Base64::encode(std::span<const std::uint8_t>(altered));
        EXPECT_EQ(waitForResult(CryptoUtils::decryptData(altered, key)), std::nullopt) << position;
        EXPECT_EQ(waitForResult(CryptoUtils::decryptData(base64, key)), std::nullopt) << position;
        EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(base64, key), std::nullopt) << position;
    }
    EXPECT_THAT(consoleText(), HasSubstr("Desktop decryption failed with result code:"));
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, bytesOf("another key"))), std::nullopt);
}

TEST_F(CryptoUtilsTest, OnlyTheSyncTwinRaisesForTextThatIsNotBase64) {
    const Bytes key = pattern(32);
    EXPECT_THROW(CryptoUtils::decryptDataDesktopSync(std::string("not base64!"), key), CryptoError);
    EXPECT_THROW(CryptoUtils::decryptDataDesktopSync(std::string("QUJD"
                                                                 "RA"),
                                                     key),
                 CryptoError)
        << "no padding repair";
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(std::string("not base64!"), key)), std::nullopt);
    EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(std::nullopt, key), std::nullopt);
    EXPECT_EQ(CryptoUtils::decryptDataDesktopSync(std::string("AAAA"), std::nullopt), std::nullopt);
}

TEST_F(CryptoUtilsTest, GeneratedKeysHaveTheAskedLengthAndDiffer) {
    for (int length : {0, 32, 128}) {
        const Bytes first = waitForResult(CryptoUtils::generateKey(length));
        const Bytes second = waitForResult(CryptoUtils::generateKey(length));
        EXPECT_EQ(first.size(), static_cast<size_t>(length));
        if (length > 0) {
            EXPECT_NE(first, second);
        }
    }
}

TEST_F(CryptoUtilsTest, KeyPairTextAndAsymmetricRoundTrip) {
    const std::string pairText = waitForResult(CryptoUtils::generateKeyPair());
    EXPECT_EQ(pairText.find("{\"publicKey\":"), 0u) << pairText;
    const auto pair = nlohmann::json::parse(pairText);
    const auto publicKey = pair.at("publicKey").get<std::string>();
    const auto privateKey = pair.at("privateKey").get<std::string>();
    EXPECT_EQ(publicKey.size(), 43u);
    EXPECT_EQ(publicKey.find('='), std::string::npos);
    EXPECT_EQ(privateKey.size(), 44u);
    EXPECT_EQ(privateKey.back(), '=');

    const auto publicBytes =
        Base64::decode(CryptoUtils::addPaddingToBase64String(publicKey), Base64::Alphabet::UrlSafe);
    ASSERT_TRUE(publicBytes);
    for (size_t size : {size_t{0}, size_t{1}, size_t{32}, size_t{1} << 20}) {
        const Bytes plain = pattern(size);
        const auto sealed = waitForResult(CryptoUtils::encryptAssymetric(plain, *publicBytes));
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), size + 56);
        // The private key travels as its URL-safe text, the data as bytes.
        const auto opened = waitForResult(CryptoUtils::decryptAssymetric(*sealed, privateKey));
        ASSERT_TRUE(opened) << size;
        EXPECT_EQ(*opened, Base64::encode(std::span<const std::uint8_t>(plain))) << size;

        Bytes altered = *sealed;
        altered.back() ^= 1;
        EXPECT_EQ(waitForResult(CryptoUtils::decryptAssymetric(altered, privateKey)), std::nullopt);
    }
    EXPECT_EQ(waitForResult(CryptoUtils::decryptAssymetric(Bytes{}, privateKey)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptAssymetric(std::nullopt, privateKey)), std::nullopt);
}

TEST(CryptoUtilsBase64Padding, AddsAndRemovesPadding) {
    const std::vector<std::pair<std::string, std::string>> padded = {
        {"QUJDRA", "QUJDRA=="}, {"QUJDREU", "QUJDREU="}, {"QUJDREVG", "QUJDREVG"}, {"QUJDR", "QUJDR"}, {"", ""}};
    for (const auto& [text, expected] : padded) {
        EXPECT_EQ(CryptoUtils::addPaddingToBase64String(text), expected) << text;
    }
    EXPECT_EQ(CryptoUtils::removeBase64Padding("QUJDRA=="), "QUJDRA");
    EXPECT_EQ(CryptoUtils::removeBase64Padding("a=b="), "ab");
    EXPECT_EQ(CryptoUtils::removeBase64Padding("QUJDREVG"), "QUJDREVG");
}

TEST(CryptoUtilsNativeBuffer, CopiesIntoZeroFilledMemoryOwnedOnce) {
    const NativeBuffer buffer = CryptoUtils::listToPointer({1, 2, 3});
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer.copy(3), (Bytes{1, 2, 3}));
    EXPECT_THROW(buffer.copy(4), CryptoError);

    const NativeBuffer empty = CryptoUtils::listToPointer({});
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);

    NativeBuffer zeroed(16);
    EXPECT_EQ(zeroed.copy(16), Bytes(16, 0));
    NativeBuffer moved = std::move(zeroed);
    EXPECT_EQ(zeroed.data(), nullptr);  // NOLINT(bugprone-use-after-move): the move empties it
    EXPECT_EQ(moved.size(), 16u);
}

// Which calls answer no value and which raise when the library file is missing.
TEST_F(CryptoUtilsTest, MissingLibraryTakesTheDocumentedPathForEachCall) {
    useLibrary("libKorvaneCryptoNotThere.so");
    EXPECT_EQ(CryptoUtils::getDynamicLibrary(), nullptr);

    const Bytes key = pattern(32);
    const std::string someBase64 = "S1ZDUgEBAAA=";
    struct Case {
        const char* operation;
        std::function<void()> call;
        bool raises;
    };
    const std::vector<Case> cases = {
        {"decryptData", [&] { EXPECT_EQ(waitForResult(CryptoUtils::decryptData(someBase64, key)), std::nullopt); },
         false},
        {"deriveKeyPbkdf2",
         [&] { EXPECT_EQ(waitForResult(CryptoUtils::deriveKeyPbkdf2(bytesOf("pw"), 32)), std::nullopt); }, false},
        {"tryEncryptToBase64",
         [&] { EXPECT_EQ(waitForResult(CryptoUtils::tryEncryptToBase64(bytesOf("v"), someBase64)), std::nullopt); },
         false},
        {"decryptPasswordValue",
         [&] {
             EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(R"({"Data":"S1ZDUgEBAAA=","Type":1})",
                                                                       someBase64, someBase64)),
                       std::nullopt);
         },
         false},
        {"decryptOfflineSensitive",
         [&] {
             EXPECT_EQ(waitForResult(CryptoUtils::decryptOfflineSensitive(R"({"Data":"S1ZDUgEBAAA=","Type":1})",
                                                                          EntryKeys{someBase64, someBase64})),
                       std::nullopt);
         },
         false},
        {"decryptDataDesktopSync", [&] { CryptoUtils::decryptDataDesktopSync(someBase64, key); }, true},
        {"encryptData", [&] { waitForResult(CryptoUtils::encryptData(std::string("v"), key)); }, true},
        {"generateKey", [&] { waitForResult(CryptoUtils::generateKey(32)); }, true},
        {"generateKeyPair", [&] { waitForResult(CryptoUtils::generateKeyPair()); }, true},
        {"encryptAssymetric", [&] { waitForResult(CryptoUtils::encryptAssymetric(bytesOf("v"), key)); }, true},
        {"decryptAssymetric", [&] { waitForResult(CryptoUtils::decryptAssymetric(someBase64, key)); }, true},
        {"decryptAssymetric of empty data", [&] { waitForResult(CryptoUtils::decryptAssymetric(Bytes{}, key)); }, true},
        {"getArgon2Params", [&] { waitForResult(CryptoUtils::getArgon2Params()); }, true},
        {"deriveKeyArgon2", [&] { waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("pw"), Bytes(32))); }, true},
    };
    for (const auto& entry : cases) {
        if (entry.raises) {
            EXPECT_THROW(entry.call(), CryptoError) << entry.operation;
        } else {
            EXPECT_NO_THROW(entry.call()) << entry.operation;
        }
    }
    EXPECT_THAT(consoleText(), HasSubstr("Desktop decryption error:"));
}

TEST_F(CryptoUtilsTest, LibraryThatAppearsLaterIsOpenedThen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("libKorvaneCrypto.so"));
    useLibrary(target.toStdString());
    EXPECT_THROW(waitForResult(CryptoUtils::encryptData(std::string("v"), pattern(32))), CryptoError);
    EXPECT_EQ(CryptoUtils::getDynamicLibrary(), nullptr);

    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libKorvaneCrypto.so"));
    ASSERT_TRUE(QFile::copy(built, target));
    CryptoLibrary* library = CryptoUtils::getDynamicLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CryptoUtils::getDynamicLibrary(), library) << "the handle is kept";
    EXPECT_TRUE(waitForResult(CryptoUtils::encryptData(std::string("v"), pattern(32))));
}

TEST_F(CryptoUtilsTest, LibraryFailureCodesBecomeTheDocumentedResults) {
    useLibrary("libKorvaneCryptoFailing.so");
    const Bytes key = pattern(32);
    EXPECT_EQ(waitForResult(CryptoUtils::encryptData(std::string("v"), key)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::generateKeyPair()), "{}");
    EXPECT_EQ(waitForResult(CryptoUtils::generateKey(8)), Bytes(8, 0)) << "the result code is not read";
    EXPECT_EQ(waitForResult(CryptoUtils::encryptAssymetric(bytesOf("v"), key)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptAssymetric(std::string("S1ZDUgEBAAA="), key)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::deriveKeyPbkdf2(bytesOf("pw"), 32)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::tryEncryptToBase64(bytesOf("v"), std::string("S1ZDUgEBAAA="))), std::nullopt);
    EXPECT_THAT(consoleText(), HasSubstr("PBKDF2 derivation failed with result code: -9"));

    // A function the library lacks: decryptData stays quiet, the others raise.
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(std::string("S1ZDUgEBAAA="), key)), std::nullopt);
    EXPECT_THAT(consoleText(), HasSubstr("Desktop decryption error:"));
    EXPECT_THROW(CryptoUtils::decryptDataDesktopSync(std::string("S1ZDUgEBAAA="), key), CryptoError);
    EXPECT_THROW(waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("pw"), Bytes(32))), CryptoError);
}

TEST_F(CryptoUtilsTest, CalledFromManyThreadsAtOnce) {
    // Start without a handle so the threads also race to open the library.
    useLibrary(CryptoUtils::kDefaultLibraryFileName);
    const Bytes key = pattern(32);
    std::vector<std::string> sealed;
    for (int i = 0; i < 64; ++i) {
        sealed.push_back(std::get<std::string>(*waitForResult(CryptoUtils::encryptData(std::to_string(i), key))));
    }
    useLibrary(CryptoUtils::kDefaultLibraryFileName);

    std::atomic<int> failures{0};
    std::mutex handlesMutex;
    std::set<CryptoLibrary*> handles;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            {
                const std::lock_guard lock(handlesMutex);
                handles.insert(CryptoUtils::getDynamicLibrary());
            }
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < static_cast<int>(sealed.size()); ++i) {
                    if (CryptoUtils::decryptDataDesktopSync(sealed[static_cast<size_t>(i)], key) != std::to_string(i)) {
                        ++failures;
                    }
                }
            }
        });
    }
    // Meanwhile the main thread keeps using the library too.
    for (int i = 0; i < 200; ++i) {
        const auto value = waitForResult(CryptoUtils::encryptData(std::string("main"), key));
        if (!value || waitForResult(CryptoUtils::decryptData(*value, key)) != CryptoData(std::string("main"))) {
            ++failures;
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles.count(nullptr), 0u);
}

}  // namespace
}  // namespace korvane
