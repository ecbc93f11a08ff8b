#pragma once

// The telemetry queue files: one per index, "<cache folder>/open_search/<index>",
// each holding one JSON array of the events recorded since they were last sent.
//
// Recording an event only appends it to the index's list in memory and, when
// nothing is pending yet, arms a delay on the clock (later events do not
// restart it, so a steady trickle is still written); when it passes, the lists
// gathered meanwhile go to the queue-file writer, one thread shared by every
// queue of the process. That thread owns the files: it loads an index's file
// once (keeping what an earlier run left there), keeps the array in memory,
// adds each batch to it and replaces the file whole. The events of an index
// reach the file in call order. The reader waits for the writer first and takes
// what is still pending along with the files; destroying the queue writes what
// is pending, so a normal exit loses nothing.

#include "runtime/clock.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdint>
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
    // How long recorded events gather in memory before they are written.
    static constexpr Clock::Duration kWriteDelay{1'000};

    // `cacheFolder`: the application cache folder (the queue folder is its
    // "open_search" child). `isDevelopmentComputer` adds the "dev-" prefix to
    // file names; `monitor` (optional) sees every event recorded; `clock`
    // times the write delay.
    OpenSearchQueue(QString cacheFolder, std::function<bool()> isDevelopmentComputer,
                    TelemetryMonitor* monitor = nullptr, Clock& clock = Clock::system());
    // Writes what is still pending and waits for it.
    ~OpenSearchQueue();
    OpenSearchQueue(const OpenSearchQueue&) = delete;
    OpenSearchQueue& operator=(const OpenSearchQueue&) = delete;

    // The application's cache folder (QStandardPaths::CacheLocation).
    static QString defaultCacheFolder();

    QString folder() const;
    // The queue file of an index on this computer.
    QString filePath(const std::string& indexName) const;

    // Hands the event to the monitor, then queues it for the index's file
    // (created when missing; a file holding no JSON array is started afresh).
    // Never fails and never waits for the disk: a write error is logged as
    // "Error writing OpenSearch data: ..." and the events of that write are
    // lost.
    QCoro::Task<> writeOpenSearchEvent(nlohmann::ordered_json event, std::string indexName);

    // Writes every pending event of this queue now, and returns once they and
    // everything handed to the writer before are on disk (or failed).
    void flush();

    // Reads every queue file (names beginning with "." are left alone) and
    // deletes it, whatever its content, once the writer has finished what it
    // was given. Files holding a non-empty JSON array give one EventIndex
    // each, by file name; the events of this queue not yet written are added
    // to their index and leave the queue. An empty list when there are none;
    // none when the folder cannot be listed (pending events then stay).
    std::optional<std::vector<EventIndex>> readOpenSearchEvents();

private:
    class Writer;

    // Gives the pending lists to the writer; the number of its last job.
    std::uint64_t handOff();
    // The queue files' events, each file deleted. Throws when the folder
    // cannot be listed.
    std::vector<EventIndex> readQueueFiles() const;

    QString cacheFolder;
    std::function<bool()> isDevelopmentComputer;
    TelemetryMonitor* monitor;
    Clock& clock;
    std::shared_ptr<Writer> writer;
    // The events recorded since the last hand-off, per queue file, in call
    // order. Touched on the owner's thread only.
    std::map<QString, std::vector<nlohmann::ordered_json>> pending;
    std::unique_ptr<ClockTimer> writeTimer;
    bool writeArmed = false;
};

}  // namespace korvane
