#pragma once

// The lock and clipboard rules that a Pellix space or a Zarvix server imposes
// on this application, in the form their servers send them. Absent and null
// members read as the defaults below; a member of the wrong JSON kind raises
// RecordTypeError. Writers write every member, in declaration order.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace korvane::business {

// "clipboardSettings" of a Pellix space's rules; "tessaryClipboardSettings" of
// a Zarvix server's public instance information.
struct TessaryClipboardSettings {
    bool forceClearClipboard = false;
    // Seconds.
    std::int64_t forceClearClipboardDelay = 30;

    static TessaryClipboardSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TessaryClipboardSettings&, const TessaryClipboardSettings&) = default;
};

// "tessaryBiometricSettings" of a Zarvix server's public instance information.
struct TessaryBiometricSettings {
    bool enforceBiometricLock = false;
    bool forceAutoLock = false;
    bool forceBackgroundLock = false;
    // Seconds.
    std::int64_t forceAutoLockDuration = 30;

    static TessaryBiometricSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TessaryBiometricSettings&, const TessaryBiometricSettings&) = default;
};

// "tessarySettings" of a Pellix space's system settings.
struct TessarySettings {
    // A lock method (biometrics, PIN or the system's credentials) is mandatory.
    bool enforceBiometricLock = false;
    bool forceAutoLock = false;
    // Longest inactivity before the lock, in seconds.
    std::int64_t forceAutoLockDuration = 30;
    bool forceBackgroundLock = false;
    std::optional<TessaryClipboardSettings> clipboardSettings;

    static TessarySettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TessarySettings&, const TessarySettings&) = default;
};

}  // namespace korvane::business
