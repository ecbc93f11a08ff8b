// Compatibility with the real tools: ssh-keygen reads the OpenSSH keys we write,
// puttygen reads our PPK files, and we read what both of them write.
#include "shared/core/utils/fennick/fennick_utils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace korvane;

namespace {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolResult run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

class InteropTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    void write(const char* name, const std::string& text) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string read(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir;
};

// "type AAAA..." of a public key line.
std::string keyPart(const std::string& line) {
    const std::size_t first = line.find(' ');
    return line.substr(0, line.find_first_of(" \n", first + 1));
}

// The Base64 body of an RFC 4716 public key text.
std::string rfc4716Body(const std::string& text) {
    std::string body;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind("----", 0) != 0 && line.rfind("Comment:", 0) != 0) {
            body += line;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return body;
}

struct KeyKind {
    const char* name;
    QStringList toolArguments;  // for ssh-keygen and puttygen
    KeyPairState (*ssh)(std::string_view comment, std::string_view passphrase);
    KeyPairState (*putty)(std::string_view comment, std::string_view passphrase);
};

const std::vector<KeyKind>& kinds() {
    static const std::vector<KeyKind> list = {
        {"ed25519",
         {QStringLiteral("-t"), QStringLiteral("ed25519")},
         [](std::string_view c, std::string_view p) { return FennickUtils::generateSshEd25519KeyPair(c, p); },
         [](std::string_view c, std::string_view p) { return FennickUtils::generatePuttyEd25519KeyPair(c, p); }},
        {"p256",
         {QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"), QStringLiteral("256")},
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP256, p);
         },
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generatePuttyEcKeyPair(c, EcCurve::nistP256, p);
         }},
        {"p384",
         {QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"), QStringLiteral("384")},
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP384, p);
         },
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generatePuttyEcKeyPair(c, EcCurve::nistP384, p);
         }},
        {"p521",
         {QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"), QStringLiteral("521")},
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generateSshEcKeyPair(c, EcCurve::nistP521, p);
         },
         [](std::string_view c, std::string_view p) {
             return FennickUtils::generatePuttyEcKeyPair(c, EcCurve::nistP521, p);
         }},
        {"rsa",
         {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"), QStringLiteral("2048")},
         [](std::string_view c, std::string_view p) { return FennickUtils::generateSshRsaKeyPair(2048, c, p); },
         [](std::string_view c, std::string_view p) { return FennickUtils::generatePuttyRsaKeyPair(2048, c, p); }},
    };
    return list;
}

const char* const kPassphrases[] = {"", "pass phrase \xC3\xA9"};

TEST_F(InteropTest, SshKeygenReadsOurOpenSshKeys) {
    for (const KeyKind& kind : kinds()) {
        for (const char* pass : kPassphrases) {
            SCOPED_TRACE(std::string(kind.name) + (*pass != 0 ? " encrypted" : " plain"));
            const KeyPairState state = kind.ssh("ours@korvane", pass);
            write("ours.key", state.privateKeyString);
            const ToolResult result =
                run(QStringLiteral("ssh-keygen"), {QStringLiteral("-y"), QStringLiteral("-P"), QString::fromUtf8(pass),
                                                   QStringLiteral("-f"), path("ours.key")});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            // ssh-keygen prints the key and the comment it found inside.
            EXPECT_EQ(result.out, state.publicKeyString + "\n");
        }
    }
}

TEST_F(InteropTest, PuttygenReadsOurPpkFiles) {
    write("pass.txt", kPassphrases[1]);
    for (const KeyKind& kind : kinds()) {
        for (const char* pass : kPassphrases) {
            SCOPED_TRACE(std::string(kind.name) + (*pass != 0 ? " encrypted" : " plain"));
            const KeyPairState state = kind.putty("ours@korvane", pass);
            write("ours.ppk", state.privateKeyString);
            QStringList arguments = {path("ours.ppk"), QStringLiteral("-O"), QStringLiteral("public-openssh"),
                                     QStringLiteral("-o"), path("ours.pub")};
            if (*pass != 0) {
                arguments << QStringLiteral("--old-passphrase") << path("pass.txt");
            }
            const ToolResult result = run(QStringLiteral("puttygen"), arguments);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            const std::string line = read("ours.pub");
            EXPECT_EQ(keyPart(line).substr(keyPart(line).find(' ') + 1), rfc4716Body(state.publicKeyString));
            EXPECT_NE(line.find(" ours@korvane"), std::string::npos);
        }
    }
}

