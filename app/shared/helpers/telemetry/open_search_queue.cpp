#include "shared/helpers/telemetry/open_search_queue.h"

#include "runtime/json_text.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/helpers/telemetry/telemetry_monitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace korvane {

namespace {

constexpr auto kQueueFolderName = "open_search";
constexpr auto kDevPrefix = "dev-";

// The queue holds usage data of this user only.
constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The array a queue file holds, members in the order they were written; none
// when the text is not a JSON array. Files this class wrote parse as they
// stand; anything else goes through the tolerant reader, which repairs what it
// can (and loses the member order).
std::optional<std::vector<nlohmann::ordered_json>> decodeEventArray(const std::string& text) {
    if (json_text::nestsDeeperThan(text, StringHelper::kMaxJsonDepth)) {
        return std::nullopt;
    }
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text, nullptr, false);
    if (ordered.is_discarded()) {
        const nlohmann::json tolerant = StringHelper::jsonDecodeSafe(text);
        if (tolerant.is_array()) {
            ordered = nlohmann::ordered_json::parse(StringHelper::jsonEncodeSafe(tolerant), nullptr, false);
        }
    }
    if (!ordered.is_array()) {
        return std::nullopt;
    }
    std::vector<nlohmann::ordered_json> events;
    events.reserve(ordered.size());
    for (auto& event : ordered) {
        events.push_back(std::move(event));
    }
    return events;
}

std::string readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    return file.readAll().toStdString();
}

void ensureFolder(const QString& path) {
    QDir dir(path);
    if (dir.exists()) {
        return;
    }
    if (!QDir().mkpath(path)) {
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    QFile::setPermissions(path, kFolderPermissions);
}

// Written beside the file and renamed over it, so a reader never sees half an
// array. No sync to disk: losing the latest usage events in a crash is fine,
// stalling the event loop on every event is not. The temporary name begins
// with "." so the reader leaves it alone.
void writeText(const QString& path, const std::string& text) {
    const QFileInfo target(path);
    const QString partial = target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    {
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        file.setPermissions(kFilePermissions);
        if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
            !file.flush()) {
            const std::string reason = file.errorString().toStdString();
            file.remove();
            throw std::runtime_error(reason);
        }
    }
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(), failed);
    if (failed) {
        QFile::remove(partial);
        throw std::runtime_error(failed.message());
    }
}

}  // namespace

OpenSearchQueue::OpenSearchQueue(QString folder, std::function<bool()> isDev, TelemetryMonitor* m)
    : cacheFolder(std::move(folder)), isDevelopmentComputer(std::move(isDev)), monitor(m) {}

OpenSearchQueue::~OpenSearchQueue() = default;

QString OpenSearchQueue::defaultCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString OpenSearchQueue::folder() const {
    return cacheFolder + QLatin1Char('/') + QLatin1String(kQueueFolderName);
}

QString OpenSearchQueue::filePath(const std::string& indexName) const {
    const bool dev = isDevelopmentComputer && isDevelopmentComputer();
    const std::string name = dev ? kDevPrefix + indexName : indexName;
    return folder() + QLatin1Char('/') + QString::fromStdString(name);
}

CallQueue& OpenSearchQueue::lockFor(const QString& path) {
    auto& slot = openSearchLocks[path];
    if (!slot) {
        slot = std::make_unique<CallQueue>();
    }
    return *slot;
}

QCoro::Task<> OpenSearchQueue::writeOpenSearchEvent(nlohmann::ordered_json event, std::string indexName) {
    try {
        if (monitor) {
            monitor->record(event, indexName);
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("OpenSearchQueue.writeOpenSearchEvent - ") + error.what());
    }
    const QString path = filePath(indexName);
    const auto written = lockFor(path).add([this, path, event] { return appendToFile(path, event); });
    try {
        co_await written;
    } catch (...) {
        // The queue went away with its owner before this write could start.
    }
}

QCoro::Task<> OpenSearchQueue::appendToFile(QString path, nlohmann::ordered_json event) {
    append(path, event);
    co_return;
}

void OpenSearchQueue::append(const QString& path, const nlohmann::ordered_json& event) {
    try {
        ensureFolder(folder());
        std::vector<nlohmann::ordered_json> events;
        if (QFileInfo::exists(path)) {
            // A file that holds no array (damaged, or written by someone else)
            // would never take another event: start it afresh. The reader
            // drops such content anyway.
            events = decodeEventArray(readText(path)).value_or(std::vector<nlohmann::ordered_json>{});
        }
        events.push_back(event);
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (auto& entry : events) {
            array.push_back(std::move(entry));
        }
        writeText(path, StringHelper::jsonEncodeSafe(array));
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
    } catch (...) {
        LogHelper::writeInLog("Error writing OpenSearch data: unknown error");
    }
}

std::optional<std::vector<EventIndex>> OpenSearchQueue::readOpenSearchEvents() {
    try {
        const QString queueFolder = folder();
        const QFileInfo folderInfo(queueFolder);
        if (!folderInfo.exists()) {
            return std::vector<EventIndex>{};
        }
        if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
            throw std::runtime_error("cannot list " + queueFolder.toStdString());
        }
        std::vector<EventIndex> result;
        const QDir dir(queueFolder);
        const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (name.startsWith(QLatin1Char('.'))) {
                continue;
            }
            try {
                const auto events = decodeEventArray(readText(entry.filePath()));
                if (events && !events->empty()) {
                    result.push_back(EventIndex{name.toStdString(), std::move(*events)});
                }
            } catch (const std::exception&) {
                // Unreadable: deleted below like any other queue file.
            }
            QFile file(entry.filePath());
            if (!file.remove()) {
                LogHelper::writeInLog("Error deleting OpenSearch data: " + file.errorString().toStdString());
            }
        }
        return result;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error reading OpenSearch data: ") + error.what());
    } catch (...) {
        LogHelper::writeInLog("Error reading OpenSearch data: unknown error");
    }
    return std::nullopt;
}

}  // namespace korvane
