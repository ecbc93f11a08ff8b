#pragma once

// Pairs this device with the maker's identity service (or the host named in a
// pairing URL) so that sign-in requests reach it as push requests, and owns
// the device key of that pairing ("deviceKey" in the secure store).
//
// The requests are plain POSTs with JSON bodies ("Content-Type:
// application/json"), outside the spaces' HTTP clients; success is status 200
// and the answer's body is not read. Log lines say only whether the pairing
// key, code, device token and public key were non-empty, never their values.

#include "runtime/clock.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class NativeEnvironment;
class NativeService;
class PreferenceStore;

class OidcService {
public:
    struct Dependencies {
        NativeService& native;
        NativeEnvironment& environment;
        PreferenceStore& preferences;
        // The scheme of the identity host and of pairing hosts; tests use "http".
        std::string scheme = "https";
    };

    explicit OidcService(Dependencies dependencies);

    // The stored device key (128 bytes), created and stored when absent.
    QCoro::Task<std::vector<std::uint8_t>> generateDeviceKey();
    // POST "/api/v1/rht/pair/<key>" to the identity host ("oidc_url").
    QCoro::Task<bool> pairDevice(std::string pairingKey);
    // The same to the pairing URL's host, its key the URL's second path
    // segment (fewer segments fail). A failure is logged and shown as
    // "ErrorInTheProcess"; its OK goes home (`goHome`) or closes two routes.
    QCoro::Task<> pairDeviceWithUrl(std::string pairingUrl, bool goHome);
    // Single-flight: a second call while one runs answers false at once.
    QCoro::Task<bool> pairDeviceSsoWithUrl(std::string url);
    // POST "/api/v1/rht/upgrade" with the user name and the device token.
    QCoro::Task<bool> requestPushUpgrade(std::string userName);

    // Whether an SSO pairing is running (one flag per process).
    static bool isSsoPairingRunning();

private:
    QCoro::Task<bool> pairSso(std::string url);
    std::string identityHost() const;
    std::string deviceToken() const;

    Dependencies deps;
};

}  // namespace korvane
