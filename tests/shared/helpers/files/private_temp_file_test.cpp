#include "shared/helpers/files/private_temp_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

class PrivateTempFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tempRoot.isValid());
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempRoot.path()));
    }
    void TearDown() override {
        if (previousTmp.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", previousTmp);
        }
    }

    QTemporaryDir tempRoot;
    QByteArray previousTmp;
};

TEST_F(PrivateTempFileTest, FileIsPrivateAndRemovedWithItsHandle) {
    QString path;
    QString folder;
    {
        auto file = PrivateTempFile::create(QStringLiteral("../../etc/report.pdf"), QByteArray("secret bytes"));
        ASSERT_TRUE(file.has_value());
        path = file->path();
        folder = QFileInfo(path).absolutePath();
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("report.pdf"));
        EXPECT_TRUE(path.startsWith(PrivateTempFile::privateFolder() + QLatin1Char('/')));
        EXPECT_EQ(modeOf(PrivateTempFile::privateFolder()), 0700u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), QByteArray("secret bytes"));

        // Moving the handle keeps the file; only the last owner removes it.
        PrivateTempFile moved = std::move(*file);
        file.reset();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(PrivateTempFileTest, TwoFilesOfOneNameCoexist) {
    auto first = PrivateTempFile::create(QStringLiteral("same.txt"), QByteArray("1"));
    auto second = PrivateTempFile::create(QStringLiteral("same.txt"), QByteArray("2"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    const QString firstPath = first->path();
    first->remove();
    EXPECT_TRUE(first->path().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_TRUE(QFileInfo::exists(second->path()));
}

TEST_F(PrivateTempFileTest, LooseFolderIsTightened) {
    const QString folder = PrivateTempFile::privateFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(PrivateTempFile::privateFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(PrivateTempFileTest, PlantedLinkIsRefused) {
    const QString expected = QDir(tempRoot.path()).filePath(QStringLiteral("tessary-") + QString::number(::geteuid()));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), expected));
    EXPECT_TRUE(PrivateTempFile::privateFolder().isEmpty());
    EXPECT_FALSE(PrivateTempFile::create(QStringLiteral("a.txt"), QByteArray("x")).has_value());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

}  // namespace
}  // namespace korvane
