#include "shared/core/utils/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ApplicationDocumentsFolder, IsTheApplicationsOwnDataFolderCreatedPrivate) {
    const QString folder = applicationDocumentsFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Not the user's shared "Documents": the folder is the application's own.
    EXPECT_NE(folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(folder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    ASSERT_FALSE(QFileInfo::exists(folder));  // a fresh home per test

    ASSERT_TRUE(createApplicationDocumentsFolder());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // An existing folder is left as the user set it.
    ASSERT_TRUE(QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    EXPECT_TRUE(createApplicationDocumentsFolder());
    EXPECT_TRUE(QFileInfo(folder).permissions().testFlag(QFile::ReadGroup));
}

}  // namespace
}  // namespace korvane
