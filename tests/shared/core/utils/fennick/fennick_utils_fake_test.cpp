// FennickUtils' failure messages and release rules, against a stand-in library
// that fails exactly the function a case names.
#include "shared/core/utils/fennick/fennick_utils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <dlfcn.h>

#include <functional>
#include <string>

using namespace korvane;

namespace {

constexpr int kNullRecord = 0;
constexpr int kFailure = 1;
constexpr int kNullObject = 2;

class FennickUtilsFakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        original = FennickUtils::libraryName();
        FennickUtils::setLibraryName("libKorvaneFennickFake.so");
        // By full path: under a sanitizer, dlopen does not see our RUNPATH.
        fake = dlopen(
            (QCoreApplication::applicationDirPath() + QStringLiteral("/libKorvaneFennickFake.so")).toUtf8().constData(),
            RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fake, nullptr) << dlerror();
        failFunction = reinterpret_cast<void (*)(const char*, int)>(dlsym(fake, "fake_fennick_fail"));
        liveObjects = reinterpret_cast<int (*)()>(dlsym(fake, "fake_fennick_live_objects"));
        liveResults = reinterpret_cast<int (*)()>(dlsym(fake, "fake_fennick_live_results"));
        ASSERT_TRUE(failFunction && liveObjects && liveResults);
    }
    void TearDown() override {
        if (failFunction != nullptr) {
            failFunction("", 0);
        }
        FennickUtils::setLibraryName(original);
        if (fake != nullptr) {
            dlclose(fake);
        }
    }

    std::string original;
    void* fake = nullptr;
    void (*failFunction)(const char*, int) = nullptr;
    int (*liveObjects)() = nullptr;
    int (*liveResults)() = nullptr;
};

struct Case {
    const char* function;
    int mode;
    const char* expected;
    std::function<void()> operation;
};

void generateSsh() {
    FennickUtils::generateSshEd25519KeyPair("c", "p");
}
void generateSshEc() {
    FennickUtils::generateSshEcKeyPair("c", EcCurve::nistP384, "p");
}
void generateSshRsa() {
    FennickUtils::generateSshRsaKeyPair(2048, "c", "p");
}
void generatePutty() {
    FennickUtils::generatePuttyEd25519KeyPair("c", "p");
}
void generatePuttyEc() {
    FennickUtils::generatePuttyEcKeyPair("c", EcCurve::nistP256, "p");
}
void generatePuttyRsa() {
    FennickUtils::generatePuttyRsaKeyPair(2048, "c", "");
}
void publicFromPem() {
    FennickUtils::publicKeyFromPrivatePem("pem", "p");
}
void toPkcs8() {
    FennickUtils::convertPrivateKeyToPkcs8("pem");
}
void puttyPublic() {
    FennickUtils::puttyPublicKeyFromPpkString("ppk", "p");
}

