#include "shared/managers/login_manager/desktop_login_manager.h"

#include "runtime/async.h"
#include "runtime/utf8.h"
#include "shared/core/http/http_client.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/helpers/login/cloud_login_params.h"
#include "shared/helpers/login/jwt_claims.h"
#include "shared/helpers/string_helper.h"
#include "shared/managers/login_manager/loopback_listener.h"
#include "shared/managers/login_manager/oidc_flow.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>
#include <stdexcept>

namespace korvane {

namespace {

constexpr const char* logPrefix = "DesktopLoginManager - ";

void log(const std::string& line) {
    LogHelper::writeInLog(logPrefix + line);
}

std::string base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

}  // namespace

DesktopLoginManager::DesktopLoginManager(Dependencies dependencies) : deps(std::move(dependencies)) {}

DesktopLoginManager::~DesktopLoginManager() {
    cancelTimer();
    closeListener(true);
}

void DesktopLoginManager::initialize(bool useStaging) {
    loginProvider = useStaging ? LoginProvider::korvaneStaging : LoginProvider::korvane;
}

std::optional<std::uint16_t> DesktopLoginManager::listeningPort() const {
    if (!loopbackServer || loopbackServer->isClosed()) {
        return std::nullopt;
    }
    return loopbackServer->port();
}

QCoro::Task<> DesktopLoginManager::login(LoginCallback callback, std::string loginParams) {
    const bool started = co_await startLogin(std::move(callback), std::move(loginParams), true);
    (void)started;
}

QCoro::Task<bool> DesktopLoginManager::startLogin(LoginCallback callback, std::string loginParams,
                                                  bool notifyOnFailure) {
    if (deps.companyKeys) {
        loginParams = deps.companyKeys->applyPendingPromptLogin(loginParams, cloudUrl);
    }
    lastParamsText = loginParams;
    loginCallback = std::move(callback);
    if (!uriLauncher) {
        startTimer();
    }
    const bool started = co_await authorizationCodeFlow(std::move(loginParams), notifyOnFailure);
    co_return started;
}

std::shared_ptr<LoopbackListener> DesktopLoginManager::bindAvailablePort() {
    QString lastError;
    for (std::uint32_t port = deps.firstPort; port <= deps.lastPort; ++port) {
        QString error;
        std::unique_ptr<LoopbackListener> listener = LoopbackListener::bind(std::uint16_t(port), &error);
        if (listener) {
            return std::shared_ptr<LoopbackListener>(std::move(listener));
        }
        lastError = error;
    }
    const std::string range = std::to_string(deps.firstPort) + "-" + std::to_string(deps.lastPort);
    log("Failed to bind server on any port in range " + range + ": " + lastError.toStdString());
    throw std::runtime_error("No available port in range " + range);
}

QCoro::Task<bool> DesktopLoginManager::authorizationCodeFlow(std::string loginParams, bool notifyOnFailure) {
    const auto alive = lifetime.guard();
    std::string failure;
    try {
        const OidcEndpoints endpoints = OidcEndpoints::read(deps.configuration);

        closeListener(true);
        std::shared_ptr<LoopbackListener> listener = bindAvailablePort();
        loopbackServer = listener;

        Flow flow;
        flow.redirectUri = "http://localhost:" + std::to_string(listener->port()) + std::string(callbackPath);
        flow.state = generateState();
        flow.verifier = generateState();
        flow.clientId = endpoints.clientId;
        flow.tokenUrl = endpoints.tokenUrl();
        flow.successPage = endpoints.successPage;

        const QUrl uri = buildAuthorizeUri(endpoints,
                                           {
                                               {"client_id", endpoints.clientId},
                                               {"response_type", "code"},
                                               {"response_mode", "form_post"},
                                               {"redirect_uri", flow.redirectUri},
                                               {"scope", endpoints.scope},
                                               {"state", flow.state},
                                               {"code_challenge", generateCodeChallenge(flow.verifier)},
                                               {"code_challenge_method", "S256"},
                                           },
                                           loginParams);
        authUri = uri;

        detach(listenForCallback(listener, flow), "DesktopLoginManager.listenForCallback");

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
        co_await reportFailure();
    } else {
        cancelTimer();
        closeListener(true);
    }
    co_return false;
}

QCoro::Task<> DesktopLoginManager::listenForCallback(std::shared_ptr<LoopbackListener> listener, Flow flow) {
    const auto alive = lifetime.guard();
    std::string failure;
    bool failed = false;
    try {
        for (;;) {
            const auto next = listener->nextRequest();
            std::optional<LoopbackRequest> request = co_await next;
            if (!alive || !request) {
                break;
            }
            if (request->path != callbackPath) {
                listener->respond(request->id, 404);
                continue;
            }
            std::string form;
            if (request->method == "POST") {
                const std::string_view body(request->body.constData(), std::size_t(request->body.size()));
                if (!utf8::isValid(body)) {
                    throw std::runtime_error("the callback body is not UTF-8");
                }
                form = std::string(body);
            } else {
                form = request->query;
            }
            const auto fields = parseForm(form);
            const auto field = [&fields](std::string_view name) -> std::optional<std::string> {
                for (const auto& [key, value] : fields) {
                    if (key == name) {
                        return value;
                    }
                }
                return std::nullopt;
            };
            const auto state = field("state");
            const auto code = field("code");
            respondAndClose(*listener, request->id, flow);
            if (deps.bringToFront) {
                deps.bringToFront();
            }
            if (state != flow.state) {
                log("Invalid OAuth state");
                co_await reportFailure();
            } else if (code) {
                cancelTimer();
                co_await exchangeCodeForTokens(*code, flow);
            } else {
                log("Auth callback error: " + field("error").value_or("unknown"));
                co_await reportFailure();
            }
            break;
        }
    } catch (const std::exception& error) {
        failure = error.what();
        failed = true;
    }
    if (failed && alive) {
        log("Loopback listener exception: " + failure);
        co_await reportFailure();
    }
    listener->close();
    if (alive && loopbackServer == listener) {
        loopbackServer.reset();
    }
}

void DesktopLoginManager::respondAndClose(LoopbackListener& listener, std::uint64_t requestId, const Flow& flow) {
    listener.respond(requestId, 302, {{"Location", flow.successPage}});
}

QCoro::Task<> DesktopLoginManager::exchangeCodeForTokens(std::string code, Flow flow) {
    const auto alive = lifetime.guard();
    TokenExchange exchange =
        co_await exchangeAuthorizationCode(*deps.clock, flow.tokenUrl, flow.clientId, std::move(code), flow.redirectUri,
                                           flow.verifier, tokenExchangeLimit);
    if (!alive) {
        co_return;
    }
    switch (exchange.kind) {
        case TokenExchange::Kind::tokens:
            if (loginCallback) {
                LoginReport outcome;
                outcome.success = true;
                outcome.credentials = std::move(exchange.credentials);
                outcome.applicationId = applicationId;
                co_await report(std::move(outcome));
                co_return;
            }
            log("Token exchange returned incomplete tokens");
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
    co_await reportFailure();
}

QCoro::Task<> DesktopLoginManager::reportFailure() {
    co_await report(LoginReport{});
}

QCoro::Task<> DesktopLoginManager::report(LoginReport outcome) {
    if (!loginCallback) {
        co_return;
    }
    const LoginCallback callback = loginCallback;
    co_await callback(std::move(outcome));
}

void DesktopLoginManager::startTimer() {
    cancelTimer();
    secondsLeft = countdownSeconds;
    countdownTimer = deps.clock->periodic(std::chrono::seconds(1), [this] { tick(); });
}

void DesktopLoginManager::tick() {
    if (secondsLeft > 0) {
        --secondsLeft;
        return;
    }
    if (countdownTimer) {
        countdownTimer->cancel();
    }
    detach(reportFailure(), "DesktopLoginManager.countdown");
}

void DesktopLoginManager::cancelTimer() {
    if (countdownTimer) {
        countdownTimer->cancel();
    }
}

void DesktopLoginManager::closeListener(bool) {
    std::shared_ptr<LoopbackListener> listener = std::move(loopbackServer);
    loopbackServer.reset();
    if (listener) {
        listener->close();
    }
}

QCoro::Task<bool> DesktopLoginManager::relaunchWithPromptLogin() {
    if (!loginCallback || (lastParamsText && lastParamsText->find("prompt=login") != std::string::npos)) {
        co_return false;
    }
    const std::string relaunched = CloudLoginParams::withPromptLogin(lastParamsText);
    const LoginCallback callback = loginCallback;
    const bool started = co_await startLogin(callback, relaunched, false);
    co_return started;
}

QCoro::Task<> DesktopLoginManager::deinit() {
    authUri.reset();
    cancelTimer();
    closeListener(true);
    loginCallback = nullptr;
    uriLauncher = nullptr;
    lastParamsText.reset();
    co_return;
}

std::optional<std::string> DesktopLoginManager::getUserInfo(const SignInCredentials& credentials) {
    if (!credentials.idToken) {
        return std::nullopt;
    }
    const nlohmann::json claims = JwtClaims::decode(*credentials.idToken);
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    for (const char* name : {"name", "email", "picture", "preferred_username", "sub", "private_key", "username"}) {
        const auto found = claims.find(name);
        info[name] = found == claims.end() ? nlohmann::ordered_json() : nlohmann::ordered_json(*found);
    }
    return StringHelper::jsonEncodeSafe(info);
}

std::string DesktopLoginManager::generateState() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return base64Url(QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words)));
}

std::string DesktopLoginManager::generateCodeChallenge(const std::string& verifier) {
    return base64Url(QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256));
}

void DesktopLoginManager::parseAndAddParams(std::vector<std::pair<std::string, std::string>>& map,
                                            std::string_view text) {
    korvane::parseAndAddParams(map, text);
}

}  // namespace korvane
