#include "shared/services/app_settings/app_utils.h"

#include "runtime/async.h"
#include "runtime/bounded_json.h"
#include "runtime/clock.h"
#include "runtime/errors.h"
#include "runtime/method_channel.h"
#include "shared/core/models/record_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/helpers/version_order.h"
#include "shared/services/preferences/preference_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace korvane {

namespace {

constexpr char kLockingOptions[] = "lockingOptions";
constexpr char kAutofillOptions[] = "autofillOptions";
constexpr char kSearchOptions[] = "searchOptions";
constexpr char kFormerSearchOptions[] = "zarvixSearchOptions";
constexpr char kSearchParameter[] = "searchParameter";
constexpr char kOfflineOptions[] = "offlineOptions";
constexpr char kIgnorePwnCheck[] = "ignorePwnCheck";
constexpr char kTessaryVersion[] = "tessaryVersion";
constexpr char kAutofillEnabledGlobal[] = "autofillEnabledGlobal";
constexpr char kDisableAppLock[] = "disableAppLock";
constexpr char kUseDev[] = "useDev";
// The developer's own test switch; only ever set by hand.
constexpr char kDeveloperTestSwitch[] = "developerTestSwitch";

constexpr char kSettingsChannelError[] = "AppUtils.hostCall - ";

const PackageInfo kFallbackPackageInfo{"Korvane Password Manager", "net.korvane.authenticator", "2025.3.4", "10", ""};

std::mutex packageMutex;
std::optional<PackageInfo> loadedPackageInfo;
std::atomic<bool> exiting{false};

// A record kept by this class: stored as a JSON value; a JSON text (the form
// older builds of the record writers used) is decoded. None when absent.
std::optional<nlohmann::json> readRecord(const PreferenceStore& preferences, std::string_view key) {
    if (auto value = preferences.getJson(key)) {
        return value;
    }
    if (const auto text = preferences.getString(key)) {
        return StringHelper::jsonDecodeSafe(*text);
    }
    if (preferences.contains(key)) {
        // Some other kind (a switch, a number): no record at all.
        return nlohmann::json();
    }
    return std::nullopt;
}

bool writeRecord(PreferenceStore& preferences, std::string_view key, const nlohmann::ordered_json& record) {
    // The store keeps records as JSON values; the key order of the stored
    // object does not matter to any reader. Bytes that are not UTF-8 are
    // written as U+FFFD, as they would reach the file anyway.
    json::ParseError error;
    auto value = json::parse(json::dump(record), &error);
    if (!value) {
        LogHelper::writeInLog("AppUtils.writeRecord - " + std::string(key) + " not stored: " + error.describe());
        return false;
    }
    return preferences.setJson(key, std::move(*value));
}

std::int64_t millisecondsSinceEpoch(const Clock& clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

QCoro::Task<bool> replyIsOne(MethodChannel& channel, std::string method) {
    const MethodResponse response = co_await channel.invokeMethod(method);
    if (!response.isSuccess()) {
        throw std::runtime_error(kSettingsChannelError + method + " failed: " + response.toDebugString());
    }
    const auto value = response.value().asInt();
    co_return value&&* value == 1;
}

}  // namespace

AppUtils::AppUtils(PreferenceStore& store, AppLockControl& lock, Clock& time)
    : preferences(store), appLock(lock), clock(time) {}

// -- lock options

LockingOptions AppUtils::getLockingOptions() const {
    return readLockingOptions(preferences);
}

LockingOptions AppUtils::getUpdatedLockingOptions() {
    preferences.reload();
    return readLockingOptions(preferences);
}

bool AppUtils::setLockingOptions(const LockingOptions& options) {
    return writeRecord(preferences, kLockingOptions, options.toJson());
}

bool AppUtils::setSkipLocked(bool skip) {
    auto options = getLockingOptions();
    options.skipLocked = skip;
    return setLockingOptions(options);
}

void AppUtils::armInactivityDeadline() {
    auto options = getUpdatedLockingOptions();
    if (!options.lockWhenInactive) {
        return;
    }
    const auto idle = AutoLockTimeHelper::getDurationFromAutoLockTime(autoLockTimeFor(options.selectedInactiveTime));
    options.lockWhenInactiveTimestamp =
        millisecondsSinceEpoch(clock) + std::chrono::duration_cast<std::chrono::milliseconds>(idle).count();
    setLockingOptions(options);
}

void AppUtils::timerCallback() {
    if (preferences.getBool(kDisableAppLock).value_or(false)) {
        return;
    }
    auto options = getUpdatedLockingOptions();
    if (options.lockWhenInactive && options.hasLockMethod() && !options.appIsLocked &&
        millisecondsSinceEpoch(clock) >= options.lockWhenInactiveTimestamp) {
        options.appIsLocked = true;
        setLockingOptions(options);
        appLock.setLockApp();
    }
}

// -- autofill

AutofillOptions AppUtils::getAutofillOptions() const {
    const auto stored = readRecord(preferences, kAutofillOptions);
    if (!stored) {
        AutofillOptions empty;
        empty.vaultSyncing.emplace();
        return empty;
    }
    auto options = AutofillOptions::fromJson(*stored);
    if (!options.vaultSyncing) {
        options.vaultSyncing.emplace();
    }
    return options;
}

bool AppUtils::setAutofillOptions(const AutofillOptions& options) {
    return writeRecord(preferences, kAutofillOptions, options.toJson());
}

void AppUtils::migrateGlobalAutofillToPerTessary(const std::vector<std::string>& spaceIds) {
    if (!preferences.contains(kAutofillEnabledGlobal)) {
        return;
    }
    if (preferences.getBool(kAutofillEnabledGlobal) == false) {
        auto options = getAutofillOptions();
        for (const auto& id : spaceIds) {
            if (!id.empty()) {
                options.autofillEnabled[id] = false;
            }
        }
        setAutofillOptions(options);
    }
    preferences.remove(kAutofillEnabledGlobal);
}

// -- search

SearchOptions AppUtils::getSearchOptions() {
    auto stored = readRecord(preferences, kSearchOptions);
    if (!stored) {
        if (auto former = readRecord(preferences, kFormerSearchOptions)) {
            stored = former;
            if (former->is_object()) {
                preferences.setJson(kSearchOptions, *former);
            }
            preferences.remove(kFormerSearchOptions);
        }
    }
    if (!stored) {
        return SearchOptions{};
    }
    try {
        return SearchOptions::fromJson(*stored);
    } catch (const std::exception& error) {
        // Search choices are harmless to lose; a damaged record must not stop
        // every search.
        LogHelper::writeInLog(std::string("AppUtils.getSearchOptions - ") + error.what());
        return SearchOptions{};
    }
}

bool AppUtils::setSearchOptions(const SearchOptions& options) {
    return writeRecord(preferences, kSearchOptions, options.toJson());
}

SearchParameter AppUtils::getSearchParameter() const {
    const auto stored = preferences.getString(kSearchParameter);
    if (stored && *stored == "OR") {
        return SearchParameter::OR;
    }
    return SearchParameter::AND;
}

bool AppUtils::setSearchParameters(SearchParameter parameter) {
    return preferences.setString(kSearchParameter, parameter == SearchParameter::OR ? "OR" : "AND");
}

// -- offline, breached passwords, development

OfflineOptions AppUtils::getOfflineOptions() const {
    const auto stored = readRecord(preferences, kOfflineOptions);
    return stored ? OfflineOptions::fromJson(*stored) : OfflineOptions{};
}

bool AppUtils::setOfflineOptions(const OfflineOptions& options) {
    return writeRecord(preferences, kOfflineOptions, options.toJson());
}

bool AppUtils::getIgnorePwnCheck() const {
    return preferences.getString(kIgnorePwnCheck) == std::optional<std::string>("true");
}

bool AppUtils::setIgnorePwnCheck() {
    return preferences.setString(kIgnorePwnCheck, "true");
}

bool AppUtils::isDevelopmentComputer() const {
    if (QSysInfo::machineHostName().toLower().contains(QStringLiteral("korvane"))) {
        return true;
    }
    return preferences.getBool(kUseDev).value_or(false) || preferences.getBool(kDeveloperTestSwitch).value_or(false);
}

// -- release notes

bool AppUtils::shouldShowReleaseNoteBanner() const {
    const auto seen = preferences.getString(kTessaryVersion);
    if (!seen) {
        return true;
    }
    const auto order = compareVersions(*seen, getApplicationVersion(false, true));
    return order && *order < 0;
}

bool AppUtils::resetCurrentTessaryVersion() {
    return preferences.remove(kTessaryVersion);
}

std::optional<int> AppUtils::compareVersions(const std::string& a, const std::string& b) {
    return compareSemanticVersions(a, b);
}

// -- package information

void AppUtils::initPackageInfo() {
    const std::lock_guard lock(packageMutex);
    if (loadedPackageInfo) {
        return;
    }
    PackageInfo info = kFallbackPackageInfo;
    if (QCoreApplication::instance()) {
        if (const auto name = QCoreApplication::applicationName(); !name.isEmpty()) {
            info.appName = name.toStdString();
        }
        if (const auto version = QCoreApplication::applicationVersion(); !version.isEmpty()) {
            info.version = version.toStdString();
        }
    }
    loadedPackageInfo = std::move(info);
}

PackageInfo AppUtils::packageInfo() {
    initPackageInfo();
    const std::lock_guard lock(packageMutex);
    return *loadedPackageInfo;
}

std::string AppUtils::getApplicationVersion(bool onlyMajorVersion, bool stripBuildNumber) {
    std::string version = packageInfo().version;
    if (version.empty()) {
        version = kFallbackPackageInfo.version;
    }
    if (stripBuildNumber) {
        return version;
    }
    if (onlyMajorVersion) {
        const auto first = version.find('.');
        if (first == std::string::npos) {
            return version;
        }
        const auto second = version.find('.', first + 1);
        return version.substr(0, second);
    }
    return version + " build " + kBuildNumber;
}

// -- host calls

QCoro::Task<bool> AppUtils::validateBiometricLock(bool biometricsEnabled, MethodChannel& settingsChannel) {
    if (!biometricsEnabled) {
        co_return false;
    }
    const bool valid = co_await replyIsOne(settingsChannel, "validateBiometricLock");
    co_return valid;
}

QCoro::Task<bool> AppUtils::isDesktopLocalAuthEnabled(MethodChannel& settingsChannel) {
    const bool enabled = co_await replyIsOne(settingsChannel, "getLocalAuthState");
    co_return enabled;
}

std::optional<std::string> AppUtils::getPellixHash(CompanyKeySource& keys) {
    const auto key = keys.getEncryptionKey();
    if (key.size() != 32) {
        return std::nullopt;
    }
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size())),
        QCryptographicHash::Sha256);
    return digest.right(5).toBase64().toStdString();
}

