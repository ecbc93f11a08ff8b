#include "shared/helpers/log/log_helper.h"

#include "runtime/clock.h"
#include "runtime/error_sink.h"
#include "shared/core/utils/app_folders.h"
#include "shared/helpers/log/log_helper_testing.h"
#include "shared/services/preferences/preference_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace korvane {
namespace {

constexpr std::string_view separatorLine = "=====================================";
constexpr std::string_view firstLine = "VXK Logs:\n";
constexpr std::string_view shippedBuild = "11";
constexpr std::string_view fallbackVersion = "2025.3.4";

// The developer console: logging's own failures go here, never into the file.
void console(std::string_view what, std::string_view detail) noexcept {
    try {
        qWarning().noquote() << QString::fromUtf8(what.data(), qsizetype(what.size()))
                             << QString::fromUtf8(detail.data(), qsizetype(detail.size()));
    } catch (...) {
    }
}

std::string errnoText(int error) {
    return std::strerror(error);
}

std::string toNative(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(std::size_t(written));
    }
    return true;
}

// Creates the folder (owner only) and the file with its first line when the
// file is missing. Never truncates.
bool createLogFileAt(const QString& path) {
    try {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder)) {
                console("LogHelper.createLogFile - cannot create the folder ", toNative(folder));
                return false;
            }
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const std::string nativePath = toNative(path);
        const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                return true;
            }
            console("LogHelper.createLogFile - ", errnoText(errno));
            return false;
        }
        const bool written = writeAll(fd, firstLine);
        ::close(fd);
        if (!written) {
            console("LogHelper.createLogFile - cannot write the first line of ", nativePath);
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        console("LogHelper.createLogFile - ", error.what());
    } catch (...) {
        console("LogHelper.createLogFile - ", "unknown failure");
    }
    return false;
}

int openForAppend(const QString& path) {
    // Start-up normally created it already; a deleted file is created again.
    if (!createLogFileAt(path)) {
        return -1;
    }
    const std::string nativePath = toNative(path);
    // No symbolic links: the log is only ever our own regular file.
    const int fd = ::open(nativePath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        console("LogHelper.init - cannot open the log file: ", errnoText(errno));
    }
    return fd;
}

std::string formatLocalTime(Clock::TimePoint when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        throw std::runtime_error("cannot convert the time to local time");
    }
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

std::string defaultVersion() {
    std::string version = QCoreApplication::applicationVersion().toStdString();
    if (version.empty()) {
        version = fallbackVersion;
    }
    version += " build ";
    version += shippedBuild;
    return version;
}

// The one writer: a thread that opens the file and appends queued blocks in
// queue order. Everything shared is guarded by `mutex`; the disk is touched
// only by the writer thread, outside the lock, while `busy` is set.
class LogWriter {
public:
    static LogWriter& get() {
        // Never destroyed, so a block written while other statics are torn
        // down still finds a writer; the exit guard writes what is queued.
        static LogWriter* const writer = new LogWriter;
        static const ExitFlush exitFlush{writer};
        return *writer;
    }

    // Queues a block, starting the opening of the file first when needed, in
    // one step, so no block can land in a queue that nobody will open.
    void enqueue(std::string block) {
        std::unique_lock lock(mutex);
        startLocked();
        queue.push_back(std::move(block));
        lock.unlock();
        wake.notify_one();
    }

    void init() {
        {
            const std::lock_guard lock(mutex);
            startLocked();
        }
        wake.notify_one();
    }

    void flush() {
        std::unique_lock lock(mutex);
        if (!thread.joinable() || std::this_thread::get_id() == thread.get_id()) {
            return;
        }
        idle.wait(lock, [this] { return isIdleLocked(); });
    }

    void dispose() {
        std::unique_lock lock(mutex);
        if (thread.joinable() && std::this_thread::get_id() != thread.get_id()) {
            idle.wait(lock, [this] { return isIdleLocked(); });
        }
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        initialised = false;
    }

    void setBeforeOpenHook(std::function<void()> hook) {
        const std::lock_guard lock(mutex);
        beforeOpen = std::move(hook);
    }

    // Values read by every writeInLog; kept here so one lock guards them all.
    struct Settings {
        PreferenceStore* store = nullptr;
        Clock* clock = nullptr;
        std::string version;
    };

    Settings settings() {
        const std::lock_guard lock(mutex);
        return current;
    }

    void setStore(PreferenceStore* store) {
        const std::lock_guard lock(mutex);
        current.store = store;
    }

    void setClock(Clock* clock) {
        const std::lock_guard lock(mutex);
        current.clock = clock;
    }

