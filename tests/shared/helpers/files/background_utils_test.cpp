#include "shared/helpers/files/background_utils.h"

#include "shared/helpers/log/log_helper.h"
#include "support/log_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvane {
namespace {

struct Shown {
    QString key;
    DownloadMessageStyle style;
    int seconds;
    bool operator==(const Shown&) const = default;
};

class FakeDownloadUi : public DownloadUi {
public:
    std::optional<QString> pickDownloadFolder() override { return folder; }
    void showMessageBar(const QString& key, DownloadMessageStyle style, int seconds) override {
        shown.push_back({key, style, seconds});
    }
    std::optional<QString> folder;
    std::vector<Shown> shown;
};

const Shown kStarted{QStringLiteral("DownloadStarted"), DownloadMessageStyle::caution, 1};
const Shown kDone{QStringLiteral("lblDownloadCompleted"), DownloadMessageStyle::success, 2};
const Shown kError{QStringLiteral("ErrorDownloadingFile"), DownloadMessageStyle::error, 3};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

class DownloadTest : public testing::Test {
protected:
    QString target = QDir::homePath() + QStringLiteral("/Downloads/picked");
    FakeDownloadUi ui;
    BackgroundUtils utils{ui};
};

TEST_F(DownloadTest, SavesIntoTheChosenFolderCreatedWithItsParents) {
    ui.folder = target;
    EXPECT_TRUE(utils.downloadFile(QStringLiteral("report.pdf"), QByteArray("content")));
    EXPECT_EQ(readAll(target + QStringLiteral("/report.pdf")), QByteArray("content"));
    EXPECT_EQ(ui.shown, (std::vector<Shown>{kStarted, kDone}));
}

TEST_F(DownloadTest, TakenNamesGetTheNextFreeNumber) {
    ASSERT_TRUE(QDir().mkpath(target));
    touch(target + QStringLiteral("/report.pdf"));
    touch(target + QStringLiteral("/report (1).pdf"));
    ui.folder = target;
    EXPECT_TRUE(utils.downloadFile(QStringLiteral("report.pdf"), QByteArray("new")));
    EXPECT_EQ(readAll(target + QStringLiteral("/report (2).pdf")), QByteArray("new"));
    EXPECT_EQ(readAll(target + QStringLiteral("/report.pdf")), QByteArray("old"));
    EXPECT_EQ(readAll(target + QStringLiteral("/report (1).pdf")), QByteArray("old"));
}

TEST_F(DownloadTest, UniquePathCases) {
    ASSERT_TRUE(QDir().mkpath(target));
    touch(target + QStringLiteral("/README"));
    touch(target + QStringLiteral("/archive.tar.gz"));
    EXPECT_EQ(BackgroundUtils::getUniqueFilePath(target, QStringLiteral("README")),
              target + QStringLiteral("/README (1)"));
    EXPECT_EQ(BackgroundUtils::getUniqueFilePath(target, QStringLiteral("archive.tar.gz")),
              target + QStringLiteral("/archive.tar (1).gz"));
    EXPECT_EQ(BackgroundUtils::getUniqueFilePath(QString(), QStringLiteral("a.txt")), QString());
}

TEST_F(DownloadTest, NamesFromOutsideStayInsideTheFolder) {
    ui.folder = target;
    const QString outside = QDir::homePath() + QStringLiteral("/Downloads/escaped");
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("../escaped"), QStringLiteral("escaped")},
        {QStringLiteral(".."), QStringLiteral("download")},
        {QStringLiteral("/etc/hosts"), QStringLiteral("hosts")},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_TRUE(utils.downloadFile(name, QByteArray("x"))) << name.toStdString();
        EXPECT_TRUE(QFileInfo(target + QLatin1Char('/') + expected).isFile()) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(DownloadTest, APlantedLinkIsNeitherFollowedNorReplaced) {
    ASSERT_TRUE(QDir().mkpath(target));
    const QString victim = QDir::homePath() + QStringLiteral("/victim.txt");
    touch(victim);
    ASSERT_TRUE(QFile::link(victim, target + QStringLiteral("/report.pdf")));
    const QString dangling = target + QStringLiteral("/report (1).pdf");
    ASSERT_TRUE(QFile::link(QDir::homePath() + QStringLiteral("/nowhere"), dangling));
    ui.folder = target;
    EXPECT_TRUE(utils.downloadFile(QStringLiteral("report.pdf"), QByteArray("new")));
    EXPECT_EQ(readAll(victim), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/nowhere")));
    EXPECT_EQ(readAll(target + QStringLiteral("/report (2).pdf")), QByteArray("new"));
}

TEST_F(DownloadTest, SavedFileIsOwnerOnly) {
    ui.folder = target;
    ASSERT_TRUE(utils.downloadFile(QStringLiteral("secret.txt"), QByteArray("s")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target + QStringLiteral("/secret.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DownloadTest, CancelledOrUnusableFolderShowsTheError) {
    EXPECT_FALSE(utils.downloadFile(QStringLiteral("a.txt"), QByteArray("x")));
    EXPECT_EQ(ui.shown, (std::vector<Shown>{kStarted, kError}));

    // A plain file where the folder should be.
    touch(QDir::homePath() + QStringLiteral("/not-a-folder"));
    ui.folder = QDir::homePath() + QStringLiteral("/not-a-folder/sub");
    ui.shown.clear();
    EXPECT_FALSE(utils.downloadFile(QStringLiteral("a.txt"), QByteArray("x")));
    EXPECT_EQ(ui.shown, (std::vector<Shown>{kStarted, kError}));
}

}  // namespace
}  // namespace korvane