void AppUtils::openUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !QDesktopServices::openUrl(url)) {
        LogHelper::writeInLog("Error launching login page.");
        throw std::runtime_error("Could not launch " + address);
    }
}

// -- graceful exit

QCoro::Task<> AppUtils::exitApp(std::vector<ShutdownStep> steps, Clock& clock, std::function<void(int)> endProcess) {
    if (exiting.exchange(true)) {
        co_return;
    }
    // Every step starts before any is awaited, so they run side by side.
    std::vector<SharedFuture<void>> running;
    running.reserve(steps.size());
    for (auto& step : steps) {
        try {
            running.push_back(share(withTimeLimit(step.run(), kShutdownStepLimit, clock)));
        } catch (...) {
            Completer<void> failed;
            failed.completeError(std::current_exception());
            running.push_back(failed.future());
        }
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
        const Outcome<void> ended = co_await capture(running[i]);
        // A failure with an empty message is still a failure.
        if (ended.hasError()) {
            LogHelper::writeInLog("exitApp: " + steps[i].label + " failed or timed out: " + describe(ended.error()));
        }
    }
    endProcess(0);
}

bool AppUtils::isExiting() {
    return exiting.load();
}

void AppUtils::resetForTesting() {
    exiting = false;
    const std::lock_guard lock(packageMutex);
    loadedPackageInfo.reset();
}

}  // namespace korvane
