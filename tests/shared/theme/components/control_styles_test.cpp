#include "shared/theme/components/control_styles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

constexpr ControlState rest{};
constexpr ControlState hovered{false, false, true};
constexpr ControlState pressed{false, true, false};
constexpr ControlState hoveredAndPressed{false, true, true};
constexpr ControlState disabled{true, false, false};
// Disabled wins over every other state.
constexpr ControlState disabledWhileHoveredAndPressed{true, true, true};

std::string describe(ButtonKind kind, ControlState state) {
    return enumText(kind) + (state.disabled ? " disabled" : "") + (state.pressed ? " pressed" : "") +
           (state.hovered ? " hovered" : "");
}

class ButtonLookTest : public testing::TestWithParam<bool> {
protected:
    WSemanticColors colors() const { return GetParam() ? darkBlueColors() : lightColors(); }
};

struct ButtonCase {
    ButtonKind kind;
    ControlState state;
    WColor WSemanticColors::*background;  // null: no fill
    WColor WSemanticColors::*foreground;  // null: white
    WColor WSemanticColors::*overlay;     // null: the platform default
    WColor WSemanticColors::*side;        // null: no side
};

TEST_P(ButtonLookTest, StateRulesPickTheRolesOfTheirTable) {
    using C = WSemanticColors;
    const ButtonCase cases[] = {
        {ButtonKind::Filled, rest, &C::accentBrand, nullptr, nullptr, nullptr},
        {ButtonKind::Filled, hovered, &C::accentBrand500, nullptr, &C::accentBrand500, nullptr},
        // Hover wins for the background, press for the overlay.
        {ButtonKind::Filled, hoveredAndPressed, &C::accentBrand500, nullptr, &C::overlayBrandPressed,
         &C::borderDisabled},
        {ButtonKind::Filled, pressed, &C::accentBrand, nullptr, &C::overlayBrandPressed, &C::borderDisabled},
        {ButtonKind::Secondary, rest, &C::secondaryFill, &C::textBrand, nullptr, &C::borderBrand},
        {ButtonKind::Secondary, hovered, &C::secondaryFill, &C::textBrand, &C::fillBrandSubtle, &C::borderBrand},
        {ButtonKind::Secondary, pressed, &C::secondaryFill, &C::accentBrand600, &C::overlayBrandPressed,
         &C::borderBrand},
        {ButtonKind::Elevated, rest, &C::secondaryFill, &C::textBrand, nullptr, &C::borderBrandSubtle},
        {ButtonKind::Elevated, pressed, &C::secondaryFillPressed, &C::textBrand, &C::overlayBrandPressed,
         &C::borderBrandSubtle},
        {ButtonKind::Outlined, rest, nullptr, &C::textBrand, nullptr, &C::borderDefault},
        {ButtonKind::Outlined, hovered, nullptr, &C::textBrand, &C::fillBrandSubtle, &C::borderDefault},
        {ButtonKind::DestructiveOutlined, hovered, nullptr, &C::textDangerStrong, &C::overlayDangerSubtle,
         &C::borderDangerSubtle},
        {ButtonKind::DestructiveOutlined, pressed, nullptr, &C::textDangerStrong, &C::overlayDangerPressed,
         &C::borderDangerSubtle},
        {ButtonKind::DestructiveFilled, rest, &C::accentDanger, nullptr, nullptr, nullptr},
        {ButtonKind::DestructiveFilled, hovered, &C::accentDanger, nullptr, &C::overlayDangerHover, nullptr},
        {ButtonKind::DestructiveFilled, pressed, &C::accentDanger, nullptr, &C::overlayDangerPressed,
         &C::borderDisabled},
        {ButtonKind::Text, rest, nullptr, &C::textBrand, nullptr, nullptr},
        {ButtonKind::Text, hovered, nullptr, &C::textBrand, nullptr, nullptr},
        {ButtonKind::Text, pressed, nullptr, &C::textBrand, &C::overlayBrandPressed, &C::borderDisabled},
        {ButtonKind::OnboardingText, rest, nullptr, &C::onboardingAccent, nullptr, nullptr},
    };
    const WSemanticColors c = colors();
    for (const auto& expected : cases) {
        SCOPED_TRACE(describe(expected.kind, expected.state));
        const ButtonLook look = buttonLook(c, expected.kind, ButtonSize::Medium, expected.state);
        EXPECT_EQ(look.background, expected.background ? std::optional<WColor>(c.*expected.background) : std::nullopt);
        EXPECT_EQ(look.foreground, expected.foreground ? c.*expected.foreground : 0xFFFFFFFFu);
        EXPECT_EQ(look.overlay, expected.overlay ? std::optional<WColor>(c.*expected.overlay) : std::nullopt);
        EXPECT_EQ(look.side, expected.side ? std::optional<WColor>(c.*expected.side) : std::nullopt);
        EXPECT_EQ(look.radius, 6);
    }
}

