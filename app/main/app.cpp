#include "main/app.h"

#include "main/app_instance.h"
#include "runtime/async.h"
#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "shared/core/database/app_database.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace korvane {

namespace {
constexpr std::int64_t mainWindowId = 0;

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
      main(std::make_unique<AppInstance>(mainWindowId, clock, messenger->app())) {}

App::~App() {
    main.reset();
    // The registry stays open for the whole run; the run ends here.
    registry::AppDatabase::closeHandle();
}

QString App::windowTitle() {
    return QStringLiteral("Korvane Password Manager");
}

QWidget* App::createMainView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("mainView"));
    detach(openSpaceRegistry(QPointer<QWidget>(view)), "App.createMainView");
    return view;
}

AppInstance& App::mainInstance() {
    return *main;
}

BinaryMessenger& App::channels() {
    return *messenger;
}

}  // namespace korvane
