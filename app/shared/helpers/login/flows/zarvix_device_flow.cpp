#include "shared/helpers/login/flows/zarvix_device_flow.h"

#include "runtime/async.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/pre_auth_interceptor.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/helpers/string_helper.h"

namespace korvane {

namespace {

std::optional<nlohmann::json> jsonObject(const QByteArray& body) {
    nlohmann::json parsed = StringHelper::jsonDecodeSafe(body.toStdString());
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

std::string textMember(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

ZarvixDeviceClient::ZarvixDeviceClient(ConfigurationLookup configuration_, Clock& clock_, ClientMaker makeClient_)
    : configuration(std::move(configuration_)), clock(clock_), makeClient(std::move(makeClient_)) {}

std::string ZarvixDeviceClient::configurationText(std::string_view key, std::string fallback) const {
    const auto value = configuration ? configuration(key) : std::nullopt;
    if (value && std::holds_alternative<std::string>(*value)) {
        return std::get<std::string>(*value);
    }
    return fallback;
}

std::shared_ptr<http::HttpClient> ZarvixDeviceClient::client() const {
    if (makeClient) {
        return makeClient();
    }
    http::ClientOptions options;
    options.connectTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(60);
    options.validateStatus = [](int) { return true; };
    return std::make_shared<http::HttpClient>(options, clock);
}

QUrl ZarvixDeviceClient::endpoint(const std::string& serverUrl, const std::string& path) {
    std::string base = serverUrl;
    if (!base.ends_with('/')) {
        base += '/';
    }
    return QUrl(QString::fromStdString(base + path));
}

QCoro::Task<std::optional<nlohmann::json>> ZarvixDeviceClient::getServerInformation(std::string serverUrl) {
    try {
        auto http = client();
        const QUrl url = endpoint(serverUrl, "api/public-instance-information");
        const http::HttpResponse response = co_await http->get(url.toString(QUrl::FullyEncoded).toStdString());
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        const auto answer = jsonObject(response.body);
        if (!answer || answer->value("result", 0) != 1) {
            co_return std::nullopt;
        }
        const auto data = answer->find("data");
        co_return data != answer->end() && data->is_object() ? std::optional<nlohmann::json>(*data)
                                                             : std::optional<nlohmann::json>(nlohmann::json::object());
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("ZARVIXService.getServerInformation - ") + error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> ZarvixDeviceClient::connectDevice(std::string serverUrl) {
    try {
        auto http = client();
        const QUrl url = endpoint(serverUrl, "api/connect/device");
        std::vector<std::pair<std::string, std::string>> form;
        form.emplace_back("scope", configurationText("zarvix_scopes", "openid offline_access"));
        form.emplace_back("client_id", configurationText("zarvix_client_id", "tessary"));
        http::HttpRequest request;
        request.method = "POST";
        request.path = url.toString(QUrl::FullyEncoded).toStdString();
        request.contentType = "application/x-www-form-urlencoded";
        request.body = QByteArray::fromStdString(formEncode(form));
        const http::HttpResponse response = co_await http->fetch(std::move(request));
        if (response.statusCode != 200) {
            LogHelper::writeInLog("ZARVIXService.connectDevice - refused with status " +
                                  std::to_string(response.statusCode));
            co_return std::nullopt;
        }
        auto answer = jsonObject(response.body);
        if (!answer || textMember(*answer, "verification_uri_complete").empty()) {
            co_return std::nullopt;
        }
        co_return answer;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("ZARVIXService.connectDevice - ") + error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> ZarvixDeviceClient::verifyGrant(std::string serverUrl,
                                                                           std::string deviceCode) {
    try {
        auto http = client();
        const QUrl url = endpoint(serverUrl, "api/connect/token");
        std::vector<std::pair<std::string, std::string>> form;
        form.emplace_back("grant_type",
                          configurationText("zarvix_grant_type", "urn:ietf:params:oauth:grant-type:device_code"));
        form.emplace_back("client_id", configurationText("zarvix_client_id", "tessary"));
        form.emplace_back("device_code", deviceCode);
        http::HttpRequest request;
        request.method = "POST";
        request.path = url.toString(QUrl::FullyEncoded).toStdString();
        request.contentType = "application/x-www-form-urlencoded";
        request.body = QByteArray::fromStdString(formEncode(form));
        const http::HttpResponse response = co_await http->fetch(std::move(request));
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        co_return jsonObject(response.body);
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("ZARVIXService.verifyGrant - ") + error.what());
    }
    co_return std::nullopt;
}

std::string ZarvixDeviceClient::verificationUrl(const nlohmann::json& deviceAnswer,
                                                const std::string& applicationVersion) const {
    return textMember(deviceAnswer, "verification_uri_complete") +
           "&client_id=" + configurationText("zarvix_client_id", "tessary") +
           "&client=" + configurationText("zarvix_client", "Tessary") +
           "&platform=Mac&clientVersion=" + applicationVersion;
}

ZarvixGrantPoller::ZarvixGrantPoller(ZarvixDeviceClient& client_, Clock& clock_) : client(client_), clock(clock_) {}

ZarvixGrantPoller::~ZarvixGrantPoller() {
    cancel();
}

SharedFuture<std::optional<nlohmann::json>> ZarvixGrantPoller::start(std::string serverUrl,
                                                                     const nlohmann::json& deviceAnswer,
                                                                     std::chrono::milliseconds interval) {
    cancel();
    url = std::move(serverUrl);
    deviceCode = textMember(deviceAnswer, "device_code");
    std::int64_t lifetimeSeconds = 600;
    if (const auto found = deviceAnswer.find("expires_in"); found != deviceAnswer.end() && found->is_number()) {
        lifetimeSeconds = found->get<std::int64_t>();
    }
    deadline = clock.now() + std::chrono::seconds(lifetimeSeconds);
    hasExpired = false;
    polling = false;
    completer.emplace();
    auto future = completer->future();
    timer = clock.periodic(interval, [this] { tick(); });
    return future;
}

void ZarvixGrantPoller::finish(std::optional<nlohmann::json> tokens) {
    if (timer) {
        timer->cancel();
    }
    if (completer && !completer->isCompleted()) {
        const auto done = *completer;
        done.complete(std::move(tokens));
    }
}

void ZarvixGrantPoller::cancel() {
    finish(std::nullopt);
}

void ZarvixGrantPoller::tick() {
    if (!completer || completer->isCompleted() || polling) {
        return;
    }
    if (clock.now() > deadline) {
        hasExpired = true;
        finish(std::nullopt);
        return;
    }
    polling = true;
    detach(pollOnce(), "ZarvixGrantPoller.poll");
}

QCoro::Task<> ZarvixGrantPoller::pollOnce() {
    const auto alive = lifetime.guard();
    std::optional<nlohmann::json> tokens = co_await client.verifyGrant(url, deviceCode);
    if (!alive) {
        co_return;
    }
    polling = false;
    if (tokens) {
        finish(std::move(tokens));
    }
}

ZarvixPreAuthDirectAccessHelper::ZarvixPreAuthDirectAccessHelper(ZarvixDeviceClient::ClientMaker makeClient_)
    : makeClient(std::move(makeClient_)) {}

QCoro::Task<ZarvixPreAuthDirectAccessResult> ZarvixPreAuthDirectAccessHelper::authenticate(
    std::string verificationUrl) {
    using Outcome = ZarvixPreAuthDirectAccessOutcome;
    ZarvixPreAuthDirectAccessResult result;
    std::shared_ptr<http::HttpClient> client;
    try {
        if (!makeClient) {
            throw std::runtime_error("no Zarvix client");
        }
        client = makeClient();
        http::HttpRequest request;
        request.path = verificationUrl;
        request.extra[http::kPreAuthDirectAccessProbe] = true;
        request.validateStatus = [](int) { return true; };
        request.followRedirects = false;
        const http::HttpResponse response = co_await client->fetch(std::move(request));
        if (response.statusCode == 302) {
            const std::string location = response.header("location").value_or(std::string());
            if (!location.empty()) {
                const QUrl target(QString::fromStdString(location));
                if (target.path().endsWith(QStringLiteral("login-success"))) {
                    result.outcome = Outcome::approved;
                } else {
                    result.outcome = Outcome::interactiveRequired;
                    result.redirectUrl = location;
                }
            }
        } else {
            LogHelper::writeInLog("ZarvixPreAuthDirectAccessHelper - unexpected response: " +
                                  std::to_string(response.statusCode));
        }
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("ZarvixPreAuthDirectAccessHelper - probe failed: ") + error.what());
        result = ZarvixPreAuthDirectAccessResult{};
    }
    if (client) {
        client->cancelAll();
    }
    co_return result;
}

ZarvixDeviceFlowHelper::ZarvixDeviceFlowHelper(ZarvixDeviceClient& client_, ExternalUrlOpener openUrl_,
                                               std::string applicationVersion, Clock& clock_)
    : client(client_),
      openUrl(std::move(openUrl_)),
      version(std::move(applicationVersion)),
      clock(clock_),
      poller(client_, clock_) {}

QCoro::Task<std::optional<nlohmann::json>> ZarvixDeviceFlowHelper::launchAndAwaitGrant(std::string serverUrl) {
    const auto device = co_await client.connectDevice(serverUrl);
    if (!device) {
        co_return std::nullopt;
    }
    const QUrl verification(QString::fromStdString(client.verificationUrl(*device, version)));
    if (openUrl && verification.isValid()) {
        openUrl(verification);
    }
    const auto grant = poller.start(serverUrl, *device, std::chrono::seconds(1));
    std::optional<nlohmann::json> tokens = co_await grant;
    co_return tokens;
}

}  // namespace korvane
