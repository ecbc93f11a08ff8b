#pragma once

// The 89 semantic colour roles of the kit, in a light and a dark (blue-tinted)
// set. Every colour a view shows comes from one of these roles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// A colour as 0xAARRGGBB.
using WColor = std::uint32_t;

// The colour with its alpha replaced by `opacity` (0..1) × 255, rounded half up.
constexpr WColor withOpacity(WColor rgb, double opacity) {
    const auto alpha = static_cast<WColor>(opacity * 255.0 + 0.5);
    return (alpha << 24) | (rgb & 0x00FFFFFFu);
}

// X(role, light, dark), in the order of the record.
#define KORVANE_SEMANTIC_ROLES(X)                                                     \
    X(accentBrand, 0xFF0068C3, 0xFF0A7FE6)                                            \
    X(accentBrand100, 0xFFE7F7FE, 0xFF01131C)                                         \
    X(accentBrand200, 0xFF9DDAFB, 0xFF043E67)                                         \
    X(accentBrand300, 0xFF54B6F8, 0xFF065C98)                                         \
    X(accentBrand400, 0xFF0068C3, 0xFF0A7FE6)                                         \
    X(accentBrand500, 0xFF054A7A, 0xFF36A6F7)                                         \
    X(accentBrand600, 0xFF022131, 0xFF93DBFB)                                         \
    X(accentDanger100, 0xFFFFE0E0, 0xFF280101)                                        \
    X(accentDanger200, 0xFFFB9D9D, 0xFF670404)                                        \
    X(accentDanger, 0xFFFF0101, 0xFFD30909)                                           \
    X(accentSuccess100, 0xFFE0FFD0, 0xFF022201)                                       \
    X(accentSuccess200, 0xFFB5FB9D, 0xFF046704)                                       \
    X(accentSuccess, 0xFF0FB800, 0xFF3FBF08)                                          \
    X(accentWarning100, 0xFFFFEEDB, 0xFF361D02)                                       \
    X(accentWarning, 0xFFFF8800, 0xFFE67C0A)                                          \
    X(accentInformation100, 0xFFEAF5FF, 0xFF21374F)                                   \
    X(accentInformation200, 0xFF9DDAFB, 0xFF043E67)                                   \
    X(accentInformation, 0xFF0068C3, 0xFF0A7FE6)                                      \
    X(fieldFill, 0xFFF9F9F9, 0xFF0C111D)                                              \
    X(disabledFill, 0xFFE2E2E2, 0xFF272E3C)                                           \
    X(secondaryFill, 0xFFF1F8FE, 0xFF1A2B40)                                          \
    X(secondaryFillPressed, 0xFFF9F9F9, 0xFF0C111D)                                   \
    X(accentCaution100, 0xFFFFF8D6, 0xFF322C01)                                       \
    X(accentCaution200, 0xFFFBF09D, 0xFF675F04)                                       \
    X(accentCaution, 0xFFFAD000, 0xFFD7BF09)                                          \
    X(hoverOverlay, withOpacity(0x000000, 0.05), withOpacity(0xFFFFFF, 0.07))         \
    X(productAccentGreen, 0xFF33CC99, 0xFF33CC99)                                     \
    X(accentNotification100, 0xFFF0D9FC, 0xFF3E0061)                                  \
    X(accentNotification200, 0xFFE2ADFF, 0xFF6C00A8)                                  \
    X(accentNotification, 0xFFCA6AFF, 0xFF9900EE)                                     \
    X(backgroundBase, 0xFFF9F9F9, 0xFF0C111D)                                         \
    X(surface, 0xFFFFFFFF, 0xFF161B26)                                                \
    X(surfaceMuted, 0xFFF2F2F2, 0xFF1C222E)                                           \
    X(surfaceSunken, 0xFFECECEC, 0xFF212835)                                          \
    X(surfaceCard, 0xFFFAFCFF, 0xFF1C222E)                                            \
    X(surfaceRaised, 0xFFFFFFFF, 0xFF161B26)                                          \
    X(surfaceInput, 0xFFFFFFFF, 0xFF161B26)                                           \
    X(backgroundPanel, 0xFFF9F9F9, 0xFF0C111D)                                        \
    X(scrim, withOpacity(0x424242, 0.70), withOpacity(0x04051A, 0.40))                \
    X(borderTooltip, 0xFFE2E2E2, 0xFF272E3C)                                          \
    X(borderSubtle, 0xFFF2F2F2, 0xFF2A2E39)                                           \
    X(borderDefault, 0xFFD9D9D9, 0xFF2F3441)                                          \
    X(borderStrong, 0xFF999999, 0xFF383F4E)                                           \
    X(borderDisabled, withOpacity(0x000000, 0.05), withOpacity(0xFFFFFF, 0.07))       \
    X(borderCard, 0xFFF2F2F2, 0xFF2A2E39)                                             \
    X(borderBrandSubtle, withOpacity(0x0068C3, 0.15), withOpacity(0x3AA3FF, 0.15))    \
    X(borderBrand, withOpacity(0x0068C3, 0.35), withOpacity(0x3AA3FF, 0.35))          \
    X(borderDanger, 0xFFFF0101, 0xFFD30909)                                           \
    X(borderCaution, 0xFFFAD000, 0xFFD7BF09)                                          \
    X(borderSuccess, 0xFF0FB800, 0xFF3FBF08)                                          \
    X(borderDangerSubtle, 0xFFFB9D9D, 0xFF670404)                                     \
    X(borderFocus, 0xFF0068C3, 0xFF0A7FE6)                                            \
    X(borderSelected, 0xFF0068C3, 0xFF0A7FE6)                                         \
    X(divider, 0xFFF2F2F2, 0xFF2A2E39)                                                \
    X(textDefault, 0xFF404040, 0xFFC2C3C6)                                            \
    X(textSecondary, 0xFF737373, 0xFF96989D)                                          \
    X(textTertiary, 0xFF999999, 0xFF73767D)                                           \
    X(textStrong, 0xFF0D0D0D, 0xFFFFFFFF)                                             \
    X(textDisabled, 0xFF999999, 0xFF73767D)                                           \
    X(textInverse, 0xFFFFFFFF, 0xFF0D0D0D)                                            \
    X(textBrand, 0xFF0068C3, 0xFF3AA3FF)                                              \
    X(textDanger, 0xFFF04438, 0xFFF9766C)                                             \
    X(textDangerStrong, 0xFFFF0101, 0xFFD30909)                                       \
    X(textSuccess, 0xFF86CB3C, 0xFFBCEA8A)                                            \
    X(textOnSuccess, 0xFF043102, 0xFFADFB93)                                          \
    X(textOnDanger, 0xFF530303, 0xFFFB9393)                                           \
    X(textCaution, 0xFFFAD000, 0xFFD7BF09)                                            \
    X(textOnCaution, 0xFF312C02, 0xFFFBEF93)                                          \
    X(textLink, 0xFF0068C3, 0xFF3AA3FF)                                               \
    X(iconBrand, 0xFF0068C3, 0xFF0A7FE6)                                              \
    X(iconDanger, 0xFFD30909, 0xFFD30909)                                             \
    X(iconCaution, 0xFFFAD000, 0xFFD7BF09)                                            \
    X(iconInformation, 0xFF0A7FE6, 0xFF0A7FE6)                                        \
    X(iconDefault, 0xFF404040, 0xFFC2C3C6)                                            \
    X(iconSecondary, 0xFF737373, 0xFF96989D)                                          \
    X(iconTertiary, 0xFF999999, 0xFF73767D)                                           \
    X(iconDisabled, 0xFF999999, 0xFF73767D)                                           \
    X(iconSuccess, 0xFF0FB800, 0xFF3FBF08)                                            \
    X(iconWarning, 0xFFFF8800, 0xFFE67C0A)                                            \
    X(fillBrandHover, 0xFFE1F0FF, 0xFF26415D)                                         \
    X(fillBrandStrong, 0xFFD1E9FF, 0xFF2C4A6B)                                        \
    X(overlayBrandPressed, withOpacity(0x9DDAFB, 0.10), withOpacity(0x043E67, 0.10))  \
    X(fillBrandSubtle, 0xFFFAFCFF, 0xFF101D2F)                                        \
    X(overlayDangerHover, 0xFFB10101, 0xFFF14D4D)                                     \
    X(overlayDangerSubtle, withOpacity(0xFB9D9D, 0.10), withOpacity(0x670404, 0.10))  \
    X(overlayDangerPressed, withOpacity(0xFB9D9D, 0.10), withOpacity(0x670404, 0.10)) \
    X(productAccentOrange, 0xFFFF7717, 0xFFFF7717)                                    \
    X(productAccentRed, 0xFFFF1131, 0xFFFF1131)                                       \
    X(onboardingAccent, 0xFF1DD3B0, 0xFF1DD3B0)

