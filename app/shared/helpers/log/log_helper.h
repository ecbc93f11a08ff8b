#pragma once

// The application's one diagnostic log: a plain UTF-8 text file in the
// application documents folder (applicationDocumentsFolder()) to which every
// subsystem appends dated blocks.
//
// Callers never wait for the disk: writeInLog formats the block and queues it;
// one writer thread appends the queued blocks in queue order, each whole. The
// file is opened by that writer too, and blocks queued while it is still
// opening are kept and written once it is open.
//
// Block layout (each line ended by "\n", one empty line after the block):
//   =====================================
//   Date: yyyy-MM-dd HH:mm:ss            (local time of the call)
//   Level: ERROR
//   App Version: 2025.3.4 build 11
//   Message:
//   <the message, unchanged, may span lines>
//   =====================================
//
// Every operation is safe to call from any thread and never throws; logging's
// own failures go to the developer console (Qt's log), never into the file.

#include <QString>
#include "runtime/host_api.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class Clock;
class PreferenceStore;

enum class LogLevel { debug, info, warning, error };

// "DEBUG", "INFO", "WARNING", "ERROR".
std::string_view logLevelName(LogLevel level) noexcept;

// What the file operations of the settings screen need from the view that
// asked for them (the message bar, the error dialog and the system viewer).
class LogFileUi {
public:
    virtual ~LogFileUi() = default;

    // Success message bar in the theme's success colour, shown for `seconds`.
    virtual void showSuccessMessage(const QString& text, int seconds) = 0;
    // The shared error dialog with a title and a content translation key.
    virtual void showErrorDialog(const QString& titleKey, const QString& contentKey) = 0;
    // Hands a file to the desktop's default application for `mimeType`.
    // The default goes through QDesktopServices.
    virtual bool openWithDefaultApplication(const QString& path, const QString& mimeType);
};

class KORVANE_HOST_API LogHelper {
public:
    LogHelper() = delete;

    // Formats one block and queues it. False when the block was suppressed (a
    // debug block while advanced logging is off) or could not be queued.
    static bool writeInLog(std::string_view message, LogLevel level = LogLevel::error) noexcept;
    // An info block written only while advanced logging is on; false otherwise.
    static bool writeAdvanced(std::string_view message) noexcept;

    // Starts opening the file on the writer, once; later calls do nothing until
    // dispose(). writeInLog calls it itself.
    static void init() noexcept;
    // Creates the file with its first line "VXK Logs:" (and the folder, 0700)
    // when it does not exist; an existing file is never truncated.
    static bool createLogFile() noexcept;
    // Waits until every block queued so far is on disk (or dropped because the
    // file could not be opened).
    static void flush() noexcept;
    // Writes what is queued, closes the file and clears the initialised state;
    // the next block opens the file again.
    static void dispose() noexcept;

    static QString getFileName();     // "logs__macos__.txt"
    static QString getLogFilePath();  // <application documents folder>/logs__macos__.txt
    static bool logFileExist();

    // The file path for sharing, or nothing (after showing the missing-file
    // dialog) when there is no log file.
    static std::optional<QString> getLogFile(LogFileUi& ui) noexcept;
    // Opens a copy of the log in the temporary folder with the default viewer;
    // the live file is never handed out. False only when the copy could not be
    // handed to a viewer (a missing log shows the missing-file dialog instead).
    static bool openLogFile(LogFileUi& ui) noexcept;
    // Deletes the log (after the user confirmed) and starts a new one.
    static void deleteLogFile(LogFileUi& ui) noexcept;

    // The preference store whose "advancedLogging" gates debug blocks and that
    // receives "bypassLock" before the log is handed to a viewer. Until one is
    // set, debug blocks are suppressed. Start-up passes PreferenceStore::shared().
    static void usePreferenceStore(PreferenceStore* store) noexcept;

    // The full version text written in every block ("<version> build 11"),
    // set by start-up from AppUtils::getApplicationVersion(). Until then the
    // application's version (or "2025.3.4") with " build 11".
    static void setApplicationVersion(std::string fullVersion) noexcept;

    // The clock that dates blocks; nullptr restores the system clock. Tests.
    static void setClock(Clock* clock) noexcept;

    // Routes core's reportError() into the log at level error. Called once by
    // start-up.
    static void installAsErrorSink();
};

}  // namespace korvane
