#include "shared/core/http/pellix_session_guards.h"

#include "runtime/async.h"
#include "runtime/errors.h"
#include "shared/helpers/log/log_helper.h"

#include <exception>
#include <utility>

namespace korvane::http {

namespace {

// Clears a flag when the scope ends, whichever way it ends.
class FlagReset {
public:
    explicit FlagReset(bool& flag) : target(flag) {}
    ~FlagReset() { target = false; }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

private:
    bool& target;
};

}  // namespace

std::string forbidReasonText(int code) {
    switch (code) {
        case forbid_code::TwoFactorRequired:
            return "ForbidResultReason.TwoFactorRequired";
        case forbid_code::PromptLoginRequired:
            return "ForbidResultReason.PromptLoginRequired";
        case forbid_code::InvalidPellixHash:
            return "ForbidResultReason.InvalidPellixHash";
        default:
            return "ForbidResultReason." + std::to_string(code);
    }
}

// --- PellixStaleKeyGuard ---

PellixStaleKeyGuard::PellixStaleKeyGuard(std::shared_ptr<PellixGuardServices> guardServices)
    : services(std::move(guardServices)) {}

std::shared_ptr<PellixStaleKeyGuard> PellixStaleKeyGuard::create(std::shared_ptr<PellixGuardServices> services) {
    return std::shared_ptr<PellixStaleKeyGuard>(new PellixStaleKeyGuard(std::move(services)));
}

int PellixStaleKeyGuard::attempts(const std::string& spaceId) const {
    const auto found = attemptsBySpace.find(spaceId);
    return found == attemptsBySpace.end() ? 0 : found->second;
}

void PellixStaleKeyGuard::onInvalidPellixHash(const std::string& spaceId) {
    if (busy) {
        return;
    }
    const int made = attempts(spaceId);
    if (made >= kMaxAttempts) {
        LogHelper::writeInLog(
            "[PellixStaleKey] gave up refreshing " + spaceId + " after " + std::to_string(made) + " attempts",
            LogLevel::warning);
        return;
    }
    // Set before the first suspension, so a second stale answer arriving while
    // this reload runs finds the guard busy.
    busy = true;
    attemptsBySpace[spaceId] = made + 1;
    detach(refresh(shared_from_this(), spaceId), "PellixStaleKeyGuard.onInvalidPellixHash");
}

QCoro::Task<> PellixStaleKeyGuard::refresh(std::shared_ptr<PellixStaleKeyGuard> self, std::string spaceId) {
    const FlagReset clearBusy(self->busy);
    std::exception_ptr failure;
    try {
        co_await self->services->storeSecurePreference("company-key-" + spaceId, std::string());
        self->services->invalidateHttpClient(spaceId);
        co_await self->services->loadCloudView(std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogHelper::writeInLog("[PellixStaleKey] refresh failed: " + describe(failure));
    }
}

void PellixStaleKeyGuard::markValid(const std::string& spaceId) {
    attemptsBySpace.erase(spaceId);
}

// --- PellixPromptLoginGuard ---

PellixPromptLoginGuard::PellixPromptLoginGuard(std::shared_ptr<PellixGuardServices> guardServices)
    : services(std::move(guardServices)) {}

std::shared_ptr<PellixPromptLoginGuard> PellixPromptLoginGuard::create(std::shared_ptr<PellixGuardServices> services) {
    return std::shared_ptr<PellixPromptLoginGuard>(new PellixPromptLoginGuard(std::move(services)));
}

void PellixPromptLoginGuard::onSignInRequired(const std::string& spaceId, int forbidReason) {
    if (!pending.insert(spaceId).second) {
        return;  // one prompt per space until it is cleared
    }
    detach(prompt(shared_from_this(), spaceId, forbidReason), "PellixPromptLoginGuard.onSignInRequired");
}

QCoro::Task<> PellixPromptLoginGuard::prompt(std::shared_ptr<PellixPromptLoginGuard> self, std::string spaceId,
                                             int forbidReason) {
    std::exception_ptr failure;
    try {
        const std::optional<SelectedApplication> selected = co_await self->services->selectedApplicationContext();
        if (selected && selected->type == 2 && selected->id == spaceId) {
            LogHelper::writeInLog(
                "[PellixPromptLogin] " + spaceId + " requires a new sign-in (" + forbidReasonText(forbidReason) + ")",
                LogLevel::info);
            co_await self->services->loadCloudView(forbidReason);
            // The space stays pending: the sign-in view is up.
        } else {
            self->pending.erase(spaceId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->pending.erase(spaceId);
        LogHelper::writeInLog("[PellixPromptLogin] could not show the sign-in view: " + describe(failure));
    }
}

void PellixPromptLoginGuard::markPending(const std::string& spaceId) {
    pending.insert(spaceId);
}

void PellixPromptLoginGuard::markSignedIn(const std::string& spaceId) {
    pending.erase(spaceId);
}

}  // namespace korvane::http
