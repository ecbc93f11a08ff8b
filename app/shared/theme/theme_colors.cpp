#include "shared/theme/theme_colors.h"

namespace korvane {

ThemeColors::ThemeColors(ThemeModeNotifier& mode, ColorSchemeSource& platform)
    : Notifier<WSemanticColors>(lightColors()), modeNotifier(mode), platformSource(platform) {
    rebuild();
    modeSubscription = modeNotifier.listen([this](const ThemeMode&, const ThemeMode&) { rebuild(); });
}

ThemeColors::~ThemeColors() = default;

Brightness ThemeColors::brightnessFor(ThemeMode mode, Brightness platform) {
    switch (mode) {
        case ThemeMode::dark:
            return Brightness::Dark;
        case ThemeMode::system:
            return platform;
        case ThemeMode::light:
            break;
    }
    return Brightness::Light;
}

void ThemeColors::platformBrightnessChanged() {
    if (modeNotifier.state() == ThemeMode::system) {
        rebuild();
    }
}

void ThemeColors::rebuild() {
    currentBrightness = brightnessFor(modeNotifier.state(), platformSource.platformBrightness());
    setState(currentBrightness == Brightness::Dark ? darkBlueColors() : lightColors());
}

}  // namespace korvane
