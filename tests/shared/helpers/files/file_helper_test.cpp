#include "shared/helpers/files/file_helper.h"

#include "runtime/clock.h"
#include "shared/core/utils/app_folders.h"
#include "shared/services/app_settings/app_utils.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

using schema::DocumentConnectionType;

TEST(FileHelperFormatFileSize, FollowsTheUnitSteps) {
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {0, "0 Byte"},
        {-5, "0 Byte"},
        {1, "1 Bytes"},
        {512, "512 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1 KB"},
        {1100, "1.1 KB"},
        {1536, "1.5 KB"},
        {1048576, "1 MB"},
        {1073741824, "1 GB"},
        {1099511627776LL, "1 TB"},
        // Beyond the unit table the size stays in terabytes.
        {1099511627776LL * 2048, "2048 TB"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(FileHelper::formatFileSize(bytes), QString::fromLatin1(expected)) << bytes;
    }
}

TEST(FileHelperGetFileType, MatchesTheLastExtensionWithoutCase) {
    const std::vector<std::pair<const char*, DocumentConnectionType>> cases{
        {"report.PDF", DocumentConnectionType::PDF},
        {"archive.tar.gz", DocumentConnectionType::Default},
        {"photo.final.JpG", DocumentConnectionType::Image},
        {"cert.p12", DocumentConnectionType::Certificate},
        {"page.xhtml", DocumentConnectionType::Html},
        {"clip.mp4", DocumentConnectionType::Video},
        {"book.zqb", DocumentConnectionType::PhoneBook},
        {"source.zqd", DocumentConnectionType::DataSourceConfiguration},
        {"diagram.vsdm", DocumentConnectionType::Visio},
        {"notes.one", DocumentConnectionType::OneNote},
        {"mail.msg", DocumentConnectionType::Email},
        {"README", DocumentConnectionType::Default},
        // Without a point the whole name is the extension.
        {"pdf", DocumentConnectionType::PDF},
        {"trailing.", DocumentConnectionType::Default},
        {"", DocumentConnectionType::Default},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(FileHelper::getFileType(name), expected) << name;
    }
}

TEST(FileHelperGetFileType, EveryExtensionBelongsToOneKind) {
    std::set<std::string_view> seen;
    for (const auto& [kind, extensions] : FileHelper::fileTypes()) {
        for (const auto extension : extensions) {
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            EXPECT_EQ(FileHelper::getFileType(extension), kind) << extension;
        }
    }
    EXPECT_EQ(FileHelper::fileTypes().back().first, DocumentConnectionType::Default);
}

TEST(FileHelperGetType, GivesTheTopLevelTypeOrNothing) {
    EXPECT_EQ(FileHelper::getType(QStringLiteral("/x/photo.png")), "image");
    EXPECT_EQ(FileHelper::getType(QStringLiteral("doc.pdf")), "application");
    EXPECT_EQ(FileHelper::getType(QStringLiteral("notes.txt")), "text");
    EXPECT_EQ(FileHelper::getType(QStringLiteral("blob.unknownext123")), "");
    EXPECT_EQ(FileHelper::getType(QStringLiteral("noextension")), "");
}

TEST(FileHelperFileExistInDocuments, LooksOnlyDirectlyInTheDocumentsFolder) {
    const QString documents = applicationDocumentsFolder();
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/sub")));
    QFile top(documents + QStringLiteral("/present.txt"));
    ASSERT_TRUE(top.open(QIODevice::WriteOnly));
    top.close();
    QFile nested(documents + QStringLiteral("/sub/nested.txt"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.close();

    EXPECT_TRUE(FileHelper::fileExistInDocuments(QStringLiteral("present.txt")));
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QStringLiteral("absent.txt")));
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QStringLiteral("sub")));  // a folder is not a file
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QStringLiteral("sub/nested.txt")));
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QStringLiteral("../") + QFileInfo(documents).fileName() +
                                                  QStringLiteral("/present.txt")));
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QString()));

    // The user's own "Documents" is not the application's folder.
    const QString userDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(userDocuments));
    QFile elsewhere(userDocuments + QStringLiteral("/only-in-user-documents.txt"));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.close();
    EXPECT_FALSE(FileHelper::fileExistInDocuments(QStringLiteral("only-in-user-documents.txt")));
}

