#include "main/app.h"

#include "main/app_instance.h"
#include "runtime/clock.h"

#include <QWidget>

namespace korvane {

namespace {
constexpr std::int64_t mainWindowId = 0;
}

App::App() : App(Clock::system()) {}

App::App(Clock& clock) : main(std::make_unique<AppInstance>(mainWindowId, clock)) {}

App::~App() = default;

QString App::windowTitle() {
    return QStringLiteral("Korvane Password Manager");
}

QWidget* App::createMainView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("mainView"));
    return view;
}

AppInstance& App::mainInstance() {
    return *main;
}

}  // namespace korvane
