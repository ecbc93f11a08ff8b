#pragma once

// Checks the application's lock and clipboard preferences against the rules
// imposed on it (EnforcedClientSettings) and describes every rule the user
// does not comply with yet as a step, in the order biometric, auto-lock,
// background lock, clipboard. The auto-lock and background-lock rules count
// only while a lock method is enforced as well.
//
// Nothing is kept between calls: every evaluation reads the managed policies
// as the policy manager has them loaded and the preferences as they are at
// that moment. A damaged "lockingOptions" record counts as no lock at all (and
// is logged), so the user is asked to set the rules up again.

#include "shared/core/business/enforcement/enforced_client_settings.h"
#include "shared/core/utils/app_enums.h"

#include <QCoro/QCoroTask>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
class PreferenceStore;
}  // namespace korvane

namespace korvane::business {

// What applying a rule changes through the desktop's global settings
// controller, which lives with the settings views.
class GlobalSettingsControl {
public:
    virtual ~GlobalSettingsControl() = default;
    // Turns the inactivity lock on or off (on selects the 30-second option).
    virtual void saveAutoLock(bool enabled) = 0;
    // Selects the longest inactivity option not above the seconds (decimal text).
    virtual void setInactivityLockTime(const std::string& seconds) = 0;
    virtual void saveBackgroundLock(bool enabled) = 0;
    // "removeSensitiveFromKeyboard".
    virtual void changeRemoveSensitiveFromClipboard(bool enabled) = 0;
    // "clipboardTimer": the index of the clipboard option.
    virtual void changeRemoveSensitiveFromClipboardTime(std::int64_t optionIndex) = 0;
};

// One rule the user must still accept or set up.
struct EnforcementStep {
    std::string id;
    // setup: the user must set something up (a lock method); acknowledge: the
    // user acknowledges and the application changes its preferences.
    EnforcementStepKind kind = EnforcementStepKind::acknowledge;
    std::string titleKey;
    std::string descriptionKey;
    // The enforced value as the row shows it ("60 s", "On").
    std::optional<std::string> valueLabel;

    friend bool operator==(const EnforcementStep&, const EnforcementStep&) = default;
};

struct EnforcementResult {
    EnforcedClientSettings settings;
    // In the order of enforcers(); empty when the user complies with everything.
    std::vector<EnforcementStep> steps;
};

// One rule. Enforcers carry no state.
class SettingEnforcement {
public:
    virtual ~SettingEnforcement() = default;

    virtual std::string_view id() const = 0;
    virtual bool isEnforced(const EnforcedClientSettings& settings) const = 0;
    // Whether the current preferences already satisfy the rule.
    virtual QCoro::Task<bool> isCompliant(const EnforcedClientSettings& settings,
                                          const PreferenceStore& preferences) const = 0;
    virtual EnforcementStep describe(const EnforcedClientSettings& settings) const = 0;
    // Changes the preferences so that they satisfy the rule (the user accepted it).
    virtual QCoro::Task<> apply(const EnforcedClientSettings& settings, GlobalSettingsControl& controller) const = 0;
};

// "biometric", "autoLock", "backgroundLock", "clearClipboard", in that order.
const std::array<const SettingEnforcement*, 4>& enforcers();

// The enforcer of that id, or nullptr for an unknown id.
const SettingEnforcement* enforcerById(std::string_view id);

// The clipboard option index (0 to 5) stored for an enforced clipboard delay:
// the option of exactly those seconds, else the 30-second option.
std::int64_t clipboardOptionIndexFor(std::int64_t seconds);

class EnforcementEvaluator {
public:
    // The policy manager and the preferences must outlive every evaluation.
    EnforcementEvaluator(const PolicyManager& policies, const PreferenceStore& userPreferences)
        : resolver(policies), preferences(userPreferences) {}

    QCoro::Task<EnforcementResult> evaluate(const EnforcedSettingsSource& source) const;

private:
    EnforcedSettingsResolver resolver;
    const PreferenceStore& preferences;
};

}  // namespace korvane::business
