#include "main/app.h"

#include "main/app_instance.h"
#include "runtime/async.h"
#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "shared/core/database/app_database.h"
#include "shared/core/utils/main_navigator_key.h"
#include "shared/theme/color_scheme_source.h"
#include "shared/theme/theme_colors.h"
#include "shared/theme/theme_install.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/gallery/gallery.h"

#include <QImageWriter>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korvane {

namespace {
constexpr std::int64_t mainWindowId = 0;
// The gallery's instance is no window of the application.
constexpr std::int64_t galleryWindowId = -1;

// Opens the space registry (created or upgraded on first use). When it cannot
// be used the view says why; the failure is in the log as well.
QCoro::Task<> openSpaceRegistry(QPointer<QWidget> view) {
    const Outcome<sqlite::Database*> opened = co_await captureCall(&registry::AppDatabase::database);
    if (!opened.hasError() || view.isNull()) {
        co_return;
    }
    QString text;
    try {
        std::rethrow_exception(opened.error());
    } catch (const registry::RegistryVersionError& error) {
        text = QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        text = QStringLiteral("The space registry cannot be opened: ") + QString::fromStdString(error.what());
    }
    auto* label = new QLabel(text, view);
    label->setObjectName(QStringLiteral("registryError"));
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(label);
}

}  // namespace

App::App() : App(Clock::system()) {}

App::App(Clock& clock)
    : messenger(std::make_unique<BinaryMessenger>()),
      main(std::make_unique<AppInstance>(mainWindowId, clock, messenger->app())) {
    installApplicationTheme();
}

App::~App() {
    gallery.reset();
    main.reset();
    // The registry stays open for the whole run; the run ends here.
    registry::AppDatabase::closeHandle();
}

QString App::windowTitle() {
    return QStringLiteral("Korvane Password Manager");
}

QWidget* App::createMainView(QWidget* parent) {
    // The root of the window is its theme scope: everything inside follows the
    // instance's theme mode, apart from the navigation scopes.
    auto* view = new ThemeScope(main->providers(), parent);
    view->setObjectName(QStringLiteral("mainView"));
    main->providers().read(mainNavigatorKey).setCurrentContext(view);
    // Under "follow the system" the colours follow the platform when it
    // changes its mind; the root passes that on.
    ProviderContainer& providers = main->providers();
    QObject::connect(&providers.read(colorSchemeSourceProvider), &ColorSchemeSource::changed, view,
                     [&providers] { providers.read(themeColorsProvider).platformBrightnessChanged(); });
    detach(openSpaceRegistry(QPointer<QWidget>(view)), "App.createMainView");
    return view;
}

QStringList App::galleryPages() {
    return galleryPageNames();
}

AppInstance& App::galleryInstance() {
    if (!gallery) {
        // Its own channels: the gallery must not take over the main window's.
        galleryMessenger = std::make_unique<BinaryMessenger>();
        gallery = std::make_unique<AppInstance>(galleryWindowId, main->clock(), galleryMessenger->app());
    }
    return *gallery;
}

QWidget* App::createGalleryView(const QString& page, QWidget* parent) {
    if (!page.isEmpty() && !galleryPageNames().contains(page)) {
        return nullptr;
    }
    auto* window = new GalleryWindow(galleryInstance().providers(), parent);
    window->resize(1400, 900);
    if (!page.isEmpty()) {
        window->showPage(page);
    }
    return window;
}

QString App::grabGalleryPage(const QString& page, const QString& pngPath) {
    std::unique_ptr<QWidget> view(createGalleryPage(page, galleryInstance().providers()));
    if (!view) {
        return QStringLiteral("unknown gallery page '%1' (pages: %2)").arg(page, galleryPageNames().join(u", "));
    }
    const QImage image = grabGalleryWidget(view.get());
    QImageWriter writer(pngPath, "png");
    if (!writer.write(image)) {
        return QStringLiteral("cannot write %1: %2").arg(pngPath, writer.errorString());
    }
    return {};
}

AppInstance& App::mainInstance() {
    return *main;
}

BinaryMessenger& App::channels() {
    return *messenger;
}

}  // namespace korvane
