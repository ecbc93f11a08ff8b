#pragma once

// The desktop sign-in: a loopback listener on the first free port of
// 60370-61370 (bound to 127.0.0.1; the redirect address names "localhost"),
// PKCE S256 with a fresh state, the authorize page opened in the default (or
// an embedded) browser, the form-post answer checked against the state, the
// code exchanged for tokens under a time limit, and the outcome reported to
// the caller's callback. The listener is closed on every way out: after the
// answer, on a start failure and in deinit().
//
// Log lines begin with "DesktopLoginManager - ". Nothing secret is logged.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "shared/managers/login_manager/login_manager.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

class CloudCompanyKeyHelper;
class LoopbackListener;

class DesktopLoginManager final : public LoginManager {
public:
    static constexpr std::uint16_t firstPort = 60370;
    static constexpr std::uint16_t lastPort = 61370;
    static constexpr int countdownSeconds = 90;
    static constexpr std::chrono::seconds tokenExchangeLimit{30};
    static constexpr std::string_view callbackPath = "/tessary-auth-callback";

    struct Dependencies {
        ConfigurationLookup configuration;
        ExternalUrlOpener openUrl;
        // Brings the application window to the front; may be empty.
        std::function<void()> bringToFront;
        // The pending "prompt=login" marks; may be empty.
        std::shared_ptr<CloudCompanyKeyHelper> companyKeys;
        Clock* clock = &Clock::system();
        // The port range tried in order; tests narrow it.
        std::uint16_t firstPort = DesktopLoginManager::firstPort;
        std::uint16_t lastPort = DesktopLoginManager::lastPort;
    };

    explicit DesktopLoginManager(Dependencies dependencies);
    ~DesktopLoginManager() override;

    void initialize(bool useStaging) override;
    QCoro::Task<> login(LoginCallback callback, std::string params) override;
    QCoro::Task<bool> relaunchWithPromptLogin() override;
    QCoro::Task<> deinit() override;

    const std::optional<QUrl>& launchedAuthUri() const { return authUri; }
    LoginProvider provider() const { return loginProvider; }
    int countdown() const { return secondsLeft; }
    const std::optional<std::string>& lastParams() const { return lastParamsText; }
    // The port of the open listener, none when closed.
    std::optional<std::uint16_t> listeningPort() const;

    // A JSON object of the ID token's "name", "email", "picture",
    // "preferred_username", "sub", "private_key" and "username" (each null
    // when absent); none without an ID token. Raises for a malformed token.
    static std::optional<std::string> getUserInfo(const SignInCredentials& credentials);

    // 32 random bytes as base64url without "=" (43 characters).
    static std::string generateState();
    // base64url (no "=") of the SHA-256 of the verifier.
    static std::string generateCodeChallenge(const std::string& verifier);
    // Appends the pieces of a parameters text; later values of a key replace
    // the earlier ones in place.
    static void parseAndAddParams(std::vector<std::pair<std::string, std::string>>& map, std::string_view text);

private:
    struct Flow {
        std::string state;
        std::string clientId;
        QUrl tokenUrl;
        std::string redirectUri;
        std::string verifier;
        std::string successPage;
    };

    QCoro::Task<bool> startLogin(LoginCallback callback, std::string params, bool notifyOnFailure);
    QCoro::Task<bool> authorizationCodeFlow(std::string params, bool notifyOnFailure);
    std::shared_ptr<LoopbackListener> bindAvailablePort();
    QCoro::Task<> listenForCallback(std::shared_ptr<LoopbackListener> listener, Flow flow);
    QCoro::Task<> exchangeCodeForTokens(std::string code, Flow flow);
    QCoro::Task<> reportFailure();
    QCoro::Task<> report(LoginReport outcome);
    void respondAndClose(LoopbackListener& listener, std::uint64_t requestId, const Flow& flow);
    void startTimer();
    void tick();
    void cancelTimer();
    void closeListener(bool force);

    Dependencies deps;
    LoginCallback loginCallback;
    std::shared_ptr<LoopbackListener> loopbackServer;
    LoginProvider loginProvider = LoginProvider::korvane;
    std::unique_ptr<ClockTimer> countdownTimer;
    int secondsLeft = countdownSeconds;
    std::optional<std::string> lastParamsText;
    std::optional<QUrl> authUri;
    Lifetime lifetime;
};

}  // namespace korvane
