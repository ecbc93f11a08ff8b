#pragma once

// ThemeColors: the colour set of the instance's current theme mode. Light
// yields lightColors, dark darkBlueColors, and system the set matching the
// platform's brightness when the mode was applied.

#include "runtime/notifier.h"
#include "runtime/provider_container.h"
#include "runtime/subscription.h"
#include "shared/core/utils/app_state_notifiers.h"
#include "shared/theme/color_scheme_source.h"
#include "shared/theme/extensions/app_theme.h"

namespace korvane {

class ThemeColors : public Notifier<WSemanticColors> {
public:
    ThemeColors(ThemeModeNotifier& mode, ColorSchemeSource& platform);
    ~ThemeColors() override;

    // The brightness of the current set.
    Brightness brightness() const { return currentBrightness; }
    bool isDark() const { return currentBrightness == Brightness::Dark; }
    AppTheme theme() const { return appThemeFor(currentBrightness); }

    // What the theme builder gives a mode with the platform answering this.
    static Brightness brightnessFor(ThemeMode mode, Brightness platform);

    // The application root calls this when the platform's brightness changed;
    // under mode system the set follows, otherwise nothing changes.
    void platformBrightnessChanged();

private:
    void rebuild();

    ThemeModeNotifier& modeNotifier;
    ColorSchemeSource& platformSource;
    Brightness currentBrightness = Brightness::Light;
    Subscription modeSubscription;
};

inline const Provider<ThemeColors> themeColorsProvider(
    "themeColorsProvider",
    [](ProviderRef& ref) {
        auto& mode = ref.watch(themeModeNotifierProvider);
        auto& platform = ref.watch(colorSchemeSourceProvider);
        return std::make_unique<ThemeColors>(mode, platform);
    },
    Disposal::AutoDispose);

}  // namespace korvane