TEST_F(FennickUtilsFakeTest, RaisesTheMessageOfTheFailingStep) {
    const Case cases[] = {
        {"SshPrivateKey_generate_ed25519", kNullRecord, "Null result pointer from generate_ed25519", generateSsh},
        {"SshPrivateKey_generate_ed25519", kFailure, "generate_ed25519 failed", generateSsh},
        {"SshPrivateKey_generate_ec", kNullRecord, "Null result pointer from generate_ec", generateSshEc},
        {"SshPrivateKey_generate_ec", kFailure, "generate_ec failed", generateSshEc},
        {"SshPrivateKey_generate_rsa", kNullRecord, "Null result pointer from generate_rsa", generateSshRsa},
        {"SshPrivateKey_generate_rsa", kFailure, "generate_rsa failed", generateSshRsa},
        {"PuttyPpk_generate_ed25519", kNullRecord, "Null result pointer from PuttyPpk_generate_ed25519", generatePutty},
        {"PuttyPpk_generate_ed25519", kFailure, "PuttyPpk_generate_ed25519 failed", generatePutty},
        {"PuttyPpk_generate_ed25519", kNullObject, "Null PuttyPpk returned", generatePutty},
        {"PuttyPpk_generate_ec", kFailure, "PuttyPpk_generate_ec failed", generatePuttyEc},
        {"PuttyPpk_generate_rsa", kNullObject, "Null PuttyPpk returned", generatePuttyRsa},
        {"PuttyPpkEncryptionConfig_default", kNullRecord, "PuttyPpkEncryptionConfig_default returned null",
         generatePutty},
        {"PuttyPpk_encrypt", kNullRecord, "Null result pointer from PuttyPpk_encrypt", generatePutty},
        {"PuttyPpk_encrypt", kFailure, "PuttyPpk_encrypt failed", generatePutty},
        {"PuttyPpk_encrypt", kNullObject, "Null PuttyPpk returned from encrypt", generatePutty},
        {"PuttyPpk_to_repr", kNullRecord, "Null result from PuttyPpk_to_repr", generatePutty},
        {"PuttyPpk_to_repr", kFailure, "PuttyPpk_to_repr failed", generatePutty},
        {"PuttyPpk_get_comment", kNullRecord, "Null result from PuttyPpk_get_comment", generatePutty},
        {"PuttyPpk_get_comment", kFailure, "PuttyPpk_get_comment failed", generatePutty},
        {"PuttyPpk_extract_putty_public_key", kNullRecord, "Null result from PuttyPpk_extract_putty_public_key",
         generatePutty},
        {"PuttyPpk_extract_putty_public_key", kFailure, "PuttyPpk_extract_putty_public_key failed", generatePutty},
        {"PuttyPpk_extract_putty_public_key", kNullObject, "Null PuttyPublicKey", generatePutty},
        {"PuttyPublicKey_to_repr", kNullRecord, "Null result from PuttyPublicKey_to_repr", generatePutty},
        {"PuttyPublicKey_to_repr", kFailure, "PuttyPublicKey_to_repr failed", generatePutty},
        {"SshPrivateKey_get_comment", kNullRecord, "Null result from get_comment", generateSsh},
        {"SshPrivateKey_get_comment", kFailure, "SshPrivateKey_get_comment failed", generateSsh},
        {"SshPrivateKey_to_pem", kNullRecord, "Null result (pem)", generateSsh},
        {"SshPrivateKey_to_pem", kFailure, "to_pem failed", generateSsh},
        {"SshPrivateKey_to_pem", kNullObject, "Null pem", generateSsh},
        {"SshPrivateKey_to_public_key", kNullRecord, "Null public key pointer", generateSsh},
        {"SshPublicKey_to_repr", kNullRecord, "Null result", generateSsh},
        {"SshPublicKey_to_repr", kFailure, "public key to_repr failed", generateSsh},
        {"Pem_to_repr", kNullRecord, "Null result", generateSsh},
        {"Pem_to_repr", kFailure, "pem to_repr failed", generateSsh},
        {"Pem_parse", kNullRecord, "Pem_parse returned null", publicFromPem},
        {"Pem_parse", kFailure, "Pem_parse failed", publicFromPem},
        {"Pem_parse", kNullObject, "Parsed Pem pointer is null", publicFromPem},
        {"SshPrivateKey_from_pem", kNullRecord, "SshPrivateKey_from_pem returned null", publicFromPem},
        {"SshPrivateKey_from_pem", kFailure, "SshPrivateKey_from_pem failed", publicFromPem},
        {"SshPrivateKey_from_pem", kNullObject, "SshPrivateKey pointer is null", publicFromPem},
        // The PKCS#8 conversion falls back to the OpenSSH route when the first
        // parse fails; errors of the fallback reach the caller.
        {"PrivateKey_from_pem_str", kFailure, "-----BEGIN FAKE-----\n-----END FAKE-----\n", toPkcs8},
        {"PrivateKey_from_pem_str,SshPrivateKey_from_pem", kFailure, "Failed to parse as SSH OpenSSH format", toPkcs8},
        {"PrivateKey_from_pem_str,SshPrivateKey_from_pem", kNullRecord, "SshPrivateKey_from_pem returned null",
         toPkcs8},
        {"PrivateKey_from_pem_str,SshPrivateKey_inner_key", kNullRecord,
         "SshPrivateKey inner_key returned null (key may not have inner key)", toPkcs8},
        {"PrivateKey_to_pem", kNullRecord, "Null result (PrivateKey to_pem)", toPkcs8},
        {"PrivateKey_to_pem", kFailure, "PrivateKey to_pem failed", toPkcs8},
        {"PrivateKey_to_pem", kNullObject, "Null pem from PrivateKey", toPkcs8},
        {"PuttyPpk_parse", kNullRecord, "PuttyPpk_parse returned null", puttyPublic},
        {"PuttyPpk_parse", kFailure, "PuttyPpk_parse failed", puttyPublic},
        {"PuttyPpk_parse", kNullObject, "Parsed PuttyPpk pointer is null", puttyPublic},
        {"PuttyPpk_decrypt", kNullRecord, "PuttyPpk_decrypt returned null", puttyPublic},
        {"PuttyPpk_decrypt", kFailure, "PuttyPpk_decrypt failed", puttyPublic},
        {"PuttyPpk_decrypt", kNullObject, "Null PuttyPpk returned from decrypt", puttyPublic},
        {"invalid-utf8", kFailure, "Invalid UTF-8 in text from libKorvaneFennick", puttyPublic},
    };
    for (const Case& c : cases) {
        failFunction(c.function, c.mode);
        std::string message = "no error";
        try {
            c.operation();
        } catch (const FennickError& e) {
            message = e.what();
        }
        if (std::string(c.expected).rfind("-----", 0) == 0) {
            // The fallback succeeded: no error, the fake's PEM text came back.
            EXPECT_EQ(message, "no error") << c.function << " mode " << c.mode;
        } else {
            EXPECT_EQ(message, c.expected) << c.function << " mode " << c.mode;
        }
        // Whatever failed, every record was released and every object made on
        // the way was released by its handle.
        EXPECT_EQ(liveResults(), 0) << c.function << " mode " << c.mode;
        EXPECT_EQ(liveObjects(), 0) << c.function << " mode " << c.mode;
    }
}

