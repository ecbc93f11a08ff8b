#include "shared/helpers/telemetry/open_search_queue.h"

#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/helpers/telemetry/telemetry_monitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvane {

namespace {

constexpr auto kQueueFolderName = "open_search";
constexpr auto kDevPrefix = "dev-";

// The queue holds usage data of this user only.
constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr mode_t kFileMode = 0600;

// The array a queue file holds, members in the order they were written; none
// when the text is not a JSON array. Files this class wrote parse as they
// stand; anything else goes through the tolerant reader, which repairs what it
// can (and loses the member order).
std::optional<nlohmann::ordered_json> decodeEventArray(std::string_view text) {
    json::ParseError error;
    if (auto exact = json::parseOrdered(text, &error)) {
        if (!exact->is_array()) {
            return std::nullopt;
        }
        return exact;
    }
    if (error.kind == json::ParseError::Kind::TooDeep) {
        return std::nullopt;
    }
    const nlohmann::json tolerant = StringHelper::jsonDecodeSafe(text);
    if (!tolerant.is_array()) {
        return std::nullopt;
    }
    return nlohmann::ordered_json(tolerant);
}

std::string readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    return file.readAll().toStdString();
}

void ensureFolder(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return;
    }
    if (!QDir().mkpath(path)) {
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    QFile::setPermissions(path, kFolderPermissions);
}

// Replaces the file whole: a reader sees the old array or the new one, never
// half of one. The new file is written unnamed and synced before it takes the
// name (briefly by way of "<name>.XXXXXX", which a reader would drop, being no
// index), so only the writer thread ever waits for the disk.
void writeText(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    // The new file takes an existing file's mode or the umask's; ours is
    // private whatever either says.
    if (::fchmod(file.handle(), kFileMode) != 0) {
        file.cancelWriting();
        throw std::runtime_error("cannot restrict the mode of " + path.toStdString());
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw std::runtime_error(reason);
    }
    if (!file.commit()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
}

// Which file a path named when it was last looked at: every replacement makes
// a new file, so a file someone else wrote or deleted since does not match.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// Adds the events to the compact text of an array, as if the whole array had
// been written again.
void appendEvents(std::string& arrayText, const std::vector<nlohmann::ordered_json>& events) {
    if (events.empty()) {
        return;
    }
    arrayText.pop_back();  // "]"
    bool first = arrayText == "[";
    for (const auto& event : events) {
        if (!first) {
            arrayText += ',';
        }
        first = false;
        arrayText += json::dump(event);
    }
    arrayText += ']';
}

}  // namespace

// The one thread that writes queue files, shared by every queue of the
// process so that each file has a single writer. It keeps the text of every
// file it wrote, and reads a file again only when it is no longer the one it
// left (deleted by the reader, or replaced by someone else).
class OpenSearchQueue::Writer {
public:
    static std::shared_ptr<Writer> shared() {
        static std::mutex registryMutex;
        static std::weak_ptr<Writer> current;
        const std::lock_guard lock(registryMutex);
        auto writer = current.lock();
        if (!writer) {
            writer = std::make_shared<Writer>();
            current = writer;
        }
        return writer;
    }

    Writer() : thread([this] { run(); }) {}

    // Finishes the jobs handed over, then ends the thread.
    ~Writer() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Queues the events for the file; the job's number.
    std::uint64_t submit(QString folder, QString path, std::vector<nlohmann::ordered_json> events) {
        std::uint64_t number = 0;
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(Job{std::move(folder), std::move(path), std::move(events)});
            number = ++submitted;
        }
        wake.notify_one();
        return number;
    }

    // The number of the latest job handed over.
    std::uint64_t latest() {
        const std::lock_guard lock(mutex);
        return submitted;
    }

    // Returns once the job `number` and all before it are done.
    void waitFor(std::uint64_t number) {
        std::unique_lock lock(mutex);
        done.wait(lock, [this, number] { return finished >= number; });
    }

