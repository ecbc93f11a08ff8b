#include "shared/helpers/files/private_temp_file.h"

#include "shared/helpers/files/file_helper.h"
#include "shared/helpers/log/log_helper.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

void logFailure(const char* step) {
    LogHelper::writeInLog(std::string("PrivateTempFile.create - ") + step + ": " + std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

QString PrivateTempFile::privateFolder() {
    // Per user, so that users sharing /tmp never share (or block) a folder.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tessary-") + QString::number(::geteuid()));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        logFailure("mkdir");
        return {};
    }
    // Whatever was there may have been planted: it must be our own real
    // folder, and it is tightened to 0700 in case it was made looser.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        logFailure("open folder");
        return {};
    }
    struct stat info {};
    const bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                      ((info.st_mode & 0777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!ours) {
        LogHelper::writeInLog(
            "PrivateTempFile.privateFolder - the temporary folder is not a private folder of this user");
        return {};
    }
    return path;
}

std::optional<PrivateTempFile> PrivateTempFile::create(const QString& suggestedName, const QByteArray& bytes) {
    const QString base = privateFolder();
    if (base.isEmpty()) {
        return std::nullopt;
    }
    // A folder per file keeps the readable name while two files of the same
    // name can exist at once.
    QByteArray folderTemplate = QFile::encodeName(QDir(base).filePath(QStringLiteral("XXXXXX")));
    if (::mkdtemp(folderTemplate.data()) == nullptr) {
        logFailure("mkdtemp");
        return std::nullopt;
    }
    const QString folder = QFile::decodeName(folderTemplate);
    const QString file = QDir(folder).filePath(FileHelper::sanitizeFileName(suggestedName));
    PrivateTempFile handle(folder, file);

    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        logFailure("open");
        return std::nullopt;
    }
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        logFailure("write");
        return std::nullopt;
    }
    return handle;
}

PrivateTempFile::PrivateTempFile(PrivateTempFile&& other) noexcept
    : folderPath(std::exchange(other.folderPath, QString())), filePath(std::exchange(other.filePath, QString())) {}

PrivateTempFile& PrivateTempFile::operator=(PrivateTempFile&& other) noexcept {
    if (this != &other) {
        remove();
        folderPath = std::exchange(other.folderPath, QString());
        filePath = std::exchange(other.filePath, QString());
    }
    return *this;
}

PrivateTempFile::~PrivateTempFile() {
    remove();
}

void PrivateTempFile::remove() {
    if (!filePath.isEmpty()) {
        ::unlink(QFile::encodeName(filePath).constData());
    }
    if (!folderPath.isEmpty()) {
        // The viewer may have left lock or backup files beside ours.
        QDir(folderPath).removeRecursively();
    }
    filePath.clear();
    folderPath.clear();
}

}  // namespace korvane
