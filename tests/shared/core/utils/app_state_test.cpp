#include "shared/core/utils/app_state_notifiers.h"
#include "shared/core/utils/dropdown_value.h"
#include "shared/core/utils/main_navigator_key.h"
#include "shared/core/utils/test_keys.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(AppStateTest, ThemeModeStartsLightAndToolStartsNone) {
    ProviderContainer container;
    EXPECT_EQ(container.read(themeModeNotifierProvider).state(), ThemeMode::light);
    EXPECT_EQ(container.read(toolsTypeNotifierProvider).state(), std::nullopt);
}

TEST(AppStateTest, StatesLiveAsLongAsTheContainerEvenWithoutWatchers) {
    ProviderContainer container;
    {
        auto theme = container.watch(themeModeNotifierProvider);
        theme->setState(ThemeMode::dark);
        auto tools = container.watch(toolsTypeNotifierProvider);
        tools->setState(ToolsType::Export);
    }
    container.disposeUnused();
    EXPECT_EQ(container.read(themeModeNotifierProvider).state(), ThemeMode::dark);
    EXPECT_EQ(container.read(toolsTypeNotifierProvider).state(), ToolsType::Export);

    ProviderContainer otherWindow;
    EXPECT_EQ(otherWindow.read(themeModeNotifierProvider).state(), ThemeMode::light);
}

TEST(AppStateTest, MainNavigatorKeyIsOnePerInstanceAndForgetsADestroyedView) {
    ProviderContainer mainWindow;
    ProviderContainer quickAccess;
    auto& key = mainWindow.read(mainNavigatorKey);
    EXPECT_EQ(&mainWindow.read(mainNavigatorKey), &key);
    EXPECT_NE(&quickAccess.read(mainNavigatorKey), &key);
    EXPECT_EQ(key.currentContext(), nullptr);

    auto root = std::make_unique<QWidget>();
    key.setCurrentContext(root.get());
    EXPECT_EQ(key.currentContext(), root.get());
    EXPECT_EQ(quickAccess.read(mainNavigatorKey).currentContext(), nullptr);
    root.reset();
    EXPECT_EQ(key.currentContext(), nullptr);
}

TEST(AppStateTest, DropdownValueDefaultsToEnabledAndNoHeader) {
    DropdownValue choice("lblFolder", "0");
    EXPECT_EQ(choice.name, "lblFolder");
    EXPECT_EQ(choice.value, "0");
    EXPECT_FALSE(choice.data.has_value());
    EXPECT_FALSE(choice.isHeader);
    EXPECT_TRUE(choice.enabled);
    choice.value = "3";
    EXPECT_EQ(choice.value, "3");
}

TEST(AppStateTest, TestKeysJoinTheirPrefixOrSuffixWithTheIdentifier) {
    const QString id = QStringLiteral("e-1");
    const QString pager = QStringLiteral("users");
    EXPECT_EQ(TestKeys::nav(QStringLiteral("vaults")), QStringLiteral("nav_vaults"));
    EXPECT_EQ(TestKeys::deletedEntriesActionsMenu(id), QStringLiteral("deleted_entries_actions_menu_e-1"));
    EXPECT_EQ(TestKeys::deletedEntriesDeleteButton(id), QStringLiteral("deleted_entries_delete_button_e-1"));
    EXPECT_EQ(TestKeys::deletedEntriesRestoreButton(id), QStringLiteral("deleted_entries_restore_button_e-1"));
    EXPECT_EQ(TestKeys::pagerFirstPageButton(pager), QStringLiteral("users_first_page_button"));
    EXPECT_EQ(TestKeys::pagerPreviousPageButton(pager), QStringLiteral("users_previous_page_button"));
    EXPECT_EQ(TestKeys::pagerNextPageButton(pager), QStringLiteral("users_next_page_button"));
    EXPECT_EQ(TestKeys::pagerLastPageButton(pager), QStringLiteral("users_last_page_button"));
    EXPECT_EQ(TestKeys::pagerPageSizeDropdown(pager), QStringLiteral("users_page_size_dropdown"));
}

}  // namespace
}  // namespace korvane
