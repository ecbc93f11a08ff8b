#include "host/managed_configuration.h"

#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/managers/policy_manager.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace korvane {

namespace {

constexpr int maxNesting = 32;

void report(const ManagedConfiguration::Source& source, const std::string& line) {
    const std::string text = "ManagedConfiguration.read - " + line;
    if (source.log) {
        source.log(text);
    } else {
        LogHelper::writeInLog(text, LogLevel::warning);
    }
}

// The file's bytes, or nothing when it is absent (silently) or not trusted
// (reported). Opened without following a symbolic link or blocking on a pipe;
// the checks are made on the opened file, so it cannot be swapped in between.
std::optional<std::string> readTrusted(const ManagedConfiguration::Source& source) {
    const QByteArray native = QFile::encodeName(source.path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            report(source, native.toStdString() + " ignored: " +
                               (error == ELOOP ? std::string("it is a symbolic link") : std::strerror(error)));
        }
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    std::string reason;
    if (::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (status.st_uid != source.expectedOwner) {
        reason =
            "owned by uid " + std::to_string(status.st_uid) + " instead of uid " + std::to_string(source.expectedOwner);
    } else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "writable by group or others";
    } else if (std::size_t(status.st_size) > ManagedConfiguration::maxFileSize) {
        reason = "larger than " + std::to_string(ManagedConfiguration::maxFileSize) + " bytes";
    }
    if (!reason.empty()) {
        report(source, native.toStdString() + " ignored: " + reason);
        return std::nullopt;
    }

    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            report(source, native.toStdString() + " ignored: " + std::strerror(errno));
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, std::size_t(count));
        if (content.size() > ManagedConfiguration::maxFileSize) {
            report(source, native.toStdString() + " ignored: grew while being read");
            return std::nullopt;
        }
    }
    return content;
}

}  // namespace

ManagedConfiguration::Source ManagedConfiguration::defaultSource() {
    return Source{QDir(PolicyManager::defaultSources().folder).filePath(QStringLiteral("managed.json")), 0, {}};
}

std::optional<std::string> ManagedConfiguration::read(const Source& source) {
    const std::optional<std::string> content = readTrusted(source);
    if (!content) {
        return std::nullopt;
    }
    json::ParseError error;
    const std::optional<nlohmann::json> parsed = json::parse(*content, &error, maxNesting);
    if (!parsed || !parsed->is_object()) {
        report(source, QFile::encodeName(source.path).toStdString() +
                           " ignored: " + (parsed ? std::string("not a JSON object") : error.describe()));
        return std::nullopt;
    }
    return answerFrom(*parsed);
}

std::optional<std::string> ManagedConfiguration::answerFrom(const nlohmann::json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    nlohmann::json answer = nlohmann::json::object();
    const auto member = [&document](const char* key) -> const nlohmann::json* {
        const auto found = document.find(key);
        return found == document.end() ? nullptr : &*found;
    };
    if (const nlohmann::json* zarvix = member("zarvix"); zarvix != nullptr && zarvix->is_array()) {
        answer["zarvix"] = *zarvix;
    }
    const nlohmann::json* clouds = member("clouds");
    if (clouds == nullptr || !clouds->is_array()) {
        clouds = member("pellixs");
    }
    if (clouds != nullptr && clouds->is_array()) {
        answer["clouds"] = *clouds;
    }
    if (const nlohmann::json* configs = member("configs"); configs != nullptr && configs->is_object()) {
        answer["configs"] = *configs;
    }
    if (const nlohmann::json* preventStartup = member("preventStartup");
        preventStartup != nullptr && !preventStartup->is_null()) {
        answer["preventStartup"] = *preventStartup;
    }
    if (answer.empty()) {
        return std::nullopt;
    }
    return json::dump(answer);
}

}  // namespace korvane