private:
    struct Job {
        QString folder;
        QString path;
        std::vector<nlohmann::ordered_json> events;
    };

    struct WrittenFile {
        std::string text;  // the compact array the file holds
        FileStamp stamp;
    };

    void run() {
        // A background thread: woken by a hand-off, it must not take the CPU
        // from the thread that handed over (the UI thread) before that one's
        // turn ends. Where the policy cannot be set, it runs as any thread.
        {
            const sched_param normal{};
            ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &normal);
        }
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) {
                return;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            write(job);
            job.events.clear();
            lock.lock();
            ++finished;
            done.notify_all();
        }
    }

    void write(const Job& job) {
        try {
            ensureFolder(job.folder);
            const std::optional<FileStamp> onDisk = stampOf(job.path);
            std::string text;
            const auto known = written.find(job.path);
            if (known != written.end() && onDisk && known->second.stamp == *onDisk) {
                text = std::move(known->second.text);
            } else if (onDisk) {
                // A file that holds no array (damaged, or written by someone
                // else) would never take another event: start it afresh. The
                // reader drops such content anyway.
                const auto array = decodeEventArray(readText(job.path));
                text = array ? json::dump(*array) : std::string("[]");
            } else {
                text = "[]";
            }
            // Known again only once the file holds it: after a failed write
            // the file is read afresh and the events of this job are lost.
            if (known != written.end()) {
                written.erase(known);
            }
            appendEvents(text, job.events);
            writeText(job.path, text);
            if (const auto stamp = stampOf(job.path)) {
                written.insert_or_assign(job.path, WrittenFile{std::move(text), *stamp});
            }
        } catch (const std::exception& error) {
            LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
        } catch (...) {
            LogHelper::writeInLog("Error writing OpenSearch data: unknown error");
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Job> jobs;
    std::uint64_t submitted = 0;
    std::uint64_t finished = 0;
    bool stopping = false;
    // Touched by the writer thread only.
    std::map<QString, WrittenFile> written;
    std::thread thread;  // last: starts once everything above exists
};

OpenSearchQueue::OpenSearchQueue(QString folder, std::function<bool()> isDev, TelemetryMonitor* m, Clock& c)
    : cacheFolder(std::move(folder)),
      isDevelopmentComputer(std::move(isDev)),
      monitor(m),
      clock(c),
      writer(Writer::shared()) {}

OpenSearchQueue::~OpenSearchQueue() {
    try {
        flush();
    } catch (...) {
        LogHelper::writeInLog("Error writing OpenSearch data: unknown error");
    }
}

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

QCoro::Task<> OpenSearchQueue::writeOpenSearchEvent(nlohmann::ordered_json event, std::string indexName) {
    try {
        if (monitor) {
            monitor->record(event, indexName);
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("OpenSearchQueue.writeOpenSearchEvent - ") + error.what());
    }
    try {
        pending[filePath(indexName)].push_back(std::move(event));
        if (!writeArmed) {
            writeArmed = true;
            writeTimer = clock.singleShot(kWriteDelay, [this] {
                writeArmed = false;
                handOff();
            });
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
    }
    co_return;
}

std::uint64_t OpenSearchQueue::handOff() {
    if (pending.empty()) {
        return writer->latest();
    }
    const QString queueFolder = folder();
    std::uint64_t last = 0;
    for (auto& [path, events] : pending) {
        last = writer->submit(queueFolder, path, std::move(events));
    }
    pending.clear();
    return last;
}

void OpenSearchQueue::flush() {
    writeTimer.reset();
    writeArmed = false;
    writer->waitFor(handOff());
}

std::optional<std::vector<EventIndex>> OpenSearchQueue::readOpenSearchEvents() {
    try {
        // What went to the writer must be in the files before they are read;
        // what is still pending here joins the result without a detour over
        // the disk.
        writer->waitFor(writer->latest());
        std::vector<EventIndex> result = readQueueFiles();
        for (auto& [path, events] : pending) {
            const std::string name = QFileInfo(path).fileName().toStdString();
            auto index = std::lower_bound(result.begin(), result.end(), name,
                                          [](const EventIndex& a, const std::string& b) { return a.name < b; });
            if (index == result.end() || index->name != name) {
                index = result.insert(index, EventIndex{name, {}});
            }
            std::move(events.begin(), events.end(), std::back_inserter(index->events));
        }
        pending.clear();
        return result;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error reading OpenSearch data: ") + error.what());
    } catch (...) {
        LogHelper::writeInLog("Error reading OpenSearch data: unknown error");
    }
    return std::nullopt;
}

std::vector<EventIndex> OpenSearchQueue::readQueueFiles() const {
    const QString queueFolder = folder();
    const QFileInfo folderInfo(queueFolder);
    if (!folderInfo.exists()) {
        return {};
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
            auto array = decodeEventArray(readText(entry.filePath()));
            if (array && !array->empty()) {
                EventIndex index{name.toStdString(), {}};
                index.events.reserve(array->size());
                for (auto& event : *array) {
                    index.events.push_back(std::move(event));
                }
                result.push_back(std::move(index));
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
}

}  // namespace korvane
