#include "shared/helpers/theme/theme_helper.h"

#include "shared/services/preferences/preference_store.h"
#include "shared/theme/theme_scope.h"
#include "support/test_environment.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ThemeHelper, AvatarColoursComeFromTheCodePointSum) {
    const struct {
        QString name;
        WColor colour;
    } cases[] = {
        {QString(), 0xFF000000},
        {QStringLiteral("A"), 0xFFE67E22},       // 65 % 18 = 11
        {QStringLiteral("AB"), 0xFF16A085},      // 131 % 18 = 5
        {QStringLiteral("\u0012"), 0xFF1ABC9C},  // 18 % 18 = 0
        // One character outside the basic plane counts once, with its full
        // code point: U+1F600 = 128512, % 18 = 10 (its two UTF-16 halves
        // would give 13).
        {QString::fromUcs4(U"\U0001F600"), 0xFFF1C40F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThemeHelper::getAvatarRandomColor(c.name), c.colour) << c.name.toStdString();
    }
}

TEST(ThemeHelper, AnswersFollowTheScopeOfTheAskingWidget) {
    ThemeScope light(appThemeFor(Brightness::Light));
    auto* inLight = new QLabel(&light);
    auto* navigation = new NavigationScope(&light);
    auto* inNavigation = new QLabel(navigation);

    EXPECT_TRUE(ThemeHelper::isLightMode(inLight));
    EXPECT_TRUE(ThemeHelper::isDarkMode(inNavigation));
    const struct {
        const char* name;
        WColor (*operation)(const QWidget*);
        WColor light;
        WColor dark;
    } cases[] = {
        {"getErrorColor", &ThemeHelper::getErrorColor, 0xFFFF1A1A, 0xFFF20000},
        {"getTextPrimaryColor", &ThemeHelper::getTextPrimaryColor, 0xCC000000, 0xCCFFFFFF},
        {"getMobileTreeviewTileColor", &ThemeHelper::getMobileTreeviewTileColor, 0xFFFFFFFF, 0x00000000},
        {"getExpiredBannerBarColor", &ThemeHelper::getExpiredBannerBarColor, 0xFFFF1A1A, 0xFFD31C1C},
        {"getCheckoutButtonColor", &ThemeHelper::getCheckoutButtonColor, 0xFF61AA30, 0xFF61AA30},
        {"getCheckedoutByBannerBarColor", &ThemeHelper::getCheckedoutByBannerBarColor, 0xFFD31C1C, 0xFFD31C1C},
        {"getSuccessColor", &ThemeHelper::getSuccessColor, 0xFF0FB800, 0xFF3FBF08},
        {"fill200", &ThemeHelper::fill200, 0xFFF9F9F9, 0xFF0C111D},
        {"fill300", &ThemeHelper::fill300, 0xFFF2F2F2, 0xFF1C222E},
        {"text100", &ThemeHelper::text100, 0xFF999999, 0xFF73767D},
        {"accentBrand400", &ThemeHelper::accentBrand400, 0xFF0068C3, 0xFF0A7FE6},
        {"fillBrand400", &ThemeHelper::fillBrand400, 0xFFE1F0FF, 0xFF26415D},
        {"getPlatformChipColor", &ThemeHelper::getPlatformChipColor, 0xFFFFFFFF, 0xFF161B26},
        {"getDesktopSelectedListTileColor", &ThemeHelper::getDesktopSelectedListTileColor, 0xFFEAF5FF, 0xFF21374F},
        {"getExpansionTileBackgroundColor", &ThemeHelper::getExpansionTileBackgroundColor, 0xFFEAF5FF, 0x12FFFFFF},
        {"geCustomDividerColor", &ThemeHelper::geCustomDividerColor, 0xFFF2F2F2, 0xFF333333},
        {"getAdvancedSearchBackgroundColor", &ThemeHelper::getAdvancedSearchBackgroundColor, 0xFFFFFFFF, 0x12FFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.operation(inLight), c.light) << c.name;
        EXPECT_EQ(c.operation(inNavigation), c.dark) << c.name;
    }
    EXPECT_EQ(ThemeHelper::getPlatformCredentialColor(), 0xFFEB7800u);
    EXPECT_EQ(ThemeHelper::getPlatformAccentColor(), 0xFF0087F2u);
}

TEST(ThemeHelper, TheThemeChoiceIsStoredAsAnInteger) {
    PreferenceStore preferences(test::currentTestHome() + QStringLiteral("/preferences.json"));
    EXPECT_EQ(ThemeHelper::storedThemeMode(preferences), ThemeMode::system);  // absent
    const struct {
        int stored;
        ThemeMode mode;
    } cases[] = {{0, ThemeMode::light},
                 {1, ThemeMode::dark},
                 {2, ThemeMode::system},
                 {7, ThemeMode::system},
                 {-1, ThemeMode::system}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ThemeHelper::setThemeSP(preferences, c.stored));
        EXPECT_EQ(preferences.getInt("themeValue"), c.stored);
        EXPECT_EQ(ThemeHelper::storedThemeMode(preferences), c.mode) << c.stored;
    }
    // Read back from disk as an integer.
    PreferenceStore reread(preferences.filePath());
    EXPECT_EQ(reread.getInt("themeValue"), -1);
    preferences.setString("themeValue", "dark");
    EXPECT_EQ(ThemeHelper::storedThemeMode(preferences), ThemeMode::system);
}

TEST(ThemeHelper, TreeRowsTakeTheBodySizeOfTheTreeViewSize) {
    EXPECT_EQ(ThemeHelper::getTreeFontSize(0), 12);
    EXPECT_EQ(ThemeHelper::getTreeFontSize(1), 14);
    EXPECT_EQ(ThemeHelper::getTreeFontSize(2), 16);
    EXPECT_EQ(ThemeHelper::getTreeFontSize(-1), 14);
    EXPECT_EQ(ThemeHelper::getTreeFontSize(7), 14);
}

}  // namespace
}  // namespace korvane
