// The host program: answers --help and --version, makes sure a window can be
// shown, then creates the Qt application, loads the application library and
// opens the main window.
#include "host/command_line.h"
#include "host/host_channels.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "host/system_events.h"

#include "main/app.h"
#include "runtime/binary_messenger.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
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

namespace korvane::host {

namespace {

// A launch's arguments: a link goes to App's links, anything else counts as a
// click on the application's icon.
void forwardLaunch(HostChannels& channels, HostPlatform& platform, const QStringList& arguments) {
    if (const std::optional<QString> link = SingleInstance::linkIn(arguments)) {
        channels.sendLink(link->toStdString());
        return;
    }
    channels.sendDockClicked();
    // App does not drive the window yet: bring it back here as well.
    platform.activateApp();
}

int runMainWindow() {
    const QStringList arguments = QApplication::arguments().mid(1);
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.handOver(arguments)) {
        return 0;
    }
    const bool listening = instance.listen();
    if (!listening) {
        std::fprintf(stderr, "korvane-password-manager: cannot listen for later launches\n");
    }
    // Closing the last window leaves the program running.
    QApplication::setQuitOnLastWindowClosed(false);

    MainHostWindow::Options options;
    // Start-up measurements: when the splash is on screen (CLOCK_MONOTONIC)
    // and the memory in use then.
    if (qEnvironmentVariableIsSet("KORVANE_TRACE_STARTUP")) {
        options.splashShown = [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray rss;
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:")) {
                        rss = line.mid(6).trimmed();
                    }
                }
            }
            std::fprintf(stderr, "startup: splash shown at %lld.%09ld rss %s\n", static_cast<long long>(now.tv_sec),
                         now.tv_nsec, rss.constData());
        };
    }
    MainHostWindow window(std::move(options));
    std::unique_ptr<HostPlatform> platform = makeLinuxHostPlatform(&window);
    HostChannels channels(window.app().channels().host(), *platform);

    ScreenStateFilter screenStates;
    screenStates.onLockChanged = [&channels](bool locked) { channels.sendLockState(locked); };
    screenStates.onSleepChanged = [&channels](bool sleeping) { channels.sendSleepState(sleeping); };
    SystemEventWatcher systemEvents(screenStates);

    QObject::connect(
        &instance, &SingleInstance::argumentsReceived, &window,
        [&channels, &platform](const QStringList& received) { forwardLaunch(channels, *platform, received); });
    if (const std::optional<QString> link = SingleInstance::linkIn(arguments)) {
        channels.sendLink(link->toStdString());
    }
    // App's window management and splash service are not there yet: once the
    // event loop runs, the window shows and the splash goes, as App would do
    // after its first layout.
    QTimer::singleShot(0, &window, [&window] {
        window.showFromApp();
        window.dismissSplash(true);
    });
    return QApplication::exec();
}

}  // namespace

}  // namespace korvane::host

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

    if (gallery) {
        korvane::App app;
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
    return korvane::host::runMainWindow();
}
