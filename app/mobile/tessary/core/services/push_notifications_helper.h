#pragma once

// Adds push and single-sign-on approval entries to the registry.

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

class NativeEnvironment;

class PushNotificationsHelper {
public:
    // Offline: the localised "NoInternetDetected" and nothing stored.
    // Otherwise a new entry (random id; type "sso" with isSso, else "totp" or
    // "hotp" after the URL's host; the name, else the URL's "issuer", else
    // "Unknown"; value and pushValue both `value`; push 1) is inserted; a
    // failed insert adds "Error inserting entry <name>".
    static QCoro::Task<std::vector<std::string>> addPushNotificationEntry(
        const NativeEnvironment& environment, std::string url, std::string code, std::string name,
        std::optional<std::string> key, std::optional<std::string> account = std::nullopt, bool isSso = false,
        std::optional<std::string> value = std::nullopt);
};

}  // namespace korvane
