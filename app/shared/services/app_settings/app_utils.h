#pragma once

// The application's own option records in the preference store, and a few
// process-wide facts: the version, the inactivity deadline, whether this is a
// development machine, whether release notes are due, the graceful exit.
//
// One AppUtils exists per window; it holds nothing but the preference store,
// the lock state it reloads after locking, and the clock. Every read goes to
// the store, nothing is cached here.

#include "shared/core/models/autofill_records.h"
#include "shared/core/models/locking_options.h"
#include "shared/core/models/option_records.h"
#include "shared/core/models/search_options.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {

class Clock;
class MethodChannel;
class PreferenceStore;

// What AppUtils needs of the app-lock state (implemented by the app-lock
// notifier): re-read the saved lock options, which brings up the lock screen
// when they say the application is locked.
class AppLockControl {
public:
    virtual ~AppLockControl() = default;
    virtual void setLockApp() = 0;
};

// Where the company key of the current Pellix space comes from (the preference
// service). It throws when no Pellix space is current or its key is missing.
class CompanyKeySource {
public:
    virtual ~CompanyKeySource() = default;
    virtual std::vector<std::uint8_t> getEncryptionKey() = 0;
};

// How the words of a search combine.
enum class SearchParameter { AND, OR };

// The application's package information.
struct PackageInfo {
    std::string appName;
    std::string packageName;
    std::string version;
    std::string buildNumber;
    std::string buildSignature;
};

// One step of the graceful shutdown; `label` names it in the log.
struct ShutdownStep {
    std::string label;
    std::function<QCoro::Task<>()> run;
};

class AppUtils {
public:
    // The build number of the shipped build, part of the full version text.
    static constexpr const char* kBuildNumber = "11";
    static constexpr std::chrono::seconds kShutdownStepLimit{2};

    AppUtils(PreferenceStore& preferences, AppLockControl& appLock, Clock& clock);

    // -- lock options ("lockingOptions")
    // Both raise RecordTypeError when the stored record is damaged.
    LockingOptions getLockingOptions() const;
    // Re-reads the preference file first, for what another process wrote.
    LockingOptions getUpdatedLockingOptions();
    bool setLockingOptions(const LockingOptions& options);
    bool setSkipLocked(bool skip);
    // Sets the inactivity deadline from now when the inactivity lock is on.
    void armInactivityDeadline();
    // Locks when the inactivity deadline has passed (see the lock rules).
    void timerCallback();

    // -- autofill ("autofillOptions"); an absent vaultSyncing reads as empty.
    AutofillOptions getAutofillOptions() const;
    bool setAutofillOptions(const AutofillOptions& options);
    // Turns the former global switch "autofillEnabledGlobal", when it was
    // off, into per-space switches, and removes it.
    void migrateGlobalAutofillToPerTessary(const std::vector<std::string>& spaceIds);

    // -- search ("searchOptions", formerly "zarvixSearchOptions"; "searchParameter")
    SearchOptions getSearchOptions();
    bool setSearchOptions(const SearchOptions& options);
    SearchParameter getSearchParameter() const;
    bool setSearchParameters(SearchParameter parameter);

    // -- offline ("offlineOptions")
    OfflineOptions getOfflineOptions() const;
    bool setOfflineOptions(const OfflineOptions& options);

    // -- breached-password warning ("ignorePwnCheck")
    bool getIgnorePwnCheck() const;
    bool setIgnorePwnCheck();

    // The host name contains "korvane", or "useDev" or the developer's own
    // test switch ("developerTestSwitch") is on.
    bool isDevelopmentComputer() const;

    // -- release notes ("tessaryVersion")
    bool shouldShowReleaseNoteBanner() const;
    bool resetCurrentTessaryVersion();

    // -- process-wide, static

    // Loads the package information once (from the application object, or the
    // fallback values when it tells nothing).
    static void initPackageInfo();
    static PackageInfo packageInfo();
    // "<version> build 11"; with `stripBuildNumber` the version alone; with
    // `onlyMajorVersion` its first two parts ("2025.3").
    static std::string getApplicationVersion(bool onlyMajorVersion = false, bool stripBuildNumber = false);
    static std::string getDesktopPreferredLanguage() { return "en_US"; }

    // Host method "validateBiometricLock" / "getLocalAuthState" on the
    // settings channel; true only for the reply 1. A failed call is raised.
    static QCoro::Task<bool> validateBiometricLock(bool biometricsEnabled, MethodChannel& settingsChannel);
    static QCoro::Task<bool> isDesktopLocalAuthEnabled(MethodChannel& settingsChannel);

    // Base64 of the last 5 bytes of the SHA-256 of the current space's company
    // key; none unless the key has exactly 32 bytes.
    static std::optional<std::string> getPellixHash(CompanyKeySource& keys);

    // Opens the address with the desktop's default application; raises
    // std::runtime_error("Could not launch <address>") when it cannot.
    static void openUrl(const std::string& address);

    // Runs the shutdown steps at the same time, each given 2 seconds on
    // `clock`, logs the ones that fail or time out, then calls `endProcess(0)`.
    // A second call returns at once.
    static QCoro::Task<> exitApp(std::vector<ShutdownStep> steps, Clock& clock, std::function<void(int)> endProcess);
    static bool isExiting();
    static void resetForTesting();

    // Semantic-version order of two texts: negative, zero or positive; none
    // when either is no semantic version.
    static std::optional<int> compareVersions(const std::string& a, const std::string& b);

private:
    PreferenceStore& preferences;
    AppLockControl& appLock;
    Clock& clock;
};

// The first element of each key, in input order (keys compared by equality).
template <typename T, typename KeyOf>
std::vector<T> distinctBy(const std::vector<T>& items, KeyOf keyOf) {
    using Key = std::decay_t<decltype(keyOf(items.front()))>;
    std::vector<T> result;
    std::vector<Key> seen;
    for (const auto& item : items) {
        Key key = keyOf(item);
        bool known = false;
        for (const auto& other : seen) {
            if (other == key) {
                known = true;
                break;
            }
        }
        if (!known) {
            seen.push_back(std::move(key));
            result.push_back(item);
        }
    }
    return result;
}

}  // namespace korvane
