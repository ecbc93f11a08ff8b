#include "shared/helpers/theme/theme_helper.h"

#include "shared/services/preferences/preference_store.h"
#include "shared/theme/extensions/text_styles.h"
#include "shared/theme/theme_scope.h"

#include <array>

namespace korvane {
namespace {

const WSemanticColors& colorsOf(const QWidget* widget) {
    return appTheme(widget).colors;
}

}  // namespace

Brightness ThemeHelper::getPlatformBrightness(const QWidget* widget) {
    return appTheme(widget).brightness;
}

bool ThemeHelper::isDarkMode(const QWidget* widget) {
    return getPlatformBrightness(widget) == Brightness::Dark;
}

bool ThemeHelper::isLightMode(const QWidget* widget) {
    return !isDarkMode(widget);
}

#define KORVANE_THEME_HELPER_DEFINITION(name, light, dark) \
    WColor ThemeHelper::name(const QWidget* widget) {      \
        return isDarkMode(widget) ? (dark) : (light);      \
    }
KORVANE_THEME_HELPER_FIXED(KORVANE_THEME_HELPER_DEFINITION)
#undef KORVANE_THEME_HELPER_DEFINITION

WColor ThemeHelper::getSuccessColor(const QWidget* widget) {
    return colorsOf(widget).accentSuccess;
}
WColor ThemeHelper::fill200(const QWidget* widget) {
    return colorsOf(widget).fieldFill;
}
WColor ThemeHelper::fill300(const QWidget* widget) {
    return colorsOf(widget).surfaceMuted;
}
WColor ThemeHelper::text100(const QWidget* widget) {
    return colorsOf(widget).textTertiary;
}
WColor ThemeHelper::accentBrand400(const QWidget* widget) {
    return colorsOf(widget).iconBrand;
}
WColor ThemeHelper::fillBrand400(const QWidget* widget) {
    return colorsOf(widget).fillBrandHover;
}
WColor ThemeHelper::getPlatformBackgroundColor(const QWidget* widget) {
    return colorsOf(widget).backgroundBase;
}
WColor ThemeHelper::getPlatformChipColor(const QWidget* widget) {
    return colorsOf(widget).surfaceInput;
}
WColor ThemeHelper::getListItem(const QWidget* widget) {
    return colorsOf(widget).surfaceInput;
}
WColor ThemeHelper::getPlatformDividerColor(const QWidget* widget) {
    return colorsOf(widget).divider;
}
WColor ThemeHelper::geCustomDividerColor(const QWidget* widget) {
    return isDarkMode(widget) ? 0xFF333333 : colorsOf(widget).divider;
}
WColor ThemeHelper::getExpansionTileBackgroundColor(const QWidget* widget) {
    return isDarkMode(widget) ? colorsOf(widget).hoverOverlay : colorsOf(widget).accentInformation100;
}
WColor ThemeHelper::getDesktopBackgroundColor(const QWidget* widget) {
    return isDarkMode(widget) ? colorsOf(widget).backgroundBase : 0xFFF9F9F9;
}
WColor ThemeHelper::getDesktopListTileColor(const QWidget* widget) {
    return colorsOf(widget).surface;
}
WColor ThemeHelper::getDesktopListTile2Color(const QWidget* widget) {
    return colorsOf(widget).fieldFill;
}
WColor ThemeHelper::getDesktopSelectedListTileColor(const QWidget* widget) {
    return colorsOf(widget).accentInformation100;
}
WColor ThemeHelper::getAdvancedSearchBackgroundColor(const QWidget* widget) {
    return isDarkMode(widget) ? colorsOf(widget).hoverOverlay : 0xFFFFFFFF;
}

WColor ThemeHelper::getAvatarRandomColor(const QString& name) {
    static constexpr std::array<WColor, 18> colors{
        0xFF1ABC9C, 0xFF2ECC71, 0xFF3498DB, 0xFF9B59B6, 0xFF34495E, 0xFF16A085, 0xFF27AE60, 0xFF2980B9, 0xFF8E44AD,
        0xFF2C3E50, 0xFFF1C40F, 0xFFE67E22, 0xFFE74C3C, 0xFF95A5A6, 0xFFF39C12, 0xFFD35400, 0xFFC0392B, 0xFF7F8C8D,
    };
    if (name.isEmpty()) {
        return 0xFF000000;
    }
    std::uint64_t sum = 0;
    // A character outside the basic plane counts once, with its full code
    // point; a lone surrogate counts as itself.
    for (const char32_t codePoint : name.toUcs4()) {
        sum += codePoint;
    }
    return colors[sum % colors.size()];
}

bool ThemeHelper::setThemeSP(PreferenceStore& preferences, int value) {
    return preferences.setInt("themeValue", value);
}

ThemeMode ThemeHelper::storedThemeMode(const PreferenceStore& preferences) {
    switch (preferences.getInt("themeValue").value_or(2)) {
        case 0:
            return ThemeMode::light;
        case 1:
            return ThemeMode::dark;
        default:
            return ThemeMode::system;
    }
}

double ThemeHelper::getTreeFontSize(int treeViewSize) {
    switch (treeViewSize) {
        case 0:
            return textStyle(TextSlot::BodySmall).size;
        case 2:
            return textStyle(TextSlot::BodyLarge).size;
        default:
            return textStyle(TextSlot::BodyMedium).size;
    }
}

}  // namespace korvane
