#include "shared/widgets/ui/buttons/w_button.h"

#include "shared/theme/theme_scope.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr WColor white = 0xFFFFFFFF;

TEST(WButtonLook, EveryStyleAndStateInTheLightTheme) {
    const AppTheme theme = appThemeFor(Brightness::Light);
    const WColor brand = theme.colors.textBrand;
    const WPalette p = wPalette(false);
    const Interaction rest;
    const Interaction hovered{true, false, false};
    const Interaction pressed{true, true, false};
    struct Case {
        WButtonStyle style;
        bool disabled;
        Interaction interaction;
        WButtonLook expected;
    };
    const Case cases[] = {
        {WButtonStyle::primary, false, rest, {brand, white, std::nullopt, std::nullopt}},
        {WButtonStyle::primary, false, hovered, {brand, white, std::nullopt, withOpacity(0x000000, 0.10)}},
        {WButtonStyle::primary, false, pressed, {brand, white, std::nullopt, withOpacity(0x000000, 0.20)}},
        {WButtonStyle::primary, true, pressed, {p.fill200, p.text100, std::nullopt, std::nullopt}},
        {WButtonStyle::secondary, false, rest, {p.fillBrand100, brand, brand, std::nullopt}},
        {WButtonStyle::secondary, false, hovered, {p.fillBrand100, brand, brand, withOpacity(brand, 0.10)}},
        {WButtonStyle::secondary, true, hovered, {p.fill100, p.text100, p.border200, std::nullopt}},
        {WButtonStyle::tertiary, false, pressed, {p.fillBrand100, brand, std::nullopt, withOpacity(brand, 0.20)}},
        {WButtonStyle::tertiary, true, rest, {p.fill200, p.text100, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wButtonLook(theme, c.style, c.disabled, c.interaction), c.expected)
            << enumText(c.style) << " disabled=" << c.disabled << " hovered=" << c.interaction.hovered
            << " pressed=" << c.interaction.pressed;
    }
    // The dark theme takes the palette's dark steps.
    const AppTheme dark = appThemeFor(Brightness::Dark);
    EXPECT_EQ(wButtonLook(dark, WButtonStyle::primary, true, rest).background, wPalette(true).fill200);
}

TEST(WButtonMetrics, ThreeSizesInIncreasingOrder) {
    const WButtonMetrics compact = wButtonMetrics(WButtonSize::compact);
    const WButtonMetrics standard = wButtonMetrics(WButtonSize::standard);
    const WButtonMetrics large = wButtonMetrics(WButtonSize::large);
    EXPECT_EQ((std::array{compact.paddingHorizontal, compact.paddingVertical, compact.minHeight, compact.labelSize,
                          compact.iconSize}),
              (std::array{8, 4, 24, 12, 14}));
    EXPECT_EQ((std::array{standard.paddingHorizontal, standard.paddingVertical, standard.minHeight, standard.labelSize,
                          standard.iconSize}),
              (std::array{12, 8, 32, 14, 16}));
    EXPECT_EQ(
        (std::array{large.paddingHorizontal, large.paddingVertical, large.minHeight, large.labelSize, large.iconSize}),
        (std::array{16, 12, 40, 14, 16}));
    EXPECT_EQ(enumText(WButtonSize::standard), "WButtonSize.standard");
}

TEST(WButton, WithoutActionItIsDisabledIgnoresClicksAndShowsNoOverlay) {
    ThemeScope scope(appThemeFor(Brightness::Light));
    int clicks = 0;
    auto* button = new WButton(QStringLiteral("Save"), nullptr, WButtonStyle::primary, WButtonSize::standard,
                               std::nullopt, false, &scope);
    scope.show();
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    button->pinInteraction(Interaction{true, false, false});
    EXPECT_FALSE(button->look().overlay.has_value());
    EXPECT_EQ(button->look().background, wPalette(false).fill200);

    button->setAction([&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->look().overlay.has_value());
}

TEST(WButton, AFillButtonWithALongLabelWrapsInsteadOfWidening) {
    ThemeScope scope(appThemeFor(Brightness::Light));
    const QString label = QStringLiteral("Download the emergency kit and keep it somewhere safe");
    WButton button(
        label, [] {}, WButtonStyle::primary, WButtonSize::standard, std::nullopt, true, &scope);
    EXPECT_TRUE(button.hasHeightForWidth());
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_LT(button.minimumSizeHint().width(), 100);
    const int oneLine = button.heightForWidth(2000);
    EXPECT_GE(oneLine, 32);
    EXPECT_GT(button.heightForWidth(160), oneLine);

    WButton plain(
        label, [] {}, WButtonStyle::primary);
    EXPECT_FALSE(plain.hasHeightForWidth());
    EXPECT_GT(plain.sizeHint().width(), 300);
    EXPECT_EQ(plain.sizeHint().height(), oneLine);
}

TEST(WButton, AnIconAddsItsSizeAndTheGap) {
    WButton without(
        QStringLiteral("Add"), [] {}, WButtonStyle::secondary);
    WButton with(
        QStringLiteral("Add"), [] {}, WButtonStyle::secondary, WButtonSize::standard, 0xE906u);
    EXPECT_EQ(with.sizeHint().width() - without.sizeHint().width(), 16 + 8);
}

}  // namespace
}  // namespace korvane