    void setVersion(std::string version) {
        const std::lock_guard lock(mutex);
        current.version = std::move(version);
    }

private:
    struct ExitFlush {
        LogWriter* writer;
        ~ExitFlush() { writer->flush(); }
    };

    LogWriter() { current.version = defaultVersion(); }

    // Marks the log initialised before the file is open, and hands the
    // opening to the writer; blocks queued meanwhile wait in the queue.
    void startLocked() {
        if (initialised) {
            return;
        }
        initialised = true;
        openRequested = true;
        if (!thread.joinable()) {
            thread = std::thread([this] { run(); });
        }
    }

    bool isIdleLocked() const { return !busy && !openRequested && (queue.empty() || fd < 0); }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return openRequested || (fd >= 0 && !queue.empty()); });
            if (openRequested) {
                openRequested = false;
                busy = true;
                const std::function<void()> hook = beforeOpen;
                const int previous = fd;
                fd = -1;
                lock.unlock();
                if (previous >= 0) {
                    ::close(previous);
                }
                if (hook) {
                    hook();
                }
                const int opened = openForAppend(LogHelper::getLogFilePath());
                lock.lock();
                busy = false;
                fd = opened;
                if (opened < 0) {
                    // Nothing can be written; the next block tries again.
                    const std::size_t dropped = queue.size();
                    queue.clear();
                    initialised = false;
                    lock.unlock();
                    if (dropped > 0) {
                        console("LogHelper.init - blocks dropped: ", std::to_string(dropped));
                    }
                    lock.lock();
                }
                idle.notify_all();
                continue;
            }
            std::string batch;
            for (const std::string& block : queue) {
                batch += block;
            }
            queue.clear();
            busy = true;
            const int target = fd;
            lock.unlock();
            const bool written = writeAll(target, batch);
            const int error = errno;
            if (!written) {
                console("LogHelper.writer - cannot append to the log file: ", errnoText(error));
            }
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::string> queue;
    bool initialised = false;
    bool openRequested = false;
    bool busy = false;
    int fd = -1;
    std::function<void()> beforeOpen;
    Settings current;
    std::thread thread;
};

bool advancedLoggingEnabled() noexcept {
    try {
        PreferenceStore* const store = LogWriter::get().settings().store;
        if (store == nullptr) {
            return false;
        }
        return store->getBool("advancedLogging").value_or(false);
    } catch (...) {
        return false;
    }
}

std::string formatBlock(std::string_view message, LogLevel level, const LogWriter::Settings& settings) {
    const Clock::TimePoint now = settings.clock != nullptr ? settings.clock->now() : std::chrono::system_clock::now();
    const std::string date = formatLocalTime(now);
    const std::string_view levelName = logLevelName(level);
    std::string block;
    block.reserve(message.size() + settings.version.size() + 160);
    block += separatorLine;
    block += "\nDate: ";
    block += date;
    block += "\nLevel: ";
    block += levelName;
    block += "\nApp Version: ";
    block += settings.version;
    block += "\nMessage:\n";
    block += message;
    block += '\n';
    block += separatorLine;
    // The block's own line end, then the empty line that separates blocks.
    block += "\n\n";
    return block;
}

const QString missingTitleKey = QStringLiteral("lblError");
const QString missingContentKey = QStringLiteral("CannotFindTheLogFile");

void showMissing(LogFileUi& ui) {
    ui.showErrorDialog(missingTitleKey, missingContentKey);
}

// The viewer gets a copy in a folder only this user can read (the session's
// runtime folder), never the live file and never a guessable name in /tmp.
QString copyForViewing(const QString& livePath) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }
    const QString folder = base + QStringLiteral("/log-view");
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("cannot create the folder of the log copy");
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString copy = folder + QLatin1Char('/') + LogHelper::getFileName();
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) {
        QFile::remove(copy);
    }
    if (!QFile::copy(livePath, copy)) {
        throw std::runtime_error("cannot copy the log file");
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

}  // namespace

std::string_view logLevelName(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::debug:
            return "DEBUG";
        case LogLevel::info:
            return "INFO";
        case LogLevel::warning:
            return "WARNING";
        case LogLevel::error:
            return "ERROR";
    }
    return "ERROR";
}