TEST_P(ButtonLookTest, EveryDisabledKindShowsTheDisabledFillAndText) {
    const WSemanticColors c = colors();
    for (const ButtonKind kind :
         {ButtonKind::Filled, ButtonKind::Secondary, ButtonKind::Onboarding, ButtonKind::SecondaryOnboarding,
          ButtonKind::Elevated, ButtonKind::Outlined, ButtonKind::DestructiveOutlined, ButtonKind::DestructiveFilled,
          ButtonKind::Text, ButtonKind::OnboardingText}) {
        for (const ControlState state : {disabled, disabledWhileHoveredAndPressed}) {
            SCOPED_TRACE(describe(kind, state));
            const ButtonLook look = buttonLook(c, kind, ButtonSize::Medium, state);
            EXPECT_EQ(look.background, c.disabledFill);
            EXPECT_EQ(look.foreground, c.textDisabled);
            EXPECT_EQ(look.side, c.borderDisabled);
            EXPECT_FALSE(look.underline);
        }
    }
}

TEST_P(ButtonLookTest, OnboardingShadesAreTheSameInBothThemes) {
    const WSemanticColors c = colors();
    const struct {
        ControlState state;
        WColor shade;
    } cases[] = {{rest, 0xFF1DD3B0}, {hovered, 0xFF19B396}, {pressed, 0xFF14947B}, {hoveredAndPressed, 0xFF14947B}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(describe(ButtonKind::Onboarding, expected.state));
        const ButtonLook filled = buttonLook(c, ButtonKind::Onboarding, ButtonSize::Large, expected.state);
        EXPECT_EQ(filled.background, expected.shade);
        EXPECT_EQ(filled.foreground, c.textInverse);
        EXPECT_EQ(filled.overlay, 0x00000000u);
        EXPECT_EQ(filled.metrics.minHeight, 34);  // onboarding buttons are medium
        const ButtonLook secondary = buttonLook(c, ButtonKind::SecondaryOnboarding, ButtonSize::Medium, expected.state);
        EXPECT_EQ(secondary.background, c.secondaryFill);
        EXPECT_EQ(secondary.foreground, expected.shade);
        EXPECT_EQ(secondary.side, expected.shade);
    }
}

