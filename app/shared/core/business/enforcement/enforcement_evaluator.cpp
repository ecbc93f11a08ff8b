#include "shared/core/business/enforcement/enforcement_evaluator.h"

#include "shared/core/models/locking_options.h"
#include "shared/core/models/record_json.h"
#include "shared/helpers/locale/timer_option_helpers.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <string>

namespace korvane::business {

namespace {

// The stored locking options; a damaged record counts as no lock at all, so
// the user is asked to set the rules up again instead of being let through.
LockingOptions lockingOptionsOf(const PreferenceStore& preferences, std::string_view caller) {
    try {
        return readLockingOptions(preferences);
    } catch (const RecordTypeError& error) {
        LogHelper::writeInLog(std::string(caller) + " - unreadable locking options: " + error.what());
        return LockingOptions{};
    }
}

std::string secondsLabel(std::int64_t seconds) {
    return std::to_string(seconds) + " s";
}

class BiometricEnforcement final : public SettingEnforcement {
public:
    std::string_view id() const override { return "biometric"; }
    bool isEnforced(const EnforcedClientSettings& settings) const override { return settings.enforceBiometricLock; }
    QCoro::Task<bool> isCompliant(const EnforcedClientSettings&, const PreferenceStore& preferences) const override {
        const LockingOptions options = lockingOptionsOf(preferences, "BiometricEnforcement.isCompliant");
        co_return options.hasLockMethod();
    }
    EnforcementStep describe(const EnforcedClientSettings&) const override {
        return {"biometric", EnforcementStepKind::setup, "lblEnforcedBiometricTitle", "lblEnforcedBiometricDescription",
                std::nullopt};
    }
    // The user sets up a lock method in the view; nothing changes here.
    QCoro::Task<> apply(const EnforcedClientSettings&, GlobalSettingsControl&) const override { co_return; }
};

class AutoLockEnforcement final : public SettingEnforcement {
public:
    std::string_view id() const override { return "autoLock"; }
    bool isEnforced(const EnforcedClientSettings& settings) const override {
        return settings.forceAutoLock && settings.enforceBiometricLock;
    }
    QCoro::Task<bool> isCompliant(const EnforcedClientSettings& settings,
                                  const PreferenceStore& preferences) const override {
        const LockingOptions options = lockingOptionsOf(preferences, "AutoLockEnforcement.isCompliant");
        if (!options.lockWhenInactive) {
            co_return false;
        }
        const auto chosen =
            AutoLockTimeHelper::getDurationFromAutoLockTime(autoLockTimeFor(options.selectedInactiveTime));
        co_return chosen.count() <= settings.autoLockSeconds;
    }
    EnforcementStep describe(const EnforcedClientSettings& settings) const override {
        return {"autoLock", EnforcementStepKind::acknowledge, "lblEnforcedAutoLockTitle",
                "lblEnforcedAutoLockDescription", secondsLabel(settings.autoLockSeconds)};
    }
    QCoro::Task<> apply(const EnforcedClientSettings& settings, GlobalSettingsControl& controller) const override {
        controller.saveAutoLock(true);
        controller.setInactivityLockTime(std::to_string(settings.autoLockSeconds));
        LogHelper::writeInLog("Enforced auto-lock applied: " + std::to_string(settings.autoLockSeconds) + "s",
                              LogLevel::info);
        co_return;
    }
};

class BackgroundLockEnforcement final : public SettingEnforcement {
public:
    std::string_view id() const override { return "backgroundLock"; }
    bool isEnforced(const EnforcedClientSettings& settings) const override {
        return settings.forceBackgroundLock && settings.enforceBiometricLock;
    }
    QCoro::Task<bool> isCompliant(const EnforcedClientSettings&, const PreferenceStore& preferences) const override {
        const LockingOptions options = lockingOptionsOf(preferences, "BackgroundLockEnforcement.isCompliant");
        co_return options.lockWhenPause;
    }
    EnforcementStep describe(const EnforcedClientSettings&) const override {
        return {"backgroundLock", EnforcementStepKind::acknowledge, "lblEnforcedBackgroundLockTitle",
                "lblEnforcedBackgroundLockDescription", std::string("On")};
    }
    QCoro::Task<> apply(const EnforcedClientSettings&, GlobalSettingsControl& controller) const override {
        controller.saveBackgroundLock(true);
        co_return;
    }
};

class ClearClipboardEnforcement final : public SettingEnforcement {
public:
    std::string_view id() const override { return "clearClipboard"; }
    bool isEnforced(const EnforcedClientSettings& settings) const override { return settings.forceClearClipboard; }
    QCoro::Task<bool> isCompliant(const EnforcedClientSettings& settings,
                                  const PreferenceStore& preferences) const override {
        if (preferences.getBool("removeSensitiveFromKeyboard") != true) {
            co_return false;
        }
        // No stored option means never; an index outside the options is no
        // duration either.
        const std::int64_t index = preferences.getInt("clipboardTimer").value_or(6);
        if (index < 0 || index > static_cast<std::int64_t>(ClipboardTimer::Never)) {
            co_return false;
        }
        const auto duration = ClipboardTimerHelper::getDurationFromClipboardTimer(static_cast<ClipboardTimer>(index));
        co_return duration && duration->count() <= settings.clearClipboardSeconds;
    }
    EnforcementStep describe(const EnforcedClientSettings& settings) const override {
        return {"clearClipboard", EnforcementStepKind::acknowledge, "lblEnforcedClipboardTitle",
                "lblEnforcedClipboardDescription", secondsLabel(settings.clearClipboardSeconds)};
    }
    QCoro::Task<> apply(const EnforcedClientSettings& settings, GlobalSettingsControl& controller) const override {
        controller.changeRemoveSensitiveFromClipboard(true);
        controller.changeRemoveSensitiveFromClipboardTime(clipboardOptionIndexFor(settings.clearClipboardSeconds));
        co_return;
    }
};

const BiometricEnforcement kBiometric;
const AutoLockEnforcement kAutoLock;
const BackgroundLockEnforcement kBackgroundLock;
const ClearClipboardEnforcement kClearClipboard;

}  // namespace

const std::array<const SettingEnforcement*, 4>& enforcers() {
    static const std::array<const SettingEnforcement*, 4> list{&kBiometric, &kAutoLock, &kBackgroundLock,
                                                               &kClearClipboard};
    return list;
}

const SettingEnforcement* enforcerById(std::string_view id) {
    for (const SettingEnforcement* enforcer : enforcers()) {
        if (enforcer->id() == id) {
            return enforcer;
        }
    }
    return nullptr;
}

std::int64_t clipboardOptionIndexFor(std::int64_t seconds) {
    constexpr std::array<std::int64_t, 6> options{30, 60, 120, 180, 240, 300};
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (options[index] == seconds) {
            return static_cast<std::int64_t>(index);
        }
    }
    return 0;
}

QCoro::Task<EnforcementResult> EnforcementEvaluator::evaluate(const EnforcedSettingsSource& source) const {
    EnforcementResult result;
    result.settings = resolver.resolve(source);
    for (const SettingEnforcement* enforcer : enforcers()) {
        if (!enforcer->isEnforced(result.settings)) {
            continue;
        }
        const bool compliant = co_await enforcer->isCompliant(result.settings, preferences);
        if (!compliant) {
            result.steps.push_back(enforcer->describe(result.settings));
        }
    }
    co_return result;
}

}  // namespace korvane::business
