#pragma once

// The browser sign-in at the maker's identity service (OpenID Connect, the
// authorization code flow with PKCE): the interface both login managers
// implement, the token set of a sign-in and the callback the outcome goes to.

#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/login/form_encoding.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

enum class LoginProvider { korvane, korvaneStaging };

struct SignInCredentials {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::string> idToken;
};

// What a login manager reports once per outcome.
struct LoginReport {
    bool success = false;
    std::optional<SignInCredentials> credentials;
    std::optional<std::string> applicationId;
    std::optional<std::string> companyKey;  // the managers always leave it empty
};

// Awaited by the manager (except on countdown expiry). Build it from a member
// coroutine; never a capturing lambda coroutine.
using LoginCallback = std::function<QCoro::Task<>(LoginReport report)>;

// Shows the authorize page in an embedded browser instead of the default one.
using UriLauncher = std::function<QCoro::Task<>(QUrl uri)>;

// Opens an address in the desktop's default browser; false when nothing opened.
// The application passes the desktop's URL handler (xdg-open), tests a client
// that follows the address.
using ExternalUrlOpener = std::function<bool(const QUrl& uri)>;

// The desktop's handler for the address (xdg-open through the desktop portal
// or the session's default browser).
ExternalUrlOpener systemUrlOpener();

class LoginManager {
public:
    virtual ~LoginManager() = default;

    virtual void initialize(bool useStaging) = 0;
    // Completes once the authorize page was handed to the browser or the start
    // failed; the outcome arrives through the callback.
    virtual QCoro::Task<> login(LoginCallback callback, std::string params) = 0;
    // Starts the same sign-in again with "prompt=login"; false when nothing started.
    virtual QCoro::Task<bool> relaunchWithPromptLogin() = 0;
    // Ends the sign-in and releases the listener and the timer. Safe at any time.
    virtual QCoro::Task<> deinit() = 0;

    // Set by the caller before login.
    std::optional<std::string> cloudUrl;
    std::optional<std::string> applicationId;
    int useEncryptionService = 0;
    UriLauncher uriLauncher;
};

}  // namespace korvane