bool LogFileUi::openWithDefaultApplication(const QString& path, const QString& mimeType) {
    // The desktop picks the application from the file's type; a ".txt" copy is
    // opened as text/plain.
    Q_UNUSED(mimeType);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool LogHelper::writeInLog(std::string_view message, LogLevel level) noexcept {
    try {
        if (level == LogLevel::debug && !advancedLoggingEnabled()) {
            return false;
        }
        LogWriter& writer = LogWriter::get();
        const LogWriter::Settings settings = writer.settings();
        std::string block = formatBlock(message, level, settings);
        writer.enqueue(std::move(block));
        return true;
    } catch (const std::exception& error) {
        console("Failed to enqueue log entry: ", error.what());
    } catch (...) {
        console("Failed to enqueue log entry: ", "unknown failure");
    }
    return false;
}

bool LogHelper::writeAdvanced(std::string_view message) noexcept {
    if (!advancedLoggingEnabled()) {
        return false;
    }
    return writeInLog(message, LogLevel::info);
}

void LogHelper::init() noexcept {
    try {
        LogWriter::get().init();
    } catch (const std::exception& error) {
        console("LogHelper.init - ", error.what());
    } catch (...) {
        console("LogHelper.init - ", "unknown failure");
    }
}

bool LogHelper::createLogFile() noexcept {
    try {
        return createLogFileAt(getLogFilePath());
    } catch (...) {
        console("LogHelper.createLogFile - ", "unknown failure");
        return false;
    }
}

void LogHelper::flush() noexcept {
    try {
        LogWriter::get().flush();
    } catch (...) {
        console("LogHelper.flush - ", "unknown failure");
    }
}

void LogHelper::dispose() noexcept {
    try {
        LogWriter::get().dispose();
    } catch (...) {
        console("LogHelper.dispose - ", "unknown failure");
    }
}

QString LogHelper::getFileName() {
    return QStringLiteral("logs__macos__.txt");
}

QString LogHelper::getLogFilePath() {
    return applicationDocumentsFolder() + QLatin1Char('/') + getFileName();
}

bool LogHelper::logFileExist() {
    return QFileInfo::exists(getLogFilePath());
}

std::optional<QString> LogHelper::getLogFile(LogFileUi& ui) noexcept {
    try {
        // Whoever mails the file gets every block written so far.
        flush();
        const QString path = getLogFilePath();
        if (QFileInfo::exists(path)) {
            return path;
        }
        showMissing(ui);
    } catch (const std::exception& error) {
        console("LogHelper.getLogFile - ", error.what());
    } catch (...) {
        console("LogHelper.getLogFile - ", "unknown failure");
    }
    return std::nullopt;
}

bool LogHelper::openLogFile(LogFileUi& ui) noexcept {
    bool opened = false;
    try {
        dispose();
        if (PreferenceStore* const store = LogWriter::get().settings().store) {
            // Handing a file to another application must not lock the app.
            store->setBool("bypassLock", true);
        }
        const QString path = getLogFilePath();
        if (QFileInfo::exists(path)) {
            QString copy;
            try {
                copy = copyForViewing(path);
                opened = ui.openWithDefaultApplication(copy, QStringLiteral("text/plain"));
            } catch (const std::exception& error) {
                console("LogHelper.openLogFile - ", error.what());
            }
            if (!opened && !copy.isEmpty()) {
                opened = ui.openWithDefaultApplication(copy, QStringLiteral("text/plain"));
            }
        } else {
            // Not a failure of the viewer: the user is told there is no log.
            showMissing(ui);
            opened = true;
        }
    } catch (const std::exception& error) {
        console("LogHelper.openLogFile - ", error.what());
    } catch (...) {
        console("LogHelper.openLogFile - ", "unknown failure");
    }
    init();
    return opened;
}

void LogHelper::deleteLogFile(LogFileUi& ui) noexcept {
    try {
        dispose();
        const QString path = getLogFilePath();
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            QFile::remove(path);
            ui.showSuccessMessage(QStringLiteral("Logs file deleted!"), 1);
        } else {
            showMissing(ui);
        }
    } catch (...) {
        // The user asked for a fresh log; whatever failed, start one below.
    }
    init();
}

void LogHelper::usePreferenceStore(PreferenceStore* store) noexcept {
    try {
        LogWriter::get().setStore(store);
    } catch (...) {
        console("LogHelper.usePreferenceStore - ", "unknown failure");
    }
}

void LogHelper::setApplicationVersion(std::string fullVersion) noexcept {
    try {
        LogWriter::get().setVersion(std::move(fullVersion));
    } catch (...) {
        console("LogHelper.setApplicationVersion - ", "unknown failure");
    }
}

void LogHelper::setClock(Clock* clock) noexcept {
    try {
        LogWriter::get().setClock(clock);
    } catch (...) {
        console("LogHelper.setClock - ", "unknown failure");
    }
}

void LogHelper::installAsErrorSink() {
    setErrorSink([](std::string_view message) { LogHelper::writeInLog(message, LogLevel::error); });
}

namespace log_testing {

void setBeforeOpenHook(std::function<void()> hook) {
    LogWriter::get().setBeforeOpenHook(std::move(hook));
}

}  // namespace log_testing

}  // namespace korvane
