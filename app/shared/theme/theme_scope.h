#pragma once

// Theme scopes: a widget that gives everything inside it one AppTheme, the
// way a theme wraps a subtree. The root of a window follows its instance's
// ThemeColors; a NavigationScope (title bar, menu bar, status bar, onboarding
// side panels) is always dark, also inside a light window. Views ask
// appTheme(widget), which finds the nearest scope above them.
//
// A theme change is a jump: the scope swaps its theme and palette at once and
// its widgets repaint; there is no animated cross-fade between the two sets.

#include "runtime/provider_container.h"
#include "runtime/subscription.h"
#include "shared/theme/extensions/app_theme.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace korvane {

class ThemeColors;

inline QColor toQColor(WColor color) {
    return QColor::fromRgba(color);
}

// The palette Qt's own drawing reads, filled from the colour roles.
QPalette kitPalette(const AppTheme& theme);

class ThemeScope : public QWidget {
    Q_OBJECT
public:
    // A scope whose theme follows the instance's theme mode.
    ThemeScope(ProviderContainer& instance, QWidget* parent = nullptr);
    // A scope with a fixed theme.
    explicit ThemeScope(const AppTheme& theme, QWidget* parent = nullptr);
    ~ThemeScope() override;

    const AppTheme& theme() const { return current; }
    void setTheme(const AppTheme& theme);

Q_SIGNALS:
    void themeChanged();

private:
    AppTheme current;
    ProviderHandle<ThemeColors> colors;
    Subscription colorsSubscription;
};

// Always the dark navigation theme.
class NavigationScope : public ThemeScope {
    Q_OBJECT
public:
    explicit NavigationScope(QWidget* parent = nullptr);
    ~NavigationScope() override;
};

// The theme of the nearest scope at or above `widget`, or null when there is
// none (a window that the kit did not build).
const AppTheme* findAppTheme(const QWidget* widget);
// The nearest scope's theme, else the application's default theme.
const AppTheme& appTheme(const QWidget* widget);

// Gives a window opened from inside a scope (a dialog, a menu) the palette of
// that scope on the surface colour; Qt does not pass palettes on to windows.
void applyWindowPalette(QWidget* window);

// The theme of widgets outside every scope; installApplicationTheme sets it.
const AppTheme& defaultAppTheme();
void setDefaultAppTheme(const AppTheme& theme);

}  // namespace korvane
