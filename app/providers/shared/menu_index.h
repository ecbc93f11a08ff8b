#pragma once

namespace korvane {

// The navigation menu items of a space.
enum class MenuIndex {
    empty,
    vaults,
    userVault,
    systemVault,
    pamVaults,
    otps,
    administration,
    reports,
    noVaultsAccessible,
};

}  // namespace korvane
