#include "shared/theme/schemes/semantic_colors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvane {
namespace {

struct RoleValues {
    const char* role;
    WColor light;
    WColor dark;
};

// The roles as the design table lists them, in record order.
constexpr RoleValues designTable[] = {
    {"accentBrand", 0xFF0068C3, 0xFF0A7FE6},
    {"accentBrand100", 0xFFE7F7FE, 0xFF01131C},
    {"accentBrand200", 0xFF9DDAFB, 0xFF043E67},
    {"accentBrand300", 0xFF54B6F8, 0xFF065C98},
    {"accentBrand400", 0xFF0068C3, 0xFF0A7FE6},
    {"accentBrand500", 0xFF054A7A, 0xFF36A6F7},
    {"accentBrand600", 0xFF022131, 0xFF93DBFB},
    {"accentDanger100", 0xFFFFE0E0, 0xFF280101},
    {"accentDanger200", 0xFFFB9D9D, 0xFF670404},
    {"accentDanger", 0xFFFF0101, 0xFFD30909},
    {"accentSuccess100", 0xFFE0FFD0, 0xFF022201},
    {"accentSuccess200", 0xFFB5FB9D, 0xFF046704},
    {"accentSuccess", 0xFF0FB800, 0xFF3FBF08},
    {"accentWarning100", 0xFFFFEEDB, 0xFF361D02},
    {"accentWarning", 0xFFFF8800, 0xFFE67C0A},
    {"accentInformation100", 0xFFEAF5FF, 0xFF21374F},
    {"accentInformation200", 0xFF9DDAFB, 0xFF043E67},
    {"accentInformation", 0xFF0068C3, 0xFF0A7FE6},
    {"fieldFill", 0xFFF9F9F9, 0xFF0C111D},
    {"disabledFill", 0xFFE2E2E2, 0xFF272E3C},
    {"secondaryFill", 0xFFF1F8FE, 0xFF1A2B40},
    {"secondaryFillPressed", 0xFFF9F9F9, 0xFF0C111D},
    {"accentCaution100", 0xFFFFF8D6, 0xFF322C01},
    {"accentCaution200", 0xFFFBF09D, 0xFF675F04},
    {"accentCaution", 0xFFFAD000, 0xFFD7BF09},
    {"hoverOverlay", 0x0D000000, 0x12FFFFFF},
    {"productAccentGreen", 0xFF33CC99, 0xFF33CC99},
    {"accentNotification100", 0xFFF0D9FC, 0xFF3E0061},
    {"accentNotification200", 0xFFE2ADFF, 0xFF6C00A8},
    {"accentNotification", 0xFFCA6AFF, 0xFF9900EE},
    {"backgroundBase", 0xFFF9F9F9, 0xFF0C111D},
    {"surface", 0xFFFFFFFF, 0xFF161B26},
    {"surfaceMuted", 0xFFF2F2F2, 0xFF1C222E},
    {"surfaceSunken", 0xFFECECEC, 0xFF212835},
    {"surfaceCard", 0xFFFAFCFF, 0xFF1C222E},
    {"surfaceRaised", 0xFFFFFFFF, 0xFF161B26},
    {"surfaceInput", 0xFFFFFFFF, 0xFF161B26},
    {"backgroundPanel", 0xFFF9F9F9, 0xFF0C111D},
    {"scrim", 0xB3424242, 0x6604051A},
    {"borderTooltip", 0xFFE2E2E2, 0xFF272E3C},
    {"borderSubtle", 0xFFF2F2F2, 0xFF2A2E39},
    {"borderDefault", 0xFFD9D9D9, 0xFF2F3441},
    {"borderStrong", 0xFF999999, 0xFF383F4E},
    {"borderDisabled", 0x0D000000, 0x12FFFFFF},
    {"borderCard", 0xFFF2F2F2, 0xFF2A2E39},
    {"borderBrandSubtle", 0x260068C3, 0x263AA3FF},
    {"borderBrand", 0x590068C3, 0x593AA3FF},
    {"borderDanger", 0xFFFF0101, 0xFFD30909},
    {"borderCaution", 0xFFFAD000, 0xFFD7BF09},
    {"borderSuccess", 0xFF0FB800, 0xFF3FBF08},
    {"borderDangerSubtle", 0xFFFB9D9D, 0xFF670404},
    {"borderFocus", 0xFF0068C3, 0xFF0A7FE6},
    {"borderSelected", 0xFF0068C3, 0xFF0A7FE6},
    {"divider", 0xFFF2F2F2, 0xFF2A2E39},
    {"textDefault", 0xFF404040, 0xFFC2C3C6},
    {"textSecondary", 0xFF737373, 0xFF96989D},
    {"textTertiary", 0xFF999999, 0xFF73767D},
    {"textStrong", 0xFF0D0D0D, 0xFFFFFFFF},
    {"textDisabled", 0xFF999999, 0xFF73767D},
    {"textInverse", 0xFFFFFFFF, 0xFF0D0D0D},
    {"textBrand", 0xFF0068C3, 0xFF3AA3FF},
    {"textDanger", 0xFFF04438, 0xFFF9766C},
    {"textDangerStrong", 0xFFFF0101, 0xFFD30909},
    {"textSuccess", 0xFF86CB3C, 0xFFBCEA8A},
    {"textOnSuccess", 0xFF043102, 0xFFADFB93},
    {"textOnDanger", 0xFF530303, 0xFFFB9393},
    {"textCaution", 0xFFFAD000, 0xFFD7BF09},
    {"textOnCaution", 0xFF312C02, 0xFFFBEF93},
    {"textLink", 0xFF0068C3, 0xFF3AA3FF},
    {"iconBrand", 0xFF0068C3, 0xFF0A7FE6},
    {"iconDanger", 0xFFD30909, 0xFFD30909},
    {"iconCaution", 0xFFFAD000, 0xFFD7BF09},
    {"iconInformation", 0xFF0A7FE6, 0xFF0A7FE6},
    {"iconDefault", 0xFF404040, 0xFFC2C3C6},
    {"iconSecondary", 0xFF737373, 0xFF96989D},
    {"iconTertiary", 0xFF999999, 0xFF73767D},
    {"iconDisabled", 0xFF999999, 0xFF73767D},
    {"iconSuccess", 0xFF0FB800, 0xFF3FBF08},
    {"iconWarning", 0xFFFF8800, 0xFFE67C0A},
    {"fillBrandHover", 0xFFE1F0FF, 0xFF26415D},
    {"fillBrandStrong", 0xFFD1E9FF, 0xFF2C4A6B},
    {"overlayBrandPressed", 0x1A9DDAFB, 0x1A043E67},
    {"fillBrandSubtle", 0xFFFAFCFF, 0xFF101D2F},
    {"overlayDangerHover", 0xFFB10101, 0xFFF14D4D},
    {"overlayDangerSubtle", 0x1AFB9D9D, 0x1A670404},
    {"overlayDangerPressed", 0x1AFB9D9D, 0x1A670404},
    {"productAccentOrange", 0xFFFF7717, 0xFFFF7717},
    {"productAccentRed", 0xFFFF1131, 0xFFFF1131},
    {"onboardingAccent", 0xFF1DD3B0, 0xFF1DD3B0},
};

TEST(SemanticColors, BothSetsHoldTheDesignValuesRoleByRoleInRecordOrder) {
    ASSERT_EQ(std::size(designTable), semanticRoleCount);
    const WSemanticColors light = lightColors();
    const WSemanticColors dark = darkBlueColors();
    for (std::size_t i = 0; i < semanticRoleCount; ++i) {
        const SemanticRole& role = semanticRoles()[i];
        SCOPED_TRACE(designTable[i].role);
        EXPECT_EQ(role.name, designTable[i].role);
        EXPECT_EQ(light.*role.field, designTable[i].light);
        EXPECT_EQ(dark.*role.field, designTable[i].dark);
    }
}

TEST(SemanticColors, EveryRoleIsAFieldOfItsOwn) {
    std::set<std::string> names;
    std::set<const void*> fields;
    WSemanticColors probe;
    for (const auto& role : semanticRoles()) {
        names.emplace(role.name);
        fields.insert(&(probe.*role.field));
    }
    EXPECT_EQ(names.size(), semanticRoleCount);
    EXPECT_EQ(fields.size(), semanticRoleCount);
    EXPECT_EQ(sizeof(WSemanticColors), semanticRoleCount * sizeof(WColor));
}

TEST(SemanticColors, ComputedRolesAreTheirBaseAtTheirOpacityRoundedHalfUp) {
    const WSemanticColors light = lightColors();
    const WSemanticColors dark = darkBlueColors();
    EXPECT_EQ(light.scrim, 0xB3424242u);  // 0.70 × 255 = 178.5 → 179
    EXPECT_EQ(dark.scrim, 0x6604051Au);   // 0.40 × 255 = 102
    for (const WSemanticColors* set : {&light, &dark}) {
        EXPECT_EQ(set->overlayBrandPressed >> 24, 0x1Au);
        EXPECT_EQ(set->overlayDangerSubtle >> 24, 0x1Au);
        EXPECT_EQ(set->overlayDangerPressed >> 24, 0x1Au);
    }
    EXPECT_EQ(withOpacity(0xFF123456, 0.0), 0x00123456u);
    EXPECT_EQ(withOpacity(0x00123456, 1.0), 0xFF123456u);
}

// Older names of roles, with the values the older helpers documented for them.
TEST(SemanticColors, OlderNamesGiveTheValuesTheyAlwaysHad) {
    const struct {
        const char* name;
        WColor light;
        WColor dark;
    } older[] = {
        {"accentSuccess400", 0xFF0FB800, 0xFF3FBF08},
        {"fill200", 0xFFF9F9F9, 0xFF0C111D},
        {"fill300", 0xFFF2F2F2, 0xFF1C222E},
        {"text100", 0xFF999999, 0xFF73767D},
        {"accentBrand400", 0xFF0068C3, 0xFF0A7FE6},
        {"fillBrand400", 0xFFE1F0FF, 0xFF26415D},
        {"surface", 0xFFFFFFFF, 0xFF161B26},
        {"listTileAlt", 0xFFF9F9F9, 0xFF0C111D},
        {"listTileLarge", 0xFFFFFFFF, 0xFF161B26},
        {"listTileSelected", 0xFFEAF5FF, 0xFF21374F},
        {"hover", 0x0D000000, 0x12FFFFFF},
        {"divider", 0xFFF2F2F2, 0xFF2A2E39},
        {"inputFocusedBorder", 0xFF0068C3, 0xFF0A7FE6},
        {"border200", 0xFFD9D9D9, 0xFF2F3441},
        {"inputDisabledBorder", 0x0D000000, 0x12FFFFFF},
        {"inputErrorBorder", 0xFFFF0101, 0xFFD30909},
        {"fill100", 0xFFFFFFFF, 0xFF161B26},
        {"fill500", 0xFFE2E2E2, 0xFF272E3C},
        {"fillBrand100", 0xFFFAFCFF, 0xFF101D2F},
        {"text400", 0xFF0D0D0D, 0xFFFFFFFF},
        {"accentWarning400", 0xFFFF8800, 0xFFE67C0A},
    };
    const WSemanticColors light = lightColors();
    const WSemanticColors dark = darkBlueColors();
    for (const auto& entry : older) {
        SCOPED_TRACE(entry.name);
        const auto role = roleForName(entry.name);
        ASSERT_TRUE(role.has_value());
        EXPECT_EQ(light.*role->field, entry.light);
        EXPECT_EQ(dark.*role->field, entry.dark);
    }
    for (const auto& legacy : legacyRoleNames()) {
        EXPECT_FALSE(semanticRole(legacy.legacyName).has_value()) << legacy.legacyName << " is a role name itself";
        EXPECT_TRUE(semanticRole(legacy.role).has_value()) << legacy.role;
    }
    EXPECT_FALSE(roleForName("fill900").has_value());
}

TEST(SemanticColors, SixRolesAreTheSameInBothSets) {
    const WSemanticColors light = lightColors();
    const WSemanticColors dark = darkBlueColors();
    std::set<std::string> same;
    for (const auto& role : semanticRoles()) {
        if (light.*role.field == dark.*role.field) {
            same.emplace(role.name);
        }
    }
    EXPECT_EQ(same, (std::set<std::string>{"productAccentGreen", "productAccentOrange", "productAccentRed",
                                           "onboardingAccent", "iconDanger", "iconInformation"}));
}

}  // namespace
}  // namespace korvane
