#pragma once

// Leak checks for secrets: plant a canary value where the code under test handles
// a secret (a password, a key, a token), run the flow, then assert the value shows
// up in no log line, file or temporary file, neither in clear nor in the encodings
// a careless leak would use.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

class CapturedLog;
class TempFolderWatch;

class SecretCanary {
public:
    // A fresh value per canary: "canary-" followed by 24 random hex digits. It
    // needs no escaping in JSON, URLs or SQL, so it appears verbatim wherever it
    // is stored as text.
    SecretCanary();

    const std::string& utf8() const { return value; }
    QString text() const { return QString::fromStdString(value); }

    // Each check adds a non-fatal gtest failure at the caller's line naming where
    // the secret was found and in which encoding.
    void expectAbsentFrom(QByteArrayView data, std::string_view what,
                          std::source_location where = std::source_location::current()) const;
    void expectAbsentFrom(QStringView text, std::string_view what,
                          std::source_location where = std::source_location::current()) const;
    // Every file below `dir`, recursively, hidden files included, read byte-wise
    // (SQLite databases with their -wal and -journal files too). Symbolic links are
    // not followed. An unreadable file or a missing folder is a failure too.
    void expectAbsentFromFiles(const QString& dir, std::source_location where = std::source_location::current()) const;
    void expectAbsentFromLog(const CapturedLog& log,
                             std::source_location where = std::source_location::current()) const;
    // Files created or changed in the temp folder since `watch` was made.
    void expectAbsentFromNewTempFiles(const TempFolderWatch& watch,
                                      std::source_location where = std::source_location::current()) const;

    // The name of the first encoding of the secret found in `data`, empty when none is.
    std::string findIn(QByteArrayView data) const;

private:
    struct Form {
        std::string encoding;
        QByteArray bytes;
    };

    std::string value;
    std::vector<Form> forms;
};

// Keeps every Qt log message (qDebug, qInfo, qWarning, qCritical, categorised
// logging) emitted from any thread while it lives. Messages are still passed on
// to the handler that was installed before. Instances nest; destroy them in
// reverse order of creation, as scopes do.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Each message formatted as Qt prints it ("category: message" for categories
    // other than "default").
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable std::mutex mutex;
    QStringList captured;
    CapturedLog* outer = nullptr;
    QtMessageHandler previousHandler = nullptr;
};

// Remembers which files exist in QDir::tempPath() (recursively) so a check can
// look at the ones created or changed afterwards. The current test's HOME, which
// lives under the temp folder, is left out: check it with expectAbsentFromFiles.
// Files the code under test created and removed again in between cannot be seen.
class TempFolderWatch {
public:
    TempFolderWatch();

    // Files created or modified since construction.
    QStringList newFiles() const;

private:
    QString root;
    QHash<QString, QDateTime> before;
};

}  // namespace korvane::test
