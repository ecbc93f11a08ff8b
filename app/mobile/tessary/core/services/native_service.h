#pragma once

// App's end of the named method channels between App and the host program.
//
// setupNativeListener() installs App's handlers, in this order:
//   "net.korvane.authenticator/credentials_exchange"  onImportedCredentials
//   "net.korvane.authenticator/push"                  showZarvixNotification, showMessageFromNotification,
//                                                     openSavedEntry
//   "net.korvane.authenticator/ombrix"                push sign-in approval (14 methods)
//   "net.korvane.authenticator/application"           onDockClicked, onWindowClose
//   "net.korvane.pellix/settings"                     showZarvixNotification (until
//                                                     registerPermissionListener replaces it)
// and App calls the host on "net.korvane.authenticator/lifecycle" (native_ready),
// "net.korvane.authenticator/storage" (replaceCredentialIdentities),
// "net.korvane.authenticator/credentials_exchange" (export_credentials) and
// "net.korvane.pellix/settings" (openAppPermissions).
//
// Arguments arrive as positional lists; a position holding another type than
// its own fails the call (the host receives an error reply). Methods a
// channel does not name are answered with null ("ombrix": with 1).
//
// The desktop host calls only "onDockClicked"; the push approval and the
// opening of messages and entries wait for the application-ready signal,
// which only the phone layout raises, so on the desktop they stay idle.

#include "mobile/tessary/core/services/native_environment.h"
#include "runtime/channel_names.h"
#include "runtime/channel_value.h"
#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/method_channel.h"
#include "shared/core/database/account_rows.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class ApplicationNotifier;
class MessengerEndpoint;
class PreferenceStore;
class SecureStore;

class NativeService {
public:
    struct Dependencies {
        MessengerEndpoint& app;
        ApplicationNotifier& applicationNotifier;
        NativeEnvironment& environment;
        PreferenceStore& preferences;
        Clock& clock = Clock::system();
        // Empty: the process's shared store.
        std::shared_ptr<SecureStore> secureStore = {};
    };

    explicit NativeService(Dependencies dependencies);
    ~NativeService();
    NativeService(const NativeService&) = delete;
    NativeService& operator=(const NativeService&) = delete;

    // Installs the five handlers, replacing App's earlier ones on those channels.
    void setupNativeListener();

    // ---- App calls the host

    // "native_ready" on the lifecycle channel; failures are swallowed.
    QCoro::Task<> signalNativeReady();
    // "replaceCredentialIdentities"; null counts as false; failures reach the caller.
    QCoro::Task<bool> replaceMacOsCredentialIdentities(ChannelValue::List identities);
    // "export_credentials": true only when the host answers true; errors are
    // shown, logged and answered false.
    QCoro::Task<bool> exportCredentials(ChannelValue::Map document);
    // "openAppPermissions": the host's answer; failures reach the caller.
    QCoro::Task<std::optional<bool>> openAppPermissions();
    // Replaces the handler of "net.korvane.pellix/settings": "notifyPermissionChange"
    // runs the callback; every call is answered with null.
    void registerPermissionListener(std::function<QCoro::Task<>()> callback);

    // ---- The device key of push pairing ("deviceKey" in the secure store)

    QCoro::Task<> storeKeyInSecureStorage(std::string key);
    QCoro::Task<std::optional<std::string>> getKeyInSecureStorage();

    // ---- Flows (public for the phone layout)

    QCoro::Task<> showZarvixPush(std::optional<std::string> title, std::optional<std::string> body,
                                 std::optional<std::string> messageId, std::optional<std::string> spaceUid);
    QCoro::Task<> showMessage(std::optional<std::string> messageId, std::optional<std::string> spaceUid);
    QCoro::Task<> openSavedEntry(std::string entryId, std::string vaultId, std::int64_t spaceKind, std::string spaceId);

    // Push sign-in approval.
    QCoro::Task<std::optional<registry::TwoFactorEntry>> getSigninEntry(std::string keyHandle);
    QCoro::Task<ChannelValue::List> showPrompt(std::string keyHandle, std::optional<std::string> title,
                                               std::optional<std::string> message, std::optional<std::string> language,
                                               std::optional<bool> numberMatching);
    QCoro::Task<bool> showSsoPrompt(std::optional<std::string> account, std::optional<std::string> title,
                                    std::optional<std::string> message, std::optional<std::string> language);
    QCoro::Task<bool> deleteAccountPrompt(std::optional<std::string> account, std::optional<std::string> title,
                                          std::optional<std::string> message, std::optional<std::string> language);
    QCoro::Task<ChannelValue::List> showBiometricsPrompt(std::string keyHandle);
    QCoro::Task<std::optional<bool>> showBiometricsPromptSso(std::optional<std::string> account);
    QCoro::Task<bool> authenticatePushApproval();
    QCoro::Task<bool> waitForUnlockedForeground();
    QCoro::Task<> onSigninFinished(ChannelValue::List outcome);
    void showSignedSuccess(bool approved, const std::optional<std::string>& number = std::nullopt);
    QCoro::Task<> showPushApprovalError(std::string detail);
    QCoro::Task<> registerNewPushEntry(ChannelValue payload);
    QCoro::Task<> registerNewPushSsoEntry(std::optional<std::string> account);

private:
    QCoro::Task<MethodResponse> handleCredentialsExchange(const MethodCall& call);
    QCoro::Task<MethodResponse> handlePush(const MethodCall& call);
    QCoro::Task<MethodResponse> handleOmbrix(const MethodCall& call);
    QCoro::Task<MethodResponse> handleApplication(const MethodCall& call);
    QCoro::Task<MethodResponse> handleSettings(const MethodCall& call);
    QCoro::Task<MethodResponse> handlePermissionChange(const MethodCall& call);

    QCoro::Task<> showImportCredentialsView(ChannelValue arguments);
    QCoro::Task<> loadDataForMessage(std::optional<std::string> messageId, std::optional<std::string> spaceUid);
    QCoro::Task<> waitForNavigatorReady();
    QCoro::Task<bool> readyIsTrue();
    void showDeletedPushEntryDialog();
    QCoro::Task<> getSelectedView();

    Dependencies deps;
    MethodChannel credentialsExchangeChannel;
    MethodChannel pushChannel;
    MethodChannel ombrixChannel;
    MethodChannel applicationChannel;
    MethodChannel settingsChannel;
    MethodChannel lifecycleChannel;
    MethodChannel storageChannel;
    std::function<QCoro::Task<>()> permissionCallback;
    Lifetime lifetime;
};

// Reading positional arguments: each throws ChannelArgumentError when the
// value has another type (or the position is missing).
class ChannelArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace channel_args {
const ChannelValue::List& list(const ChannelValue& arguments, std::size_t minimumSize);
std::string text(const ChannelValue::List& list, std::size_t position);
std::optional<std::string> optionalText(const ChannelValue::List& list, std::size_t position);
std::int64_t integer(const ChannelValue::List& list, std::size_t position);
std::optional<bool> optionalBool(const ChannelValue::List& list, std::size_t position);
std::optional<std::int64_t> optionalInteger(const ChannelValue::List& list, std::size_t position);
std::optional<std::string> optionalText(const ChannelValue& value);
}  // namespace channel_args

}  // namespace korvane
