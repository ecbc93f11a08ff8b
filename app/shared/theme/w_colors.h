#pragma once

// WColors: a small fixed palette for code that has no widget to ask. Each
// getter answers its dark value when the instance's theme is dark. It reads the
// instance's theme state, so it answers before any window exists and after the
// windows are gone.

#include "runtime/provider_container.h"
#include "shared/theme/schemes/w_colors_palette.h"

namespace korvane {

class WColors {
public:
    WColors() = delete;

    static bool isDark(ProviderContainer& instance);

#define KORVANE_W_COLOR_GETTER(name, light, dark) static WColor name(ProviderContainer& instance);
    KORVANE_W_COLORS(KORVANE_W_COLOR_GETTER)
#undef KORVANE_W_COLOR_GETTER
};

}  // namespace korvane
