#include "mobile/tessary/core/services/oidc_service.h"

#include "mobile/tessary/core/services/native_environment.h"
#include "mobile/tessary/core/services/native_service.h"
#include "runtime/async.h"
#include "runtime/bounded_json.h"
#include "shared/core/http/http_client.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/app_settings/app_utils.h"
#include "shared/services/preferences/preference_store.h"

#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace korvane {

namespace {

bool ssoPairingRunning = false;

struct PostAnswer {
    int status = 0;
    std::string body;
};

bool acceptEveryStatus(int /*status*/) {
    return true;
}

// Transport failures are not caught: they reach the caller.
QCoro::Task<PostAnswer> postJson(std::string address, nlohmann::ordered_json body) {
    using namespace http;
    const auto client = std::make_shared<HttpClient>(ClientOptions{});
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(address);
    request.body = QByteArray::fromStdString(json::dump(body));
    request.contentType = "application/json";
    setHeader(request.headers, "Content-Type", "application/json");
    request.validateStatus = acceptEveryStatus;
    const HttpResponse response = co_await client->fetch(std::move(request));
    co_return PostAnswer{response.statusCode, response.body.toStdString()};
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> vectorOf(const QByteArray& bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The host of a URL with its port, when it has one.
std::string hostWithPort(const QUrl& url) {
    std::string host = url.host().toStdString();
    if (url.port() != -1) {
        host += ":" + std::to_string(url.port());
    }
    return host;
}

}  // namespace

OidcService::OidcService(Dependencies dependencies) : deps(std::move(dependencies)) {}

bool OidcService::isSsoPairingRunning() {
    return ssoPairingRunning;
}

std::string OidcService::identityHost() const {
    return deps.environment.configurationValue("oidc_url").value_or(std::string());
}

std::string OidcService::deviceToken() const {
    return deps.preferences.getString("deviceToken").value_or(std::string());
}

QCoro::Task<std::vector<std::uint8_t>> OidcService::generateDeviceKey() {
    const std::optional<std::string> stored = co_await deps.native.getKeyInSecureStorage();
    if (stored && !stored->empty()) {
        co_return vectorOf(QByteArray::fromBase64(QByteArray::fromStdString(*stored)));
    }
    const Bytes key = co_await CryptoUtils::generateKey(128);
    co_await deps.native.storeKeyInSecureStorage(bytesOf(key).toBase64().toStdString());
    co_return key;
}

QCoro::Task<bool> OidcService::pairDevice(std::string pairingKey) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["device_type"] = "ios";
    body["device_token"] = deviceToken();
    body["tessaryVersion"] = AppUtils::getApplicationVersion();
    const PostAnswer answer =
        co_await postJson(deps.scheme + "://" + identityHost() + "/api/v1/rht/pair/" + pairingKey, std::move(body));
    if (answer.status == 200) {
        co_return true;
    }
    LogHelper::writeInLog("Error in process to pair device. Code: " + std::to_string(answer.status));
    co_return false;
}

QCoro::Task<> OidcService::pairDeviceWithUrl(std::string pairingUrl, bool goHome) {
    const std::string token = deviceToken();
    const QUrl url(QString::fromStdString(pairingUrl));
    const auto segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() < 2) {
        throw std::invalid_argument("OidcService.pairDeviceWithUrl - the pairing URL has no pairing key");
    }
    const std::string pairingKey = segments[1].toStdString();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["device_type"] = "ios";
    body["device_token"] = token;
    body["tessaryVersion"] = AppUtils::getApplicationVersion(false, true);
    const PostAnswer answer =
        co_await postJson(deps.scheme + "://" + hostWithPort(url) + "/api/v1/rht/pair/" + pairingKey, std::move(body));
    if (answer.status == 200) {
        co_return;
    }
    LogHelper::writeInLog("Error in process to pair device. Code: " + std::to_string(answer.status) +
                          " Body: " + answer.body + " pairingKey: " + flag(!pairingKey.empty()) +
                          " deviceToken: " + flag(!token.empty()));
    DialogRequest dialog;
    dialog.content = "ErrorInTheProcess";
    const bool ok = co_await deps.environment.showDialog(std::move(dialog));
    if (ok) {
        if (goHome) {
            deps.environment.showStartupRoot();
        } else {
            deps.environment.closeRoutes(2);
        }
    }
}

QCoro::Task<bool> OidcService::pairDeviceSsoWithUrl(std::string url) {
    if (ssoPairingRunning) {
        LogHelper::writeInLog("SSO pairing already in progress, ignoring the duplicate request.");
        co_return false;
    }
    ssoPairingRunning = true;
    const Outcome<bool> outcome = co_await capture(pairSso(std::move(url)));
    ssoPairingRunning = false;
    co_return outcome.get();
}

