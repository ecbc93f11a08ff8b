// Key derivation and the protected values {"Data", "Type"} of cloud-vault entries.

#include "crypto_utils_test_support.h"

#include "shared/helpers/base64_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::waitForResult;

std::string base64Of(const Bytes& bytes) {
    return Base64::encode(std::span<const std::uint8_t>(bytes));
}

Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

TEST_F(CryptoUtilsTest, Pbkdf2UsesTenThousandIterationsAndNoSalt) {
    // PBKDF2-HMAC-SHA256("password", empty salt, 10000), computed independently.
    const std::string expected32 = "e11244295150e6713cd76e9a5112347093bdb6acbf0c8021abae29881130b210";
    const auto key32 = waitForResult(CryptoUtils::deriveKeyPbkdf2(bytesOf("password"), 32));
    ASSERT_TRUE(key32);
    EXPECT_EQ(*key32, fromHex(expected32));

    const auto key256 = waitForResult(CryptoUtils::deriveKeyPbkdf2(bytesOf("password"), 256));
    ASSERT_TRUE(key256);
    ASSERT_EQ(key256->size(), 256u);
    EXPECT_EQ(Bytes(key256->begin(), key256->begin() + 32), *key32);
    EXPECT_EQ(Bytes(key256->end() - 4, key256->end()), fromHex("640e77f5"));

    // The 256-byte key works as a symmetric key (it is condensed, never cut).
    const auto sealed = waitForResult(CryptoUtils::encryptData(std::string("export"), *key256));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, *key256)), CryptoData(std::string("export")));
    EXPECT_EQ(waitForResult(CryptoUtils::decryptData(*sealed, *key32)), std::nullopt);

    EXPECT_EQ(waitForResult(CryptoUtils::deriveKeyPbkdf2(bytesOf("password"), -1)), std::nullopt);
    EXPECT_THAT(consoleText(), ::testing::HasSubstr("PBKDF2 exception:"));
}

TEST_F(CryptoUtilsTest, Argon2KeysAreDeterministicPerRecordAndPassword) {
    const Bytes record = waitForResult(CryptoUtils::getArgon2Params());
    ASSERT_EQ(record.size(), 32u);
    const Bytes otherRecord = waitForResult(CryptoUtils::getArgon2Params());
    EXPECT_NE(record, otherRecord) << "each record carries a fresh salt";

    const auto key = waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("correct horse"), record));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("correct horse"), record)), key);
    EXPECT_NE(waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("correct horsf"), record)), key);
    EXPECT_NE(waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("correct horse"), otherRecord)), key);

    const auto longPassword = waitForResult(CryptoUtils::deriveKeyArgon2(Bytes(5000, 'p'), record));
    ASSERT_TRUE(longPassword);
    EXPECT_EQ(longPassword->size(), 32u);
    EXPECT_EQ(waitForResult(CryptoUtils::deriveKeyArgon2(bytesOf("x"), Bytes(32, 0))), std::nullopt);
}

// Fixture of one entry: a password key, a sensitive key and a value protected
// with each.
class ProtectedValueTest : public CryptoUtilsTest {
protected:
    void SetUp() override {
        CryptoUtilsTest::SetUp();
        passwordKey = base64Of(pattern(32));
        sensitiveKey = base64Of(waitForResult(CryptoUtils::generateKey(32)));
        passwordData = encryptWith(passwordKey, "the password");
        sensitiveData = encryptWith(sensitiveKey, "the otp key");
    }

    static std::string encryptWith(const std::string& key, const std::string& value) {
        const auto data = waitForResult(CryptoUtils::tryEncryptToBase64(bytesOf(value), key));
        EXPECT_TRUE(data);
        return data.value_or("");
    }

    static std::string wrapper(const std::string& data, const std::string& typeMember) {
        return "{\"Data\":\"" + data + "\"" + typeMember + "}";
    }

