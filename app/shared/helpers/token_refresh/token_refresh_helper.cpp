#include "shared/helpers/token_refresh/token_refresh_helper.h"

#include "runtime/errors.h"
#include "shared/core/database/app_database.h"
#include "shared/core/database/row_values.h"
#include "shared/core/http/http_client.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/preferences/stored_environment_preferences.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <stdexcept>

namespace korvane {

namespace {

constexpr const char* accountPrefix = "korvane_account.";

void logError(const std::string& line) {
    LogHelper::writeInLog(line);
}

void logAdvanced(const std::string& line) {
    LogHelper::writeAdvanced(line);
}

std::string what(const std::exception_ptr& error) {
    return describe(error, "unknown exception");
}

std::shared_ptr<http::HttpClient> identityClient(Clock& clock) {
    http::ClientOptions options;
    options.connectTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(30);
    options.validateStatus = [](int) { return true; };
    return std::make_shared<http::HttpClient>(options, clock);
}

std::shared_ptr<http::HttpClient> plainZarvixClient(Clock& clock) {
    http::ClientOptions options;
    options.connectTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(60);
    options.validateStatus = [](int) { return true; };
    return std::make_shared<http::HttpClient>(options, clock);
}

// The members of a token answer; throws for a body that is no JSON object.
nlohmann::json answerObject(const std::string& body) {
    nlohmann::json parsed = StringHelper::jsonDecodeSafe(body);
    if (!parsed.is_object()) {
        throw std::runtime_error("the token answer is not a JSON object");
    }
    return parsed;
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Copies the stored map and sets the new tokens; a missing refresh or ID token
// keeps the stored one.
nlohmann::json updatedTokens(const nlohmann::json& stored, const nlohmann::json& answer, std::string accessToken) {
    nlohmann::json tokens = stored;
    tokens["accessToken"] = std::move(accessToken);
    if (auto refresh = textMember(answer, "refresh_token")) {
        tokens["refreshToken"] = std::move(*refresh);
    }
    if (auto id = textMember(answer, "id_token")) {
        tokens["idToken"] = std::move(*id);
    }
    return tokens;
}

}  // namespace

TokenRefreshHelper::TokenRefreshHelper(Dependencies dependencies) : deps(std::move(dependencies)) {}

std::optional<std::string> TokenRefreshHelper::integerKey(const std::string& key) {
    QString text = QString::fromStdString(key).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        if (digits.isEmpty() || digits.contains(QLatin1Char('+')) || digits.contains(QLatin1Char('-'))) {
            return std::nullopt;
        }
        value = digits.toULongLong(&ok, 16);
    } else {
        for (const QChar c : text) {
            if (!c.isDigit() || c.unicode() > '9') {
                return std::nullopt;
            }
        }
        value = text.toULongLong(&ok, 10);
    }
    if (!ok || value > qulonglong(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    const qint64 signedValue = negative ? -qint64(value) : qint64(value);
    return std::to_string(signedValue);
}

QCoro::Task<bool> TokenRefreshHelper::refreshTokenForApplication(std::string key) {
    try {
        registry::AppDatabase database;
        if (key.starts_with(accountPrefix)) {
            const std::string accountId = key.substr(std::string_view(accountPrefix).size());
            std::optional<registry::KorvaneAccount> account;
            try {
                account = co_await registry::AppDatabase::getKorvaneAccountById(accountId);
            } catch (const std::exception& error) {
                logError(std::string("TokenRefreshHelper._getKorvaneAccount - Exception: ") + error.what());
            }
            if (!account) {
                logError("TokenRefreshHelper.refreshTokenForApplication - Korvane Account not found: " + accountId);
                co_return false;
            }
            const bool refreshed = co_await refreshKorvaneAccountToken(std::move(*account));
            co_return refreshed;
        }
        const std::string lookupKey = integerKey(key).value_or(key);
        std::optional<registry::BusinessApplication> business;
        try {
            business = co_await database.getBusinessApplication(lookupKey);
        } catch (const std::exception&) {
            business.reset();
        }
        if (business) {
            const bool refreshed = co_await refreshBusinessToken(std::move(*business));
            co_return refreshed;
        }
        std::optional<registry::ZarvixApplication> zarvix;
        try {
            zarvix = co_await registry::AppDatabase::getZarvixApplication(lookupKey);
        } catch (const std::exception&) {
            zarvix.reset();
        }
        if (zarvix) {
            const bool refreshed = co_await refreshZarvixToken(std::move(*zarvix));
            co_return refreshed;
        }
        logError("TokenRefreshHelper.refreshTokenForApplication - No application found for id: " + key);
    } catch (const std::exception& error) {
        logAdvanced(std::string("TokenRefreshHelper.refreshTokenForApplication - Exception: ") + error.what());
    }
    co_return false;
}

QCoro::Task<bool> TokenRefreshHelper::guarded(std::string method, QCoro::Task<bool> work) {
    Outcome<bool> outcome = co_await capture(std::move(work));
    if (outcome.hasError()) {
        logAdvanced("TokenRefreshHelper." + method + " - Exception: " + what(outcome.error()));
        co_return false;
    }
    co_return std::move(outcome).take();
}

QCoro::Task<bool> TokenRefreshHelper::refreshKorvaneAccountToken(registry::KorvaneAccount account) {
    const std::string key = account.tokenStorageKey();
    const SharedFuture<bool> shared = flights.run(key, [this, id = account.id] {
        return guarded("refreshKorvaneAccountToken", performKorvaneAccountRefresh(id));
    });
    const bool refreshed = co_await shared;
    co_return refreshed;
}

QCoro::Task<bool> TokenRefreshHelper::refreshBusinessToken(registry::BusinessApplication app) {
    if (!app.id) {
        logError("TokenRefreshHelper.refreshBusinessToken - app.id is null");
        co_return false;
    }
    const SharedFuture<bool> shared = flights.run(
        *app.id, [this, id = *app.id] { return guarded("refreshBusinessToken", performBusinessRefresh(id)); });
    const bool refreshed = co_await shared;
    co_return refreshed;
}

QCoro::Task<bool> TokenRefreshHelper::refreshZarvixToken(registry::ZarvixApplication app) {
    if (!app.id) {
        logError("TokenRefreshHelper.refreshZarvixToken - app.id is null");
        co_return false;
    }
    const SharedFuture<bool> shared =
        flights.run(*app.id, [this, id = *app.id] { return guarded("refreshZarvixToken", performZarvixRefresh(id)); });
    const bool refreshed = co_await shared;
    co_return refreshed;
}

std::string TokenRefreshHelper::configurationText(std::string_view key, std::string fallback) const {
    const auto value = deps.configuration ? deps.configuration(key) : std::nullopt;
    if (value && std::holds_alternative<std::string>(*value)) {
        return std::get<std::string>(*value);
    }
    return fallback;
}

std::optional<QUrl> TokenRefreshHelper::identityTokenUrl() const {
    const std::string host = configurationText("oidc_url");
    const std::string scheme = configurationText("oidc_scheme", "https");
    QUrl url(QString::fromStdString(scheme + "://" + host + "/auth/token"));
    // A refresh token is a credential: https only, plain http to the
    // loopback interface alone (local fakes).
    if (host.empty() || !url.isValid() || !http::isSecureOrLoopback(url)) {
        return std::nullopt;
    }
    return url;
}

QCoro::Task<TokenRefreshHelper::Answer> TokenRefreshHelper::post(
    std::shared_ptr<http::HttpClient> client, QUrl url, std::vector<std::pair<std::string, std::string>> form) {
    http::HttpRequest request;
    request.method = "POST";
    request.path = url.toString(QUrl::FullyEncoded).toStdString();
    request.contentType = "application/x-www-form-urlencoded";
    http::setHeader(request.headers, "Accept", "application/json");
    http::setHeader(request.headers, "Content-Type", "application/x-www-form-urlencoded");
    request.body = QByteArray::fromStdString(formEncode(form));
    const http::HttpResponse response = co_await client->fetch(std::move(request));
    Answer answer;
    answer.status = response.statusCode;
    if (!response.body.isEmpty()) {
        answer.body = response.body.toStdString();
    }
    co_return answer;
}

QCoro::Task<std::optional<nlohmann::json>> TokenRefreshHelper::refreshAtIdentityService(nlohmann::json stored,
                                                                                        std::string refreshToken,
                                                                                        std::string method,
                                                                                        std::string who) {
    const auto alive = lifetime.guard();
    const auto url = identityTokenUrl();
    if (!url) {
        throw std::runtime_error("the identity service address is not https");
    }
    std::vector<std::pair<std::string, std::string>> form;
    form.emplace_back("grant_type", "refresh_token");
    form.emplace_back("refresh_token", std::move(refreshToken));
    form.emplace_back("client_id", configurationText("oidc_client_id"));
    auto client = identityClient(*deps.clock);
    const Answer answer = co_await post(std::move(client), *url, std::move(form));
    if (!alive) {
        co_return std::nullopt;
    }
    if (answer.status != 200 || !answer.body) {
        logError(method + " - Refresh failed with status " + std::to_string(answer.status) + " for " + who + ": " +
                 answer.body.value_or("no body"));
        co_return std::nullopt;
    }
    const nlohmann::json parsed = answerObject(*answer.body);
    auto accessToken = textMember(parsed, "access_token");
    if (!accessToken) {
        logError(method + " - Response missing access_token for " + who);
        co_return std::nullopt;
    }
    co_return updatedTokens(stored, parsed, std::move(*accessToken));
}

QCoro::Task<bool> TokenRefreshHelper::performKorvaneAccountRefresh(std::string accountId) {
    const auto alive = lifetime.guard();
    const std::string method = "TokenRefreshHelper._performKorvaneAccountRefresh";
    std::string email = accountId;
    try {
        const std::optional<registry::KorvaneAccount> account =
            co_await registry::AppDatabase::getKorvaneAccountById(accountId);
        if (!alive) {
            co_return false;
        }
        if (account) {
            email = account->email;
        }
        const std::string key = std::string(accountPrefix) + accountId;
        const std::optional<nlohmann::json> stored = co_await deps.storage.getTokens(key);
        if (!alive) {
            co_return false;
        }
        if (!stored) {
            logError(method + " - No tokens found for " + email);
            co_return false;
        }
        const auto refreshToken = textMember(*stored, "refreshToken");
        if (!refreshToken) {
            logError(method + " - No refresh token for " + email);
            co_return false;
        }
        if (const auto expiry = textMember(*stored, "debugRefreshTokenExpiry")) {
            const QDateTime at = QDateTime::fromString(QString::fromStdString(*expiry), Qt::ISODateWithMs);
            if (at.isValid() && deps.clock->currentDateTimeUtc() > at) {
                logError(method + " - Refresh token expired (debug mode) for " + email);
                co_return false;
            }
        }
        logError(method + " - Refreshing token for " + email);
        std::optional<nlohmann::json> refreshed =
            co_await refreshAtIdentityService(*stored, *refreshToken, method, email);
        if (!alive || !refreshed) {
            co_return false;
        }
        nlohmann::json tokens = std::move(*refreshed);
        const QDateTime now = deps.clock->currentDateTimeUtc().toLocalTime();
        tokens["expiresAt"] = registry::isoLocalText(now.addSecs(3600));
        tokens.erase("debugAccessTokenExpiry");
        tokens.erase("debugRefreshTokenExpiry");
        co_await deps.storage.saveTokens(key, std::move(tokens));
        std::vector<nlohmann::json> arguments{registry::isoLocalText(now), accountId};
        std::string statement = "UPDATE KorvaneAccounts SET lastAuthenticated = ? WHERE id = ?";
        co_await registry::AppDatabase::rawUpdate(std::move(statement), std::move(arguments));
        logError(method + " - Token refreshed successfully for " + email);
        co_return true;
    } catch (const std::exception& error) {
        logAdvanced(method + " - Exception: " + error.what());
    }
    co_return false;
}

QCoro::Task<bool> TokenRefreshHelper::performBusinessRefresh(std::string id) {
    const auto alive = lifetime.guard();
    const std::string method = "TokenRefreshHelper._performBusinessRefresh";
    try {
        const std::optional<nlohmann::json> stored = co_await deps.storage.getTokens(id);
        if (!alive) {
            co_return false;
        }
        if (!stored) {
            logAdvanced(method + " - No tokens found for app " + id);
            co_return false;
        }
        const auto refreshToken = textMember(*stored, "refreshToken");
        if (!refreshToken) {
            logAdvanced(method + " - No refresh token found for app " + id);
            co_return false;
        }
        std::optional<nlohmann::json> refreshed =
            co_await refreshAtIdentityService(*stored, *refreshToken, method, "app " + id);
        if (!alive || !refreshed) {
            co_return false;
        }
        co_await deps.storage.saveTokens(id, std::move(*refreshed));
        co_return true;
    } catch (const std::exception& error) {
        logAdvanced(method + " - Exception: " + error.what());
    }
    co_return false;
}

QCoro::Task<bool> TokenRefreshHelper::performZarvixRefresh(std::string id) {
    const auto alive = lifetime.guard();
    const std::string method = "TokenRefreshHelper._performZarvixRefresh";
    try {
        const std::optional<registry::ZarvixApplication> app = co_await registry::AppDatabase::getZarvixApplication(id);
        if (!alive) {
            co_return false;
        }
        const std::optional<nlohmann::json> stored = co_await deps.storage.getTokens(id);
        if (!alive) {
            co_return false;
        }
        if (!stored) {
            logAdvanced(method + " - No tokens found for app " + id);
            co_return false;
        }
        const auto refreshToken = textMember(*stored, "refreshToken");
        if (!refreshToken) {
            logAdvanced(method + " - No refresh token found for app " + id);
            co_return false;
        }
        std::string base = app ? app->serverUrl.value_or(std::string()) : std::string();
        if (!base.ends_with('/')) {
            base += '/';
        }
        const QUrl url(QString::fromStdString(base + configurationText("zarvix_token_url", "api/connect/token")),
                       QUrl::StrictMode);
        if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
            logError(method + " - Invalid token endpoint for app " + id);
            co_return false;
        }
        auto client = deps.makeZarvixClient ? deps.makeZarvixClient() : plainZarvixClient(*deps.clock);
        std::vector<std::pair<std::string, std::string>> form;
        form.emplace_back("grant_type", "refresh_token");
        form.emplace_back("refresh_token", *refreshToken);
        form.emplace_back("client_id", "tessary");
        form.emplace_back("clientVersion", app ? app->serverVersion.value_or(std::string()) : std::string());
        form.emplace_back("clientApp", "Tessary");
        form.emplace_back("platform", "Default");
        form.emplace_back("scope", configurationText("zarvix_scopes", "openid offline_access"));
        const Answer answer = co_await post(std::move(client), url, std::move(form));
        if (!alive) {
            co_return false;
        }
        if (answer.status != 200 || !answer.body) {
            logError(method + " - Refresh failed with status " + std::to_string(answer.status) + " for app " + id +
                     ": " + answer.body.value_or("no body"));
            co_return false;
        }
        const nlohmann::json parsed = answerObject(*answer.body);
        auto accessToken = textMember(parsed, "access_token");
        if (!accessToken) {
            logError(method + " - Response missing access_token for app " + id);
            co_return false;
        }
        nlohmann::json updated = updatedTokens(*stored, parsed, std::move(*accessToken));
        co_await deps.storage.saveTokens(id, std::move(updated));
        co_return true;
    } catch (const std::exception& error) {
        logAdvanced(method + " - Exception: " + error.what());
    }
    co_return false;
}

namespace {

struct OwnedConfiguration {
    StoredEnvironmentPreferences preferences{PreferenceStore::shared()};
    Configuration configuration{preferences};
};

}  // namespace

const Provider<TokenRefreshHelperHandle> tokenRefreshHelperProvider("tokenRefreshHelperProvider", [](ProviderRef&) {
    auto owned = std::make_shared<OwnedConfiguration>();
    return std::make_unique<TokenRefreshHelperHandle>(
        TokenRefreshHelperHandle{std::make_shared<TokenRefreshHelper>(TokenRefreshHelper::Dependencies{
            TokenStorageHelper(),
            [owned](std::string_view key) { return owned->configuration.environementVariable(key); },
            {},
            &Clock::system()})});
});

std::function<std::shared_ptr<http::TokenRefresher>(const TokenStorageHelper&)> sharedRefresherFactory(
    std::shared_ptr<TokenRefreshHelper> helper) {
    return [helper = std::move(helper)](const TokenStorageHelper&) -> std::shared_ptr<http::TokenRefresher> {
        return helper;
    };
}

}  // namespace korvane
