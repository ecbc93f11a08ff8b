#pragma once

#include "runtime/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace korvane {

// Where code without a view of its own (translations, credential resolution,
// dialogs) finds the window it should work in: the root view of the instance's
// main window, set by that view when it is built. Holds no ownership; once the
// view is destroyed the key answers null.
class NavigatorKey {
public:
    void setCurrentContext(QWidget* view) { context = view; }
    // The root view, or null while none is set or after it was destroyed.
    QWidget* currentContext() const { return context.data(); }

private:
    QPointer<QWidget> context;
};

// One key per application instance (each window is its own instance), made at
// first use and kept for the instance's life.
inline const Provider<NavigatorKey> mainNavigatorKey("mainNavigatorKey",
                                                     [](ProviderRef&) { return std::make_unique<NavigatorKey>(); });

}  // namespace korvane