// One theme's colour roles. Built only by lightColors() and darkBlueColors().
struct WSemanticColors {
#define KORVANE_ROLE_FIELD(role, light, dark) WColor role = 0;
    KORVANE_SEMANTIC_ROLES(KORVANE_ROLE_FIELD)
#undef KORVANE_ROLE_FIELD

    bool operator==(const WSemanticColors&) const = default;
};

// The light set, and the blue-tinted dark set (also the navigation theme's).
WSemanticColors lightColors();
WSemanticColors darkBlueColors();

// The roles by name, in record order, for code that walks every role (the
// gallery's swatches, tests).
struct SemanticRole {
    std::string_view name;
    WColor WSemanticColors::*field;
};
inline constexpr std::size_t semanticRoleCount = 89;
const std::array<SemanticRole, semanticRoleCount>& semanticRoles();
// The role of that name, if there is one.
std::optional<SemanticRole> semanticRole(std::string_view name);

// Older code names some roles otherwise (ThemeHelper's palette steps, the
// list-tile and input-border names). This is the one table that maps those
// names to the roles that hold their values.
struct LegacyRoleName {
    std::string_view legacyName;
    std::string_view role;
};
const std::array<LegacyRoleName, 18>& legacyRoleNames();
// The role an older name stands for (a current role name maps to itself).
std::optional<SemanticRole> roleForName(std::string_view name);

}  // namespace korvane
