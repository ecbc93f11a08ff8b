#include "shared/core/business/business_notifier.h"

#include "runtime/notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace korvane::business {
namespace {

// The menu-section notifier: tells its listeners of every new section.
class FakeMenu : public MenuIndexSource {
public:
    Subscription listenMenuIndex(std::function<void(std::optional<MenuIndex>)> listener) override {
        return state.listen([listener](const auto&, const auto& next) { listener(next); }, true);
    }
    void setMenuIndex(MenuIndex index) override { state.setState(index); }

    Notifier<std::optional<MenuIndex>> state{std::nullopt};
};

class RecordingAppState : public AppStateMenuRecorder {
public:
    void setCurrentAppStateMenuIndex(MenuIndex index) override { recorded.push_back(index); }
    std::vector<MenuIndex> recorded;
};

class BusinessNotifierTest : public testing::Test {
protected:
    FakeMenu menu;
    RecordingAppState appState;
    BusinessNotifier notifier{menu, &appState};
    int notified = 0;
    Subscription counting = notifier.listen([this] { ++notified; });
};

TEST_F(BusinessNotifierTest, StartsEmptyWithoutSettings) {
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::empty);
    EXPECT_EQ(notifier.settings(), nullptr);
}

TEST_F(BusinessNotifierTest, NavigatingNotifiesOnceAndTheMenuFollows) {
    notifier.navigateToMenuIndex(MenuIndex::userVault);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::userVault);
    EXPECT_EQ(menu.state.state(), MenuIndex::userVault);
    EXPECT_EQ(appState.recorded, std::vector<MenuIndex>{MenuIndex::userVault});

    // The echo was consumed: a change made elsewhere afterwards is heard.
    menu.setMenuIndex(MenuIndex::reports);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::reports);
}

TEST_F(BusinessNotifierTest, NavigatingWithoutAppStateLeavesTheApplicationStateAlone) {
    notifier.navigateToMenuIndex(MenuIndex::vaults, false);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(appState.recorded.empty());
}

TEST_F(BusinessNotifierTest, NavigatingToTheSectionTheMenuAlreadyShowsDoesNotSwallowTheNextChange) {
    menu.setMenuIndex(MenuIndex::vaults);
    notified = 0;
    notifier.navigateToMenuIndex(MenuIndex::vaults);
    menu.setMenuIndex(MenuIndex::otps);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::otps);
}

TEST_F(BusinessNotifierTest, MenuChangesMadeElsewhereAreFollowedUnlessNothingChanged) {
    menu.setMenuIndex(MenuIndex::administration);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::administration);
    EXPECT_EQ(appState.recorded, std::vector<MenuIndex>{MenuIndex::administration});

    // The notifier already shows the section the menu goes back to.
    notifier.navigateToMenuIndex(MenuIndex::vaults, false);
    menu.state.setState(std::nullopt);
    menu.setMenuIndex(MenuIndex::vaults);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(appState.recorded.size(), 1u);
}

TEST_F(BusinessNotifierTest, ClearingTheSettingsTellsNobodyAndTheNextSettingsAreHeard) {
    auto settings = std::make_shared<const SystemSettings>();
    notifier.changeSettings(settings);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(notifier.settings(), settings);

    notifier.clearNotifier();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(notifier.settings(), nullptr);

    notifier.changeSettings(settings);
    EXPECT_EQ(notified, 2);
}

TEST_F(BusinessNotifierTest, ReloadEventsReachOnlyCurrentListenersAndStopAfterDispose) {
    notifier.dispatchReloadEntries();  // nobody listens: dropped
    int reloads = 0;
    {
        Subscription listening = notifier.onReloadEntries([&reloads] { ++reloads; });
        notifier.dispatchReloadEntries();
        notifier.dispatchReloadEntries();
    }
    notifier.dispatchReloadEntries();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(notified, 0);

    Subscription again = notifier.onReloadEntries([&reloads] { ++reloads; });
    notifier.dispose();
    notifier.dispatchReloadEntries();
    menu.setMenuIndex(MenuIndex::reports);
    notifier.changeSettings(nullptr);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(notifier.selectedMenuIndex(), MenuIndex::empty);
}

}  // namespace
}  // namespace korvane::business
