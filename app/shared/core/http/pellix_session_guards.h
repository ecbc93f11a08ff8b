#pragma once

// Two guards, one of each per application instance, that act on what the
// error handler of the Pellix clients sees:
// - PellixStaleKeyGuard: the server says the space's key hash is stale, so the
//   stored company key is cleared, the cached client dropped and the space's
//   view reloaded (at most twice between two successful changing requests).
// - PellixPromptLoginGuard: the server demands a new sign-in, so the space's
//   sign-in view is shown once until a successful request of the space.
//
// Both run on the UI thread. Their work is asynchronous and runs on after the
// interceptor that started it has passed its response on; the guards keep
// themselves alive for that (create() hands out a shared pointer).

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace korvane::http {

// Codes of the server's forbid reasons (ForbidResultReason) this layer acts on.
namespace forbid_code {
inline constexpr int TwoFactorRequired = 2;
inline constexpr int PromptLoginRequired = 28;
inline constexpr int InvalidPellixHash = 36;
}  // namespace forbid_code

// The text form of a forbid reason ("ForbidResultReason.PromptLoginRequired").
std::string forbidReasonText(int code);

// The space selected in the registry, as far as the guards need it.
struct SelectedApplication {
    std::string id;
    int type = 0;  // 2 = a Pellix space, 3 = a Zarvix space
};

// What the guards ask of the rest of the application. Implemented over the
// preference service, the Pellix request wrapper, the base view notifier and
// the space registry once those exist.
class PellixGuardServices {
public:
    virtual ~PellixGuardServices() = default;

    // Stores a text in the secure preferences under `key` (PreferenceService
    // setValue with isSecure).
    virtual QCoro::Task<> storeSecurePreference(std::string key, std::string value) = 0;
    // Drops the cached HTTP client of the space (BusinessRequests). May be
    // called from inside that client's own interceptor chain, so the client
    // must not be destroyed while a call on it is still running.
    virtual void invalidateHttpClient(const std::string& spaceId) = 0;
    // Reloads the main content for the Pellix space kind; with a forbid reason
    // the sign-in view shows that reason (BaseViewNotifier.loadView with
    // ApplicationType Cloud and businessForbidReason).
    virtual QCoro::Task<> loadCloudView(std::optional<int> businessForbidReason) = 0;
    // The registry's selected space, or none (AppDatabase.getSelectedApplicationContext).
    virtual QCoro::Task<std::optional<SelectedApplication>> selectedApplicationContext() = 0;
};

class PellixStaleKeyGuard : public std::enable_shared_from_this<PellixStaleKeyGuard> {
public:
    static constexpr int kMaxAttempts = 2;

    static std::shared_ptr<PellixStaleKeyGuard> create(std::shared_ptr<PellixGuardServices> services);

    // Clears the company key, drops the client and reloads the Pellix view,
    // unless a reload is already running or the space used up its attempts.
    void onInvalidPellixHash(const std::string& spaceId);
    // A successful changing request: the space gets its attempts back.
    void markValid(const std::string& spaceId);

    int attempts(const std::string& spaceId) const;
    bool isBusy() const { return busy; }

private:
    explicit PellixStaleKeyGuard(std::shared_ptr<PellixGuardServices> services);
    static QCoro::Task<> refresh(std::shared_ptr<PellixStaleKeyGuard> self, std::string spaceId);

    std::shared_ptr<PellixGuardServices> services;
    std::map<std::string, int> attemptsBySpace;
    bool busy = false;
};

class PellixPromptLoginGuard : public std::enable_shared_from_this<PellixPromptLoginGuard> {
public:
    static std::shared_ptr<PellixPromptLoginGuard> create(std::shared_ptr<PellixGuardServices> services);

    // Shows the space's sign-in view with the reason when the space is the
    // selected one; once per space until markSignedIn.
    void onSignInRequired(const std::string& spaceId, int forbidReason);
    // A forbid answer during the sign-in sequence: pending without a prompt.
    void markPending(const std::string& spaceId);
    void markSignedIn(const std::string& spaceId);

    bool isPending(const std::string& spaceId) const { return pending.count(spaceId) != 0; }

private:
    explicit PellixPromptLoginGuard(std::shared_ptr<PellixGuardServices> services);
    static QCoro::Task<> prompt(std::shared_ptr<PellixPromptLoginGuard> self, std::string spaceId, int forbidReason);

    std::shared_ptr<PellixGuardServices> services;
    std::set<std::string> pending;
};

}  // namespace korvane::http
