#pragma once

// The main window of the host program. It puts up the splash first, then
// creates App, gives itself its title and first size (1200 × 800) and the
// application's root view, and answers the splash channel on which App takes
// the splash down. It stays hidden until App shows it (showFromApp).
//
// The splash channel "net.korvane.tessary/splash":
//   "dismiss"  argument: the flag `animated` (a boolean, or the number 0 or 1);
//              absent or anything else counts as true. Answers null at once.
//   any other  not-implemented.
//
// The title bar is the system's: the window keeps no buttons of its own.

#include "host/splash_window.h"
#include "runtime/channel_names.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvane {

class App;
class ChannelValue;
class Clock;
class MethodChannel;

class MainHostWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        // null: the system clock.
        Clock* clock = nullptr;
        // The user's languages for the splash; empty: QLocale::uiLanguages().
        QStringList languages;
        // Whether to put up the splash at all.
        bool splash = true;
        // Called once the splash is on screen, before App starts.
        std::function<void()> splashShown = {};
    };

    explicit MainHostWindow(Options options, QWidget* parent = nullptr);
    MainHostWindow() : MainHostWindow(Options{}) {}
    ~MainHostWindow() override;

    App& app() { return *application; }
    // The splash while it is up, else null.
    SplashWindow* splash() const { return splashWindow.data(); }

    // Shows, raises and activates the window (restoring it when minimised).
    void showFromApp();
    // The `animated` flag of "dismiss": a boolean, or 0 / 1; anything else is true.
    static bool dismissAnimated(const ChannelValue& argument);
    // What "dismiss" on the splash channel does.
    void dismissSplash(bool animated);

private:
    QPointer<SplashWindow> splashWindow;
    std::unique_ptr<App> application;
    std::unique_ptr<MethodChannel> splashChannel;
};

}  // namespace korvane
