#include "shared/theme/schemes/semantic_colors.h"

namespace korvane {

WSemanticColors lightColors() {
    WSemanticColors colors;
#define KORVANE_ROLE_LIGHT(role, light, dark) colors.role = (light);
    KORVANE_SEMANTIC_ROLES(KORVANE_ROLE_LIGHT)
#undef KORVANE_ROLE_LIGHT
    return colors;
}

WSemanticColors darkBlueColors() {
    WSemanticColors colors;
#define KORVANE_ROLE_DARK(role, light, dark) colors.role = (dark);
    KORVANE_SEMANTIC_ROLES(KORVANE_ROLE_DARK)
#undef KORVANE_ROLE_DARK
    return colors;
}

const std::array<SemanticRole, semanticRoleCount>& semanticRoles() {
    static const std::array<SemanticRole, semanticRoleCount> roles{{
#define KORVANE_ROLE_ENTRY(role, light, dark) {#role, &WSemanticColors::role},
        KORVANE_SEMANTIC_ROLES(KORVANE_ROLE_ENTRY)
#undef KORVANE_ROLE_ENTRY
    }};
    return roles;
}

std::optional<SemanticRole> semanticRole(std::string_view name) {
    for (const auto& role : semanticRoles()) {
        if (role.name == name) {
            return role;
        }
    }
    return std::nullopt;
}

const std::array<LegacyRoleName, 18>& legacyRoleNames() {
    static const std::array<LegacyRoleName, 18> names{{
        {"accentSuccess400", "accentSuccess"},
        {"accentWarning400", "accentWarning"},
        {"fill100", "surface"},
        {"fill200", "fieldFill"},
        {"fill300", "surfaceMuted"},
        {"fill500", "disabledFill"},
        {"fillBrand100", "fillBrandSubtle"},
        {"fillBrand400", "fillBrandHover"},
        {"text100", "textTertiary"},
        {"text400", "textStrong"},
        {"border200", "borderDefault"},
        {"listTileAlt", "fieldFill"},
        {"listTileLarge", "surfaceInput"},
        {"listTileSelected", "accentInformation100"},
        {"hover", "hoverOverlay"},
        {"inputFocusedBorder", "borderFocus"},
        {"inputDisabledBorder", "borderDisabled"},
        {"inputErrorBorder", "borderDanger"},
    }};
    return names;
}

std::optional<SemanticRole> roleForName(std::string_view name) {
    if (const auto role = semanticRole(name)) {
        return role;
    }
    for (const auto& legacy : legacyRoleNames()) {
        if (legacy.legacyName == name) {
            return semanticRole(legacy.role);
        }
    }
    return std::nullopt;
}

}  // namespace korvane