    std::string passwordKey;
    std::string sensitiveKey;
    std::string passwordData;
    std::string sensitiveData;
};

TEST_F(ProtectedValueTest, OfflineDecryptionPicksTheKeyByType) {
    const EntryKeys keys{passwordKey, sensitiveKey};
    struct Case {
        std::string value;
        std::optional<EntryKeys> metadata;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {wrapper(passwordData, ",\"Type\":1"), keys, "the password"},
        {wrapper(sensitiveData, ",\"Type\":0"), keys, "the otp key"},
        {wrapper(sensitiveData, ""), keys, "the otp key"},
        {wrapper(sensitiveData, ",\"Type\":2"), keys, "the otp key"},
        {wrapper(sensitiveData, ",\"Type\":\"1\""), keys, "the otp key"},
        // The key the type selects is the one used, even if the other would fit.
        {wrapper(sensitiveData, ",\"Type\":1"), keys, std::nullopt},
        // No key for the type: an empty text, without decrypting.
        {wrapper(passwordData, ",\"Type\":1"), EntryKeys{std::string(), sensitiveKey}, ""},
        {wrapper(sensitiveData, ""), EntryKeys{passwordKey, std::nullopt}, ""},
        // Anything malformed: the value itself comes back.
        {"plain text", keys, "plain text"},
        {"[1,2]", keys, "[1,2]"},
        {wrapper(passwordData, ",\"Type\":1"), std::nullopt, wrapper(passwordData, ",\"Type\":1")},
        {wrapper(passwordData, ",\"Type\":1"), EntryKeys{"not base64!", sensitiveKey},
         wrapper(passwordData, ",\"Type\":1")},
        // A wrapper without "Data" decrypts nothing.
        {R"({"Type":1})", keys, std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(waitForResult(CryptoUtils::decryptOfflineSensitive(entry.value, entry.metadata)), entry.expected)
            << entry.value;
    }
}

TEST_F(ProtectedValueTest, TryEncryptToBase64NeedsAStrictBase64Key) {
    const auto data = waitForResult(CryptoUtils::tryEncryptToBase64(bytesOf("v"), passwordKey));
    ASSERT_TRUE(data);
    EXPECT_EQ(Base64::decode(*data)->size(), 49u);
    for (const std::optional<std::string>& key : std::vector<std::optional<std::string>>{
             std::nullopt, std::string(), std::string("not base64!"), std::string("QUJDRA")}) {
        EXPECT_EQ(waitForResult(CryptoUtils::tryEncryptToBase64(bytesOf("v"), key)), std::nullopt)
            << key.value_or("<none>");
    }
}

TEST_F(ProtectedValueTest, PasswordValueMovesToTheSensitiveKeyOnlyForAMalformedPasswordKey) {
    const std::string protectedPassword = wrapper(passwordData, ",\"Type\":0");
    const std::string protectedSensitive = wrapper(sensitiveData, ",\"Type\":1");
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(protectedPassword, passwordKey, sensitiveKey)),
              "the password");
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(protectedSensitive, "not base64!", sensitiveKey)),
              "the otp key");
    // A well-formed password key that does not fit: no value, no second try.
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(protectedSensitive, passwordKey, sensitiveKey)),
              std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(R"({"Type":0})", passwordKey, sensitiveKey)),
              std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(std::nullopt, passwordKey, sensitiveKey)), std::nullopt);
    EXPECT_EQ(waitForResult(CryptoUtils::decryptPasswordValue(protectedPassword, std::nullopt, sensitiveKey)),
              std::nullopt);

    EXPECT_THROW(waitForResult(CryptoUtils::decryptPasswordValue("plain text", passwordKey, sensitiveKey)),
                 CryptoError);
    EXPECT_THROW(waitForResult(CryptoUtils::decryptPasswordValue(protectedPassword, "bad!", "also bad!")), CryptoError);
}

}  // namespace
}  // namespace korvane
