#include "shared/managers/policy_manager.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"
#include "runtime/trusted_file.h"
#include "shared/core/utils/app_folders.h"
#include "shared/helpers/log/log_helper.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace korvane {
namespace {

// A policy file is a handful of keys; anything far larger is not one.
constexpr std::size_t maxPolicyFileSize = 64 * 1024;
// The members are plain values; a little nesting is tolerated (and ignored).
constexpr int maxPolicyNesting = 8;
// A login becomes "<login>.json", which must fit in one file name.
constexpr std::size_t maxLoginLength = 250;

void logPolicyFailure(const std::string& method, const std::string& detail) {
    LogHelper::writeInLog("PolicyManager." + method + " - " + detail, LogLevel::warning);
}

std::string lowerTrimmed(std::string_view text) {
    return ascii::toLower(ascii::trim(text));
}

// The value as the text an administrator's tool would print for it: true and
// false as words, numbers in their JSON form, strings as they are. Null,
// arrays and objects are no value for a policy.
std::optional<std::string> valueText(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? std::string("true") : std::string("false");
    }
    if (value.is_string()) {
        return lowerTrimmed(value.get_ref<const std::string&>());
    }
    if (value.is_number()) {
        return lowerTrimmed(json::dump(value));
    }
    return std::nullopt;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 10);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// Nothing when the file is absent or not trustworthy (logged); see
// runtime/trusted_file.h for the checks.
std::optional<std::string> readTrustedFile(const QString& path, uid_t expectedOwner) {
    TrustedFileRead read = korvane::readTrustedFile(path, expectedOwner, maxPolicyFileSize);
    if (read.status == TrustedFileRead::Status::rejected) {
        logPolicyFailure("readPolicyFile", read.reason);
    }
    if (read.status != TrustedFileRead::Status::read) {
        return std::nullopt;
    }
    return std::move(read.content);
}

// The policy object of a file, or nothing (logged) when the file is no JSON
// object.
std::optional<nlohmann::json> readPolicyObject(const QString& path, uid_t expectedOwner) {
    const std::optional<std::string> content = readTrustedFile(path, expectedOwner);
    if (!content) {
        return std::nullopt;
    }
    json::ParseError error;
    std::optional<nlohmann::json> parsed = json::parse(*content, &error, maxPolicyNesting);
    std::string problem;
    if (!parsed) {
        problem = "not valid JSON: " + error.describe();
    } else if (!parsed->is_object()) {
        problem = "not a JSON object";
    } else {
        return parsed;
    }
    logPolicyFailure("readPolicyFile", QFile::encodeName(path).toStdString() + " ignored: " + problem);
    return std::nullopt;
}

// The login name of the real user id from the password database (not $USER,
// which the user sets); none when the account has no entry.
std::optional<std::string> loginOfRealUser() {
    const uid_t uid = ::getuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < 1024 * 1024) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(found->pw_name);
}

}  // namespace

std::string_view policyKey(Policies policy) noexcept {
    switch (policy) {
        case Policies::disableAutoUpdater:
            return "disableAutoUpdater";
        case Policies::disableUpdateMenu:
            return "disableUpdateMenu";
        case Policies::forceLockOnIdle:
            return "forceLockOnIdle";
        case Policies::disableAnalytics:
            return "disableAnalytics";
        case Policies::disableOnboarding:
            return "disableOnboarding";
        case Policies::disableLicenseExpirationMessage:
            return "disableLicenseExpirationMessage";
        case Policies::enableForceUpdateEntryBeforeEdit:
            return "enableForceUpdateEntryBeforeEdit";
        case Policies::enableClipboardTimeLimit:
            return "enableClipboardTimeLimit";
        case Policies::forceWindowsHello:
            return "forceWindowsHello";
        case Policies::disableKorvaneSend:
            return "disableKorvaneSend";
        case Policies::disableSendMessageInDashboard:
            return "disableSendMessageInDashboard";
        case Policies::forceKorvaneSendRegion:
            return "forceKorvaneSendRegion";
    }
    return {};
}

