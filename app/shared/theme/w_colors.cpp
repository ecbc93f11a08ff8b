#include "shared/theme/w_colors.h"

#include "shared/theme/theme_colors.h"

namespace korvane {

bool WColors::isDark(ProviderContainer& instance) {
    return instance.read(themeColorsProvider).isDark();
}

#define KORVANE_W_COLOR_DEFINITION(name, light, dark)   \
    WColor WColors::name(ProviderContainer& instance) { \
        return isDark(instance) ? (dark) : (light);     \
    }
KORVANE_W_COLORS(KORVANE_W_COLOR_DEFINITION)
#undef KORVANE_W_COLOR_DEFINITION

}  // namespace korvane
