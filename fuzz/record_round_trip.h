#pragma once

// What the record fuzz targets share: every reader of a record either gives a
// record or raises RecordTypeError, and what a record writes reads back to a
// record that writes the same JSON. Readers write log lines for unreadable
// list elements, so a target keeps them in a private home of its own.

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <unistd.h>
#include <cstdlib>
#include <optional>

namespace korvane::fuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <typename R>
void checkRecordRoundTrip(const nlohmann::json& json) {
    std::optional<R> record;
    try {
        record = R::fromJson(json);
    } catch (const RecordTypeError&) {
        return;
    }
    // Outside the try: a record that cannot read its own writing is a fault.
    const nlohmann::ordered_json written = record->toJson();
    const auto reparsed = json::parse(json::dump(written));
    require(reparsed.has_value());
    require(R::fromJson(*reparsed).toJson() == written);
}

// Points HOME and the XDG folders at a fresh folder (removed at exit) and
// silences Qt's messages. `pattern` is a mkdtemp pattern that outlives the run.
inline void usePrivateHome(char* pattern) {
    static char* home = nullptr;
    home = pattern;
    require(::mkdtemp(home) != nullptr);
    std::atexit([] { QDir(QString::fromLocal8Bit(home)).removeRecursively(); });
    ::setenv("HOME", home, 1);
    ::setenv("XDG_DATA_HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", home, 1);
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

}  // namespace korvane::fuzz
