#include "shared/helpers/biometrics/biometrics_helper.h"

#include "runtime/async.h"
#include "runtime/method_channel.h"
#include "shared/services/preferences/preference_store.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

std::int64_t millisecondsSinceEpoch(Clock::TimePoint at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

}  // namespace

BiometricsHelper::BiometricsHelper(Dependencies dependencies) : deps(std::move(dependencies)) {}

void BiometricsHelper::setSkipLocked(bool value) const {
    if (deps.setSkipLocked) {
        deps.setSkipLocked(value);
    }
}

QCoro::Task<std::optional<BiometricKind>> BiometricsHelper::getBiometricAvailable() {
    const std::vector<BiometricKind> enrolled = co_await deps.service->enrolledKinds();
    for (const BiometricKind kind : std::array{BiometricKind::face, BiometricKind::fingerprint, BiometricKind::iris,
                                               BiometricKind::strong, BiometricKind::weak}) {
        if (std::find(enrolled.begin(), enrolled.end(), kind) != enrolled.end()) {
            co_return kind;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<BiometricUnavailableReason> BiometricsHelper::getBiometricStatus() {
    if (deps.settingsChannel == nullptr) {
        co_return BiometricUnavailableReason::deviceNotSupported;
    }
    const MethodResponse response = co_await deps.settingsChannel->invokeMethod("getLocalAuthState");
    if (!response.isSuccess()) {
        throw std::runtime_error("getLocalAuthState failed");
    }
    const std::optional<std::int64_t> answer = response.value().asInt();
    co_return answer == 1 ? BiometricUnavailableReason::available : BiometricUnavailableReason::deviceNotSupported;
}

QCoro::Task<bool> BiometricsHelper::canUseBiometric() {
    const BiometricUnavailableReason status = co_await getBiometricStatus();
    co_return status == BiometricUnavailableReason::available;
}

QCoro::Task<bool> BiometricsHelper::promptBiometricSimple(std::string reason, bool timeBased) {
    if (deps.state->pending) {
        const SharedFuture<bool> pending = *deps.state->pending;
        const bool shared = co_await pending;
        setSkipLocked(false);
        co_return shared;
    }
    Completer<bool> completer;
    deps.state->pending = completer.future();
    setSkipLocked(true);
    const std::shared_ptr<BiometricPromptState> state = deps.state;
    Outcome<bool> outcome = co_await capture(runPrompt(std::move(reason), timeBased));
    state->pending.reset();
    completer.complete(outcome.hasError() ? false : outcome.get());
    setSkipLocked(false);
    co_return std::move(outcome).take();
}

QCoro::Task<bool> BiometricsHelper::runPrompt(std::string reason, bool timeBased) {
    const std::optional<BiometricKind> kind = co_await getBiometricAvailable();
    const std::int64_t skipUntil =
        deps.preferences != nullptr ? deps.preferences->getInt("lastBiometricPrompt").value_or(0) : 0;
    if (timeBased && millisecondsSinceEpoch(deps.clock->now()) < skipUntil) {
        co_return true;
    }
    if (!kind) {
        co_return false;
    }
    // The prompt is withdrawn when no answer came within the time-out.
    const std::shared_ptr<LocalAuthenticationService> service = deps.service;
    bool answered = false;
    const auto timer = deps.clock->singleShot(promptTimeout, [service, &answered] {
        if (!answered) {
            service->stopAuthentication();
        }
    });
    Outcome<bool> prompt =
        co_await capture(withTimeLimit(service->authenticate(std::move(reason)), promptTimeout, *deps.clock));
    answered = true;
    const bool success = !prompt.hasError() && prompt.get();
    if (success && deps.preferences != nullptr) {
        deps.preferences->setInt("lastBiometricPrompt",
                                 millisecondsSinceEpoch(deps.clock->now() + std::chrono::seconds(skipWindow)));
    }
    co_return success;
}

}  // namespace korvane
