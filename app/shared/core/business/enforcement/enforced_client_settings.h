#pragma once

// The lock and clipboard rules imposed on this application, merged from the
// space or server that imposes them and from the machine's managed policies
// (forceLockOnIdle, enableClipboardTimeLimit): a flag is on when either source
// sets it, and of two enforced delays the shorter one wins.

#include "shared/core/business/api/tessary_settings.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace korvane {
class PolicyManager;
}  // namespace korvane

namespace korvane::business {

struct EnforcedClientSettings {
    // A lock method (biometrics, PIN or the system's credentials) is mandatory.
    bool enforceBiometricLock = false;
    bool forceAutoLock = false;
    // Longest inactivity allowed before the lock.
    std::int64_t autoLockSeconds = 30;
    bool forceBackgroundLock = false;
    bool forceClearClipboard = false;
    // Longest time a copied secret may stay in the clipboard.
    std::int64_t clearClipboardSeconds = 30;

    friend bool operator==(const EnforcedClientSettings&, const EnforcedClientSettings&) = default;
};

// Where the imposed rules come from. An absent record or member gives the
// flag off and the delay 30 seconds.
class EnforcedSettingsSource {
public:
    virtual ~EnforcedSettingsSource() = default;
    virtual EnforcedClientSettings toEnforced() const = 0;
};

// The "tessarySettings" of a Pellix space's system settings.
class CloudEnforcedSource : public EnforcedSettingsSource {
public:
    explicit CloudEnforcedSource(std::optional<TessarySettings> spaceSettings) : settings(std::move(spaceSettings)) {}
    EnforcedClientSettings toEnforced() const override;

private:
    std::optional<TessarySettings> settings;
};

// The "tessaryBiometricSettings" and "tessaryClipboardSettings" of a Zarvix
// server's public instance information.
class ZarvixEnforcedSource : public EnforcedSettingsSource {
public:
    ZarvixEnforcedSource(std::optional<TessaryBiometricSettings> biometricSettings,
                         std::optional<TessaryClipboardSettings> clipboardSettings)
        : biometric(std::move(biometricSettings)), clipboard(std::move(clipboardSettings)) {}
    EnforcedClientSettings toEnforced() const override;

private:
    std::optional<TessaryBiometricSettings> biometric;
    std::optional<TessaryClipboardSettings> clipboard;
};

// Merges a source with the managed policies of the machine.
class EnforcedSettingsResolver {
public:
    explicit EnforcedSettingsResolver(const PolicyManager& policyManager) : policies(policyManager) {}

    EnforcedClientSettings resolve(const EnforcedSettingsSource& source) const;

private:
    // The rules of the managed policies alone; a policy not loaded counts as 0.
    EnforcedClientSettings gpoSnapshot() const;

    const PolicyManager& policies;
};

// The shorter of two enforced delays; a delay counts only while its flag is
// on, and 30 seconds stand when neither counts.
std::int64_t mergeEnforcedDelay(bool sourceFlag, std::int64_t sourceDelay, bool policyFlag, std::int64_t policyDelay);

}  // namespace korvane::business
