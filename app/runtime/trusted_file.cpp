#include "runtime/trusted_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

TrustedFileRead readTrustedFile(const QString& path, uid_t expectedOwner, std::size_t maxSize,
                                std::optional<gid_t> writableGroup) {
    TrustedFileRead result;
    const QByteArray native = QFile::encodeName(path);
    const auto reject = [&result, &native](const std::string& why) {
        result.status = TrustedFileRead::Status::rejected;
        result.reason = native.toStdString() + " ignored: " + why;
        result.content.clear();
        return result;
    };
    if (path.isEmpty()) {
        return result;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return result;
        }
        return reject(error == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(error)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return reject(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return reject("not a regular file");
    }
    if (status.st_uid != expectedOwner) {
        return reject("owned by uid " + std::to_string(status.st_uid) + " instead of uid " +
                      std::to_string(expectedOwner));
    }
    const bool groupMayWrite = writableGroup && status.st_gid == *writableGroup;
    if ((status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && !groupMayWrite)) {
        return reject("writable by group or others");
    }
    if (std::size_t(status.st_size) > maxSize) {
        return reject("larger than " + std::to_string(maxSize) + " bytes");
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return reject(std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        result.content.append(buffer, std::size_t(count));
        if (result.content.size() > maxSize) {
            return reject("grew while being read");
        }
    }
    result.status = TrustedFileRead::Status::read;
    return result;
}

}  // namespace korvane
