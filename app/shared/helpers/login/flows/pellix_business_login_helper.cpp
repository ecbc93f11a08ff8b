#include "shared/helpers/login/flows/pellix_business_login_helper.h"

#include "runtime/async.h"
#include "shared/core/database/app_database.h"
#include "shared/core/http/http_client.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/helpers/login/cloud_login_params.h"
#include "shared/helpers/login/jwt_claims.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QString>
#include <QUuid>

namespace korvane {

namespace {

void log(const std::string& line) {
    LogHelper::writeInLog(line);
}

PellixBusinessLoginResult failed(std::string message) {
    PellixBusinessLoginResult result;
    result.errorMessage = std::move(message);
    return result;
}

struct Validation {
    bool isValid = false;
    std::optional<std::string> errorMessage;
};

Validation validatePellixAccess(const SignInCredentials& credentials) {
    try {
        if (!credentials.idToken) {
            throw InvalidTokenError("no ID token");
        }
        const nlohmann::json claims = JwtClaims::decode(*credentials.idToken);
        const auto sub = claims.find("sub");
        const auto username = claims.find("username");
        if (sub != claims.end() && !sub->is_null() && username != claims.end() && !username->is_null()) {
            return {true, std::nullopt};
        }
        return {false, "Invalid authentication token"};
    } catch (const std::exception&) {
        return {false, "Failed to decode authentication token"};
    }
}

}  // namespace

QCoro::Task<ServerConfigurationsAnswer> readServerConfigurations(std::string url, Clock& clock) {
    ServerConfigurationsAnswer answer;
    try {
        std::string base = url;
        while (base.ends_with('/')) {
            base.pop_back();
        }
        const QUrl address(QString::fromStdString(base + "/api/server-configurations"));
        if (!address.isValid() || !http::isSecureOrLoopback(address)) {
            throw std::runtime_error("the space address is not https");
        }
        http::ClientOptions options;
        options.validateStatus = [](int) { return true; };
        http::HttpClient client(options, clock);
        const http::HttpResponse response = co_await client.get(address.toString(QUrl::FullyEncoded).toStdString());
        if (response.statusCode != 200) {
            co_return answer;
        }
        const nlohmann::json parsed = StringHelper::jsonDecodeSafe(response.body.toStdString());
        if (!parsed.is_object()) {
            throw std::runtime_error("the server configurations are not a JSON object");
        }
        auto configurations = business::ServerConfigurations::fromJson(parsed);
        configurations.url = url;
        answer.configurations = std::move(configurations);
    } catch (const std::exception& error) {
        answer.error = error.what();
    }
    co_return answer;
}

PellixBusinessLoginHelper::PellixBusinessLoginHelper(Dependencies dependencies,
                                                     std::unique_ptr<DesktopLoginManager> loginManager)
    : deps(std::move(dependencies)), manager(std::move(loginManager)) {}

PellixBusinessLoginHelper::~PellixBusinessLoginHelper() {
    if (isPending()) {
        pendingResult->complete(failed("Login cancelled"));
    }
}

void PellixBusinessLoginHelper::setUriLauncher(UriLauncher launcher) {
    manager->uriLauncher = std::move(launcher);
}

std::optional<QUrl> PellixBusinessLoginHelper::launchedAuthUri() const {
    return manager->launchedAuthUri();
}

std::string PellixBusinessLoginHelper::completeUrl(const std::string& url, bool useDev) {
    if (url.starts_with("http://") || url.starts_with("https://")) {
        return url;
    }
    const QString lower = QString::fromStdString(url).toLower();
    for (const std::string_view domain : {CloudDomains::production, CloudDomains::staging, CloudDomains::corporate}) {
        if (lower.contains(QLatin1Char('.') + QString::fromUtf8(domain.data(), qsizetype(domain.size())))) {
            return "https://" + url;
        }
    }
    return "https://" + url + "." + std::string(useDev ? CloudDomains::staging : CloudDomains::production);
}

void PellixBusinessLoginHelper::complete(PellixBusinessLoginResult result) {
    if (isPending()) {
        pendingResult->complete(std::move(result));
    }
}

void PellixBusinessLoginHelper::armTimeout() {
    if (timeoutTimer) {
        timeoutTimer->cancel();
    }
    timeoutTimer = deps.clock->singleShot(signInTimeout, [this] {
        if (isPending()) {
            log("PellixBusinessLoginHelper - OAuth flow timed out after 120 seconds");
            complete(failed("Authentication timed out. Please try again."));
        }
    });
}

QCoro::Task<PellixBusinessLoginResult> PellixBusinessLoginHelper::login(
    std::optional<business::PellixAccess> pellixAccess, std::optional<std::string> loginHint, std::string url) {
    const auto alive = lifetime.guard();
    std::string failure;
    try {
        const bool useDev = deps.preferences != nullptr && deps.preferences->getBool("useDev").value_or(false);
        url = completeUrl(url, useDev);
        const ServerConfigurationsAnswer answer = co_await deps.environment->getServerConfigurations(url, useDev);
        if (!alive) {
            co_return failed("Login cancelled");
        }
        if (answer.lockRequired && answer.configurations) {
            PellixBusinessLoginResult result = failed("Biometric lock required");
            result.enforcementRequired = true;
            result.tessarySettings = answer.configurations->tessary;
            result.url = answer.configurations->url;
            co_return result;
        }
        if (!answer.configurations) {
            std::string message = deps.environment->cloudConnectionError(answer.error);
            if (deps.environment->hasWindow()) {
                deps.environment->showToast(message, std::chrono::seconds(answer.error ? 10 : 3));
            }
            co_return failed(std::move(message));
        }
        const business::ServerConfigurations configurations = *answer.configurations;
        const bool mustComply = co_await deps.environment->enforcementRequired(configurations);
        if (!alive) {
            co_return failed("Login cancelled");
        }
        if (mustComply) {
            PellixBusinessLoginResult result = failed("Enforcement required");
            result.enforcementRequired = true;
            result.tessarySettings = configurations.tessary;
            result.url = configurations.url;
            co_return result;
        }
        serverConfigurationsJson = nlohmann::json(configurations.toJson());
        if (!manager->uriLauncher) {
            PellixBusinessLoginResult result;
            result.oauthRequired = true;
            result.url = configurations.url;
            co_return result;
        }
        const std::string pairText = co_await CryptoUtils::generateKeyPair();
        if (!alive) {
            co_return failed("Login cancelled");
        }
        const nlohmann::json pair = StringHelper::jsonDecodeSafe(pairText);
        const auto publicKeyText = pair.is_object() ? JwtClaims::text(pair, "publicKey") : std::nullopt;
        signInPrivateKey = pair.is_object() ? JwtClaims::text(pair, "privateKey") : std::nullopt;
        if (!publicKeyText || publicKeyText->empty() || !signInPrivateKey) {
            throw std::runtime_error("no key pair for the sign-in");
        }
        const std::string publicKey = CryptoUtils::removeBase64Padding(*publicKeyText);
        CloudLoginParams::Policy policy;
        policy.encryptionServiceUrl = configurations.encryptionServiceUrl;
        policy.forcePromptLogin = configurations.forcePromptLogin;
        policy.forceSSOLogin = configurations.forceSSOLogin;
        policy.forceTwoFactorAuthentication = configurations.forceTwoFactorAuthentication;
        policy.forceTwoFactorNumberMatching = configurations.forceTwoFactorNumberMatching;
        policy.isLoginViaOrganizationEnabled = configurations.isLoginViaOrganizationEnabled;
        policy.organizationId = configurations.organizationId;
        const std::string params = CloudLoginParams::build(policy, publicKey, loginHint, true);

        manager->cloudUrl = configurations.url;
        // Only an encryption-service address the server actually gave counts:
        // without one the sign-in asks for no encryption service, so a "pid"
        // claim must not make the sign-in's own key the company key.
        manager->useEncryptionService =
            configurations.encryptionServiceUrl && !configurations.encryptionServiceUrl->empty() ? 1 : 0;
        if (deps.preferences != nullptr && deps.preferences->getBool("pellixEmbeddedBrowser") == false) {
            manager->uriLauncher = nullptr;
        }
        access = std::move(pellixAccess);
        pendingResult.emplace();
        const SharedFuture<PellixBusinessLoginResult> result = pendingResult->future();
        manager->initialize(useDev);
        LoginCallback callback = [this](LoginReport report) { return getTokens(std::move(report)); };
        co_await manager->login(std::move(callback), params);
        if (!alive) {
            co_return failed("Login cancelled");
        }
        if (isPending()) {
            armTimeout();
        }
        PellixBusinessLoginResult outcome = co_await result;
        if (alive && timeoutTimer) {
            timeoutTimer->cancel();
        }
        co_return outcome;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    log("PellixBusinessLoginHelper.login: " + failure);
    co_return failed(failure);
}

QCoro::Task<> PellixBusinessLoginHelper::endManager() {
    if (!disposed) {
        co_await manager->deinit();
    }
}

QCoro::Task<> PellixBusinessLoginHelper::getTokens(LoginReport report) {
    const auto alive = lifetime.guard();
    if (disposed) {
        complete(failed("Login cancelled"));
        co_return;
    }
    if (!report.success || !report.credentials) {
        complete(failed("Login cancelled or failed"));
        co_await endManager();
        co_return;
    }
    std::string failure;
    try {
        const SignInCredentials credentials = *report.credentials;
        if (!credentials.idToken) {
            throw InvalidTokenError("the sign-in gave no ID token");
        }
        const nlohmann::json claims = JwtClaims::decode(*credentials.idToken);
        const std::optional<std::string> companyKey = co_await deps.companyKeys->resolve(
            claims, signInPrivateKey, manager->cloudUrl, manager->useEncryptionService == 1);
        if (!alive) {
            co_return;
        }
        if (!companyKey) {
            log("PellixBusinessLoginHelper - id token has no usable user private key");
            if (!disposed) {
                const bool relaunched = co_await manager->relaunchWithPromptLogin();
                if (!alive) {
                    co_return;
                }
                if (relaunched) {
                    armTimeout();
                    co_return;
                }
            }
            complete(failed(deps.environment->translate("ThereWasAnErrorConnectingKorvaneCloudPleaseTryAgain")));
            co_await endManager();
            co_return;
        }
        std::optional<std::string> applicationId;
        try {
            std::string cloudUrl = manager->cloudUrl.value_or(std::string());
            nlohmann::json configurations = serverConfigurationsJson.value_or(nlohmann::json::object());
            std::string key = *companyKey;
            applicationId = co_await connectToPellix(std::move(key), credentials, std::move(cloudUrl),
                                                     std::move(configurations), access);
        } catch (const PellixConnectionException& error) {
            log(std::string("Cloud connection failed in login flow: ") + error.what());
            applicationId.reset();
        }
        if (!alive) {
            co_return;
        }
        if (disposed) {
            complete(failed("Login cancelled"));
            co_return;
        }
        const auto& last = manager->lastParams();
        const bool skip = last && last->find("prompt=login") != std::string::npos;
        if (deps.environment->hasWindow()) {
            deps.environment->setSkipForcePrompt(skip);
        }
        PellixBusinessLoginResult done;
        done.success = applicationId.has_value();
        done.applicationId = applicationId;
        complete(std::move(done));
        co_await endManager();
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!alive) {
        co_return;
    }
    log("PellixBusinessLoginHelper._getTokens: " + failure);
    complete(failed(failure));
    co_await endManager();
}

QCoro::Task<std::string> PellixBusinessLoginHelper::connectToPellix(
    std::string companyKey, SignInCredentials credentials, std::string url, nlohmann::json configurationsJson,
    std::optional<business::PellixAccess> pellixAccess) {
    std::optional<PellixConnectionException> raised;
    try {
        const Validation validation = validatePellixAccess(credentials);
        if (!validation.isValid) {
            throw PellixConnectionException(validation.errorMessage.value_or("Invalid authentication token"), false);
        }
        const nlohmann::json claims = JwtClaims::decode(*credentials.idToken);
        registry::AppDatabase database;
        co_await database.setAllBusinessCurrentNull();

        registry::BusinessApplication row;
        row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        row.email = JwtClaims::text(claims, "username");
        row.isCurrent = 1;
        const auto solo = configurationsJson.find("isSolo");
        row.isFree = solo != configurationsJson.end() && solo->is_boolean() && solo->get<bool>() ? 1 : 0;
        row.name = pellixAccess && pellixAccess->name ? *pellixAccess->name : StringHelper::cleanPellixUrl(url);
        row.status = 0;
        row.type = "Pellix";
        row.url = url;
        const auto encryption = configurationsJson.find("encryptionServiceUrl");
        row.useEncryptionService =
            encryption != configurationsJson.end() && encryption->is_string() && !encryption->get<std::string>().empty()
                ? 1
                : 0;
        row.userFullName = JwtClaims::text(claims, "name");
        row.userId = JwtClaims::text(claims, "sub");
        row.version = "2020";

        const bool saved = co_await deps.environment->createOrUpdateApplication(row);
        if (!saved) {
            throw PellixConnectionException("Failed to create Cloud tessary", true);
        }
        // A space signed in before keeps its row and id.
        const std::vector<registry::BusinessApplication> rows = co_await database.getAllBusinessApplications();
        for (const auto& existing : rows) {
            if (existing.userId == row.userId && existing.url == row.url && existing.id) {
                row.id = existing.id;
                break;
            }
        }
        const std::string id = *row.id;
        std::string userId = row.userId.value_or(std::string());
        co_await database.setSelectedApplicationContext(id, url, std::move(userId), 2);
        nlohmann::json tokens = nlohmann::json::object();
        tokens["accessToken"] = credentials.accessToken;
        tokens["refreshToken"] =
            credentials.refreshToken ? nlohmann::json(*credentials.refreshToken) : nlohmann::json();
        tokens["idToken"] = *credentials.idToken;
        tokens["companyKey"] = companyKey;
        co_await deps.environment->saveSignInTokens(id, std::move(tokens));
        co_await deps.storage.saveCompanyKey(id, companyKey);
        detach(deps.environment->syncAutofill(row), "PellixBusinessLoginHelper.syncAutofill");
        detach(deps.environment->startPolling(), "PellixBusinessLoginHelper.startPolling");
        co_return id;
    } catch (const PellixConnectionException& error) {
        log(std::string("PellixBusinessLoginHelper.connectToPellix: ") + error.what());
        raised.emplace(error);
    } catch (const std::exception& error) {
        log(std::string("PellixBusinessLoginHelper.connectToPellix: ") + error.what());
        raised.emplace(std::string("Failed to connect to Cloud: ") + error.what(), true);
    }
    throw *raised;
}

QCoro::Task<bool> PellixBusinessLoginHelper::reconnectToPellix(std::string applicationId, std::string companyKey,
                                                               SignInCredentials credentials, bool isMobile) {
    std::optional<PellixConnectionException> raised;
    try {
        registry::AppDatabase database;
        std::optional<registry::BusinessApplication> found = co_await database.getBusinessApplication(applicationId);
        if (!found) {
            throw PellixConnectionException("Application not found", false);
        }
        registry::BusinessApplication row = std::move(*found);
        if (!row.url) {
            throw PellixConnectionException("Application URL is null and no pellixUrl provided", false);
        }
        if (credentials.idToken) {
            try {
                const nlohmann::json claims = JwtClaims::decode(*credentials.idToken);
                row.email = JwtClaims::text(claims, "username");
                row.userFullName = JwtClaims::text(claims, "name");
                row.userId = JwtClaims::text(claims, "sub");
            } catch (const InvalidTokenError&) {
                // Reported by the validation below.
            }
        }
        const Validation validation = validatePellixAccess(credentials);
        if (!validation.isValid) {
            row.status = 1;
            co_await deps.environment->updateApplication(row);
            throw PellixConnectionException(validation.errorMessage.value_or("Invalid authentication token"), false);
        }
        nlohmann::json tokens = nlohmann::json::object();
        tokens["accessToken"] = credentials.accessToken;
        tokens["refreshToken"] = credentials.refreshToken.value_or(std::string());
        tokens["idToken"] = credentials.idToken.value_or(std::string());
        tokens["companyKey"] = companyKey;
        const bool saved = co_await deps.environment->connectionSuccessful(applicationId, std::move(tokens), row);
        if (!saved) {
            log("reconnectToPellix: connectionSuccessful failed for " + applicationId);
            row.status = 1;
            co_await deps.environment->updateApplication(row);
            throw PellixConnectionException("Failed to save connection tokens", true);
        }
        co_await deps.storage.saveCompanyKey(applicationId, companyKey);
        if (!isMobile) {
            std::optional<std::int64_t> forbidden;
            std::string failure;
            try {
                forbidden = co_await deps.environment->preLogin(row);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            if (!failure.empty()) {
                log("reconnectToPellix: preLogin failed for " + applicationId + ": " + failure);
                row.status = 1;
                co_await deps.environment->updateApplication(row);
                throw PellixConnectionException("Failed to validate Cloud access: " + failure, true);
            }
            if (forbidden && *forbidden != 0) {
                row.status = 1;
                co_await deps.environment->updateApplication(row);
                throw PellixConnectionException("Cloud connection forbidden: " + std::to_string(*forbidden), false);
            }
        }
        row.status = 0;
        co_await deps.environment->updateApplication(row);
        detach(deps.environment->syncAutofill(row), "PellixBusinessLoginHelper.syncAutofill");
        detach(deps.environment->startPolling(), "PellixBusinessLoginHelper.startPolling");
        co_return true;
    } catch (const PellixConnectionException& error) {
        log(std::string("PellixBusinessLoginHelper.reconnectToPellix: ") + error.what());
        raised.emplace(error);
    } catch (const std::exception& error) {
        log(std::string("PellixBusinessLoginHelper.reconnectToPellix: ") + error.what());
    }
    if (raised) {
        throw *raised;
    }
    co_return false;
}

QCoro::Task<> PellixBusinessLoginHelper::dispose() {
    disposed = true;
    complete(failed("Login cancelled"));
    co_await manager->deinit();
    if (timeoutTimer) {
        timeoutTimer->cancel();
    }
}

}  // namespace korvane
