#pragma once

// ThemeHelper: the colour questions the views ask, answered from the theme of
// the asking widget's nearest scope (so a widget in the always-dark navigation
// scope gets the dark answers in a light window). Operations that read a role
// read it from that theme; the others pick one of two fixed colours.

#include "shared/core/utils/app_state_notifiers.h"
#include "shared/theme/extensions/app_theme.h"
#include "shared/theme/schemes/semantic_colors.h"

#include <QString>

class QWidget;

namespace korvane {
class PreferenceStore;
}

// X(operation, light, dark): the operations that pick between two fixed colours.
#define KORVANE_THEME_HELPER_FIXED(X)                                  \
    X(getErrorColor, 0xFFFF1A1A, 0xFFF20000)                           \
    X(getWarningColor, 0xFFFFCC00, 0xFFD4B100)                         \
    X(getInformationColor, 0xFF0068C3, 0xFF3AA3FF)                     \
    X(accentInformation100, 0xFFE7F7FE, 0xFF01131C)                    \
    X(getPrimaryColor, 0xFF0068C3, 0xFF3AA3FF)                         \
    X(getMessageSectionAccentColor, 0xFF0087FE, 0xFF3AA3FF)            \
    X(getNotificationIconColor, 0xFF0068C3, 0xFFFFFFFF)                \
    X(getNotificationBackgroundColor, 0xFFF5F5F5, 0xFF525252)          \
    X(getTextPrimaryColor, 0xCC000000, 0xCCFFFFFF)                     \
    X(getPlatformSubtitleColor, 0x99000000, 0x99FFFFFF)                \
    X(getTextSecondaryColor, 0x99000000, 0x99FFFFFF)                   \
    X(getTextTertiaryColor, 0x66000000, 0x66FFFFFF)                    \
    X(getDisabledColor, 0x66000000, 0x66FFFFFF)                        \
    X(getDisabledTextFieldColor, 0xFFBDBDBD, 0xFF707070)               \
    X(getMenuHeaderTextColor, 0x99000000, 0xFFBDBDBD)                  \
    X(getBorderColor, 0x1F000000, 0x1FFFFFFF)                          \
    X(getDefaultStatus, 0x4D000000, 0x4DFFFFFF)                        \
    X(getDefaultStatusBackground, 0x0D000000, 0x0DFFFFFF)              \
    X(getPlatformTextThemeColor, 0xFF000000, 0xFFFFFFFF)               \
    X(getPlatformHintThemeColor, 0xFFBDBDBD, 0xFF525252)               \
    X(getPlatformPasswordThemeColor, 0xFF999999, 0xFFBDBDBD)           \
    X(getPlatformSectionTitleColor, 0xFF212121, 0xFFD6D6D6)            \
    X(getPlatformButtonsColor, 0xFF616161, 0xFFBDBDBD)                 \
    X(getBarrierColor, 0xFFFFFFFF, 0xFF000000)                         \
    X(getDesktopTooltipTextColor, 0xFFFFFFFF, 0xFF000000)              \
    X(getLoaderBackgroundColor, 0x8A000000, 0xFF424242)                \
    X(getShimmerBaseColor, 0xFFE0E0E0, 0xFF424242)                     \
    X(getShimmerHightlightColor, 0xFFF5F5F5, 0xFF757575)               \
    X(getPlatformBackgroundCardColor, 0xFFD7D7D7, 0xFF333333)          \
    X(getPlatformFieldColor, 0xFFFAFAFA, 0xFF202020)                   \
    X(getPlatformListTile2Color, 0xFFEEEEEE, 0xFF1F1F1F)               \
    X(getMobileTreeviewTileColor, 0xFFFFFFFF, 0x00000000)              \
    X(getPlatformDivider2Color, 0xFFEEEEEE, 0xFF212121)                \
    X(getDataTableEvenColor, 0xFFFFFFFF, 0xFF141414)                   \
    X(getDataTableUnevenColor, 0xFFF8F8F8, 0xFF0A0A0A)                 \
    X(getDesktopDashboardBackground, 0xFFF2F7FC, 0xFF1A1A1A)           \
    X(getDesktopListBackgroundColor, 0xFFF7FBFF, 0xFF222222)           \
    X(getDesktopHoverTileColor, 0xFFF5F5F5, 0xFF2A2A2A)                \
    X(getDesktopSelectedTileColor, 0xFFCFE7FF, 0xFF3D3D3D)             \
    X(getDesktopNewTileColor, 0xFF9AC6FD, 0xFF00294D)                  \
    X(getDesktopHoverIconColor, 0x4DD7D7D7, 0xFF292929)                \
    X(getDesktopTextColor, 0xFF2A2A2A, 0xFFE0E0E0)                     \
    X(getDesktopSubtitleColor, 0xFF696969, 0xFFE0E0E0)                 \
    X(getDesktopSubtitle2Color, 0xFF696969, 0xFF999999)                \
    X(getDesktopTitleColor, 0xFF0068C3, 0xFF8E8E8E)                    \
    X(getTitleButtonHoverColor, 0xFFE1EDFA, 0xFF00539C)                \
    X(getDesktopFilterBackground, 0xFFFFFFFF, 0xFF252525)              \
    X(getDesktopFormBackgroundColor, 0xFFFFFFFF, 0xFF000000)           \
    X(getDesktopFormButtonBarColor, 0xFFF5F5F5, 0xFF212121)            \
    X(getDesktopSendContentColor, 0xFF212121, 0xFFFFFFFF)              \
    X(getDesktopDragAndDropBorderColor, 0xFF3AA3FF, 0xFF0068C3)        \
    X(getDesktopDragAndDropBackgroundColor, 0xFFF0F6FB, 0xFF0F2A42)    \
    X(getExpiredBannerBackgroundColor, 0xFFFEE8E8, 0xFF361E1E)         \
    X(getExpiredBannerBarColor, 0xFFFF1A1A, 0xFFD31C1C)                \
    X(getArchivedBannerBackgroundColor, 0xFFECEAEB, 0xFF2A231E)        \
    X(getArchivedBannerBarColor, 0xFF8B4513, 0xFF763E16)               \
    X(getWarningBannerBackgroundColor, 0xFFE1EDFA, 0xFF1C2833)         \
    X(getWarningBannerBarColor, 0xFF0068C3, 0xFF075AA3)                \
    X(getDisabledBannerBackgroundColor, 0xFFF5F5F5, 0xFF2B2B2B)        \
    X(getDisabledBannerBarColor, 0xFFB8B8B8, 0xFF818181)               \
    X(getLockedBannerBackgroundColor, 0xFFFEF2E5, 0xFF362A1C)          \
    X(getBrokenBannerBackgroundColor, 0xFFFFFBE9, 0xFF3B3621)          \
    X(getBrokenBannerBarColor, 0xFFFFDA23, 0xFFD8BB23)                 \
    X(getPendingCheckoutBannerBackgroundColor, 0xFFFFF2E5, 0xFF3B2E21) \
    X(getPendingCheckoutBannerBarColor, 0xFFFF8200, 0xFFD36F07)        \
    X(getCheckedoutByBannerBarColor, 0xFFD31C1C, 0xFFD31C1C)           \
    X(getOutOfSyncBannerBarColor, 0xFFFF1A1A, 0xFFD31B1B)              \
    X(getTempAccessBannerColor, 0xFFBFD9F0, 0xFF00294E)                \
    X(getTempAccessBannerBorderColor, 0xFF1568C3, 0xFF0168C3)          \
    X(getCheckoutButtonBackgroundColor, 0xFFEFF6EA, 0xFF262D21)        \
    X(getCheckoutButtonColor, 0xFF61AA30, 0xFF61AA30)

