#pragma once

// The records of the registry's space tables: Pellix spaces
// (BusinessApplications), Zarvix spaces (ZarvixApplications), the selected
// space, the recently used addresses, and LightApplication, the short space
// descriptor of global search and the quick-access window.
//
// Each record's JSON form is its row: one key per column, the column's name,
// every key written (nulls included) in column order.
//
// The HTTP layer keeps its own narrow view of a space (shared/core/http/
// space_records.h, korvane::BusinessApplication ...); toHttpSpace() gives it.

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvane {
struct BusinessApplication;
struct ZarvixApplication;
}  // namespace korvane

namespace korvane::registry {

// The all-zero identifier: an empty tenant, never a space id or part of an address.
inline constexpr char kEmptyTenantId[] = "00000000-0000-0000-0000-000000000000";

// The per-space settings of a Pellix space, stored as JSON text in `settings`.
struct BusinessSettings {
    std::optional<std::string> landingVaultId;

    nlohmann::ordered_json toJson() const;
    // Any object; a member of the wrong kind is ignored.
    static BusinessSettings fromJson(const nlohmann::json& json);

    bool operator==(const BusinessSettings&) const = default;
};

// One row of BusinessApplications: one Pellix space.
//
// Two records are equal when every stored member and both view flags are
// equal; two spaces at one address are different records. BusinessApplicationHash
// hashes the id and the address.
struct BusinessApplication {
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> type;  // "Pellix" for every row the system creates
    std::optional<std::string> url;
    std::optional<std::string> name;
    std::optional<std::string> version;  // "2020" for rows the system creates
    std::optional<std::string> userId;
    std::optional<std::string> organizationId;
    std::optional<std::string> providerId;
    BusinessSettings settings;
    std::int64_t isCurrent = 0;
    std::optional<std::string> userFullName;
    std::int64_t isPersonal = 0;
    std::int64_t skipOfflineMessage = 0;
    std::optional<std::int64_t> isLinkedForCloudBackup;
    std::optional<std::string> userVaultId;
    std::optional<std::int64_t> useEncryptionService;
    std::int64_t forceBiometricLock = 0;
    std::optional<std::string> autofillTimeStamp;  // ISO-8601 date-time
    std::int64_t status = 0;                       // 0 connected, 1 pending
    std::optional<std::string> systemMessageHashToHide;
    std::optional<std::int64_t> skipSystemMessage;
    std::optional<std::int64_t> autofillSyncedEntriesCount;
    std::optional<std::string> subdomainUrl;
    std::optional<std::int64_t> isFree;
    std::optional<std::string> hash;
    std::optional<std::int64_t> shouldUpdateTessary;
    std::int64_t migratedFromPersonal = 0;
    std::int64_t priority = 0;
    std::optional<std::int64_t> resolveVariables;
    std::optional<std::int64_t> launchDirectly;
    std::optional<std::string> launchDirectlySoftware;
    std::optional<std::int64_t> autoSync;
    std::optional<double> autoSyncDelay;
    std::optional<std::int64_t> syncOnSpaceAccess;
    std::optional<std::string> customIcon;

    // View flags, never stored.
    bool isConnecting = false;
    bool isHovered = false;

    // The 36 columns in order.
    nlohmann::ordered_json toJson() const;
    // Reads a row. A text `status` or `isCurrent` gives the integer it spells
    // (0 when none); integer columns that are NULL give 0 where the member is
    // not optional. A `settings` that is NULL or no JSON object reads as empty
    // settings (rows upgraded from old files hold NULL there). A text column
    // holding another kind of value throws RowReadError.
    static BusinessApplication fromJson(const nlohmann::json& row);

    // No value when `autofillTimeStamp` is absent or unreadable; otherwise the
    // date-time as "yyyy-MM-dd HH:mm".
    std::optional<std::string> getAutofillTimeStamp() const;

