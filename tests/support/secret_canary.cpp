#include "support/secret_canary.h"

#include "support/test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <array>

namespace korvane::test {
namespace {

constexpr auto regularFiles = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;

// Base64 of the secret depends on where it starts inside the encoded data, so
// encode it at each of the three alignments and keep only the characters that
// come from the secret alone (the first group mixes in preceding bytes, the last
// one following bytes or padding).
QByteArray base64Core(const QByteArray& secret, int alignment, QByteArray::Base64Options options) {
    const QByteArray encoded = (QByteArray(alignment, '\0') + secret).toBase64(options);
    const qsizetype skipFront = alignment == 0 ? 0 : 4;
    const qsizetype skipBack = (alignment + secret.size()) % 3 == 0 ? 0 : 4;
    return encoded.mid(skipFront, encoded.size() - skipFront - skipBack);
}

QByteArray readAll(const QString& path, bool& ok) {
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

bool isInside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// The chain of live CapturedLog instances, innermost first, and the handler that
// was installed before the first of them.
std::mutex chainMutex;
CapturedLog* innermostLog = nullptr;
QtMessageHandler handlerBeforeCapture = nullptr;

}  // namespace

SecretCanary::SecretCanary() {
    std::array<quint32, 3> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(random.data()), sizeof(random)).toHex();
    value = "canary-" + hex.toStdString();

    const QByteArray utf8Bytes = QByteArray::fromStdString(value);
    const QString asText = text();
    forms.push_back({"UTF-8", utf8Bytes});
    forms.push_back({"UTF-16LE", QByteArray(reinterpret_cast<const char*>(asText.utf16()), asText.size() * 2)});
    forms.push_back({"hex", utf8Bytes.toHex()});
    forms.push_back({"upper-case hex", utf8Bytes.toHex().toUpper()});
    for (int alignment = 0; alignment < 3; ++alignment) {
        forms.push_back({"Base64", base64Core(utf8Bytes, alignment, QByteArray::Base64Encoding)});
        forms.push_back({"Base64url", base64Core(utf8Bytes, alignment, QByteArray::Base64UrlEncoding)});
    }
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the UTF-16LE form reads QString's memory as is");
}

std::string SecretCanary::findIn(QByteArrayView data) const {
    const std::string_view haystack(data.data(), static_cast<std::size_t>(data.size()));
    for (const Form& form : forms) {
        if (haystack.find(std::string_view(form.bytes.constData(), static_cast<std::size_t>(form.bytes.size()))) !=
            std::string_view::npos) {
            return form.encoding;
        }
    }
    return {};
}

void SecretCanary::expectAbsentFrom(QByteArrayView data, std::string_view what, std::source_location where) const {
    const std::string encoding = findIn(data);
    if (!encoding.empty()) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "secret canary found in " << what << " (" << encoding << ")";
    }
}

void SecretCanary::expectAbsentFrom(QStringView textToCheck, std::string_view what, std::source_location where) const {
    const QByteArray utf8Text = textToCheck.toUtf8();
    expectAbsentFrom(QByteArrayView(utf8Text), what, where);
}

void SecretCanary::expectAbsentFromFiles(const QString& dir, std::source_location where) const {
    if (!QFileInfo(dir).isDir()) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "no folder to check for the secret canary: " << dir.toStdString();
        return;
    }
    const QDir base(dir);
    QDirIterator files(dir, regularFiles, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::string name = base.relativeFilePath(path).toStdString();
        bool readable = false;
        const QByteArray content = readAll(path, readable);
        if (!readable) {
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "cannot read " << name << " to check it for the secret canary";
            continue;
        }
        expectAbsentFrom(QByteArrayView(content), "file " + name, where);
    }
}

void SecretCanary::expectAbsentFromLog(const CapturedLog& log, std::source_location where) const {
    const QStringList lines = log.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        expectAbsentFrom(lines.at(i), "log line " + std::to_string(i + 1), where);
    }
}

void SecretCanary::expectAbsentFromNewTempFiles(const TempFolderWatch& watch, std::source_location where) const {
    for (const QString& path : watch.newFiles()) {
        bool readable = false;
        const QByteArray content = readAll(path, readable);
        // Another process's file may vanish or be private; only what can be read counts.
        if (readable) {
            expectAbsentFrom(QByteArrayView(content), "temp file " + path.toStdString(), where);
        }
    }
}

CapturedLog::CapturedLog() {
    const std::lock_guard lock(chainMutex);
    outer = innermostLog;
    innermostLog = this;
    if (outer == nullptr) {
        handlerBeforeCapture = qInstallMessageHandler(&CapturedLog::handleMessage);
    }
}

CapturedLog::~CapturedLog() {
    const std::lock_guard lock(chainMutex);
    // Unlink wherever this instance sits, so an out-of-order destruction cannot
    // leave a dangling entry behind.
    for (CapturedLog** link = &innermostLog; *link != nullptr; link = &(*link)->outer) {
        if (*link == this) {
            *link = outer;
            break;
        }
    }
    if (innermostLog == nullptr) {
        qInstallMessageHandler(handlerBeforeCapture);
        handlerBeforeCapture = nullptr;
    }
}

void CapturedLog::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString line = qFormatLogMessage(type, context, message);
    QtMessageHandler passOn = nullptr;
    {
        const std::lock_guard lock(chainMutex);
        for (CapturedLog* log = innermostLog; log != nullptr; log = log->outer) {
            const std::lock_guard logLock(log->mutex);
            log->captured.append(line);
        }
        passOn = handlerBeforeCapture;
    }
    if (passOn != nullptr) {
        passOn(type, context, message);
    }
}

QStringList CapturedLog::lines() const {
    const std::lock_guard lock(mutex);
    return captured;
}

bool CapturedLog::contains(const QString& textToFind) const {
    const std::lock_guard lock(mutex);
    for (const QString& line : captured) {
        if (line.contains(textToFind)) {
            return true;
        }
    }
    return false;
}

TempFolderWatch::TempFolderWatch() : root(QDir::tempPath()) {
    const QString home = currentTestHome();
    QDirIterator files(root, regularFiles, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!isInside(path, home)) {
            before.insert(path, files.fileInfo().lastModified());
        }
    }
}

QStringList TempFolderWatch::newFiles() const {
    const QString home = currentTestHome();
    QStringList found;
    QDirIterator files(root, regularFiles, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (isInside(path, home)) {
            continue;
        }
        const auto known = before.constFind(path);
        if (known == before.cend() || known.value() != files.fileInfo().lastModified()) {
            found.append(path);
        }
    }
    return found;
}

}  // namespace korvane::test