TEST_F(InteropTest, ReadsKeysMadeBySshKeygen) {
    for (const KeyKind& kind : kinds()) {
        for (const char* pass : kPassphrases) {
            SCOPED_TRACE(std::string(kind.name) + (*pass != 0 ? " encrypted" : " plain"));
            QFile::remove(path("theirs.key"));
            QFile::remove(path("theirs.key.pub"));
            QStringList arguments = {QStringLiteral("-q"),
                                     QStringLiteral("-N"),
                                     QString::fromUtf8(pass),
                                     QStringLiteral("-C"),
                                     QStringLiteral("their comment"),
                                     QStringLiteral("-f"),
                                     path("theirs.key")};
            arguments << kind.toolArguments;
            const ToolResult result = run(QStringLiteral("ssh-keygen"), arguments);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            const std::string privateKey = read("theirs.key");
            const std::string expected = read("theirs.key.pub");
            EXPECT_EQ(FennickUtils::publicKeyFromPrivatePem(privateKey, pass) + "\n", expected);
            EXPECT_EQ(
                FennickUtils::privateKeyPassphraseRequirement(privateKey),
                *pass != 0 ? PrivateKeyPassphraseRequirement::required : PrivateKeyPassphraseRequirement::notNeeded);
            if (*pass == 0) {
                EXPECT_EQ(FennickUtils::convertPrivateKeyToPkcs8(privateKey).rfind("-----BEGIN PRIVATE KEY-----", 0),
                          0u);
            }
        }
    }
}

// Every AES cipher ssh-keygen can write a key with (-Z), CTR and CBC alike,
// goes through the library's one AES routine.
TEST_F(InteropTest, ReadsSshKeygenKeysOfEveryAesCipher) {
    for (const char* cipher : {"aes128-ctr", "aes192-ctr", "aes256-ctr", "aes128-cbc", "aes192-cbc", "aes256-cbc"}) {
        SCOPED_TRACE(cipher);
        QFile::remove(path("theirs.key"));
        QFile::remove(path("theirs.key.pub"));
        const ToolResult result =
            run(QStringLiteral("ssh-keygen"),
                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-a"),
                 QStringLiteral("2"), QStringLiteral("-Z"), QString::fromUtf8(cipher), QStringLiteral("-N"),
                 QString::fromUtf8(kPassphrases[1]), QStringLiteral("-C"), QStringLiteral("c"), QStringLiteral("-f"),
                 path("theirs.key")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string privateKey = read("theirs.key");
        EXPECT_NE(privateKey.find("-----BEGIN OPENSSH PRIVATE KEY-----"), std::string::npos);
        EXPECT_EQ(FennickUtils::publicKeyFromPrivatePem(privateKey, kPassphrases[1]) + "\n", read("theirs.key.pub"));
        EXPECT_THROW(FennickUtils::publicKeyFromPrivatePem(privateKey, "wrong"), FennickError);
    }
}

TEST_F(InteropTest, ReadsPpkFilesMadeByPuttygenVersions2And3) {
    write("pass.txt", kPassphrases[1]);
    write("empty.txt", "");
    for (const KeyKind& kind : kinds()) {
        for (const char* version : {"version=2", "version=3,passes=2"}) {
            for (const char* pass : kPassphrases) {
                SCOPED_TRACE(std::string(kind.name) + " " + version + (*pass != 0 ? " encrypted" : " plain"));
                const QString passFile = path(*pass != 0 ? "pass.txt" : "empty.txt");
                QStringList arguments = kind.toolArguments;
                arguments << QStringLiteral("-C") << QStringLiteral("their comment") << QStringLiteral("-o")
                          << path("theirs.ppk") << QStringLiteral("--new-passphrase") << passFile
                          << QStringLiteral("--ppk-param") << QString::fromUtf8(version);
                ToolResult result = run(QStringLiteral("puttygen"), arguments);
                ASSERT_EQ(result.exitCode, 0) << result.err;
                result =
                    run(QStringLiteral("puttygen"), {path("theirs.ppk"), QStringLiteral("-O"), QStringLiteral("public"),
                                                     QStringLiteral("--old-passphrase"), passFile});
                ASSERT_EQ(result.exitCode, 0) << result.err;
                EXPECT_EQ(FennickUtils::puttyPublicKeyFromPpkString(read("theirs.ppk"), pass) + "\n", result.out);
            }
        }
    }
}

}  // namespace