TEST_P(ButtonLookTest, LinksHaveNoFillAndUnderlineOnlyWhileHovered) {
    const WSemanticColors c = colors();
    for (const ControlState state : {rest, hovered, pressed, hoveredAndPressed}) {
        for (const ButtonSize size : {ButtonSize::Small, ButtonSize::Medium, ButtonSize::Large}) {
            SCOPED_TRACE(describe(ButtonKind::Link, state) + " " + enumText(size));
            const ButtonLook look = buttonLook(c, ButtonKind::Link, size, state);
            EXPECT_EQ(look.background, 0x00000000u);
            EXPECT_EQ(look.overlay, 0x00000000u);
            EXPECT_EQ(look.underline, state.hovered);
            EXPECT_EQ(look.metrics.minWidth, 80);  // medium whatever the text size
            EXPECT_EQ(look.metrics.fontPixelSize, buttonMetrics(size).fontPixelSize);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ButtonLookTest, testing::Values(false, true),
                         [](const auto& themeCase) { return themeCase.param ? "Dark" : "Light"; });

TEST(ButtonMetrics, SizesFollowTheirRow) {
    const struct {
        ButtonSize size;
        ButtonMetrics metrics;
    } rows[] = {
        {ButtonSize::Small, {50, 26, 10, 4, 12, 600, 1.3, 12}},
        {ButtonSize::Medium, {80, 34, 12, 6, 14, 600, 1.37, 16}},
        {ButtonSize::Large, {100, 44, 16, 8, 16, 600, 1.35, 20}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(enumText(row.size));
        const ButtonLook look = buttonLook(lightColors(), ButtonKind::Secondary, row.size, rest);
        EXPECT_EQ(look.metrics.minWidth, row.metrics.minWidth);
        EXPECT_EQ(look.metrics.minHeight, row.metrics.minHeight);
        EXPECT_EQ(look.metrics.paddingHorizontal, row.metrics.paddingHorizontal);
        EXPECT_EQ(look.metrics.paddingVertical, row.metrics.paddingVertical);
        EXPECT_EQ(look.metrics.fontPixelSize, row.metrics.fontPixelSize);
        EXPECT_EQ(look.metrics.fontWeight, 600);
        EXPECT_EQ(look.metrics.iconSize, row.metrics.iconSize);
        EXPECT_EQ(look.side, lightColors().borderBrand);
    }
}

TEST(ControlLooks, CheckboxSwitchAndTextFieldFollowTheirRules) {
    const WSemanticColors c = lightColors();
    const ControlState selected{false, false, false, true};
    const ControlState selectedInError{false, false, false, true, true};
    EXPECT_EQ(checkboxLook(c, selectedInError).fill, c.accentDanger);
    EXPECT_EQ(checkboxLook(c, selected).fill, c.accentBrand);
    EXPECT_EQ(checkboxLook(c, rest).fill, std::nullopt);
    EXPECT_EQ(checkboxLook(c, disabled).fill, c.disabledFill);
    EXPECT_EQ(checkboxLook(c, disabled).check, c.textDisabled);
    EXPECT_EQ(checkboxLook(c, hovered).overlay, c.hoverOverlay);
    EXPECT_EQ(checkboxLook(c, selected).check, 0xFFFFFFFFu);

    EXPECT_EQ(switchLook(c, selected).track, c.accentBrand);
    EXPECT_EQ(switchLook(c, rest).track, c.disabledFill);
    EXPECT_EQ(switchLook(c, disabled).thumb, withOpacity(c.textDisabled, 0.5));
    EXPECT_EQ(switchLook(c, disabled).track, withOpacity(c.disabledFill, 0.5));

    const ControlState error{false, false, false, false, true};
    EXPECT_EQ(textFieldLook(c, rest, false).side, c.borderDefault);
    EXPECT_EQ(textFieldLook(c, rest, true).side, c.borderFocus);
    EXPECT_EQ(textFieldLook(c, disabled, true).side, c.borderDisabled);
    EXPECT_EQ(textFieldLook(c, error, false).side, c.borderDanger);
    EXPECT_EQ(textFieldLook(c, error, true).side, c.borderDefault);

    EXPECT_EQ(menuLook(c).submenuGlyph, 0xE920u);
    EXPECT_EQ(dialogLook(darkBlueColors()).barrier, darkBlueColors().scrim);
}

TEST(ControlLooks, ChipsTablesAndFloatingButtonsFollowTheirRoles) {
    for (const WSemanticColors& c : {lightColors(), darkBlueColors()}) {
        EXPECT_EQ(chipLook(c).deleteIcon, 0xFFD30909u);
        EXPECT_EQ(chipLook(c).selected, c.fillBrandSubtle);
        EXPECT_EQ(chipLook(c).checkMark, c.iconSuccess);
        EXPECT_EQ(dataTableLook(c).headingRow, c.surfaceMuted);
        EXPECT_EQ(dataTableLook(c).headingRowHeight, 35);
        EXPECT_EQ(floatingActionButtonLook(c).hover, c.accentBrand500);
        EXPECT_EQ(menuButtonLook(c).overlay, c.fillBrandHover);
        EXPECT_EQ(largeTileLook(c).tile, c.surfaceInput);
        EXPECT_EQ(largeTileLook(c).minHeight, 65);
        EXPECT_EQ(overviewTileLook(c).title, c.accentBrand);
        EXPECT_TRUE(overviewTileLook(c).dense);
    }
}

TEST(ControlLooks, TreeRowsAreDenseAtTreeSizesZeroAndOne) {
    const struct {
        int treeViewSize;
        bool dense;
        int verticalDensity;
    } cases[] = {{0, true, -4}, {1, true, -3}, {2, false, -3}, {5, false, -3}, {-1, false, -3}};
    for (const auto& c : cases) {
        const TileLook look = treeViewTileLook(lightColors(), c.treeViewSize);
        EXPECT_EQ(look.dense, c.dense) << c.treeViewSize;
        EXPECT_EQ(look.verticalDensity, c.verticalDensity) << c.treeViewSize;
        EXPECT_EQ(look.paddingLeft, 15);
        EXPECT_EQ(look.titleWeight, 400);
        EXPECT_EQ(look.title, lightColors().textStrong);
    }
}

TEST(ControlLooks, MixingTowardBlackScalesEveryChannel) {
    EXPECT_EQ(mixTowardBlack(0xFF1DD3B0, 0.15), 0xFF19B396u);
    EXPECT_EQ(mixTowardBlack(0xFF1DD3B0, 0.30), 0xFF14947Bu);
    EXPECT_EQ(mixTowardBlack(0xFFFFFFFF, 0.0), 0xFFFFFFFFu);
    EXPECT_EQ(mixTowardBlack(0xFFFFFFFF, 1.0), 0xFF000000u);
    EXPECT_EQ(mixTowardBlack(0x00FFFFFF, 1.0), 0xFF000000u);  // toward opaque black
}

TEST(EnumText, IsTheEnumerationNameAFullStopAndTheMemberName) {
    EXPECT_EQ(enumText(ButtonSize::Small), "ButtonSize.Small");
    EXPECT_EQ(enumText(ButtonSize::Large), "ButtonSize.Large");
    EXPECT_EQ(enumText(ButtonKind::DestructiveOutlined), "ButtonKind.DestructiveOutlined");
    EXPECT_EQ(enumText(static_cast<ButtonSize>(7)), "ButtonSize.7");
}

}  // namespace
}  // namespace korvane