PolicyMetadata policyMetadata(Policies policy) {
    const auto flag = [](std::string title, std::string description) {
        return PolicyMetadata{std::move(title), std::move(description), "bool", std::nullopt, false};
    };
    const auto number = [](std::string title, std::string description) {
        return PolicyMetadata{std::move(title), std::move(description), "int", std::string("0"), false};
    };
    switch (policy) {
        case Policies::disableAutoUpdater:
            return flag("Disable auto updater", "Prevents the application from updating automatically.");
        case Policies::disableUpdateMenu:
            return flag("Disable update menu", "Hides the menu option to check for updates.");
        case Policies::forceLockOnIdle:
            return number("Force application lock when idle (seconds)",
                          "Force application lock when idle for a number of seconds. Options are: 30, 60, 120, 180, "
                          "240 and 300. Otherwise it will be default to 30. Set to 0 to disable.");
        case Policies::disableAnalytics:
            return flag("Disable analytics", "Disables sending anonymous usage statistics.");
        case Policies::disableOnboarding:
            return flag("Disable onboarding", "Skips the onboarding experience for new users.");
        case Policies::disableLicenseExpirationMessage:
            return flag("Disable entries license expiration message",
                        "Suppresses license expiration warnings on entries.");
        case Policies::enableForceUpdateEntryBeforeEdit:
            return flag("Enable force update entry before edit", "Forces syncing entries before editing them.");
        case Policies::enableClipboardTimeLimit:
            return number("Clipboard retention timeout (seconds)",
                          "Limits how long copied credentials remain in the clipboard before being automatically "
                          "cleared. Options are: 30, 60, 120, 180, 240 and 300. Otherwise it will be default to 30. "
                          "Set to 0 to disable.");
        case Policies::forceWindowsHello: {
            PolicyMetadata metadata = flag("Force Windows Hello Authentication",
                                           "Force Windows Hello Authentication on Windows devices. If not "
                                           "configured, fall back on Windows Credentials.");
            metadata.windowsOnly = true;
            return metadata;
        }
        case Policies::disableKorvaneSend:
            return flag("Hide Korvane Send tool",
                        "Hides the standalone Korvane Send tool (Tools menu, side rail icon, tessary switcher).");
        case Policies::disableSendMessageInDashboard:
            return flag("Disable send message in dashboard",
                        "Disables sending a password or attachment via a ZARVIX message from an entry's own "
                        "actions.");
        case Policies::forceKorvaneSendRegion:
            return number("Force Korvane Send region",
                          "Forces the Korvane Send region used to store payloads, overriding the user's local "
                          "selection.\n0 = Not configured\n1 = Canada (.com)\n2 = France (.eu)");
    }
    return {};
}

QString PolicyManager::Sources::machineFile() const {
    return folder + QStringLiteral("/policies.json");
}

QString PolicyManager::Sources::userFile() const {
    if (!login || !isUsableLoginName(*login)) {
        return {};
    }
    return folder + QStringLiteral("/users/") + QString::fromStdString(*login) + QStringLiteral(".json");
}

PolicyManager::Sources PolicyManager::defaultSources() {
    return Sources{QStringLiteral("/etc/korvane"), loginOfRealUser(), 0};
}

bool PolicyManager::isUsableLoginName(std::string_view login) {
    if (login.empty() || login.size() > maxLoginLength) {
        return false;
    }
    if (login.back() == '$') {
        login.remove_suffix(1);
        if (login.empty()) {
            return false;
        }
    }
    const auto isAlnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!isAlnum(login.front()) && login.front() != '_') {
        return false;
    }
    return std::all_of(login.begin(), login.end(),
                       [&isAlnum](char c) { return isAlnum(c) || c == '.' || c == '_' || c == '-' || c == '@'; });
}

QString PolicyManager::userSource() const {
    const QString file = sources.userFile();
    if (file.isEmpty() && sources.login) {
        // The name itself is not logged: it is not a name this system can use.
        logPolicyFailure("readPolicyFile", "no per-user policies: the login name cannot name a file");
    }
    return file;
}

