#pragma once

#include "runtime/notifier.h"
#include "runtime/provider_container.h"
#include "shared/core/utils/app_enums.h"

#include <memory>
#include <optional>

namespace korvane {

// The application's theme mode; the values match the stored "themeValue"
// preference (0 light, 1 dark, 2 system).
enum class ThemeMode { light = 0, dark = 1, system = 2 };

// The theme mode in force; light until the root view applies the stored choice.
class ThemeModeNotifier : public Notifier<ThemeMode> {
public:
    ThemeModeNotifier() : Notifier<ThemeMode>(ThemeMode::light) {}
};

// The tool the tools surface shows; none until a menu picks one.
class ToolsTypeNotifier : public Notifier<std::optional<ToolsType>> {
public:
    ToolsTypeNotifier() : Notifier<std::optional<ToolsType>>(std::nullopt) {}
};

// Both states live as long as the instance's container: the theme must not
// fall back to light when its last watcher goes for a moment.
inline const Provider<ThemeModeNotifier> themeModeNotifierProvider("themeModeNotifierProvider", [](ProviderRef&) {
    return std::make_unique<ThemeModeNotifier>();
});

inline const Provider<ToolsTypeNotifier> toolsTypeNotifierProvider("toolsTypeNotifierProvider", [](ProviderRef&) {
    return std::make_unique<ToolsTypeNotifier>();
});

}  // namespace korvane
