#include "shared/theme/components/control_styles.h"

#include <cmath>

namespace korvane {
namespace {

constexpr WColor white = 0xFFFFFFFF;
constexpr WColor transparent = 0x00000000;

// The base of every button kind: medium metrics, radius 6, and a side in
// borderDisabled while pressed or disabled.
ButtonLook baseLook(const WSemanticColors& colors, ButtonSize size, ControlState state) {
    ButtonLook look;
    look.metrics = buttonMetrics(size);
    if (state.disabled || state.pressed) {
        look.side = colors.borderDisabled;
    }
    return look;
}

// Shared rules, named after the control that owns them.
WColor elevatedForeground(const WSemanticColors& c, ControlState s) {
    return s.disabled ? c.textDisabled : c.textBrand;
}
std::optional<WColor> elevatedOverlay(const WSemanticColors& c, ControlState s) {
    return s.pressed ? std::optional<WColor>(c.overlayBrandPressed) : std::nullopt;
}
std::optional<WColor> outlinedBackground(const WSemanticColors& c, ControlState s) {
    return s.disabled ? std::optional<WColor>(c.disabledFill) : std::nullopt;
}
WColor checkColor(const WSemanticColors& c, ControlState s) {
    return s.disabled ? c.textDisabled : white;
}

// Onboarding accent, pressed 30 % and hovered 15 % toward black.
WColor onboardingShade(const WSemanticColors& c, ControlState s) {
    if (s.pressed) {
        return mixTowardBlack(c.onboardingAccent, 0.30);
    }
    if (s.hovered) {
        return mixTowardBlack(c.onboardingAccent, 0.15);
    }
    return c.onboardingAccent;
}

}  // namespace

ButtonMetrics buttonMetrics(ButtonSize size) {
    switch (size) {
        case ButtonSize::Small:
            return {50, 26, 10, 4, 12, 600, 1.3, 12};
        case ButtonSize::Large:
            return {100, 44, 16, 8, 16, 600, 1.35, 20};
        case ButtonSize::Medium:
            break;
    }
    return {80, 34, 12, 6, 14, 600, 1.37, 16};
}

WColor mixTowardBlack(WColor color, double fraction) {
    auto channel = [&](int shift) {
        const double value = static_cast<double>((color >> shift) & 0xFFu);
        return static_cast<WColor>(std::lround(value * (1.0 - fraction))) << shift;
    };
    const WColor alpha = (color >> 24) & 0xFFu;
    const WColor mixedAlpha = static_cast<WColor>(std::lround(alpha + (255.0 - alpha) * fraction));
    return (mixedAlpha << 24) | channel(16) | channel(8) | channel(0);
}

ButtonLook buttonLook(const WSemanticColors& c, ButtonKind kind, ButtonSize size, ControlState s) {
    ButtonLook look = baseLook(c, size, s);
    switch (kind) {
        case ButtonKind::Filled:
            look.background = s.disabled ? c.disabledFill : s.hovered ? c.accentBrand500 : c.accentBrand;
            look.foreground = s.disabled ? c.textDisabled : white;
            look.overlay = s.pressed   ? std::optional<WColor>(c.overlayBrandPressed)
                           : s.hovered ? std::optional<WColor>(c.accentBrand500)
                                       : std::nullopt;
            break;
        case ButtonKind::Secondary:
            look.background = s.disabled ? c.disabledFill : c.secondaryFill;
            look.foreground = s.disabled ? c.textDisabled : s.pressed ? c.accentBrand600 : c.textBrand;
            look.overlay = s.pressed   ? std::optional<WColor>(c.overlayBrandPressed)
                           : s.hovered ? std::optional<WColor>(c.fillBrandSubtle)
                                       : std::nullopt;
            look.side = s.disabled ? c.borderDisabled : c.borderBrand;
            break;
        case ButtonKind::Onboarding:
            look.metrics = buttonMetrics(ButtonSize::Medium);
            look.background = s.disabled ? c.disabledFill : onboardingShade(c, s);
            look.foreground = s.disabled ? c.textDisabled : c.textInverse;
            look.overlay = transparent;
            break;
        case ButtonKind::SecondaryOnboarding:
            look.metrics = buttonMetrics(ButtonSize::Medium);
            look.background = s.disabled ? c.disabledFill : c.secondaryFill;
            look.foreground = s.disabled ? c.textDisabled : onboardingShade(c, s);
            look.overlay = transparent;
            look.side = s.disabled ? c.borderDisabled : onboardingShade(c, s);
            break;
        case ButtonKind::Elevated:
            look.background = s.disabled ? c.disabledFill : s.pressed ? c.secondaryFillPressed : c.secondaryFill;
            look.foreground = elevatedForeground(c, s);
            look.overlay = elevatedOverlay(c, s);
            look.side = s.disabled ? c.borderDisabled : c.borderBrandSubtle;
            break;
        case ButtonKind::Outlined:
        case ButtonKind::DestructiveOutlined: {
            const bool destructive = kind == ButtonKind::DestructiveOutlined;
            look.background = outlinedBackground(c, s);
            if (destructive) {
                look.foreground = s.disabled ? c.textDisabled : c.textDangerStrong;
                look.overlay = s.pressed   ? std::optional<WColor>(c.overlayDangerPressed)
                               : s.hovered ? std::optional<WColor>(c.overlayDangerSubtle)
                                           : std::nullopt;
                look.side = s.disabled ? c.borderDisabled : c.borderDangerSubtle;
            } else {
                look.foreground = elevatedForeground(c, s);
                look.overlay = s.pressed   ? std::optional<WColor>(c.overlayBrandPressed)
                               : s.hovered ? std::optional<WColor>(c.fillBrandSubtle)
                                           : std::nullopt;
                look.side = s.disabled ? c.borderDisabled : c.borderDefault;
            }
            break;
        }
        case ButtonKind::DestructiveFilled:
            look.background = s.disabled ? c.disabledFill : c.accentDanger;
            look.foreground = checkColor(c, s);
            look.overlay = s.pressed   ? std::optional<WColor>(c.overlayDangerPressed)
                           : s.hovered ? std::optional<WColor>(c.overlayDangerHover)
                                       : std::nullopt;
            break;
        case ButtonKind::Text:
        case ButtonKind::OnboardingText:
            if (kind == ButtonKind::OnboardingText) {
                look.metrics = buttonMetrics(ButtonSize::Medium);
            }
            look.background = outlinedBackground(c, s);
            look.foreground = kind == ButtonKind::OnboardingText ? (s.disabled ? c.textDisabled : c.onboardingAccent)
                                                                 : elevatedForeground(c, s);
            look.overlay = elevatedOverlay(c, s);
            break;
        case ButtonKind::Link: {
            const ButtonMetrics text = buttonMetrics(size);
            look.metrics = buttonMetrics(ButtonSize::Medium);
            look.metrics.fontPixelSize = text.fontPixelSize;
            look.metrics.lineHeight = text.lineHeight;
            look.background = transparent;
            look.foreground = elevatedForeground(c, s);
            look.overlay = transparent;
            look.underline = s.hovered && !s.disabled;
            break;
        }
    }
    return look;
}

CheckboxLook checkboxLook(const WSemanticColors& c, ControlState s) {
    CheckboxLook look;
    if (s.disabled) {
        look.fill = c.disabledFill;
    } else if (s.selected && s.error) {
        look.fill = c.accentDanger;
    } else if (s.selected) {
        look.fill = c.accentBrand;
    }
    look.check = checkColor(c, s);
    if (s.hovered && !s.disabled) {
        look.overlay = c.hoverOverlay;
    }
    return look;
}

SwitchLook switchLook(const WSemanticColors& c, ControlState s) {
    if (s.disabled) {
        return {withOpacity(c.textDisabled, 0.5), withOpacity(c.disabledFill, 0.5)};
    }
    return {white, s.selected ? c.accentBrand : c.disabledFill};
}

DialogLook dialogLook(const WSemanticColors& c) {
    return {c.surface, c.scrim, 8};
}

MenuLook menuLook(const WSemanticColors& c) {
    return {c.surfaceRaised, c.borderDefault, c.fillBrandHover, 8, 4, 4, 350, 400, 14, 0xE920};
}

ListTileLook listTileLook(const WSemanticColors& c) {
    return {c.textDefault, c.textSecondary, c.iconDefault, c.textStrong, c.accentInformation100, 8, 8};
}

ChipLook chipLook(const WSemanticColors& c) {
    // The delete icon is the same red in both themes.
    return {0xFFD30909, c.fillBrandSubtle, c.iconSuccess, c.borderDefault, c.textSecondary, 6, 4};
}

DataTableLook dataTableLook(const WSemanticColors& c) {
    return {c.surfaceMuted, c.textDefault, 700, 35, 1};
}

FloatingActionButtonLook floatingActionButtonLook(const WSemanticColors& c) {
    return {white, c.accentBrand, c.accentBrand500, 100};
}

MenuButtonLook menuButtonLook(const WSemanticColors& c) {
    return {c.fillBrandHover, 4, 14, -4};
}

TileLook overviewTileLook(const WSemanticColors& c) {
    TileLook look;
    look.paddingLeft = 16;
    look.paddingTop = 2;
    look.paddingRight = 16;
    look.paddingBottom = 2;
    look.dense = true;
    look.title = c.accentBrand;
    look.radius = 0;
    look.verticalDensity = -4;
    return look;
}

TileLook treeViewTileLook(const WSemanticColors& c, int treeViewSize) {
    TileLook look;
    look.paddingLeft = 15;
    look.paddingRight = 0;
    look.radius = 0;
    look.title = c.textStrong;
    look.titleWeight = 400;
    look.horizontalDensity = -4;
    look.dense = treeViewSize == 0 || treeViewSize == 1;
    look.verticalDensity = treeViewSize == 0 ? -4 : -3;
    return look;
}

TileLook largeTileLook(const WSemanticColors& c) {
    TileLook look;
    look.paddingLeft = 16;
    look.paddingRight = 16;
    look.tile = c.surfaceInput;
    look.minHeight = 65;
    look.leadingGap = 16;
    return look;
}

TextFieldLook textFieldLook(const WSemanticColors& c, ControlState s, bool focused) {
    WColor side = c.borderDefault;
    if (s.disabled) {
        side = c.borderDisabled;
    } else if (s.error) {
        side = focused ? c.borderDefault : c.borderDanger;
    } else if (focused) {
        side = c.borderFocus;
    }
    return {c.fieldFill, side, s.disabled ? c.textDisabled : c.textDefault, c.textTertiary, 8};
}

}  // namespace korvane
