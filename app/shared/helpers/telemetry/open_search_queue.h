#pragma once

// The telemetry queue files: one per index, "<cache folder>/open_search/<index>",
// each holding one JSON array of the events recorded since the last start.
// Appends to one file are serialised (one queue per file path, in call order);
// different files are written independently.

#include "shared/core/utils/call_queue.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class TelemetryMonitor;

// One queue file's events, under the file's name (the index name, with its
// "dev-" prefix when it has one).
struct EventIndex {
    std::string name;
    std::vector<nlohmann::ordered_json> events;
};

class OpenSearchQueue {
public:
    // `cacheFolder`: the application cache folder (the queue folder is its
    // "open_search" child). `isDevelopmentComputer` adds the "dev-" prefix to
    // file names; `monitor` (optional) sees every event written.
    OpenSearchQueue(QString cacheFolder, std::function<bool()> isDevelopmentComputer,
                    TelemetryMonitor* monitor = nullptr);
    ~OpenSearchQueue();
    OpenSearchQueue(const OpenSearchQueue&) = delete;
    OpenSearchQueue& operator=(const OpenSearchQueue&) = delete;

    // The application's cache folder (QStandardPaths::CacheLocation).
    static QString defaultCacheFolder();

    QString folder() const;
    // The queue file of an index on this computer.
    QString filePath(const std::string& indexName) const;

    // Hands the event to the monitor, then appends it to the index's file
    // (created holding "[]" when missing). Never fails: an error is logged as
    // "Error writing OpenSearch data: ..." and the event is lost.
    QCoro::Task<> writeOpenSearchEvent(nlohmann::ordered_json event, std::string indexName);

    // Reads every queue file (names beginning with "." are left alone) and
    // deletes it, whatever its content. Files holding a non-empty JSON array
    // give one EventIndex each. An empty list when the folder is missing; none
    // when the folder cannot be listed.
    std::optional<std::vector<EventIndex>> readOpenSearchEvents();

private:
    QCoro::Task<> appendToFile(QString path, nlohmann::ordered_json event);
    void append(const QString& path, const nlohmann::ordered_json& event);
    CallQueue& lockFor(const QString& path);

    QString cacheFolder;
    std::function<bool()> isDevelopmentComputer;
    TelemetryMonitor* monitor;
    // One writer at a time per queue file.
    std::map<QString, std::unique_ptr<CallQueue>> openSearchLocks;
};

}  // namespace korvane
