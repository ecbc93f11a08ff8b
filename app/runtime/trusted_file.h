#pragma once

// Reading a file that decides what the application trusts (policies, managed
// configuration): opened without following a symbolic link or blocking on a
// pipe, then checked on the opened descriptor, so it cannot be swapped between
// the check and the read. Trusted only when it is a regular file owned by the
// expected user, writable by nobody else and at most `maxSize` bytes. With
// `writableGroup`, a file of that group may be group-writable (a user's own
// file under a user-private group, as umask 002 leaves it).

#include "runtime/host_api.h"

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace korvane {

struct TrustedFileRead {
    enum class Status { read, absent, rejected };
    Status status = Status::absent;
    std::string content;  // when read
    std::string reason;   // when rejected: "<path> ignored: <why>"
};

KORVANE_HOST_API TrustedFileRead readTrustedFile(const QString& path, uid_t expectedOwner, std::size_t maxSize,
                                                 std::optional<gid_t> writableGroup = std::nullopt);

}  // namespace korvane
