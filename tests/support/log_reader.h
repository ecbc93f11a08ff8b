#pragma once

// Reading the application log from tests. Header-only: programs that use it
// link the log library themselves.

#include "shared/helpers/log/log_helper.h"

#include <QFile>

#include <string>

namespace korvane::test {

// Closes the log so the next block opens it in the current test's HOME (the
// log keeps its file open across tests run in one process).
inline void restartLog() {
    LogHelper::dispose();
}

// Everything the log file holds once queued blocks are written.
inline std::string logText() {
    LogHelper::flush();
    QFile file(LogHelper::getLogFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// Closes the log at the end of a test, so the next test's log lives in its own home.
class LogScope {
public:
    LogScope() = default;
    ~LogScope() { restartLog(); }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;
};

}  // namespace korvane::test
