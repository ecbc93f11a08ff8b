#pragma once

#include "main/korvane_app_export.h"

#include <QString>

#include <memory>

class QWidget;

namespace korvane {

class AppInstance;
class BinaryMessenger;
class Clock;

// The application as the host program sees it: made once per process, it
// creates the root view of the main window.
class KORVANE_APP_EXPORT App {
public:
    // The real system clock.
    App();
    // An injected clock, for tests.
    explicit App(Clock& clock);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // The title every main window carries.
    static QString windowTitle();

    // The root view of the main window; the caller owns it. It opens the
    // space registry and says so in the view when the registry cannot be used
    // (for instance when a newer version wrote it).
    QWidget* createMainView(QWidget* parent = nullptr);

    AppInstance& mainInstance();
    // The channels between the host and App.
    BinaryMessenger& channels();

private:
    std::unique_ptr<BinaryMessenger> messenger;
    std::unique_ptr<AppInstance> main;
};

}  // namespace korvane