QCoro::Task<bool> OidcService::pairSso(std::string address) {
    LogHelper::writeInLog("Register SSO push.");
    const std::optional<std::string> stored = co_await deps.native.getKeyInSecureStorage();
    std::vector<std::uint8_t> deviceKey;
    if (stored && !stored->empty()) {
        LogHelper::writeInLog("SSO key exists. Using it");
        deviceKey = vectorOf(QByteArray::fromBase64(QByteArray::fromStdString(*stored)));
    } else {
        LogHelper::writeInLog("SSO key is null, creating it..");
        deviceKey = co_await generateDeviceKey();
    }
    deps.preferences.setBool("isPairingSso", true);

    const auto host = deps.environment.configurationValue("oidc_url");
    if (!host) {
        throw std::runtime_error("OidcService.pairDeviceSsoWithUrl - no identity host (\"oidc_url\")");
    }
    const QUrl url(QString::fromStdString(address));
    const QUrlQuery query(url);
    const std::optional<std::string> code =
        query.hasQueryItem(QStringLiteral("authn_code"))
            ? std::optional<std::string>(
                  query.queryItemValue(QStringLiteral("authn_code"), QUrl::FullyDecoded).toStdString())
            : std::nullopt;
    std::string queryKeys = "[";
    for (const auto& item : query.queryItems()) {
        queryKeys += (queryKeys.size() > 1 ? ", " : "") + item.first.toStdString();
    }
    queryKeys += "]";
    LogHelper::writeInLog("SSO pairing target: postedTo=" + *host + " scheme=" + url.scheme().toStdString() +
                          " host=" + url.host().toStdString() + " path=" + url.path().toStdString() +
                          " queryKeys=" + queryKeys + " authnCodeLength=" + std::to_string(code ? code->size() : 0));

    const std::string pairText = co_await CryptoUtils::generateKeyPair();
    const auto pair = json::parse(pairText);
    if (!pair || !pair->is_object() || !(*pair)["privateKey"].is_string()) {
        throw std::runtime_error("OidcService.pairDeviceSsoWithUrl - unreadable key pair");
    }
    const std::string publicKey = pair->value("publicKey", std::string());
    const QByteArray privateKey = QByteArray::fromBase64(
        QByteArray::fromStdString(CryptoUtils::addPaddingToBase64String((*pair)["privateKey"].get<std::string>())),
        QByteArray::Base64UrlEncoding);
    const std::optional<CryptoData> encrypted =
        co_await CryptoUtils::encryptData(CryptoData(vectorOf(privateKey)), CryptoData(deviceKey), false);
    if (!encrypted || !std::holds_alternative<Bytes>(*encrypted)) {
        throw std::runtime_error("OidcService.pairDeviceSsoWithUrl - the private key could not be encrypted");
    }
    const std::string encryptedText = CryptoUtils::removeBase64Padding(
        bytesOf(std::get<Bytes>(*encrypted)).toBase64(QByteArray::Base64UrlEncoding).toStdString());

    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["pubkey"] = CryptoUtils::removeBase64Padding(publicKey);
    body["encryptedPrivateKey"] = encryptedText;
    body["deviceType"] = "IOS";
    body["deviceToken"] = deviceToken();
    body["tessaryVersion"] = AppUtils::getApplicationVersion(false, true);
    QUrlQuery target;
    target.addQueryItem(QStringLiteral("authn_code"), QString::fromStdString(code.value_or(std::string())));
    const std::string endpoint = deps.scheme + "://" + *host + "/auth-encryption-context/authenticator-context?" +
                                 target.toString(QUrl::FullyEncoded).toStdString();
    const PostAnswer answer = co_await postJson(endpoint, std::move(body));
    if (answer.status == 200) {
        co_return true;
    }
    LogHelper::writeInLog("Error in process to pair device (SSO). Code: " + std::to_string(answer.status) +
                          " Body: " + answer.body + " authnCode: " + flag(code && !code->empty()) +
                          " deviceToken: " + flag(!deviceToken().empty()) + " pubkey: " + flag(!publicKey.empty()) +
                          " postedTo: " + *host);
    co_return false;
}

QCoro::Task<bool> OidcService::requestPushUpgrade(std::string userName) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["username"] = std::move(userName);
    body["device_token"] = deviceToken();
    const PostAnswer answer =
        co_await postJson(deps.scheme + "://" + identityHost() + "/api/v1/rht/upgrade", std::move(body));
    if (answer.status == 200) {
        co_return true;
    }
    LogHelper::writeInLog("Error requesting push upgrade. Code: " + std::to_string(answer.status));
    co_return false;
}

}  // namespace korvane