namespace korvane {

class ThemeHelper {
public:
    ThemeHelper() = delete;

    // The brightness of the widget's theme.
    static Brightness getPlatformBrightness(const QWidget* widget);
    static bool isDarkMode(const QWidget* widget);
    static bool isLightMode(const QWidget* widget);

#define KORVANE_THEME_HELPER_DECLARATION(name, light, dark) static WColor name(const QWidget* widget);
    KORVANE_THEME_HELPER_FIXED(KORVANE_THEME_HELPER_DECLARATION)
#undef KORVANE_THEME_HELPER_DECLARATION

    // Read from the widget's colour roles.
    static WColor getSuccessColor(const QWidget* widget);  // accentSuccess
    static WColor fill200(const QWidget* widget);          // fieldFill
    static WColor fill300(const QWidget* widget);          // surfaceMuted
    static WColor text100(const QWidget* widget);          // textTertiary
    static WColor accentBrand400(const QWidget* widget);   // iconBrand
    static WColor fillBrand400(const QWidget* widget);     // fillBrandHover
    static WColor getPlatformBackgroundColor(const QWidget* widget);
    static WColor getPlatformChipColor(const QWidget* widget);
    static WColor getListItem(const QWidget* widget);
    static WColor getPlatformDividerColor(const QWidget* widget);
    static WColor geCustomDividerColor(const QWidget* widget);
    static WColor getExpansionTileBackgroundColor(const QWidget* widget);
    static WColor getDesktopBackgroundColor(const QWidget* widget);
    static WColor getDesktopListTileColor(const QWidget* widget);
    static WColor getDesktopListTile2Color(const QWidget* widget);
    static WColor getDesktopSelectedListTileColor(const QWidget* widget);
    static WColor getAdvancedSearchBackgroundColor(const QWidget* widget);

    // The same in both modes.
    static WColor getPlatformCredentialColor() {
        return 0xFFEB7800;
    }
    static WColor getPlatformAccentColor() {
        return 0xFF0087F2;
    }

    // A stable colour for a name's avatar: the sum of its code points modulo
    // 18 picks one of 18 colours; an empty name is black.
    static WColor getAvatarRandomColor(const QString& name);

    // The user's theme choice, stored under "themeValue" (0 light, 1 dark, 2
    // follow the platform). Storing does not change the theme in effect; the
    // caller (the settings) does that. Returns whether it reached the disk.
    static bool setThemeSP(PreferenceStore& preferences, int value);
    // The stored choice; absent, or a value that is none of the three, follows
    // the platform.
    static ThemeMode storedThemeMode(const PreferenceStore& preferences);

    // The font size of tree rows for the "treeviewSize" preference: small body
    // text at 0, large at 2, medium otherwise.
    static double getTreeFontSize(int treeViewSize);
};

}  // namespace korvane
