#pragma once

// What the user last looked at in each space (vault, entry, menu item), so that
// coming back to a space restores it, plus a few application-wide signals: the
// application-ready signal that sign-in prompts and opened links wait for, the
// prompt-free flag of push approvals, the skip-forced-prompt flag and the
// space-list reload signal.
//
// One instance per AppInstance, made by the application root. The states are
// changed in place and listeners hear of it through changed().

#include "providers/shared/menu_index.h"
#include "runtime/shared_future.h"
#include "shared/core/database/space_rows.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The records a state remembers; they are defined by their own subsystems and
// held here by shared pointer.
namespace business {
class Vault;
}
namespace models {
class DecryptedEntry;
}
class ZarvixVault;
class PartialConnectionModel;

struct AppState {
    std::string spaceId;
    std::shared_ptr<const business::Vault> vault;
    std::shared_ptr<const ZarvixVault> zarvixVault;
    std::shared_ptr<const models::DecryptedEntry> entry;
    MenuIndex menuIndex = MenuIndex::empty;
};

class ApplicationNotifier : public QObject {
    Q_OBJECT
public:
    // The id of the space the desktop space menu holds as current, or none.
    using CurrentSpaceSource = std::function<std::optional<std::string>()>;

    explicit ApplicationNotifier(CurrentSpaceSource currentSpace = {}, QObject* parent = nullptr);
    ~ApplicationNotifier() override;

    void setCurrentSpaceSource(CurrentSpaceSource source);

    // A state for each Zarvix and then each Pellix space with an id and none
    // yet; existing states are kept. Notifies.
    void addAppState(const std::vector<registry::BusinessApplication>& pellixSpaces,
                     const std::vector<registry::ZarvixApplication>& zarvixSpaces);

    AppState* getAppStateBySpaceId(const std::optional<std::string>& spaceId);
    AppState* getCurrentAppState();
    const std::map<std::string, AppState>& appStates() const { return states; }

    // Each changes the current space's state (nothing when it has none; a null
    // vault changes nothing) and notifies.
    void setCurrentAppStateVault(std::shared_ptr<const business::Vault> vault);
    void setCurrentAppStateVault(std::shared_ptr<const ZarvixVault> vault);
    void setCurrentAppStateEntry(std::shared_ptr<const models::DecryptedEntry> entry);
    // Also forgets the remembered entry.
    void setCurrentAppStateMenuIndex(MenuIndex index);
    // The summary is not recorded; the remembered entry is forgotten.
    void setCurrentAppStatePartialConnection(const PartialConnectionModel* summary);

    // ---- Application-ready signal

    // Raises the signal once (completes it with true); later calls do nothing
    // until resetCompleter().
    void complete();
    // After a raise: a fresh, pending signal. Before one: nothing.
    void resetCompleter();
    bool isCompleted() const { return raised; }
    // True at once when raised; otherwise the value the current signal
    // completes with.
    QCoro::Task<std::optional<bool>> waitForReady() const;

    // ---- Flags

    bool isPromptFree() const { return promptFree; }
    void setPromptFree(bool free) { promptFree = free; }

    bool skipForcePrompt() const { return skipForcePromptFlag; }
    void setSkipForcePrompt(bool skip);
    // The value is not kept (the main window's handler stores it); notifies.
    void setWindowMaximized(bool maximized);

    // Delivers one reloadAppListController() to its listeners from the event
    // loop; an event sent while nobody listens is lost.
    void dispatchReloadAppListController();

Q_SIGNALS:
    void changed();
    void reloadAppListController();

private:
    void notifyListeners();

    CurrentSpaceSource currentSpace;
    std::map<std::string, AppState> states;
    Completer<std::optional<bool>> ready;
    bool raised = false;
    bool promptFree = true;
    bool skipForcePromptFlag = false;
};

}  // namespace korvane
