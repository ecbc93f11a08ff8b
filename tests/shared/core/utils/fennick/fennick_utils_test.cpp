// FennickUtils over the real libKorvaneFennick, opened by file name.
#include "shared/core/utils/fennick/fennick_utils.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace korvane;

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream in(test::fixturePath("fennick/" + std::string(name)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// "type AAAA..." without the comment.
std::string keyPart(const std::string& line) {
    const std::size_t first = line.find(' ');
    return line.substr(0, line.find_first_of(" \n", first + 1));
}

template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

struct SshCase {
    const char* name;
    const char* keyType;
    KeyPairState (*generate)(std::string_view comment, std::string_view passphrase);
};

const SshCase kSshCases[] = {
    {"ed25519", "ssh-ed25519",
     [](std::string_view c, std::string_view p) { return FennickUtils::generateSshEd25519KeyPair(c, p); }},
    {"p256", "ecdsa-sha2-nistp256",
     [](std::string_view c, std::string_view p) {
         return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP256, p);
     }},
    {"p384", "ecdsa-sha2-nistp384",
     [](std::string_view c, std::string_view p) {
         return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP384, p);
     }},
    {"p521", "ecdsa-sha2-nistp521",
     [](std::string_view c, std::string_view p) {
         return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP521, p);
     }},
    {"rsa", "ssh-rsa",
     [](std::string_view c, std::string_view p) { return FennickUtils::generateSshRsaKeyPair(2048, c, p); }},
};

TEST(FennickUtilsSshTest, GeneratesEveryTypeWithItsPublicLineAndPassphraseState) {
    for (const SshCase& c : kSshCases) {
        SCOPED_TRACE(c.name);
        const KeyPairState plain = c.generate("  user@host  ", "");
        EXPECT_EQ(plain.comment, "user@host");
        EXPECT_EQ(plain.publicKeyString.rfind(std::string(c.keyType) + " AAAA", 0), 0u);
        EXPECT_EQ(plain.publicKeyString.substr(plain.publicKeyString.size() - 10), " user@host");
        EXPECT_EQ(firstLine(plain.privateKeyString), "-----BEGIN OPENSSH PRIVATE KEY-----");
        EXPECT_TRUE(plain.sha256Fingerprint.empty() && plain.passphrase.empty());
        EXPECT_EQ(FennickUtils::publicKeyFromPrivatePem(plain.privateKeyString), plain.publicKeyString);
        EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement(plain.privateKeyString),
                  PrivateKeyPassphraseRequirement::notNeeded);

        const KeyPairState locked = c.generate("", "s3cret \xE2\x9C\x93");
        EXPECT_EQ(locked.comment, "");
        EXPECT_EQ(locked.publicKeyString.find(' ', std::string(c.keyType).size() + 1), std::string::npos)
            << "no trailing space without a comment";
        EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement(locked.privateKeyString),
                  PrivateKeyPassphraseRequirement::required);
        EXPECT_EQ(FennickUtils::publicKeyFromPrivatePem(locked.privateKeyString, "s3cret \xE2\x9C\x93"),
                  locked.publicKeyString);
        EXPECT_EQ(errorOf([&] { FennickUtils::publicKeyFromPrivatePem(locked.privateKeyString, "wrong"); }),
                  "SshPrivateKey_from_pem failed");
    }
}

TEST(FennickUtilsSshTest, HandlesReleaseOnceAndRefuseUseAfterDispose) {
    const KeyPairState state = FennickUtils::generateSshEd25519KeyPair("c", "");
    auto key = std::dynamic_pointer_cast<SshPrivateKeyHandle>(state.privateKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->getComment(), "c");
    key->dispose();
    key->dispose();  // a second dispose does nothing
    EXPECT_TRUE(key->isFreed());
    EXPECT_EQ(errorOf([&] { key->getComment(); }), "freed");
    EXPECT_EQ(errorOf([&] { key->toPublic(); }), "freed");
    EXPECT_THROW(key->toPem(), FennickStateError);

    TextWriteableHandle text;
    EXPECT_EQ(text.read(), "");
    text.dispose();
    text.dispose();
    EXPECT_EQ(errorOf([&] { text.read(); }), "Writeable freed");
}

