#include "shared/core/business/api/tessary_settings.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

using namespace record_json;

TessaryClipboardSettings TessaryClipboardSettings::fromJson(const nlohmann::json& json) {
    const auto& object = requireObject(json, "TessaryClipboardSettings");
    TessaryClipboardSettings settings;
    settings.forceClearClipboard = optionalBool(object, "forceClearClipboard").value_or(false);
    settings.forceClearClipboardDelay = optionalInteger(object, "forceClearClipboardDelay").value_or(30);
    return settings;
}

nlohmann::ordered_json TessaryClipboardSettings::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["forceClearClipboard"] = forceClearClipboard;
    json["forceClearClipboardDelay"] = forceClearClipboardDelay;
    return json;
}

TessaryBiometricSettings TessaryBiometricSettings::fromJson(const nlohmann::json& json) {
    const auto& object = requireObject(json, "TessaryBiometricSettings");
    TessaryBiometricSettings settings;
    settings.enforceBiometricLock = optionalBool(object, "enforceBiometricLock").value_or(false);
    settings.forceAutoLock = optionalBool(object, "forceAutoLock").value_or(false);
    settings.forceBackgroundLock = optionalBool(object, "forceBackgroundLock").value_or(false);
    settings.forceAutoLockDuration = optionalInteger(object, "forceAutoLockDuration").value_or(30);
    return settings;
}

nlohmann::ordered_json TessaryBiometricSettings::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["enforceBiometricLock"] = enforceBiometricLock;
    json["forceAutoLock"] = forceAutoLock;
    json["forceBackgroundLock"] = forceBackgroundLock;
    json["forceAutoLockDuration"] = forceAutoLockDuration;
    return json;
}

TessarySettings TessarySettings::fromJson(const nlohmann::json& json) {
    const auto& object = requireObject(json, "TessarySettings");
    TessarySettings settings;
    settings.enforceBiometricLock = optionalBool(object, "enforceBiometricLock").value_or(false);
    settings.forceAutoLock = optionalBool(object, "forceAutoLock").value_or(false);
    settings.forceAutoLockDuration = optionalInteger(object, "forceAutoLockDuration").value_or(30);
    settings.forceBackgroundLock = optionalBool(object, "forceBackgroundLock").value_or(false);
    if (const nlohmann::json* clipboard = member(object, "clipboardSettings")) {
        settings.clipboardSettings = TessaryClipboardSettings::fromJson(*clipboard);
    }
    return settings;
}

nlohmann::ordered_json TessarySettings::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["enforceBiometricLock"] = enforceBiometricLock;
    json["forceAutoLock"] = forceAutoLock;
    json["forceAutoLockDuration"] = forceAutoLockDuration;
    json["forceBackgroundLock"] = forceBackgroundLock;
    json["clipboardSettings"] = clipboardSettings ? clipboardSettings->toJson() : nlohmann::ordered_json(nullptr);
    return json;
}

}  // namespace korvane::business
