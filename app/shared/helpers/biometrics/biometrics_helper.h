#pragma once

// Biometric checks. This desktop system has no biometric service: the local
// authentication service reports no enrolled kind, so every prompt answers
// false without showing anything and the caller falls back to the master
// password. The host's "getLocalAuthState" answer still decides whether the
// lock settings offer a biometric lock at all.
//
// At most one prompt runs at a time per application instance: a prompt asked
// for while one is pending shares its answer. A successful prompt opens a
// 30-second window in which time-based prompts are skipped.

#include "runtime/clock.h"
#include "runtime/shared_future.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class MethodChannel;
class PreferenceStore;

enum class BiometricKind { face, fingerprint, iris, strong, weak };
enum class BiometricUnavailableReason { available, deviceNotSupported };

// The platform's local-authentication service.
class LocalAuthenticationService {
public:
    virtual ~LocalAuthenticationService() = default;
    virtual QCoro::Task<std::vector<BiometricKind>> enrolledKinds() = 0;
    // True when the user authenticated; false when cancelled or refused.
    virtual QCoro::Task<bool> authenticate(std::string reason) = 0;
    // Withdraws a prompt on screen.
    virtual void stopAuthentication() = 0;
};

// The service of this platform: nothing enrolled, nothing to show.
class UnavailableLocalAuthentication final : public LocalAuthenticationService {
public:
    QCoro::Task<std::vector<BiometricKind>> enrolledKinds() override { co_return std::vector<BiometricKind>{}; }
    QCoro::Task<bool> authenticate(std::string) override { co_return false; }
    void stopAuthentication() override {}
};

// The one pending prompt of an application instance.
struct BiometricPromptState {
    std::optional<SharedFuture<bool>> pending;
};

class BiometricsHelper {
public:
    static constexpr std::chrono::seconds promptTimeout{30};
    static constexpr std::chrono::seconds skipWindow{30};

    struct Dependencies {
        PreferenceStore* preferences = nullptr;
        // The settings channel "net.korvane.authenticator/settings"; none: not supported.
        MethodChannel* settingsChannel = nullptr;
        std::shared_ptr<LocalAuthenticationService> service = std::make_shared<UnavailableLocalAuthentication>();
        std::shared_ptr<BiometricPromptState> state = std::make_shared<BiometricPromptState>();
        // The skip-locked flag of the lock settings.
        std::function<void(bool)> setSkipLocked;
        Clock* clock = &Clock::system();
    };

    explicit BiometricsHelper(Dependencies dependencies);

    QCoro::Task<std::optional<BiometricKind>> getBiometricAvailable();
    // "getLocalAuthState" answering the integer 1 is available. A channel
    // failure reaches the caller.
    QCoro::Task<BiometricUnavailableReason> getBiometricStatus();
    QCoro::Task<bool> canUseBiometric();
    QCoro::Task<bool> promptBiometricSimple(std::string reason = "Unlock the app", bool timeBased = false);

private:
    QCoro::Task<bool> runPrompt(std::string reason, bool timeBased);
    void setSkipLocked(bool value) const;

    Dependencies deps;
};

}  // namespace korvane
