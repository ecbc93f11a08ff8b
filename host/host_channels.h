#pragma once

// The host's side of the named method channels between the host program and
// App: every channel App calls on, the two the host sends on, and the answers
// of the Linux backends.
//
// Requests from App (any method a channel does not list answers
// not-implemented):
//   "net.korvane.pellix/autofill"             getSharedDirectoryPath, getContainerDirectory,
//                                             clearQuarantine, updateIosStore, addEntryToStore,
//                                             deleteEntryFromStore, openAutofillSettings, activateApp
//   "net.korvane.authenticator/auto_type"     autoType (argument check only until auto-type exists)
//   "net.korvane.authenticator/settings"      getUserInterfaceStyle, getLocalAuthState,
//                                             validateBiometricLock
//   "net.korvane.authenticator/configuration" getManagedConfiguration
//   "net.korvane.pellix/settings"             storeStringKeyInKeystore, getStringValueInKeystore,
//                                             getBoolValueInKeystore
//   "net.korvane.authenticator/storage"       storeKeyInSecureStorage, getKeyInSecureStorage,
//                                             updateStore
//   "net.korvane.authenticator/desktop_multi_window"  (nothing yet)
//   "net.korvane.authenticator/application"   clearClipboard, copySensitive
// Messages to App (answers are not awaited):
//   "net.korvane.authenticator/screen_lock"   onLockStateChanged {"locked"}, onSleepStateChanged {"sleeping"}
//   "net.korvane.authenticator/application"   onDockClicked
//   "net.korvane.authenticator/app_links"     onLink <the link text>
//
// Linux has no biometric service here: both authentication methods answer 0.
// The quarantine, autofill-store and settings-pane methods concern macOS only
// and answer null. Auto-type, the quick-access window and credential
// identities are served by the desktop integration; until then those methods
// answer not-implemented (autoType after its argument check).

#include "runtime/channel_names.h"
#include "runtime/channel_value.h"
#include "runtime/method_channel.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace korvane {

class MessengerEndpoint;
class SecureStore;

// What the channels need from the platform. The real one is made by
// makeLinuxHostPlatform(); tests give a fake.
class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    virtual void clearClipboard() = 0;
    // The text on the clipboard, marked so clipboard managers do not keep it.
    virtual void copyConcealed(const QString& text) = 0;
    // Shows, raises and activates the main window.
    virtual void activateApp() = 0;
    // The folder shared with the application's other programs, or none when it
    // cannot be made private to this user.
    virtual std::optional<std::string> sharedDirectory() = 0;
    virtual bool prefersDarkAppearance() = 0;
    // The JSON text of the managed configuration, or none when there is none.
    virtual std::optional<std::string> managedConfiguration() = 0;
    // The key/value store shared with the application's other programs.
    virtual std::shared_ptr<SecureStore> keychain() = 0;
};

// `mainWindow` is shown by activateApp; the real platform's shared folder is
// "group.net.korvane.authenticator" under the XDG data folder.
std::unique_ptr<HostPlatform> makeLinuxHostPlatform(QWidget* mainWindow);

class HostChannels {
public:
    // Installs the handlers on the host's endpoint; `platform` must outlive this.
    HostChannels(MessengerEndpoint& host, HostPlatform& platform);
    ~HostChannels();
    HostChannels(const HostChannels&) = delete;
    HostChannels& operator=(const HostChannels&) = delete;

    // Host to App; nothing waits for App's answer.
    void sendLockState(bool locked);
    void sendSleepState(bool sleeping);
    void sendDockClicked();
    void sendLink(const std::string& link);

private:
    QCoro::Task<MethodResponse> handleAutofill(const MethodCall& call);
    QCoro::Task<MethodResponse> handleAutoType(const MethodCall& call);
    QCoro::Task<MethodResponse> handleSettings(const MethodCall& call);
    QCoro::Task<MethodResponse> handleConfiguration(const MethodCall& call);
    QCoro::Task<MethodResponse> handlePellixSettings(const MethodCall& call);
    QCoro::Task<MethodResponse> handleStorage(const MethodCall& call);
    QCoro::Task<MethodResponse> handleMultiWindow(const MethodCall& call);
    QCoro::Task<MethodResponse> handleApplication(const MethodCall& call);
    void send(MethodChannel& channel, const std::string& method, ChannelValue arguments);

    HostPlatform& platform;
    MethodChannel settingsChannel;
    MethodChannel pellixSettingsChannel;
    MethodChannel storageChannel;
    MethodChannel applicationChannel;
    MethodChannel desktopMultiWindowChannel;
    MethodChannel desktopAutotypeChannel;
    MethodChannel screenLockChannel;
    MethodChannel autofillChannel;
    MethodChannel configurationChannel;
    MethodChannel appLinksChannel;
};

}  // namespace korvane
