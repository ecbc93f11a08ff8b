#include "shared/core/utils/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {

QString applicationDocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool createApplicationDocumentsFolder() {
    const QString folder = applicationDocumentsFolder();
    if (folder.isEmpty()) {
        return false;
    }
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace korvane
