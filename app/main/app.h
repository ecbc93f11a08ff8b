#pragma once

#include "main/korvane_app_export.h"

#include <QString>
#include <QStringList>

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

    // The developer gallery of the kit in its own instance, which reads and
    // writes no profile. The pages it offers.
    static QStringList galleryPages();
    // The gallery window, showing `page` (the first page when empty); null for
    // an unknown page. The caller owns it.
    QWidget* createGalleryView(const QString& page = QString(), QWidget* parent = nullptr);
    // Writes one page as a PNG at device ratio 1 without showing it. Returns
    // the error, or an empty text on success.
    QString grabGalleryPage(const QString& page, const QString& pngPath);

private:
    AppInstance& galleryInstance();

    std::unique_ptr<BinaryMessenger> messenger;
    std::unique_ptr<AppInstance> main;
    std::unique_ptr<BinaryMessenger> galleryMessenger;
    std::unique_ptr<AppInstance> gallery;
};

}  // namespace korvane
