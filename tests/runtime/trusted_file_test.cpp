#include "runtime/trusted_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Status = TrustedFileRead::Status;

class TrustedFileTest : public testing::Test {
protected:
    QString write(const QString& name, const std::string& content, QFileDevice::Permissions permissions) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
        file.close();
        QFile::setPermissions(path, permissions);
        return path;
    }

    QTemporaryDir dir;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};

TEST_F(TrustedFileTest, OnlyARegularFileOfTheOwnerThatNobodyElseMayWriteIsRead) {
    const QString plain = write(QStringLiteral("plain.json"), "{}", ownerOnly);
    const QString groupWritable = write(QStringLiteral("group.json"), "{}", ownerOnly | QFileDevice::WriteGroup);
    const QString worldWritable = write(QStringLiteral("world.json"), "{}", ownerOnly | QFileDevice::WriteOther);
    const QString large = write(QStringLiteral("large.json"), std::string(65, 'x'), ownerOnly);
    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(plain, link));
    const uid_t me = ::getuid();

    struct Case {
        const char* name;
        QString path;
        uid_t owner;
        std::optional<gid_t> writableGroup;
        Status status;
        std::string reason;  // the end of the reason
    };
    const std::vector<Case> cases = {
        {"trusted", plain, me, std::nullopt, Status::read, ""},
        {"absent", dir.filePath(QStringLiteral("none.json")), me, std::nullopt, Status::absent, ""},
        {"someone else's", plain, me + 1, std::nullopt, Status::rejected,
         "owned by uid " + std::to_string(me) + " instead of uid " + std::to_string(me + 1)},
        {"group-writable", groupWritable, me, std::nullopt, Status::rejected, "writable by group or others"},
        {"group-writable in the allowed group", groupWritable, me, ::getgid(), Status::read, ""},
        {"world-writable in the allowed group", worldWritable, me, ::getgid(), Status::rejected,
         "writable by group or others"},
        {"too large", large, me, std::nullopt, Status::rejected, "larger than 64 bytes"},
        {"symbolic link", link, me, std::nullopt, Status::rejected, "it is a symbolic link"},
        {"directory", dir.path(), me, std::nullopt, Status::rejected, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustedFileRead read = readTrustedFile(c.path, c.owner, 64, c.writableGroup);
        EXPECT_EQ(read.status, c.status);
        EXPECT_TRUE(read.reason.ends_with(c.reason)) << read.reason;
        EXPECT_EQ(read.content, c.status == Status::read ? "{}" : "");
    }
}

}  // namespace
}  // namespace korvane
