#pragma once

// AppTheme: what a view reads from its nearest theme — the colour roles, the
// brightness, the type scale and the control looks built from them.

#include "shared/theme/components/control_styles.h"
#include "shared/theme/extensions/text_styles.h"
#include "shared/theme/schemes/semantic_colors.h"

namespace korvane {

enum class Brightness { Light, Dark };

struct AppTheme {
    WSemanticColors colors;
    Brightness brightness = Brightness::Light;
    WTextStyleExt text = wTextStyleExt();

    bool isDark() const { return brightness == Brightness::Dark; }

    ButtonLook button(ButtonKind kind, ButtonSize size, ControlState state) const {
        return buttonLook(colors, kind, size, state);
    }

    bool operator==(const AppTheme&) const = default;
};

// The application theme for a brightness: the light set, or the dark-blue set.
AppTheme appThemeFor(Brightness brightness);
// The navigation theme: always the dark-blue set with dark brightness.
AppTheme themeDataNavigation();

}  // namespace korvane
