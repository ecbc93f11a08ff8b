#include "shared/core/business/enforcement/enforced_client_settings.h"

#include "shared/managers/policy_manager.h"

namespace korvane::business {

namespace {

constexpr std::int64_t kDefaultDelaySeconds = 30;

void applyClipboard(EnforcedClientSettings& enforced, const std::optional<TessaryClipboardSettings>& clipboard) {
    if (clipboard) {
        enforced.forceClearClipboard = clipboard->forceClearClipboard;
        enforced.clearClipboardSeconds = clipboard->forceClearClipboardDelay;
    }
}

}  // namespace

EnforcedClientSettings CloudEnforcedSource::toEnforced() const {
    EnforcedClientSettings enforced;
    if (settings) {
        enforced.enforceBiometricLock = settings->enforceBiometricLock;
        enforced.forceAutoLock = settings->forceAutoLock;
        enforced.autoLockSeconds = settings->forceAutoLockDuration;
        enforced.forceBackgroundLock = settings->forceBackgroundLock;
        applyClipboard(enforced, settings->clipboardSettings);
    }
    return enforced;
}

EnforcedClientSettings ZarvixEnforcedSource::toEnforced() const {
    EnforcedClientSettings enforced;
    if (biometric) {
        enforced.enforceBiometricLock = biometric->enforceBiometricLock;
        enforced.forceAutoLock = biometric->forceAutoLock;
        enforced.autoLockSeconds = biometric->forceAutoLockDuration;
        enforced.forceBackgroundLock = biometric->forceBackgroundLock;
    }
    applyClipboard(enforced, clipboard);
    return enforced;
}

std::int64_t mergeEnforcedDelay(bool sourceFlag, std::int64_t sourceDelay, bool policyFlag, std::int64_t policyDelay) {
    const std::int64_t source = sourceFlag ? sourceDelay : 0;
    const std::int64_t policy = policyFlag ? policyDelay : 0;
    if (source > 0) {
        return policy > 0 && policy <= source ? policy : source;
    }
    return policy > 0 ? policy : kDefaultDelaySeconds;
}

EnforcedClientSettings EnforcedSettingsResolver::gpoSnapshot() const {
    const std::int64_t lockOnIdle = policies.policyNumber(Policies::forceLockOnIdle);
    const std::int64_t clipboardLimit = policies.policyNumber(Policies::enableClipboardTimeLimit);
    EnforcedClientSettings snapshot;
    snapshot.forceAutoLock = lockOnIdle > 0;
    snapshot.autoLockSeconds = lockOnIdle > 0 ? lockOnIdle : kDefaultDelaySeconds;
    snapshot.forceClearClipboard = clipboardLimit > 0;
    snapshot.clearClipboardSeconds = clipboardLimit > 0 ? clipboardLimit : kDefaultDelaySeconds;
    return snapshot;
}

EnforcedClientSettings EnforcedSettingsResolver::resolve(const EnforcedSettingsSource& source) const {
    const EnforcedClientSettings fromSource = source.toEnforced();
    const EnforcedClientSettings fromPolicies = gpoSnapshot();
    EnforcedClientSettings merged;
    merged.enforceBiometricLock = fromSource.enforceBiometricLock || fromPolicies.enforceBiometricLock;
    merged.forceAutoLock = fromSource.forceAutoLock || fromPolicies.forceAutoLock;
    merged.forceBackgroundLock = fromSource.forceBackgroundLock || fromPolicies.forceBackgroundLock;
    merged.forceClearClipboard = fromSource.forceClearClipboard || fromPolicies.forceClearClipboard;
    merged.autoLockSeconds = mergeEnforcedDelay(fromSource.forceAutoLock, fromSource.autoLockSeconds,
                                                fromPolicies.forceAutoLock, fromPolicies.autoLockSeconds);
    merged.clearClipboardSeconds =
        mergeEnforcedDelay(fromSource.forceClearClipboard, fromSource.clearClipboardSeconds,
                           fromPolicies.forceClearClipboard, fromPolicies.clearClipboardSeconds);
    return merged;
}

}  // namespace korvane::business