TEST(FileHelperNames, RemoveDiacritics) {
    EXPECT_EQ(FileHelper::removeDiacritics(QStringLiteral("Résumé àçcént.pdf")), QStringLiteral("Resume accent.pdf"));
    EXPECT_EQ(FileHelper::removeDiacritics(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
}

TEST(FileHelperNames, SanitizeKeepsOneSafeSegment) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\Windows\\win.ini"), QStringLiteral("win.ini")},
        {QStringLiteral("/absolute/path/report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral(".."), QStringLiteral("download")},
        {QStringLiteral("."), QStringLiteral("download")},
        {QStringLiteral(""), QStringLiteral("download")},
        {QStringLiteral("dir/"), QStringLiteral("download")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral(". .."), QStringLiteral("download")},
        {QStringLiteral(" . .hidden"), QStringLiteral("hidden")},
        {QStringLiteral("a\nb\tc\u0000d.txt"), QStringLiteral("abcd.txt")},
        {QStringLiteral("  spaced name.txt  "), QStringLiteral("spaced name.txt")},
        {QStringLiteral("Résumé.pdf"), QStringLiteral("Résumé.pdf")},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(FileHelper::sanitizeFileName(input), expected) << input.toStdString();
    }
}

TEST(FileHelperNames, SanitizeBoundsTheLengthAndKeepsTheExtension) {
    const QString longName = QString(300, QChar(0x00E9)) + QStringLiteral(".pdf");  // 2 bytes each in UTF-8
    const QString clean = FileHelper::sanitizeFileName(longName);
    EXPECT_LE(clean.toUtf8().size(), 255);
    EXPECT_TRUE(clean.endsWith(QStringLiteral(".pdf")));
    EXPECT_FALSE(clean.contains(QChar(0xFFFD)));
}

// ---------------------------------------------------------------- picker

class CountingLock : public AppLockControl {
public:
    void setLockApp() override {}
};

class ScriptedPicker : public FilePicker {
public:
    std::optional<QStringList> pickOneFile() override {
        skipLockedDuringPick = appUtils->getLockingOptions().skipLocked;
        if (throwInPick) {
            throw std::runtime_error("picker failed");
        }
        return answer;
    }
    AppUtils* appUtils = nullptr;
    std::optional<QStringList> answer;
    bool throwInPick = false;
    std::optional<bool> skipLockedDuringPick;
};

QCoro::Task<bool> recordUpload(QString file, std::vector<QString>* seen) {
    seen->push_back(file);
    co_return true;
}

class FilePickerTest : public testing::Test {
protected:
    void SetUp() override {
        AppUtils::resetForTesting();
        picker.appUtils = &utils;
    }
    void TearDown() override { AppUtils::resetForTesting(); }

    FileHelper::UploadCallback callback() {
        return [this](QString file) { return recordUpload(std::move(file), &uploads); };
    }

    PreferenceStore store{QDir::homePath() + QStringLiteral("/prefs/preferences.json")};
    CountingLock lock;
    FakeClock clock;
    AppUtils utils{store, lock, clock};
    ScriptedPicker picker;
    std::vector<QString> uploads;
};

TEST_F(FilePickerTest, CancelGivesNoneAndClearsTheLockSkip) {
    const auto result = test::waitForResult(FileHelper::showFilePickerSelector(utils, picker, callback()));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(picker.skipLockedDuringPick, true);
    EXPECT_FALSE(utils.getLockingOptions().skipLocked);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(FilePickerTest, ChosenFileIsUploadedUnlessSkipped) {
    picker.answer = QStringList{QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b.pdf")};
    const auto uploaded = test::waitForResult(FileHelper::showFilePickerSelector(utils, picker, callback()));
    EXPECT_EQ(uploaded, (FilePickerResult{QStringLiteral("/tmp/a.pdf"), true}));
    EXPECT_EQ(uploads, std::vector<QString>{QStringLiteral("/tmp/a.pdf")});

    const auto skipped = test::waitForResult(FileHelper::showFilePickerSelector(utils, picker, callback(), true));
    EXPECT_EQ(skipped, (FilePickerResult{QStringLiteral("/tmp/a.pdf"), std::nullopt}));
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_FALSE(utils.getLockingOptions().skipLocked);
}

TEST_F(FilePickerTest, EmptyChoiceGivesAnEmptyPath) {
    picker.answer = QStringList{};
    const auto result = test::waitForResult(FileHelper::showFilePickerSelector(utils, picker, callback(), true));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->file.isEmpty());
}

TEST_F(FilePickerTest, PickerFailureStillClearsTheLockSkip) {
    picker.throwInPick = true;
    EXPECT_THROW(test::waitForResult(FileHelper::showFilePickerSelector(utils, picker, callback())),
                 std::runtime_error);
    EXPECT_FALSE(utils.getLockingOptions().skipLocked);
}

}  // namespace
}  // namespace korvane
