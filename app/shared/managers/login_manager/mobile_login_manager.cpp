#include "shared/managers/login_manager/mobile_login_manager.h"

#include "runtime/async.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/helpers/login/cloud_login_params.h"
#include "shared/managers/login_manager/desktop_login_manager.h"
#include "shared/managers/login_manager/oidc_flow.h"

#include <stdexcept>

namespace korvane {

namespace {

void log(const std::string& line) {
    LogHelper::writeInLog("MobileLoginManager - " + line);
}

}  // namespace

MobileLoginManager::MobileLoginManager(Dependencies dependencies) : deps(std::move(dependencies)) {}

MobileLoginManager::~MobileLoginManager() {
    cancelTimer();
}

void MobileLoginManager::initialize(bool useStaging) {
    loginProvider = useStaging ? LoginProvider::korvaneStaging : LoginProvider::korvane;
}

QCoro::Task<> MobileLoginManager::login(LoginCallback callback, std::string params) {
    const bool started = co_await startLogin(std::move(callback), std::move(params), true);
    (void)started;
}

QCoro::Task<bool> MobileLoginManager::startLogin(LoginCallback callback, std::string params, bool notifyOnFailure) {
    if (deps.companyKeys) {
        params = deps.companyKeys->applyPendingPromptLogin(params, cloudUrl);
    }
    lastParamsText = params;
    loginCallback = std::move(callback);
    completed = false;
    startTimer();
    const bool started = co_await authorizationCodeFlow(std::move(params), notifyOnFailure);
    co_return started;
}

QCoro::Task<bool> MobileLoginManager::authorizationCodeFlow(std::string params, bool notifyOnFailure) {
    const auto alive = lifetime.guard();
    std::string failure;
    try {
        const OidcEndpoints endpoints = OidcEndpoints::read(deps.configuration);
        const std::string state = DesktopLoginManager::generateState();
        const std::string verifier = DesktopLoginManager::generateState();
        expectedState = state;
        oidcClientId = endpoints.clientId;
        tokenUrl = endpoints.tokenUrl();
        codeVerifier = verifier;
        const QUrl uri = buildAuthorizeUri(endpoints,
                                           {
                                               {"client_id", endpoints.clientId},
                                               {"response_type", "code"},
                                               {"redirect_uri", OAuthRedirectHandler::redirectUri},
                                               {"scope", endpoints.scope},
                                               {"state", state},
                                               {"code_challenge", DesktopLoginManager::generateCodeChallenge(verifier)},
                                               {"code_challenge_method", "S256"},
                                           },
                                           params);
        authorizeUri = uri;
        if (deps.redirects == nullptr) {
            throw std::runtime_error("no redirect handler");
        }
        redirectSubscription = deps.redirects->subscribe([this](const std::string& url) { handleRedirect(url); });
        if (uriLauncher) {
            const UriLauncher launcher = uriLauncher;
            co_await launcher(uri);
            if (!alive) {
                co_return false;
            }
        } else if (!deps.openUrl || !deps.openUrl(uri)) {
            throw std::runtime_error("Failed to launch authorization URL");
        }
        co_return true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!alive) {
        co_return false;
    }
    log("Auth code flow exception: " + failure);
    if (notifyOnFailure) {
        co_await completeWithFailure();
    } else {
        completed = true;
        cancelTimer();
        redirectSubscription.cancel();
    }
    co_return false;
}

QCoro::Task<> MobileLoginManager::completeWithFailure() {
    if (completed) {
        co_return;
    }
    completed = true;
    cancelTimer();
    if (loginCallback) {
        const LoginCallback callback = loginCallback;
        co_await callback(LoginReport{});
    }
}

void MobileLoginManager::handleRedirect(const std::string& url) {
    if (completed) {
        return;
    }
    const auto [code, state] = OAuthRedirectHandler::extractAuthCodeFromUrl(url);
    if (!state || state != expectedState) {
        log("Ignoring URL with mismatched state");
        return;
    }
    if (!code) {
        log("No auth code in redirect URL");
        return;
    }
    cancelTimer();
    detach(exchangeCodeForTokens(*code), "MobileLoginManager.exchangeCodeForTokens");
}

QCoro::Task<> MobileLoginManager::exchangeCodeForTokens(std::string code) {
    const auto alive = lifetime.guard();
    if (completed || !tokenUrl) {
        co_return;
    }
    completed = true;
    TokenExchange exchange = co_await exchangeAuthorizationCode(
        *deps.clock, *tokenUrl, oidcClientId.value_or(std::string()), std::move(code),
        std::string(OAuthRedirectHandler::redirectUri), codeVerifier.value_or(std::string()), tokenExchangeLimit);
    if (!alive || !loginCallback) {
        co_return;
    }
    LoginReport outcome;
    switch (exchange.kind) {
        case TokenExchange::Kind::tokens:
            outcome.success = true;
            outcome.credentials = std::move(exchange.credentials);
            break;
        case TokenExchange::Kind::incomplete:
            log("Token exchange returned incomplete tokens");
            break;
        case TokenExchange::Kind::refused:
            log("Token exchange failed: " + std::to_string(exchange.status) + " " + exchange.body);
            break;
        case TokenExchange::Kind::failed:
            log("Token exchange exception: " + exchange.error);
            break;
    }
    const LoginCallback callback = loginCallback;
    co_await callback(std::move(outcome));
}

void MobileLoginManager::startTimer() {
    cancelTimer();
    secondsLeft = countdownSeconds;
    countdownTimer = deps.clock->periodic(std::chrono::seconds(1), [this] { tick(); });
}

void MobileLoginManager::tick() {
    if (secondsLeft > 0) {
        --secondsLeft;
        return;
    }
    cancelTimer();
    detach(completeWithFailure(), "MobileLoginManager.countdown");
}

void MobileLoginManager::cancelTimer() {
    if (countdownTimer) {
        countdownTimer->cancel();
    }
}

QCoro::Task<bool> MobileLoginManager::relaunchWithPromptLogin() {
    if (!loginCallback || (lastParamsText && lastParamsText->find("prompt=login") != std::string::npos)) {
        co_return false;
    }
    redirectSubscription.cancel();
    const std::string relaunched = CloudLoginParams::withPromptLogin(lastParamsText);
    const LoginCallback callback = loginCallback;
    const bool started = co_await startLogin(callback, relaunched, false);
    co_return started;
}

QCoro::Task<> MobileLoginManager::deinit() {
    cancelTimer();
    redirectSubscription.cancel();
    expectedState.reset();
    oidcClientId.reset();
    tokenUrl.reset();
    codeVerifier.reset();
    co_return;
}

}  // namespace korvane
