#pragma once

// Connects a new Zarvix server space from the address the user typed: the
// address check (plain http only after the user confirmed the warning, so no
// token ever goes to an http server without that consent), the server's
// public information, the enforced client settings, the version check, the
// device authorization grant in the browser, then the registration and the
// tokens. Failures reach the view through onConnectionError with a
// translation key. One helper serves one attempt; the view disposes it.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "shared/helpers/login/flows/zarvix_device_flow.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>

namespace korvane {

class PreferenceStore;

struct ZarvixConnectionParams {
    // The server enforces a client setting this device does not meet.
    std::function<QCoro::Task<>(std::optional<nlohmann::json> information, std::string serverUrl)> onLockedSpace;
    std::function<QCoro::Task<>()> onConnectionSuccess;
    std::function<void(std::string message)> onConnectionError;
    // Optional: the server answered with a supported version.
    std::function<QCoro::Task<>(std::string serverUrl)> onServerReachable;
};

// What the connection needs from the rest of the application instance.
class ZarvixConnectionEnvironment {
public:
    virtual ~ZarvixConnectionEnvironment() = default;

    // The warning "HttpConnectionsAreInsecureConsiderConfiguringTls"; true only
    // when the user confirmed. False without a window.
    virtual QCoro::Task<bool> confirmInsecureAddress(std::string serverUrl) = 0;
    virtual bool isVersionSupported(const std::string& version) = 0;
    virtual QCoro::Task<bool> enforcementRequired(std::optional<nlohmann::json> information) = 0;
    // Registers the space for the signed-in user (current user, registry row,
    // the space selected for the next start); its id, none when that failed.
    virtual QCoro::Task<std::optional<std::string>> registerSpace(std::string serverUrl, nlohmann::json information,
                                                                  std::string accessToken, std::string idToken) = 0;
    virtual void bringToFront() = 0;
    // Started without waiting after a connection.
    virtual QCoro::Task<> syncAutofill(std::string serverUrl, std::string spaceId) = 0;
};

class ZarvixConnectionHelper {
public:
    static constexpr std::chrono::seconds pollInterval{3};

    struct Dependencies {
        ZarvixDeviceClient* client = nullptr;
        ZarvixConnectionEnvironment* environment = nullptr;
        ExternalUrlOpener openUrl;
        TokenStorageHelper storage;
        PreferenceStore* preferences = nullptr;
        std::string applicationVersion;
        Clock* clock = &Clock::system();
    };

    ZarvixConnectionHelper(Dependencies dependencies, ZarvixConnectionParams params);

    // True only when the space was registered and its tokens stored.
    QCoro::Task<bool> connectZarvixFromUrl(std::string serverUrl);
    void dispose();
    bool isDisposed() const { return disposed; }
    bool isPolling() const { return poller.isPolling(); }

private:
    QCoro::Task<bool> checkHealthiness(std::string serverUrl);
    QCoro::Task<bool> deviceCall(std::string serverUrl, nlohmann::json information);
    QCoro::Task<bool> userConnectionSuccessful(std::string serverUrl, nlohmann::json information,
                                               nlohmann::json tokens);
    void showError(const std::string& message);

    Dependencies deps;
    ZarvixConnectionParams callbacks;
    ZarvixGrantPoller poller;
    bool disposed = false;
    Lifetime lifetime;
};

}  // namespace korvane
