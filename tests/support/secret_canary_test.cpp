#include "support/secret_canary.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <thread>

namespace korvane::test {
namespace {

Q_LOGGING_CATEGORY(canaryTestLog, "korvane.canarytest")

TEST(SecretCanary, IsAFreshUnmistakableValuePerCanary) {
    const SecretCanary first;
    const SecretCanary second;

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^canary-[0-9a-f]{24}$")).match(first.text()).hasMatch());
    EXPECT_NE(first.utf8(), second.utf8());
    EXPECT_EQ(first.text().toStdString(), first.utf8());
}

// How a careless leak could write the secret, embedded in surrounding data.
struct LeakCase {
    const char* name;
    const char* encoding;  // as the failure message names it
    std::function<QByteArray(const QByteArray& secretUtf8)> encode;
};

QByteArray utf16le(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

void PrintTo(const LeakCase& leakCase, std::ostream* out) {
    *out << leakCase.name;
}

const LeakCase leakCases[] = {
    {"Utf8", "UTF-8", [](const QByteArray& s) { return "password=" + s + ";"; }},
    {"Utf16le", "UTF-16LE", [](const QByteArray& s) { return utf16le("{\"password\":\"" + s + "\"}"); }},
    {"Hex", "hex", [](const QByteArray& s) { return "dump " + s.toHex() + " end"; }},
    {"UpperHex", "upper-case hex", [](const QByteArray& s) { return s.toHex().toUpper(); }},
    // Each alignment of the secret inside the encoded block gives other Base64 text.
    {"Base64Aligned", "Base64", [](const QByteArray& s) { return "token " + s.toBase64(); }},
    {"Base64Offset1", "Base64", [](const QByteArray& s) { return ("{" + s + "}").toBase64(); }},
    {"Base64Offset2", "Base64", [](const QByteArray& s) { return ("p:" + s + "\n").toBase64(); }},
    {"Base64Url", "Base64",
     [](const QByteArray& s) {
         return ("k=" + s).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
     }},
};

class SecretCanaryLeak : public testing::TestWithParam<LeakCase> {
protected:
    QByteArray leaked() const { return GetParam().encode(QByteArray::fromStdString(canary.utf8())); }

    // Writes a file below the test's HOME and returns the folder that holds it.
    QString writeBelowHome(const QString& relativePath, const QByteArray& content) const {
        const QDir home(currentTestHome());
        const QString path = home.filePath(relativePath);
        home.mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return home.path();
    }

    SecretCanary canary;
};

TEST_P(SecretCanaryLeak, IsFoundInText) {
    // Base64 text without '+' or '/' reads the same in the URL-safe alphabet, so
    // only the start of the encoding's name is fixed.
    EXPECT_TRUE(canary.findIn(leaked()).starts_with(GetParam().encoding)) << canary.findIn(leaked());
    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFrom(leaked(), "the export"), "found in the export");
}

TEST_P(SecretCanaryLeak, IsFoundInAFileDeepBelowTheFolder) {
    const QString folder = writeBelowHome(QStringLiteral(".local/share/app/deep/.hidden.log"), leaked());

    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromFiles(folder),
                            std::string("file .local/share/app/deep/.hidden.log (") + GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(Encodings, SecretCanaryLeak, testing::ValuesIn(leakCases),
                         [](const testing::TestParamInfo<LeakCase>& leakCase) {
                             return std::string(leakCase.param.name);
                         });

TEST(SecretCanary, FindsTheSecretInsideABinaryDatabaseFile) {
    const SecretCanary canary;
    QByteArray database("SQLite format 3\0", 16);
    database.append(QByteArray(4096, '\0'));
    database.append(utf16le(QByteArray::fromStdString(canary.utf8())));
    database.append(QByteArray(100, '\xff'));
    QFile file(QDir(currentTestHome()).filePath(QStringLiteral("store.db-wal")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(database);
    file.close();

    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromFiles(currentTestHome()), "file store.db-wal (UTF-16LE)");
}

TEST(SecretCanary, PassesWhenTheSecretIsAbsent) {
    const SecretCanary canary;
    const SecretCanary other;
    QFile file(QDir(currentTestHome()).filePath(QStringLiteral("vault.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Another canary's value and a prefix of this one are not the secret.
    file.write(QByteArray::fromStdString(other.utf8() + " " + canary.utf8().substr(0, 20)));
    file.close();
    CapturedLog log;
    qWarning() << "nothing secret here";

    canary.expectAbsentFromFiles(currentTestHome());
    canary.expectAbsentFromLog(log);
    canary.expectAbsentFrom(QStringLiteral("harmless text"), "a text");
    EXPECT_TRUE(canary.findIn(QByteArray::fromStdString(canary.utf8()).left(20)).empty());
}

// A check that looked nowhere must not pass as a clean result.
TEST(SecretCanary, AMissingFolderIsAFailure) {
    const SecretCanary canary;
    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromFiles(QDir(currentTestHome()).filePath(QStringLiteral("absent"))),
                            "no folder to check");
}

TEST(SecretCanary, AnUnreadableFileIsAFailure) {
    const SecretCanary canary;
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    QFile file(QDir(currentTestHome()).filePath(QStringLiteral("private.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    file.setPermissions(QFileDevice::Permissions());
    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromFiles(currentTestHome()), "cannot read private.bin");
}

TEST(CapturedLog, KeepsLinesFromEveryThreadAndFindsALeakedSecret) {
    const SecretCanary canary;
    CapturedLog log;

    qInfo("plain line");
    std::thread([&canary] { qWarning().noquote() << "login failed for" << canary.text(); }).join();
    qCWarning(canaryTestLog) << "categorised";

    EXPECT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("plain line")));
    EXPECT_TRUE(log.contains(QStringLiteral("korvane.canarytest: categorised")));
    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromLog(log), "found in log line 2 (UTF-8)");
}

TEST(CapturedLog, NestedCapturesBothSeeMessagesAndThePreviousHandlerReturns) {
    static QStringList seenByOriginal;
    seenByOriginal.clear();
    const QtMessageHandler original = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { seenByOriginal.append(message); });
    {
        CapturedLog outer;
        qWarning("one");
        {
            CapturedLog inner;
            qWarning("two");
            EXPECT_EQ(inner.lines(), QStringList{QStringLiteral("two")});
        }
        qWarning("three");
        EXPECT_EQ(outer.lines(), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    }
    qWarning("four");
    qInstallMessageHandler(original);

    // Captured messages still reach the handler that was there before.
    EXPECT_EQ(seenByOriginal, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                           QStringLiteral("four")}));
}

TEST(TempFolderWatch, FindsANewTempFileHoldingTheSecret) {
    const SecretCanary canary;
    const TempFolderWatch watch;
    canary.expectAbsentFromNewTempFiles(watch);

    // A careless export that parks a copy of the secret in the temp folder.
    QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-canary-test-XXXXXX")));
    ASSERT_TRUE(scratch.isValid());
    QFile leak(scratch.filePath(QStringLiteral("export.tmp")));
    ASSERT_TRUE(leak.open(QIODevice::WriteOnly));
    leak.write(QByteArray::fromStdString(canary.utf8()).toBase64());
    leak.close();

    EXPECT_TRUE(watch.newFiles().contains(leak.fileName()));
    EXPECT_NONFATAL_FAILURE(canary.expectAbsentFromNewTempFiles(watch), "(Base64)");
}

TEST(TempFolderWatch, LeavesTheTestHomeToTheFolderCheck) {
    const TempFolderWatch watch;
    QFile file(QDir(currentTestHome()).filePath(QStringLiteral("inside-home.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_FALSE(watch.newFiles().contains(file.fileName()));
}

}  // namespace
}  // namespace korvane::test
