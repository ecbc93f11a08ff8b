#include "providers/shared/application_notifier.h"

#include <QMetaObject>

namespace korvane {

ApplicationNotifier::ApplicationNotifier(CurrentSpaceSource source, QObject* parent)
    : QObject(parent), currentSpace(std::move(source)) {}

ApplicationNotifier::~ApplicationNotifier() = default;

void ApplicationNotifier::setCurrentSpaceSource(CurrentSpaceSource source) {
    currentSpace = std::move(source);
}

void ApplicationNotifier::addAppState(const std::vector<registry::BusinessApplication>& pellixSpaces,
                                      const std::vector<registry::ZarvixApplication>& zarvixSpaces) {
    const auto add = [this](const std::optional<std::string>& id) {
        if (id && !states.contains(*id)) {
            states.emplace(*id, AppState{*id, {}, {}, {}, MenuIndex::empty});
        }
    };
    for (const auto& space : zarvixSpaces) {
        add(space.id);
    }
    for (const auto& space : pellixSpaces) {
        add(space.id);
    }
    notifyListeners();
}

AppState* ApplicationNotifier::getAppStateBySpaceId(const std::optional<std::string>& spaceId) {
    if (!spaceId) {
        return nullptr;
    }
    const auto found = states.find(*spaceId);
    return found == states.end() ? nullptr : &found->second;
}

AppState* ApplicationNotifier::getCurrentAppState() {
    return currentSpace ? getAppStateBySpaceId(currentSpace()) : nullptr;
}

void ApplicationNotifier::setCurrentAppStateVault(std::shared_ptr<const business::Vault> vault) {
    if (auto* state = getCurrentAppState(); state != nullptr && vault) {
        state->vault = std::move(vault);
    }
    notifyListeners();
}

void ApplicationNotifier::setCurrentAppStateVault(std::shared_ptr<const ZarvixVault> vault) {
    if (auto* state = getCurrentAppState(); state != nullptr && vault) {
        state->zarvixVault = std::move(vault);
    }
    notifyListeners();
}

void ApplicationNotifier::setCurrentAppStateEntry(std::shared_ptr<const models::DecryptedEntry> entry) {
    if (auto* state = getCurrentAppState()) {
        state->entry = std::move(entry);
    }
    notifyListeners();
}

void ApplicationNotifier::setCurrentAppStateMenuIndex(MenuIndex index) {
    if (auto* state = getCurrentAppState()) {
        state->menuIndex = index;
        state->entry.reset();
    }
    notifyListeners();
}

void ApplicationNotifier::setCurrentAppStatePartialConnection(const PartialConnectionModel* /*summary*/) {
    if (auto* state = getCurrentAppState()) {
        state->entry.reset();
    }
    notifyListeners();
}

void ApplicationNotifier::complete() {
    if (!raised) {
        ready.complete(std::optional<bool>(true));
        raised = true;
    }
}

void ApplicationNotifier::resetCompleter() {
    if (raised) {
        ready = Completer<std::optional<bool>>();
        raised = false;
    }
}

QCoro::Task<std::optional<bool>> ApplicationNotifier::waitForReady() const {
    if (raised) {
        co_return std::optional<bool>(true);
    }
    // The future keeps the signal alive while this waits, even across a reset.
    const SharedFuture<std::optional<bool>> signal = ready.future();
    std::optional<bool> value = co_await signal;
    co_return value;
}

void ApplicationNotifier::setSkipForcePrompt(bool skip) {
    skipForcePromptFlag = skip;
    notifyListeners();
}

void ApplicationNotifier::setWindowMaximized(bool /*maximized*/) {
    notifyListeners();
}

void ApplicationNotifier::dispatchReloadAppListController() {
    QMetaObject::invokeMethod(this, &ApplicationNotifier::reloadAppListController, Qt::QueuedConnection);
}

void ApplicationNotifier::notifyListeners() {
    Q_EMIT changed();
}

}  // namespace korvane