TEST_F(FennickUtilsFakeTest, KeyPairOwnsItsHandlesAndReleasesTheRest) {
    failFunction("", 0);
    {
        const KeyPairState state = FennickUtils::generatePuttyEcKeyPair("x", EcCurve::nistP521, "pass");
        // The encrypted copy and its public key are kept; the first PPK, the
        // configuration and the records are gone.
        EXPECT_EQ(liveObjects(), 2);
        EXPECT_EQ(liveResults(), 0);
        EXPECT_EQ(state.comment, "fake");
        EXPECT_EQ(state.publicKeyString, "---- BEGIN SSH2 PUBLIC KEY ----");
    }
    EXPECT_EQ(liveObjects(), 0);
    {
        const KeyPairState state = FennickUtils::generateSshRsaKeyPair(3072, "x", "");
        EXPECT_EQ(state.publicKeyString, "ssh-fake AAAA fake comment");
        EXPECT_EQ(state.comment, "fake comment");
        EXPECT_EQ(liveObjects(), 2);
    }
    EXPECT_EQ(liveObjects(), 0);
    EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement("x"), PrivateKeyPassphraseRequirement::notNeeded);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(FennickUtilsFakeTest, PassphraseRequirementNeverRaisesForLibraryOutcomes) {
    struct RequirementCase {
        const char* function;
        int mode;
        PrivateKeyPassphraseRequirement expected;
    };
    const RequirementCase cases[] = {
        {"Pem_parse", kNullRecord, PrivateKeyPassphraseRequirement::invalid},
        {"Pem_parse", kFailure, PrivateKeyPassphraseRequirement::invalid},
        {"Pem_parse", kNullObject, PrivateKeyPassphraseRequirement::invalid},
        {"SshPrivateKey_from_pem", kNullRecord, PrivateKeyPassphraseRequirement::invalid},
        {"SshPrivateKey_from_pem", kFailure, PrivateKeyPassphraseRequirement::required},
    };
    for (const RequirementCase& c : cases) {
        failFunction(c.function, c.mode);
        EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement("text"), c.expected) << c.function << " " << c.mode;
        EXPECT_EQ(liveObjects(), 0);
        EXPECT_EQ(liveResults(), 0);
    }
}

}  // namespace
