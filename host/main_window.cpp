#include "host/main_window.h"

#include "host/splash_window.h"
#include "main/app.h"
#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "runtime/method_channel.h"

#include <QCoreApplication>
#include <QLocale>

namespace korvane {

bool MainHostWindow::dismissAnimated(const ChannelValue& argument) {
    if (const std::optional<bool> flag = argument.asBool()) {
        return *flag;
    }
    if (const std::optional<std::int64_t> number = argument.asInt(); number && (*number == 0 || *number == 1)) {
        return *number == 1;
    }
    if (const std::optional<double> number = argument.asDouble(); number && (*number == 0.0 || *number == 1.0)) {
        return *number == 1.0;
    }
    return true;
}

MainHostWindow::MainHostWindow(Options options, QWidget* parent) : QMainWindow(parent) {
    Clock& clock = options.clock != nullptr ? *options.clock : Clock::system();
    if (options.splash) {
        QStringList languages = options.languages.isEmpty() ? QLocale().uiLanguages() : options.languages;
        auto* splash = new SplashWindow(clock, std::move(languages), SplashWindow::platformComposites());
        splash->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(splash, &SplashWindow::finished, splash, &QWidget::close);
        splashWindow = splash;
        splash->showSplash();
        // On screen before App takes its time to start.
        QCoreApplication::processEvents();
        if (options.splashShown) {
            options.splashShown();
        }
    }
    application = options.clock != nullptr ? std::make_unique<App>(*options.clock) : std::make_unique<App>();
    setWindowTitle(App::windowTitle());
    setCentralWidget(application->createMainView(this));
    resize(1200, 800);

    splashChannel = std::make_unique<MethodChannel>(application->channels().host(), channel::splash);
    splashChannel->setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
        if (call.method != "dismiss") {
            result.notImplemented();
            return;
        }
        dismissSplash(dismissAnimated(call.arguments));
        result.success();
    });
}

MainHostWindow::~MainHostWindow() {
    splashChannel.reset();
    delete splashWindow.data();
    // The root view belongs to App's instance: it goes before App.
    delete takeCentralWidget();
    application.reset();
}

void MainHostWindow::showFromApp() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void MainHostWindow::dismissSplash(bool animated) {
    if (!splashWindow.isNull()) {
        splashWindow->dismiss(animated);
    }
}

}  // namespace korvane
