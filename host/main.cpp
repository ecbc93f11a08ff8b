// The host program: answers --help and --version, makes sure a window can be
// shown, then creates the Qt application, loads the application library and
// opens the main window.
#include "host/command_line.h"
#include "host/main_window.h"

#include "main/app.h"

#include <QApplication>

#include <QWidget>

#include <cstdio>
#include <memory>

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

    switch (korvane::host::startRequest(argc, argv)) {
        case korvane::host::StartRequest::Help:
            std::fputs(korvane::host::helpText().c_str(), stdout);
            return 0;
        case korvane::host::StartRequest::Version:
            std::fputs(korvane::host::versionText().c_str(), stdout);
            return 0;
        case korvane::host::StartRequest::Run:
            break;
    }
    const auto gallery = korvane::host::galleryRequest(argc, argv);
    if (gallery && !gallery->error.empty()) {
        std::fprintf(stderr, "korvane-password-manager: %s\n", gallery->error.c_str());
        return 2;
    }
    // A grab draws off screen: it needs no display.
    if (gallery && !gallery->grabPath.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a display Qt aborts with advice to reinstall; say what is missing.
    if (const auto problem = korvane::host::missingDisplay(argc, argv, korvane::host::processDisplayEnvironment())) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane Password Manager"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-password-manager"));

    korvane::App app;
    if (gallery) {
        const QString page = QString::fromStdString(gallery->page);
        if (!gallery->grabPath.empty()) {
            const QString error = app.grabGalleryPage(page, QString::fromStdString(gallery->grabPath));
            if (!error.isEmpty()) {
                std::fprintf(stderr, "korvane-password-manager: %s\n", qPrintable(error));
                return 1;
            }
            return 0;
        }
        std::unique_ptr<QWidget> view(app.createGalleryView(page));
        if (!view) {
            std::fprintf(stderr, "korvane-password-manager: unknown gallery page '%s' (pages: %s)\n",
                         gallery->page.c_str(), qPrintable(korvane::App::galleryPages().join(u", ")));
            return 2;
        }
        view->show();
        return QApplication::exec();
    }
    korvane::MainWindow window(app);
    window.show();
    return QApplication::exec();
}