PolicyManager& PolicyManager::instance() {
    static PolicyManager manager(defaultSources());
    return manager;
}

PolicyManager::PolicyManager(Sources sourcesToRead) : sources(std::move(sourcesToRead)) {}

void PolicyManager::loadAllPolicies() {
    // Each file is read once here rather than once per policy.
    const std::optional<nlohmann::json> machine = readPolicyObject(sources.machineFile(), sources.expectedOwner);
    const std::optional<nlohmann::json> user = readPolicyObject(userSource(), sources.expectedOwner);
    std::map<Policies, PolicyValue> loaded;
    for (const Policies policy : allPolicies) {
        const std::string key(policyKey(policy));
        std::optional<std::string> text;
        for (const std::optional<nlohmann::json>* source : {&machine, &user}) {
            if (*source && (*source)->contains(key)) {
                text = valueText((**source)[key]);
                if (text) {
                    break;
                }
            }
        }
        if (policyMetadata(policy).type == "bool") {
            loaded[policy] = text == "1" || text == "true";
        } else {
            loaded[policy] = parseDecimal(text.value_or("0")).value_or(0);
        }
    }
    cache = std::move(loaded);
}

std::optional<std::string> PolicyManager::readPolicyValue(Policies policy) const {
    const std::string key(policyKey(policy));
    for (const QString& path : {sources.machineFile(), userSource()}) {
        const std::optional<nlohmann::json> object = readPolicyObject(path, sources.expectedOwner);
        if (object && object->contains(key)) {
            if (std::optional<std::string> text = valueText((*object)[key])) {
                return text;
            }
        }
    }
    return std::nullopt;
}

PolicyValue PolicyManager::isPolicyEnabled(Policies policy) const {
    const std::optional<std::string> text = readPolicyValue(policy);
    if (policyMetadata(policy).type == "bool") {
        return PolicyValue(text == "1" || text == "true");
    }
    return PolicyValue(parseDecimal(text.value_or("0")).value_or(0));
}

std::optional<PolicyValue> PolicyManager::policyValue(Policies policy) const {
    if (const auto found = cache.find(policy); found != cache.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool PolicyManager::policyFlag(Policies policy) const {
    const std::optional<PolicyValue> value = policyValue(policy);
    const bool* flag = value ? std::get_if<bool>(&*value) : nullptr;
    return flag != nullptr && *flag;
}

std::int64_t PolicyManager::policyNumber(Policies policy) const {
    const std::optional<PolicyValue> value = policyValue(policy);
    const std::int64_t* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    return number != nullptr ? *number : 0;
}

bool PolicyManager::generateMobileConfig() const {
    try {
        nlohmann::ordered_json policies = nlohmann::ordered_json::object();
        for (const Policies policy : allPolicies) {
            const PolicyMetadata metadata = policyMetadata(policy);
            if (metadata.windowsOnly) {
                continue;
            }
            const std::string key(policyKey(policy));
            if (metadata.type == "bool") {
                policies[key] = metadata.defaultValue == "true";
            } else {
                policies[key] = parseDecimal(metadata.defaultValue.value_or("0")).value_or(0);
            }
        }
        const QString folder = applicationDocumentsFolder() + QStringLiteral("/Policies");
        if (!createApplicationDocumentsFolder() || !QDir().mkpath(folder)) {
            logPolicyFailure("generateMobileConfig", "cannot create " + QFile::encodeName(folder).toStdString());
            return false;
        }
        QSaveFile file(folder + QStringLiteral("/policies.json"));
        if (!file.open(QIODevice::WriteOnly)) {
            logPolicyFailure("generateMobileConfig", file.errorString().toStdString());
            return false;
        }
        const std::string text = json::dump(policies, 2) + "\n";
        file.write(text.data(), qint64(text.size()));
        if (!file.commit()) {
            logPolicyFailure("generateMobileConfig", file.errorString().toStdString());
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        logPolicyFailure("generateMobileConfig", error.what());
    }
    return false;
}

}  // namespace korvane
