#pragma once

// The phone sign-in: the same authorization code flow with PKCE, but the
// identity service sends the browser back to "tessary://oauth/callback",
// which reaches the manager through the OAuthRedirectHandler. Only the phone
// layout creates it; the desktop signs in with DesktopLoginManager.
//
// A start reports at most once: `completed` is set before the token exchange
// and checked on every reporting path. Log lines begin with
// "MobileLoginManager - ".

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "shared/managers/login_manager/login_manager.h"
#include "shared/services/oauth_redirect_handler/oauth_redirect_handler.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

class CloudCompanyKeyHelper;

class MobileLoginManager final : public LoginManager {
public:
    static constexpr int countdownSeconds = 300;
    static constexpr std::chrono::seconds tokenExchangeLimit{30};

    struct Dependencies {
        ConfigurationLookup configuration;
        ExternalUrlOpener openUrl;
        OAuthRedirectHandler* redirects = nullptr;
        std::shared_ptr<CloudCompanyKeyHelper> companyKeys;
        Clock* clock = &Clock::system();
    };

    explicit MobileLoginManager(Dependencies dependencies);
    ~MobileLoginManager() override;

    void initialize(bool useStaging) override;
    QCoro::Task<> login(LoginCallback callback, std::string params) override;
    QCoro::Task<bool> relaunchWithPromptLogin() override;
    QCoro::Task<> deinit() override;

    LoginProvider provider() const { return loginProvider; }
    bool isCompleted() const { return completed; }
    bool isSubscribed() const { return redirectSubscription.isActive(); }
    const std::optional<QUrl>& lastAuthorizeUri() const { return authorizeUri; }

private:
    QCoro::Task<bool> startLogin(LoginCallback callback, std::string params, bool notifyOnFailure);
    QCoro::Task<bool> authorizationCodeFlow(std::string params, bool notifyOnFailure);
    QCoro::Task<> completeWithFailure();
    void handleRedirect(const std::string& url);
    QCoro::Task<> exchangeCodeForTokens(std::string code);
    void startTimer();
    void tick();
    void cancelTimer();

    Dependencies deps;
    LoginCallback loginCallback;
    LoginProvider loginProvider = LoginProvider::korvane;
    std::unique_ptr<ClockTimer> countdownTimer;
    int secondsLeft = countdownSeconds;
    std::optional<std::string> lastParamsText;
    OAuthRedirectHandler::Subscription redirectSubscription;
    std::optional<std::string> expectedState;
    std::optional<std::string> oidcClientId;
    std::optional<QUrl> tokenUrl;
    std::optional<std::string> codeVerifier;
    std::optional<QUrl> authorizeUri;  // kept for tests only; never handed out to others
    bool completed = false;
    Lifetime lifetime;
};

}  // namespace korvane
