#pragma once

// The OAuth 2.0 device authorization grant (RFC 8628) against a Zarvix server:
// the device request, the verification address the browser opens, and the
// grant poll. The poll never overlaps itself: a tick that finds a token
// request still in flight does nothing, so a slow server sees one request at
// a time.

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/shared_future.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/managers/login_manager/login_manager.h"

#include <nlohmann/json.hpp>

#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane::http {
class HttpClient;
}

namespace korvane {

// The unauthenticated requests of a Zarvix sign-in.
class ZarvixDeviceClient {
public:
    using ClientMaker = std::function<std::shared_ptr<http::HttpClient>()>;

    // `makeClient`: the unauthenticated Zarvix client (certificate trust,
    // pre-authentication); empty: a plain client.
    ZarvixDeviceClient(ConfigurationLookup configuration, Clock& clock, ClientMaker makeClient = {});

    // GET "api/public-instance-information": its "data" when the answer is 200
    // with "result" 1, else none. Never raises.
    QCoro::Task<std::optional<nlohmann::json>> getServerInformation(std::string serverUrl);
    // POST "api/connect/device": the answer when it is 200 with a non-empty
    // "verification_uri_complete", else none. Never raises.
    QCoro::Task<std::optional<nlohmann::json>> connectDevice(std::string serverUrl);
    // POST "api/connect/token" with the device code: the tokens on 200, else
    // none (pending, slow down and denial look alike). Never raises.
    QCoro::Task<std::optional<nlohmann::json>> verifyGrant(std::string serverUrl, std::string deviceCode);

    // "verification_uri_complete" followed by the client id, client name,
    // platform and application version.
    std::string verificationUrl(const nlohmann::json& deviceAnswer, const std::string& applicationVersion) const;

    // "<server>/<path>" with exactly one "/" between them.
    static QUrl endpoint(const std::string& serverUrl, const std::string& path);

private:
    std::string configurationText(std::string_view key, std::string fallback) const;
    std::shared_ptr<http::HttpClient> client() const;

    ConfigurationLookup configuration;
    Clock& clock;
    ClientMaker makeClient;
};

// Polls for the grant until tokens arrive, the deadline passes ("expires_in"
// seconds of the device answer, 600 when missing) or cancel() is called.
class ZarvixGrantPoller {
public:
    ZarvixGrantPoller(ZarvixDeviceClient& client, Clock& clock);
    ~ZarvixGrantPoller();

    // The tokens, or none on expiry or cancel.
    SharedFuture<std::optional<nlohmann::json>> start(std::string serverUrl, const nlohmann::json& deviceAnswer,
                                                      std::chrono::milliseconds interval);
    void cancel();
    bool expired() const { return hasExpired; }
    bool isPolling() const { return polling; }

private:
    void tick();
    QCoro::Task<> pollOnce();
    void finish(std::optional<nlohmann::json> tokens);

    ZarvixDeviceClient& client;
    Clock& clock;
    std::string url;
    std::string deviceCode;
    Clock::TimePoint deadline;
    std::unique_ptr<ClockTimer> timer;
    std::optional<Completer<std::optional<nlohmann::json>>> completer;
    bool polling = false;
    bool hasExpired = false;
    Lifetime lifetime;
};

// Signs in to a registered Zarvix server again and hands the raw token answer
// to the caller, which stores it. The browser opens the verification address.
class ZarvixDeviceFlowHelper {
public:
    ZarvixDeviceFlowHelper(ZarvixDeviceClient& client, ExternalUrlOpener openUrl, std::string applicationVersion,
                           Clock& clock);

    // None when the server refused the device or the grant expired.
    QCoro::Task<std::optional<nlohmann::json>> launchAndAwaitGrant(std::string serverUrl);

private:
    ZarvixDeviceClient& client;
    ExternalUrlOpener openUrl;
    std::string version;
    Clock& clock;
    ZarvixGrantPoller poller;
};

// Probes whether a server behind an application-proxy pre-authentication lets
// the proxy's identity approve a device sign-in directly, so no browser is
// needed. The client's pre-authentication interceptor adds the proxy's token
// and the direct-access headers to the probe. Never fails: every problem is
// `unavailable`.
enum class ZarvixPreAuthDirectAccessOutcome { approved, interactiveRequired, unavailable };
struct ZarvixPreAuthDirectAccessResult {
    ZarvixPreAuthDirectAccessOutcome outcome = ZarvixPreAuthDirectAccessOutcome::unavailable;
    std::optional<std::string> redirectUrl;  // with interactiveRequired only
};
class ZarvixPreAuthDirectAccessHelper {
public:
    // `makeClient`: a new unauthenticated Zarvix client per probe.
    explicit ZarvixPreAuthDirectAccessHelper(ZarvixDeviceClient::ClientMaker makeClient);
    QCoro::Task<ZarvixPreAuthDirectAccessResult> authenticate(std::string verificationUrl);

private:
    ZarvixDeviceClient::ClientMaker makeClient;
};

// Windows authentication is not available on this platform.
enum class ZarvixWindowsAuthOutcome { approved, interactiveRequired, unavailable };
class ZarvixWindowsAuthHelper {
public:
    static ZarvixWindowsAuthOutcome authenticate(const std::string&) { return ZarvixWindowsAuthOutcome::unavailable; }
    static std::string appendFlag(const std::string& url) { return url + "&is-windows-auth=True"; }
};

// The operating-system credential check of the lock options: never passes here.
class WindowsAuthHelper {
public:
    QCoro::Task<bool> check() { co_return false; }
};

}  // namespace korvane
