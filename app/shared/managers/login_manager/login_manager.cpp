#include "shared/managers/login_manager/login_manager.h"

#include <QDesktopServices>

namespace korvane {

ExternalUrlOpener systemUrlOpener() {
    return [](const QUrl& uri) { return QDesktopServices::openUrl(uri); };
}

}  // namespace korvane