    bool operator==(const BusinessApplication&) const = default;
};

struct BusinessApplicationHash {
    std::size_t operator()(const BusinessApplication& application) const;
};

// One row of ZarvixApplications: one Zarvix space. The JSON form has the 37
// columns of the table except `useLazyTree` and `landingVaultId`.
//
// `sessionKey` and `tokenId` are kept in the secure store, not in the table
// (AppDatabase moves them); the record carries them for its users.
struct ZarvixApplication {
    std::optional<std::string> serverUrl;
    std::optional<std::string> serverName;
    std::optional<std::string> serverVersion;
    std::optional<std::string> sessionKey;
    std::optional<std::string> fullName;
    std::optional<std::string> culture;
    std::optional<std::string> id;
    std::optional<std::string> userID;
    std::optional<std::string> tokenId;
    std::optional<std::string> email;
    std::optional<std::string> name;
    std::optional<std::string> display;
    std::optional<std::string> access;
    std::optional<std::int64_t> isAdmin;
    std::optional<std::string> systemMessage;
    std::optional<std::string> systemMessageHashToHide;
    std::optional<std::int64_t> skipSystemMessage;
    std::optional<std::int64_t> isCurrent;
    std::optional<std::string> uid;
    std::optional<std::string> dbId;
    std::optional<std::string> autofillTimeStamp;
    std::int64_t status = 0;
    std::optional<std::int64_t> autofillSyncedEntriesCount;
    std::optional<std::int64_t> enabledLocalNotifications;
    std::optional<std::int64_t> priority;
    std::optional<std::int64_t> resolveVariables;
    std::optional<std::int64_t> launchDirectly;
    std::optional<std::string> launchDirectlySoftware;
    std::optional<std::int64_t> autoSync;
    std::optional<double> autoSyncDelay;
    std::optional<std::int64_t> syncOnSpaceAccess;
    std::optional<std::string> customIcon;
    std::optional<std::int64_t> useWindowsAuthentication;
    std::optional<std::string> preAuthAuthorityHost;
    std::optional<std::string> preAuthTenantId;
    std::optional<std::string> preAuthClientId;
    std::optional<std::int64_t> preAuthDirectAccess;

    nlohmann::ordered_json toJson() const;
    // A text `status`, `isAdmin` or `isCurrent` gives the integer it spells (0
    // when none). A NULL or missing `status`, `isAdmin`, `isCurrent`,
    // `skipSystemMessage`, `autofillSyncedEntriesCount` or `priority` reads as
    // 0 and a NULL system message or hidden-message hash as "": rows written
    // before those columns were filled read like new ones. The flags (NULL
    // unset) stay as stored.
    static ZarvixApplication fromJson(const nlohmann::json& row);

    // Value equality: every member. Two accounts on one server differ at least
    // in their space id, so they are never equal; state holders that skip equal
    // values still see any change of a stored member.
    bool operator==(const ZarvixApplication&) const = default;
};

// The space id is what keys a Zarvix space: ZarvixApplicationHash hashes it
// (equal records have equal ids), sameZarvixSpace compares it, and
// sameZarvixServer compares the address for callers that mean the server
// rather than the account.
struct ZarvixApplicationHash {
    std::size_t operator()(const ZarvixApplication& application) const;
};

bool sameZarvixSpace(const ZarvixApplication& a, const ZarvixApplication& b);
bool sameZarvixServer(const ZarvixApplication& a, const ZarvixApplication& b);

// The row naming the space selected last: type 2 a Pellix space, 3 a Zarvix
// space, 4 none (three empty texts).
struct SelectedApplicationContext {
    std::optional<std::string> id;
    std::optional<std::string> serverUrl;
    std::optional<std::string> userID;
    std::optional<std::int64_t> type;

    nlohmann::ordered_json toJson() const;
    static SelectedApplicationContext fromJson(const nlohmann::json& row);

    bool operator==(const SelectedApplicationContext&) const = default;
};

inline constexpr std::int64_t kSelectedPellixSpace = 2;
inline constexpr std::int64_t kSelectedZarvixSpace = 3;
inline constexpr std::int64_t kSelectedNoSpace = 4;

// One row of BusinessRecentConnection.
struct BusinessRecent {
    std::optional<std::string> name;
    std::optional<std::string> url;
    std::optional<QDateTime> created;

    nlohmann::ordered_json toJson() const;
    static BusinessRecent fromJson(const nlohmann::json& row);

    bool operator==(const BusinessRecent&) const = default;
};

// One row of ZarvixRecentConnection.
struct ZarvixRecent {
    std::optional<std::string> serverUrl;
    std::optional<std::string> serverName;
    std::optional<QDateTime> created;

    nlohmann::ordered_json toJson() const;
    static ZarvixRecent fromJson(const nlohmann::json& row);

    bool operator==(const ZarvixRecent&) const = default;
};

// The short descriptor of a space; the type travels by name.
enum class LightApplicationType { PasswordPellix, Personal, Zarvix };

struct LightApplication {
    std::optional<std::string> applicationId;
    std::optional<std::string> applicationName;
    std::optional<LightApplicationType> applicationType;
    std::optional<std::string> connectedUserDisplay;

    nlohmann::ordered_json toJson() const;
    // Throws RowReadError for a type name that is no member.
    static LightApplication fromJson(const nlohmann::json& json);

    bool operator==(const LightApplication&) const = default;
};

std::string lightApplicationTypeName(LightApplicationType type);

// The names that belong to more than one space (by distinct id, an absent id
// counting as ""); absent entries and empty names are passed over.
std::set<std::string> duplicateDatasourceNames(const std::vector<std::optional<LightApplication>>& applications);

// The HTTP layer's view of a space.
korvane::BusinessApplication toHttpSpace(const BusinessApplication& application);
korvane::ZarvixApplication toHttpSpace(const ZarvixApplication& application);

}  // namespace korvane::registry
