#include "shared/theme/theme_scope.h"

#include "shared/theme/theme_colors.h"

#include <QApplication>

namespace korvane {
namespace {

AppTheme& defaultTheme() {
    static AppTheme theme = appThemeFor(Brightness::Light);
    return theme;
}

void setColor(QPalette& palette, QPalette::ColorRole role, WColor active, WColor disabled) {
    palette.setColor(QPalette::Active, role, toQColor(active));
    palette.setColor(QPalette::Inactive, role, toQColor(active));
    palette.setColor(QPalette::Disabled, role, toQColor(disabled));
}

}  // namespace

QPalette kitPalette(const AppTheme& theme) {
    const WSemanticColors& c = theme.colors;
    QPalette palette;
    setColor(palette, QPalette::Window, c.backgroundBase, c.backgroundBase);
    setColor(palette, QPalette::WindowText, c.textDefault, c.textDisabled);
    setColor(palette, QPalette::Base, c.fieldFill, c.disabledFill);
    setColor(palette, QPalette::AlternateBase, c.surfaceMuted, c.surfaceMuted);
    setColor(palette, QPalette::Text, c.textDefault, c.textDisabled);
    setColor(palette, QPalette::PlaceholderText, c.textTertiary, c.textDisabled);
    setColor(palette, QPalette::Button, c.surface, c.disabledFill);
    setColor(palette, QPalette::ButtonText, c.textDefault, c.textDisabled);
    setColor(palette, QPalette::BrightText, c.textStrong, c.textDisabled);
    setColor(palette, QPalette::Highlight, c.accentBrand, c.disabledFill);
    setColor(palette, QPalette::HighlightedText, 0xFFFFFFFF, c.textDisabled);
    setColor(palette, QPalette::Link, c.textLink, c.textDisabled);
    setColor(palette, QPalette::LinkVisited, c.textLink, c.textDisabled);
    setColor(palette, QPalette::ToolTipBase, c.borderTooltip, c.borderTooltip);
    setColor(palette, QPalette::ToolTipText, c.textDefault, c.textDisabled);
    setColor(palette, QPalette::Light, c.surface, c.surface);
    setColor(palette, QPalette::Midlight, c.borderSubtle, c.borderSubtle);
    setColor(palette, QPalette::Mid, c.borderDefault, c.borderDisabled);
    setColor(palette, QPalette::Dark, c.borderStrong, c.borderDisabled);
    setColor(palette, QPalette::Shadow, c.scrim, c.scrim);
    return palette;
}

ThemeScope::ThemeScope(ProviderContainer& instance, QWidget* parent)
    : QWidget(parent), colors(instance.watch(themeColorsProvider)) {
    setAutoFillBackground(true);
    setTheme(colors->theme());
    colorsSubscription =
        colors->listen([this](const WSemanticColors&, const WSemanticColors&) { setTheme(colors->theme()); });
}

ThemeScope::ThemeScope(const AppTheme& theme, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setTheme(theme);
}

ThemeScope::~ThemeScope() = default;

void ThemeScope::setTheme(const AppTheme& theme) {
    current = theme;
    // The palette reaches every child; the kit's style reads the colours of
    // this scope when it paints them.
    setPalette(kitPalette(current));
    // Qt stops a palette at windows: dialogs and menus opened from inside the
    // scope get theirs here (the style gives new ones theirs when it polishes
    // them).
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow() && qobject_cast<ThemeScope*>(child) == nullptr) {
            applyWindowPalette(child);
        }
    }
    update();
    Q_EMIT themeChanged();
}

void applyWindowPalette(QWidget* window) {
    const AppTheme& theme = appTheme(window->parentWidget());
    QPalette palette = kitPalette(theme);
    // Dialogs and popups sit on the surface colour, not the page background.
    palette.setColor(QPalette::Window, toQColor(theme.colors.surface));
    window->setPalette(palette);
}

NavigationScope::NavigationScope(QWidget* parent) : ThemeScope(themeDataNavigation(), parent) {}

NavigationScope::~NavigationScope() = default;

const AppTheme* findAppTheme(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (const auto* scope = qobject_cast<const ThemeScope*>(at)) {
            return &scope->theme();
        }
    }
    return nullptr;
}

const AppTheme& appTheme(const QWidget* widget) {
    if (const AppTheme* found = findAppTheme(widget)) {
        return *found;
    }
    return defaultTheme();
}

const AppTheme& defaultAppTheme() {
    return defaultTheme();
}

void setDefaultAppTheme(const AppTheme& theme) {
    defaultTheme() = theme;
}

}  // namespace korvane
