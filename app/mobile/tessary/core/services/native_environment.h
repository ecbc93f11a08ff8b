#pragma once

// What App's host-channel flows need from the views and the platform: the
// main navigator, dialogs, message bars, translations, the lock and life-cycle
// state, biometrics, and the phone layout's message and entry views.
//
// The defaults are the desktop's answers: there is no phone navigator, so
// every flow that needs one stops where its rules say it stops without a
// navigator context. The phone layout and the tests give their own.

#include "shared/core/database/space_rows.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

// The standard dialog: its text is the content, else the title, localised.
struct DialogRequest {
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> okButtonTitle;
    std::optional<std::string> cancelButtonTitle;
    bool showCancel = true;
    bool dismissible = true;

    bool operator==(const DialogRequest&) const = default;
};

enum class MessageBarColour { Error, Success };

class NativeEnvironment {
public:
    virtual ~NativeEnvironment() = default;

    // ---- Main navigator and life cycle
    virtual bool hasNavigatorContext() const { return false; }
    virtual bool isNavigatorMounted() const { return false; }
    virtual bool isForegroundResumed() const { return true; }
    virtual bool isLockScreenShown() const { return false; }
    // `appIsLocked` of the locking options.
    virtual bool isAppLocked() const { return false; }
    virtual bool isOffline() const { return false; }

    // ---- Feedback
    // True only when OK was pressed.
    virtual QCoro::Task<bool> showDialog(DialogRequest request);
    // The typed number, or none when declined.
    virtual QCoro::Task<std::optional<std::string>> showNumberMatchingDialog(std::optional<std::string> title,
                                                                             std::optional<std::string> message,
                                                                             std::string declineText,
                                                                             std::string approveText);
    virtual void showMessageBar(std::string /*text*/, MessageBarColour /*colour*/,
                                std::chrono::milliseconds /*duration*/) {}
    virtual std::string translate(const std::string& key) const { return key; }
    virtual std::string translateTo(const std::string& key, const std::string& /*language*/) const { return key; }

    // ---- Platform
    virtual QCoro::Task<bool> promptBiometric();
    // Asks the window manager to show the main window.
    virtual QCoro::Task<> showMainWindow();
    // Ends the application (AppUtils.exitApp); not awaited.
    virtual void exitApp() {}
    // A configuration value of the environment in use ("oidc_url").
    virtual std::optional<std::string> configurationValue(const std::string& /*key*/) const { return std::nullopt; }

    // ---- Phone views
    // Replaces the navigation stack with the phone root view.
    virtual void showStartupRoot() {}
    // Closes that many routes of the current navigator.
    virtual void closeRoutes(int /*count*/) {}
    // The in-app banner of a secure message; `onTap` runs when it is tapped.
    virtual void showMessageBanner(std::string /*title*/, std::string /*body*/, std::function<void()> /*onTap*/) {}
    // Fetches and shows the secure message of a Zarvix space (reconnecting
    // the space when its sign-in expired).
    virtual QCoro::Task<> openZarvixMessage(registry::ZarvixApplication space, std::string messageId);
    // Selects the space and vault, loads the entry and opens its view;
    // failures are shown as "ErrorOpeningEntry".
    virtual QCoro::Task<> openBusinessEntry(registry::BusinessApplication space, std::string entryId,
                                            std::string vaultId);
    virtual QCoro::Task<> openZarvixEntry(registry::ZarvixApplication space, std::string entryId, std::string vaultId);
};

}  // namespace korvane
