#pragma once

// What the views of a Pellix space share beyond the vault list: the selected
// section of the space menu, the organisation settings of the current space,
// and the event that tells entry views to reload their entries. One instance
// lives for the whole run; views find it through their context.
//
// Listeners hear of a new menu section and of new settings; forgetting the
// settings (clearNotifier) tells nobody. Used on the UI thread only.

#include "runtime/notifier.h"
#include "runtime/subscription.h"
#include "shared/core/business/api/system_settings.h"
#include "shared/core/utils/app_enums.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace korvane::business {

// The notifier of the selected menu section, kept with the navigation state.
class MenuIndexSource {
public:
    virtual ~MenuIndexSource() = default;
    // Calls `listener` at once with the current section and then on every change.
    [[nodiscard]] virtual Subscription listenMenuIndex(std::function<void(std::optional<MenuIndex>)> listener) = 0;
    virtual void setMenuIndex(MenuIndex index) = 0;
};

// Records a section as the menu index of the application state of the space
// selected in the menu bar (the application notifier).
class AppStateMenuRecorder {
public:
    virtual ~AppStateMenuRecorder() = default;
    virtual void setCurrentAppStateMenuIndex(MenuIndex index) = 0;
};

class BusinessNotifier : public NotifierBase {
public:
    // Both must outlive the notifier; `appState` may be null while no main
    // window gives access to the application state.
    BusinessNotifier(MenuIndexSource& menu, AppStateMenuRecorder* appState);
    ~BusinessNotifier() override;

    BusinessNotifier(const BusinessNotifier&) = delete;
    BusinessNotifier& operator=(const BusinessNotifier&) = delete;

    MenuIndex selectedMenuIndex() const { return selected; }
    // Shared read-only with the system settings service; never changed in place.
    const std::shared_ptr<const SystemSettings>& settings() const { return currentSettings; }

    // Shows that section: the menu follows, and with `setAppState` the space's
    // application state records it too. Listeners hear of it once.
    void navigateToMenuIndex(MenuIndex index, bool setAppState = true);
    // Replaces the settings and tells the listeners.
    void changeSettings(std::shared_ptr<const SystemSettings> settings);
    // Forgets the settings without telling anyone (another space was selected).
    void clearNotifier();
    // Tells the entry views to reload; dropped when nobody listens.
    void dispatchReloadEntries();

    // Called after every change that listeners hear of (changed() is emitted too).
    [[nodiscard]] Subscription listen(std::function<void()> listener);
    [[nodiscard]] Subscription onReloadEntries(std::function<void()> listener);

    // Stops following the menu and drops every listener; later events go nowhere.
    void dispose();

private:
    using Listeners = std::map<std::uint64_t, std::function<void()>>;

    void onMenuIndex(std::optional<MenuIndex> index);
    void notifyListeners();
    Subscription add(const std::shared_ptr<Listeners>& listeners, std::function<void()> listener);
    static void call(const std::shared_ptr<Listeners>& listeners);

    MenuIndexSource& menu;
    AppStateMenuRecorder* appState;
    MenuIndex selected = MenuIndex::empty;
    std::shared_ptr<const SystemSettings> currentSettings;
    bool isNavigating = false;
    bool disposed = false;
    std::shared_ptr<Listeners> changeListeners = std::make_shared<Listeners>();
    std::shared_ptr<Listeners> reloadListeners = std::make_shared<Listeners>();
    std::uint64_t nextId = 1;
    Subscription menuSubscription;
};

}  // namespace korvane::business
