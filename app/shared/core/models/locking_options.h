#pragma once

// How and when the application locks itself, kept whole under the preference
// "lockingOptions" and read fresh by every part that deals with locking.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

class PreferenceStore;

struct LockingOptions {
    bool appIsLocked = false;
    bool useBiometric = false;
    bool usePIN = false;
    bool useWindowsCredentials = false;
    bool lockWhenPause = false;
    // Milliseconds since the Unix epoch; 0 means none.
    std::int64_t lockWhenPauseTimestamp = 0;
    std::int64_t selectedPauseTime = 0;
    bool lockWhenInactive = false;
    // Milliseconds since the Unix epoch at or after which the inactivity lock
    // falls due; 0 means none.
    std::int64_t lockWhenInactiveTimestamp = 0;
    // Index into AutoLockTime.
    std::int64_t selectedInactiveTime = 0;
    // True while the application itself shows a system dialog.
    bool skipLocked = false;

    // A lock method is in force.
    bool hasLockMethod() const { return usePIN || useBiometric || useWindowsCredentials; }

    // Missing or null members read as false or 0; numbers are truncated toward
    // zero. Raises RecordTypeError for a member of the wrong kind or a value
    // that is no object.
    static LockingOptions fromJson(const nlohmann::json& json);
    // All eleven members, in declaration order.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const LockingOptions&, const LockingOptions&) = default;
};

// The stored "lockingOptions" (a JSON record, or JSON text), or the default
// record when there is none. Raises RecordTypeError when what is stored is no
// JSON object or has a member of the wrong kind. Never writes.
LockingOptions readLockingOptions(const PreferenceStore& preferences);

enum class AutoLockTime { ThirtySeconds, OneMinute, TwoMinutes, ThreeMinutes, FourMinutes, FiveMinutes };

// "AutoLockTime.TwoMinutes".
std::string toString(AutoLockTime value);

// The member at `index`, clamped to 0..5.
AutoLockTime autoLockTimeFor(std::int64_t index);

class AutoLockTimeHelper {
public:
    AutoLockTimeHelper() = delete;

    static std::chrono::seconds getDurationFromAutoLockTime(AutoLockTime value);
    // The longest member not longer than `seconds` (ThirtySeconds for shorter
    // inputs); a warning goes to the log when that is not exactly `seconds`.
    static AutoLockTime getAutoLockTimeFromDuration(std::int64_t seconds);
};

}  // namespace korvane
