#pragma once

// Managed policies: settings an administrator switches off or forces for every
// user of a machine (or for one user).
//
// Sources, read once at start-up, the machine-wide file first:
//   1. "/etc/korvane/policies.json"                 (machine-wide)
//   2. "/etc/korvane/users/<login>.json"            (per user; <login> is the
//      login name of the real user id in the password database, never $USER)
// Both live where only the administrator can write: a policy the user could
// edit would be no policy. Each file is a JSON object with the policy keys as
// members, for instance
//   {"disableAnalytics": true, "forceLockOnIdle": 300}
// A file is trusted only when it is a regular file (not a symbolic link) owned
// by root, writable by nobody else and at most 64 KiB; the checks are made on
// the opened descriptor. A file that fails them, or that is not a JSON object,
// is logged and ignored. A login name that could not safely name a file (see
// isUsableLoginName) gives no per-user source. A key the machine-wide file
// sets is not overridden by the per-user one.
//
// Values are normalised as text (trimmed, lower-cased): a bool policy is on for
// "1" or "true"; an int policy is the decimal integer, 0 when absent or not a
// number.

#include <QString>
#include "runtime/host_api.h"

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvane {

// In reading order (also the order of the template file).
enum class Policies {
    disableAutoUpdater,
    disableUpdateMenu,
    forceLockOnIdle,
    disableAnalytics,
    disableOnboarding,
    disableLicenseExpirationMessage,
    enableForceUpdateEntryBeforeEdit,
    enableClipboardTimeLimit,
    forceWindowsHello,
    disableKorvaneSend,
    disableSendMessageInDashboard,
    forceKorvaneSendRegion,
};

inline constexpr std::array<Policies, 12> allPolicies = {
    Policies::disableAutoUpdater,
    Policies::disableUpdateMenu,
    Policies::forceLockOnIdle,
    Policies::disableAnalytics,
    Policies::disableOnboarding,
    Policies::disableLicenseExpirationMessage,
    Policies::enableForceUpdateEntryBeforeEdit,
    Policies::enableClipboardTimeLimit,
    Policies::forceWindowsHello,
    Policies::disableKorvaneSend,
    Policies::disableSendMessageInDashboard,
    Policies::forceKorvaneSendRegion,
};

// The key in the policy files: the member's name ("forceLockOnIdle").
std::string_view policyKey(Policies policy) noexcept;

struct PolicyMetadata {
    std::string title;
    std::string description;
    std::string type;                         // "bool" or "int"
    std::optional<std::string> defaultValue;  // "0" for the int policies only
    bool windowsOnly = false;                 // true for forceWindowsHello only
};

// Built anew on each call.
PolicyMetadata policyMetadata(Policies policy);

// A bool policy's flag or an int policy's number.
using PolicyValue = std::variant<bool, std::int64_t>;

class KORVANE_HOST_API PolicyManager {
public:
    struct Sources {
        // The administrator's folder: "/etc/korvane".
        QString folder;
        // The user's login name, naming "<folder>/users/<login>.json"; none
        // when the account has none.
        std::optional<std::string> login;
        // Who must own the files: root.
        uid_t expectedOwner = 0;

        // "<folder>/policies.json".
        QString machineFile() const;
        // "<folder>/users/<login>.json", or empty when there is no usable login.
        QString userFile() const;
    };

    // The real sources: "/etc/korvane", the login of the real user id, root.
    static Sources defaultSources();

    // Whether a login name can become a file name as it is: 1 to 250 bytes of
    // ASCII letters, digits, ".", "_", "-" and "@", not beginning with "." or
    // "-", optionally ending with "$" (machine accounts). So never "/", "." or
    // "..".
    static bool isUsableLoginName(std::string_view login);

    // The process-wide instance, created at first use with defaultSources().
    static PolicyManager& instance();

    // An instance on other sources (tests).
    explicit PolicyManager(Sources sources);

    // Reads every policy in table order and fills the cache. Never throws; a
    // rejected or malformed file is logged and counts as absent.
    void loadAllPolicies();

    // Reads one policy from the sources now (not from the cache).
    PolicyValue isPolicyEnabled(Policies policy) const;
    // The raw value text (trimmed, lower-cased) from the first source that sets
    // it, or nothing.
    std::optional<std::string> readPolicyValue(Policies policy) const;

    // The cached value; nothing before loadAllPolicies().
    std::optional<PolicyValue> policyValue(Policies policy) const;
    // The cached value as callers read it: absent counts as false / 0.
    bool policyFlag(Policies policy) const;
    std::int64_t policyNumber(Policies policy) const;

    // Writes the administrators' template "<application documents folder>/
    // Policies/policies.json" (see applicationDocumentsFolder()): every policy
    // but the Windows-only one, bool policies false and int policies 0.
    // Replaces an earlier file; false on failure.
    bool generateMobileConfig() const;

private:
    // sources.userFile(), logging a login that cannot name a file.
    QString userSource() const;

    Sources sources;
    std::map<Policies, PolicyValue> cache;
};

}  // namespace korvane
