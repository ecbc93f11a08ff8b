#pragma once

// Sets up the application-wide parts of the kit once per process: the
// embedded fonts, the kit's style and the default palette and font. Windows
// then carry their own theme through their root scope.

#include "runtime/host_api.h"
#include "shared/theme/extensions/app_theme.h"

#include <QStringList>

namespace korvane {

// The families of the fonts the application carries (Open Sans in three
// weights, DejaVu Sans Mono and KorvaneIcons), registered on first call. Text
// renders from these files, whatever the system's font configuration offers.
KORVANE_HOST_API QStringList installEmbeddedFonts();

// Fonts, style, palette and the default font of the application; the default
// theme is `theme` (light unless told). Safe to call again.
void installApplicationTheme(const AppTheme& theme = appThemeFor(Brightness::Light));

}  // namespace korvane
