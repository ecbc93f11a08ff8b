#include "shared/helpers/files/background_utils.h"

#include "shared/helpers/files/file_helper.h"
#include "shared/helpers/log/log_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <string>

namespace korvane {

namespace {

// Beyond this many numbered candidates the folder is treated as unusable.
constexpr int kMaxNumberedCandidates = 10000;

QString numberedName(const QString& name, int n) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
}

// An existing entry of any kind (a dangling link included) takes the name.
bool pathTaken(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

}  // namespace

void BackgroundUtils::showDownloadStarted() {
    ui.showMessageBar(QStringLiteral("DownloadStarted"), DownloadMessageStyle::caution, 1);
}

void BackgroundUtils::showDownloadSuccess() {
    ui.showMessageBar(QStringLiteral("lblDownloadCompleted"), DownloadMessageStyle::success, 2);
}

void BackgroundUtils::showDownloadError() {
    ui.showMessageBar(QStringLiteral("ErrorDownloadingFile"), DownloadMessageStyle::error, 3);
}

QString BackgroundUtils::getUniqueFilePath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) {
        return {};
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        return {};
    }
    const QString safeName = FileHelper::sanitizeFileName(name);
    QString candidate = dir.filePath(safeName);
    for (int n = 1; pathTaken(candidate); ++n) {
        if (n > kMaxNumberedCandidates) {
            return {};
        }
        candidate = dir.filePath(numberedName(safeName, n));
    }
    return candidate;
}

bool BackgroundUtils::downloadFile(const QString& name, const QByteArray& bytes) {
    try {
        showDownloadStarted();
        const std::optional<QString> folder = ui.pickDownloadFolder();
        if (!folder || folder->isEmpty()) {
            showDownloadError();
            return false;
        }
        // Another program may take the chosen name between the check and the
        // write; creating the file exclusively (which also refuses a planted
        // link) and moving on to the next free name keeps us from writing
        // through it.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString path = getUniqueFilePath(*folder, name);
            if (path.isEmpty()) {
                break;
            }
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                continue;
            }
            const bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (written && QFileInfo(path).isFile()) {
                showDownloadSuccess();
                return true;
            }
            QFile::remove(path);
            break;
        }
        LogHelper::writeInLog("BackgroundUtils.downloadFile - the file could not be written");
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("BackgroundUtils.downloadFile - ") + error.what());
    } catch (...) {
        LogHelper::writeInLog("BackgroundUtils.downloadFile - unknown error");
    }
    showDownloadError();
    return false;
}

}  // namespace korvane
