#include "shared/core/business/business_notifier.h"

#include <utility>
#include <vector>

namespace korvane::business {

BusinessNotifier::BusinessNotifier(MenuIndexSource& menuSource, AppStateMenuRecorder* appStateRecorder)
    : menu(menuSource), appState(appStateRecorder) {
    menuSubscription = menu.listenMenuIndex([this](std::optional<MenuIndex> index) { onMenuIndex(index); });
}

BusinessNotifier::~BusinessNotifier() {
    dispose();
}

void BusinessNotifier::onMenuIndex(std::optional<MenuIndex> index) {
    if (!index) {
        return;
    }
    if (isNavigating) {
        // The echo of navigateToMenuIndex.
        isNavigating = false;
        return;
    }
    if (*index == selected) {
        return;
    }
    selected = *index;
    if (appState != nullptr) {
        appState->setCurrentAppStateMenuIndex(selected);
    }
    notifyListeners();
}

void BusinessNotifier::navigateToMenuIndex(MenuIndex index, bool setAppState) {
    selected = index;
    isNavigating = true;
    menu.setMenuIndex(index);
    // The menu answers at once when the section changed; when it already
    // showed this section it stays silent, and the next change made elsewhere
    // must not be taken for the echo.
    isNavigating = false;
    if (setAppState && appState != nullptr) {
        appState->setCurrentAppStateMenuIndex(index);
    }
    notifyListeners();
}

void BusinessNotifier::changeSettings(std::shared_ptr<const SystemSettings> settings) {
    currentSettings = std::move(settings);
    notifyListeners();
}

void BusinessNotifier::clearNotifier() {
    currentSettings.reset();
}

void BusinessNotifier::dispatchReloadEntries() {
    call(reloadListeners);
}

Subscription BusinessNotifier::listen(std::function<void()> listener) {
    return add(changeListeners, std::move(listener));
}

Subscription BusinessNotifier::onReloadEntries(std::function<void()> listener) {
    return add(reloadListeners, std::move(listener));
}

void BusinessNotifier::dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    menuSubscription.cancel();
    reloadListeners->clear();
    changeListeners->clear();
}

void BusinessNotifier::notifyListeners() {
    if (disposed) {
        return;
    }
    call(changeListeners);
    Q_EMIT changed();
}

Subscription BusinessNotifier::add(const std::shared_ptr<Listeners>& listeners, std::function<void()> listener) {
    if (disposed) {
        return {};
    }
    const std::uint64_t id = nextId++;
    listeners->emplace(id, std::move(listener));
    return Subscription([weak = std::weak_ptr<Listeners>(listeners), id] {
        if (const auto live = weak.lock()) {
            live->erase(id);
        }
    });
}

void BusinessNotifier::call(const std::shared_ptr<Listeners>& listeners) {
    // Listeners may come and go while they are called.
    const std::shared_ptr<Listeners> live = listeners;
    std::vector<std::uint64_t> ids;
    ids.reserve(live->size());
    for (const auto& entry : *live) {
        ids.push_back(entry.first);
    }
    for (const std::uint64_t id : ids) {
        const auto found = live->find(id);
        if (found != live->end()) {
            auto listener = found->second;
            listener();
        }
    }
}

}  // namespace korvane::business
