#include "shared/theme/extensions/app_theme.h"

namespace korvane {

AppTheme appThemeFor(Brightness brightness) {
    AppTheme theme;
    theme.brightness = brightness;
    theme.colors = brightness == Brightness::Dark ? darkBlueColors() : lightColors();
    return theme;
}

AppTheme themeDataNavigation() {
    return appThemeFor(Brightness::Dark);
}

}  // namespace korvane
