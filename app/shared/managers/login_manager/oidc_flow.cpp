#include "shared/managers/login_manager/oidc_flow.h"

#include "runtime/async.h"
#include "shared/core/http/http_client.h"
#include "shared/helpers/string_helper.h"

#include <memory>
#include <stdexcept>

namespace korvane {

namespace {

std::string requireText(const ConfigurationLookup& lookup, std::string_view key) {
    const auto value = lookup ? lookup(key) : std::nullopt;
    if (!value || !std::holds_alternative<std::string>(*value)) {
        throw std::runtime_error("configuration value \"" + std::string(key) + "\" is missing or not a text");
    }
    return std::get<std::string>(*value);
}

std::string optionalText(const ConfigurationLookup& lookup, std::string_view key, std::string fallback) {
    const auto value = lookup ? lookup(key) : std::nullopt;
    if (value && std::holds_alternative<std::string>(*value) && !std::get<std::string>(*value).empty()) {
        return std::get<std::string>(*value);
    }
    return fallback;
}

std::optional<std::string> memberText(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw std::runtime_error(std::string("\"") + name + "\" is not a text");
    }
    return found->get<std::string>();
}

}  // namespace

QUrl OidcEndpoints::authorizeUrl() const {
    return QUrl(QString::fromStdString(scheme + "://" + host + "/auth/oauth"));
}

QUrl OidcEndpoints::tokenUrl() const {
    return QUrl(QString::fromStdString(scheme + "://" + host + "/auth/token"));
}

OidcEndpoints OidcEndpoints::read(const ConfigurationLookup& configuration) {
    OidcEndpoints endpoints;
    endpoints.host = requireText(configuration, "oidc_url");
    endpoints.scheme = optionalText(configuration, "oidc_scheme", "https");
    endpoints.clientId = requireText(configuration, "oidc_client_id");
    const auto scopes = configuration ? configuration("oidc_scopes") : std::nullopt;
    if (!scopes || !std::holds_alternative<std::vector<std::string>>(*scopes)) {
        throw std::runtime_error("configuration value \"oidc_scopes\" is missing or not a list");
    }
    for (const auto& item : std::get<std::vector<std::string>>(*scopes)) {
        endpoints.scope += (endpoints.scope.empty() ? "" : " ") + item;
    }
    endpoints.successPage =
        optionalText(configuration, "oidc_redirect_url", "https://" + endpoints.host + "/op/success");
    const QUrl identity(QString::fromStdString(endpoints.scheme + "://" + endpoints.host));
    if (!identity.isValid() || !http::isSecureOrLoopback(identity)) {
        throw std::runtime_error("the identity service address is not https");
    }
    return endpoints;
}

void parseAndAddParams(std::vector<std::pair<std::string, std::string>>& map, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('&', at), text.size());
        const std::string_view piece = text.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = piece.find('=');
        if (piece.empty() || equals == std::string_view::npos || equals == 0) {
            continue;
        }
        std::string key(piece.substr(0, equals));
        std::string value(piece.substr(equals + 1));
        bool replaced = false;
        for (auto& entry : map) {
            if (entry.first == key) {
                entry.second = std::move(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            map.emplace_back(std::move(key), std::move(value));
        }
    }
}

QUrl buildAuthorizeUri(const OidcEndpoints& endpoints, std::vector<std::pair<std::string, std::string>> parameters,
                       const std::string& extraParams) {
    parseAndAddParams(parameters, extraParams);
    parseAndAddParams(parameters, "&disable_autofill=false");
    QUrl uri = endpoints.authorizeUrl();
    uri.setQuery(QString::fromStdString(formEncode(parameters)), QUrl::StrictMode);
    return uri;
}

QCoro::Task<TokenExchange> exchangeAuthorizationCode(Clock& clock, QUrl tokenUrl, std::string clientId,
                                                     std::string code, std::string redirectUri, std::string verifier,
                                                     std::chrono::milliseconds limit) {
    TokenExchange result;
    try {
        http::ClientOptions options;
        options.connectTimeout = limit;
        options.receiveTimeout = limit;
        options.validateStatus = [](int) { return true; };
        options.followRedirects = false;
        http::HttpClient client(options, clock);
        http::HttpRequest request;
        request.method = "POST";
        request.path = tokenUrl.toString(QUrl::FullyEncoded).toStdString();
        request.contentType = "application/x-www-form-urlencoded";
        http::setHeader(request.headers, "content-type", "application/x-www-form-urlencoded");
        std::vector<std::pair<std::string, std::string>> form;
        form.emplace_back("grant_type", "authorization_code");
        form.emplace_back("client_id", clientId);
        form.emplace_back("code", code);
        form.emplace_back("redirect_uri", redirectUri);
        form.emplace_back("code_verifier", verifier);
        request.body = QByteArray::fromStdString(formEncode(form));
        // The whole exchange runs under one time limit: the request is
        // cancelled when it passes, so nothing outlives this call.
        const auto cancel = std::make_shared<http::CancelToken>();
        request.cancelToken = cancel;
        bool timedOut = false;
        const auto timer = clock.singleShot(limit, [cancel, &timedOut] {
            timedOut = true;
            cancel->cancel();
        });
        Outcome<http::HttpResponse> answered = co_await capture(client.fetch(std::move(request)));
        if (timedOut) {
            throw std::runtime_error("the token request took longer than " +
                                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
                                     " seconds");
        }
        const http::HttpResponse response = std::move(answered).take();
        result.status = response.statusCode;
        result.body = response.body.toStdString();
        if (response.statusCode != 200) {
            result.kind = TokenExchange::Kind::refused;
            co_return result;
        }
        const nlohmann::json tokens = StringHelper::jsonDecodeSafe(result.body);
        if (!tokens.is_object()) {
            throw std::runtime_error("the token answer is not a JSON object");
        }
        auto accessToken = memberText(tokens, "access_token");
        auto refreshToken = memberText(tokens, "refresh_token");
        if (!accessToken || !refreshToken) {
            result.kind = TokenExchange::Kind::incomplete;
            co_return result;
        }
        result.kind = TokenExchange::Kind::tokens;
        result.credentials =
            SignInCredentials{std::move(*accessToken), std::move(refreshToken), memberText(tokens, "id_token")};
        co_return result;
    } catch (const std::exception& error) {
        result.kind = TokenExchange::Kind::failed;
        result.error = error.what();
    }
    co_return result;
}

}  // namespace korvane
