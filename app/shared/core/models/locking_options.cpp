#include "shared/core/models/locking_options.h"

#include "shared/core/models/record_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

constexpr std::array<AutoLockTime, 6> kAutoLockTimes{AutoLockTime::ThirtySeconds, AutoLockTime::OneMinute,
                                                     AutoLockTime::TwoMinutes,    AutoLockTime::ThreeMinutes,
                                                     AutoLockTime::FourMinutes,   AutoLockTime::FiveMinutes};

}  // namespace

LockingOptions LockingOptions::fromJson(const nlohmann::json& json) {
    using namespace record_json;
    const auto& object = requireObject(json, "LockingOptions");
    LockingOptions options;
    options.appIsLocked = optionalBool(object, "appIsLocked").value_or(false);
    options.useBiometric = optionalBool(object, "useBiometric").value_or(false);
    options.usePIN = optionalBool(object, "usePIN").value_or(false);
    options.useWindowsCredentials = optionalBool(object, "useWindowsCredentials").value_or(false);
    options.lockWhenPause = optionalBool(object, "lockWhenPause").value_or(false);
    options.lockWhenPauseTimestamp = optionalInteger(object, "lockWhenPauseTimestamp").value_or(0);
    options.selectedPauseTime = optionalInteger(object, "selectedPauseTime").value_or(0);
    options.lockWhenInactive = optionalBool(object, "lockWhenInactive").value_or(false);
    options.lockWhenInactiveTimestamp = optionalInteger(object, "lockWhenInactiveTimestamp").value_or(0);
    options.selectedInactiveTime = optionalInteger(object, "selectedInactiveTime").value_or(0);
    options.skipLocked = optionalBool(object, "skipLocked").value_or(false);
    return options;
}

nlohmann::ordered_json LockingOptions::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["appIsLocked"] = appIsLocked;
    json["useBiometric"] = useBiometric;
    json["usePIN"] = usePIN;
    json["useWindowsCredentials"] = useWindowsCredentials;
    json["lockWhenPause"] = lockWhenPause;
    json["lockWhenPauseTimestamp"] = lockWhenPauseTimestamp;
    json["selectedPauseTime"] = selectedPauseTime;
    json["lockWhenInactive"] = lockWhenInactive;
    json["lockWhenInactiveTimestamp"] = lockWhenInactiveTimestamp;
    json["selectedInactiveTime"] = selectedInactiveTime;
    json["skipLocked"] = skipLocked;
    return json;
}

LockingOptions readLockingOptions(const PreferenceStore& preferences) {
    if (auto stored = preferences.getJson("lockingOptions")) {
        return LockingOptions::fromJson(*stored);
    }
    if (const auto text = preferences.getString("lockingOptions")) {
        return LockingOptions::fromJson(StringHelper::jsonDecodeSafe(*text));
    }
    if (preferences.contains("lockingOptions")) {
        throw RecordTypeError("lockingOptions: stored value is no JSON object");
    }
    return LockingOptions{};
}

std::string toString(AutoLockTime value) {
    switch (value) {
        case AutoLockTime::ThirtySeconds:
            return "AutoLockTime.ThirtySeconds";
        case AutoLockTime::OneMinute:
            return "AutoLockTime.OneMinute";
        case AutoLockTime::TwoMinutes:
            return "AutoLockTime.TwoMinutes";
        case AutoLockTime::ThreeMinutes:
            return "AutoLockTime.ThreeMinutes";
        case AutoLockTime::FourMinutes:
            return "AutoLockTime.FourMinutes";
        case AutoLockTime::FiveMinutes:
            return "AutoLockTime.FiveMinutes";
    }
    return "AutoLockTime.ThirtySeconds";
}

AutoLockTime autoLockTimeFor(std::int64_t index) {
    const auto clamped = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(kAutoLockTimes.size()) - 1);
    return kAutoLockTimes[static_cast<std::size_t>(clamped)];
}

std::chrono::seconds AutoLockTimeHelper::getDurationFromAutoLockTime(AutoLockTime value) {
    switch (value) {
        case AutoLockTime::ThirtySeconds:
            return std::chrono::seconds(30);
        case AutoLockTime::OneMinute:
            return std::chrono::seconds(60);
        case AutoLockTime::TwoMinutes:
            return std::chrono::seconds(120);
        case AutoLockTime::ThreeMinutes:
            return std::chrono::seconds(180);
        case AutoLockTime::FourMinutes:
            return std::chrono::seconds(240);
        case AutoLockTime::FiveMinutes:
            return std::chrono::seconds(300);
    }
    return std::chrono::seconds(30);
}

AutoLockTime AutoLockTimeHelper::getAutoLockTimeFromDuration(std::int64_t seconds) {
    std::int64_t best = -1;
    AutoLockTime chosen = AutoLockTime::ThirtySeconds;
    for (const auto member : kAutoLockTimes) {
        const std::int64_t candidate = getDurationFromAutoLockTime(member).count();
        if (candidate >= 0 && candidate <= seconds && candidate > best) {
            best = candidate;
            chosen = member;
        }
    }
    if (seconds == best) {
        return chosen;
    }
    LogHelper::writeInLog("Auto-lock duration " + std::to_string(seconds) +
                              "s is not selectable, applying the closest shorter option of " +
                              std::to_string(getDurationFromAutoLockTime(chosen).count()) + "s",
                          LogLevel::warning);
    return chosen;
}

}  // namespace korvane
