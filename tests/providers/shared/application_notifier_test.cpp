#include "providers/shared/application_notifier.h"

#include "support/async_support.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Stand-ins for the remembered records, which this test never looks into.
template <typename T>
std::shared_ptr<const T> token() {
    static char storage[1];
    return std::shared_ptr<const T>(std::make_shared<char>(), reinterpret_cast<const T*>(storage));
}

registry::BusinessApplication pellix(std::string id) {
    registry::BusinessApplication space;
    space.id = std::move(id);
    return space;
}

registry::ZarvixApplication zarvix(std::string id) {
    registry::ZarvixApplication space;
    space.id = std::move(id);
    return space;
}

class ApplicationNotifierTest : public ::testing::Test {
protected:
    std::optional<std::string> current;
    ApplicationNotifier notifier{[this] { return current; }};
};

TEST_F(ApplicationNotifierTest, StatesAreAddedOnceAndKeptForTheRun) {
    notifier.addAppState({pellix("p1"), registry::BusinessApplication{}}, {zarvix("z1")});
    EXPECT_EQ(notifier.appStates().size(), 2U);
    current = "p1";
    notifier.setCurrentAppStateMenuIndex(MenuIndex::otps);
    // Loaded again (p1 gone from the registry, then back): its memory stays.
    notifier.addAppState({}, {zarvix("z1")});
    notifier.addAppState({pellix("p1")}, {zarvix("z1")});
    ASSERT_NE(notifier.getAppStateBySpaceId(std::string("p1")), nullptr);
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::string("p1"))->menuIndex, MenuIndex::otps);
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::nullopt), nullptr);
}

TEST_F(ApplicationNotifierTest, SettersChangeOnlyTheCurrentSpace) {
    notifier.addAppState({pellix("p1"), pellix("p2")}, {});
    const auto entry = token<models::DecryptedEntry>();
    const auto vault = token<business::Vault>();
    for (const auto* id : {"p1", "p2"}) {
        current = id;
        notifier.setCurrentAppStateEntry(entry);
        notifier.setCurrentAppStateVault(vault);
    }
    current = "p1";
    notifier.setCurrentAppStateMenuIndex(MenuIndex::vaults);
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::string("p1"))->entry, nullptr);
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::string("p1"))->vault, vault);  // a new menu item keeps the vault
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::string("p2"))->entry, entry);

    notifier.setCurrentAppStateVault(std::shared_ptr<const business::Vault>());
    EXPECT_EQ(notifier.getCurrentAppState()->vault, vault);
    const auto zarvixVault = token<ZarvixVault>();
    notifier.setCurrentAppStateVault(zarvixVault);
    EXPECT_EQ(notifier.getCurrentAppState()->zarvixVault, zarvixVault);
    EXPECT_EQ(notifier.getCurrentAppState()->vault, vault);

    current = "p2";
    notifier.setCurrentAppStatePartialConnection(nullptr);
    EXPECT_EQ(notifier.getCurrentAppState()->entry, nullptr);
}

TEST_F(ApplicationNotifierTest, WithoutACurrentSpaceListenersAreStillTold) {
    notifier.addAppState({pellix("p1")}, {});
    QSignalSpy changed(&notifier, &ApplicationNotifier::changed);
    notifier.setCurrentAppStateEntry(token<models::DecryptedEntry>());
    notifier.setCurrentAppStateMenuIndex(MenuIndex::reports);
    notifier.setCurrentAppStateVault(token<business::Vault>());
    notifier.setCurrentAppStatePartialConnection(nullptr);
    notifier.setSkipForcePrompt(true);
    notifier.setWindowMaximized(true);
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(notifier.getAppStateBySpaceId(std::string("p1"))->menuIndex, MenuIndex::empty);
    EXPECT_TRUE(notifier.skipForcePrompt());
}

TEST_F(ApplicationNotifierTest, ReadySignalRaisesOnceAndResetsOnlyAfterARaise) {
    auto early = notifier.waitForReady();
    notifier.resetCompleter();  // nothing raised yet: the same pending signal
    notifier.complete();
    notifier.complete();
    EXPECT_EQ(test::waitForResult(early), true);
    EXPECT_EQ(test::waitForResult(notifier.waitForReady()), true);

    notifier.resetCompleter();
    EXPECT_FALSE(notifier.isCompleted());
    auto late = notifier.waitForReady();
    QCoreApplication::processEvents();
    notifier.complete();
    EXPECT_EQ(test::waitForResult(late), true);
}

TEST_F(ApplicationNotifierTest, PromptFreeStartsSet) {
    EXPECT_TRUE(notifier.isPromptFree());
    notifier.setPromptFree(false);
    EXPECT_FALSE(notifier.isPromptFree());
}

TEST_F(ApplicationNotifierTest, ReloadReachesListenersFromTheEventLoop) {
    notifier.dispatchReloadAppListController();  // nobody listens yet: lost
    QCoreApplication::processEvents();
    QSignalSpy reload(&notifier, &ApplicationNotifier::reloadAppListController);
    notifier.dispatchReloadAppListController();
    EXPECT_EQ(reload.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(reload.count(), 1);
}

}  // namespace
}  // namespace korvane