TEST(FennickUtilsPuttyTest, GeneratesPpkWithAndWithoutPassphrase) {
    struct Case {
        const char* name;
        const char* algorithm;
        KeyPairState (*generate)(std::string_view comment, std::string_view passphrase);
    };
    const Case cases[] = {
        {"ed25519", "ssh-ed25519",
         [](std::string_view c, std::string_view p) { return FennickUtils::generatePuttyEd25519KeyPair(c, p); }},
        {"p384", "ecdsa-sha2-nistp384",
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generatePuttyEcKeyPair(c, EcCurve::nistP384, p);
         }},
        {"rsa", "ssh-rsa",
         [](std::string_view c, std::string_view p) { return FennickUtils::generatePuttyRsaKeyPair(2048, c, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyPairState plain = c.generate("putty key", "");
        EXPECT_EQ(firstLine(plain.privateKeyString), std::string("PuTTY-User-Key-File-3: ") + c.algorithm);
        EXPECT_NE(plain.privateKeyString.find("\nEncryption: none\n"), std::string::npos);
        EXPECT_EQ(plain.comment, "putty key");
        EXPECT_EQ(firstLine(plain.publicKeyString), "---- BEGIN SSH2 PUBLIC KEY ----");
        EXPECT_NE(plain.publicKeyString.find("\nComment: \"putty key\"\n"), std::string::npos);
        EXPECT_EQ(plain.publicKeyString.substr(plain.publicKeyString.size() - 29), "---- END SSH2 PUBLIC KEY ----");
        EXPECT_EQ(FennickUtils::puttyPublicKeyFromPpkString(plain.privateKeyString), plain.publicKeyString);

        const KeyPairState locked = c.generate("putty key", "pass");
        EXPECT_NE(locked.privateKeyString.find("\nEncryption: aes256-cbc\n"), std::string::npos);
        EXPECT_NE(locked.privateKeyString.find("\nKey-Derivation: Argon2id\n"), std::string::npos);
        EXPECT_EQ(errorOf([&] { FennickUtils::puttyPublicKeyFromPpkString(locked.privateKeyString); }),
                  "PPK is encrypted");
        EXPECT_EQ(errorOf([&] { FennickUtils::puttyPublicKeyFromPpkString(locked.privateKeyString, "nope"); }),
                  "PuttyPpk_decrypt failed");
        EXPECT_EQ(FennickUtils::puttyPublicKeyFromPpkString(locked.privateKeyString, "pass"), locked.publicKeyString);
    }
}

TEST(FennickUtilsPuttyTest, ReadsPuttygenFilesOfBothVersions) {
    for (const char* file : {"putty_v3_ed25519_encrypted.ppk", "putty_v2_rsa_encrypted.ppk"}) {
        const std::string ppk = readFixture(file);
        const std::string expected = readFixture(std::string(file) + ".rfc4716");
        EXPECT_EQ(FennickUtils::puttyPublicKeyFromPpkString(ppk, "putty pass") + "\n", expected) << file;
    }
    EXPECT_EQ(errorOf([] { FennickUtils::puttyPublicKeyFromPpkString("not a ppk"); }), "PuttyPpk_parse failed");
}

TEST(FennickUtilsTest, EcCurveFromKeySize) {
    EXPECT_EQ(ecCurveFromKeySize(256), EcCurve::nistP256);
    EXPECT_EQ(ecCurveFromKeySize(384), EcCurve::nistP384);
    EXPECT_EQ(ecCurveFromKeySize(521), EcCurve::nistP521);
    EXPECT_THROW(ecCurveFromKeySize(512), std::invalid_argument);
    EXPECT_EQ(errorOf([] { ecCurveFromKeySize(512); }), "Unsupported ECDSA key size (expected 256/384/521, got 512)");
}

// The two enumerations are the schema's: the library's curve values and the
// text forms come from there.
TEST(FennickUtilsTest, CurvesAndPassphraseRequirementsAreTheSchemaEnumerations) {
    EXPECT_EQ(static_cast<std::int32_t>(EcCurve::nistP256), 0);
    EXPECT_EQ(static_cast<std::int32_t>(EcCurve::nistP384), 1);
    EXPECT_EQ(static_cast<std::int32_t>(EcCurve::nistP521), 2);
    EXPECT_EQ(schema::enumText(EcCurve::nistP521), "EcCurve.nistP521");
    EXPECT_EQ(schema::enumText(PrivateKeyPassphraseRequirement::notNeeded),
              "PrivateKeyPassphraseRequirement.notNeeded");
    EXPECT_EQ(schema::enumText(PrivateKeyPassphraseRequirement::invalid), "PrivateKeyPassphraseRequirement.invalid");
}

TEST(FennickUtilsTest, PassphraseRequirementOfForeignTexts) {
    struct Case {
        std::string text;
        PrivateKeyPassphraseRequirement expected;
    };
    const Case cases[] = {
        {"", PrivateKeyPassphraseRequirement::invalid},
        {"hello, not a key", PrivateKeyPassphraseRequirement::invalid},
        {readFixture("openssh_ed25519_encrypted.key"), PrivateKeyPassphraseRequirement::required},
        {readFixture("openssh_ecdsa384.key"), PrivateKeyPassphraseRequirement::notNeeded},
        {readFixture("rsa_traditional.key"), PrivateKeyPassphraseRequirement::notNeeded},
        {readFixture("rsa_traditional_encrypted.key"), PrivateKeyPassphraseRequirement::required},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement(c.text), c.expected) << c.text.substr(0, 40);
    }
}

TEST(FennickUtilsTest, ConvertsOpenSshAndTraditionalKeysToPkcs8) {
    for (const char* file : {"openssh_ecdsa384.key", "rsa_traditional.key"}) {
        SCOPED_TRACE(file);
        const std::string pkcs8 = FennickUtils::convertPrivateKeyToPkcs8(readFixture(file));
        EXPECT_EQ(firstLine(pkcs8), "-----BEGIN PRIVATE KEY-----");
        // Same key: its public line matches the original's, and converting the
        // PKCS#8 text again gives the same text.
        EXPECT_EQ(keyPart(FennickUtils::publicKeyFromPrivatePem(pkcs8)),
                  keyPart(readFixture(std::string(file) + ".pub")));
        EXPECT_EQ(FennickUtils::convertPrivateKeyToPkcs8(pkcs8), pkcs8);
    }
    // An encrypted OpenSSH key cannot be converted without its passphrase.
    EXPECT_EQ(errorOf([] { FennickUtils::convertPrivateKeyToPkcs8(readFixture("openssh_ed25519_encrypted.key")); }),
              "Failed to parse as SSH OpenSSH format");
    EXPECT_EQ(errorOf([] { FennickUtils::convertPrivateKeyToPkcs8("garbage"); }), "Pem_parse failed");
}

// Texts longer than the writeable's first 256 bytes are read whole.
TEST(FennickUtilsTest, ReadsLongTextsWhole) {
    const KeyPairState rsa = FennickUtils::generateSshRsaKeyPair(4096, "", "");
    EXPECT_GT(rsa.privateKeyString.size(), 3000u);
    EXPECT_EQ(rsa.privateKeyString.substr(rsa.privateKeyString.size() - 34), "-----END OPENSSH PRIVATE KEY-----\n");
    EXPECT_EQ(FennickUtils::publicKeyFromPrivatePem(rsa.privateKeyString), rsa.publicKeyString);
}

TEST(FennickUtilsTest, MissingLibraryRaisesAndIsRetriedLater) {
    const std::string original = FennickUtils::libraryName();
    EXPECT_EQ(original, "libKorvaneFennick.so");
    FennickUtils::setLibraryName("libKorvaneFennickMissing.so");
    const std::string error = errorOf([] { FennickUtils::generateSshEd25519KeyPair("", ""); });
    EXPECT_NE(error.find("libKorvaneFennickMissing.so"), std::string::npos) << error;
    EXPECT_THROW(FennickUtils::privateKeyPassphraseRequirement("x"), FennickError);
    // Once the library can be found, the next call opens it.
    FennickUtils::setLibraryName(original);
    EXPECT_EQ(FennickUtils::privateKeyPassphraseRequirement("x"), PrivateKeyPassphraseRequirement::invalid);
}

}  // namespace
