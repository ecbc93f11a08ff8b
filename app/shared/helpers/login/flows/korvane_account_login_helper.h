#pragma once

// Signs the user in to the maker's account (the Korvane account) through the
// browser, optionally on the account-creation page, and answers with the
// account's user information and tokens. It stores nothing: the calling views
// save the account. One helper serves one sign-in; its caller disposes it.
//
// The sign-in trouble dialog's logic lives here too: its primary action opens
// the running sign-in page in the default browser and, when asked, makes the
// default browser the choice for every later sign-in.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/shared_future.h"
#include "shared/managers/login_manager/desktop_login_manager.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

class PreferenceStore;

struct KorvaneAccountLoginResult {
    bool success = false;
    // On success: the ID token's user claims (when there is one) and "tokens".
    std::optional<nlohmann::ordered_json> userInfo;
    std::optional<SignInCredentials> credentials;
    std::optional<std::string> errorMessage;
};

class KorvaneAccountLoginHelper {
public:
    static constexpr std::chrono::seconds signInTimeout{120};

    KorvaneAccountLoginHelper(PreferenceStore* preferences, TokenStorageHelper storage,
                              std::unique_ptr<DesktopLoginManager> loginManager, Clock& clock = Clock::system());
    ~KorvaneAccountLoginHelper();

    // Never fails: every failure is a result.
    QCoro::Task<KorvaneAccountLoginResult> login(std::optional<std::string> loginHint, bool signUp);
    QCoro::Task<> dispose();

    void setUriLauncher(UriLauncher launcher);
    std::optional<QUrl> launchedAuthUri() const;
    DesktopLoginManager& loginManager() { return *manager; }

    // The user name of an account already signed in on this device whose
    // e-mail the hint is (case and surrounding blanks aside, same environment);
    // otherwise the hint as typed.
    QCoro::Task<std::string> resolveLoginHint(std::string hint, bool useStaging);

private:
    QCoro::Task<> getTokens(LoginReport report);
    QCoro::Task<> endManager();
    void complete(KorvaneAccountLoginResult result);

    PreferenceStore* preferences;
    TokenStorageHelper storage;
    std::unique_ptr<DesktopLoginManager> manager;
    Clock& clock;
    bool disposed = false;
    std::optional<Completer<KorvaneAccountLoginResult>> pendingResult;
    Lifetime lifetime;
};

class HavingTroubleLoginDialogHelper {
public:
    // The primary action: opens the running sign-in page (when there is one)
    // in the default browser, stores "pellixEmbeddedBrowser" false when the
    // box is ticked, then tells the view.
    static void openInBrowser(const std::optional<QUrl>& launchedUri, bool alwaysExternal, PreferenceStore& preferences,
                              const ExternalUrlOpener& openUrl, const std::function<void()>& onOpenedInBrowser);

    // Whether the user chose the default browser for every sign-in (the view
    // then hides its link to the dialog).
    static bool isExternalBrowserLogin(const PreferenceStore* preferences);
};

}  // namespace korvane
