// The host program: creates the Qt application, loads the application library
// and opens the main window.
#include "host/main_window.h"

#include "main/app.h"

#include <QApplication>

#ifdef KORVANE_HARDENED_BUILD
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace {

// Release builds keep secrets out of core dumps and away from ptrace by peers.
void hardenProcess() {
#ifdef KORVANE_HARDENED_BUILD
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    hardenProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Password Manager"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-password-manager"));

    korvane::App app;
    korvane::MainWindow window(app);
    window.show();
    return QApplication::exec();
}
