#pragma once

// One Pellix vault entry as the REST API carries it: its content encrypted in
// one text member, next to clear metadata, audit stamps, the two per-entry
// keys and the signed-in user's effective rights. Every member is optional
// and the writers leave out the absent ones.
//
// Rebuilding an entry from its cached form (OBEntry and its related rows)
// belongs to the store layer: the cached metadata has no permissions, the
// aggregated rights come back with viewRecordings,
// editVPNSSHGatewayConfiguration and editSessionRecordingConfiguration false
// (their temporary grants absent), and an entry cached without a creation
// time gets the epoch.

#include "runtime/clock.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry_permission.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

// Entry kind codes readable without decrypting the content.
inline constexpr std::int64_t rootEntryType = 4;
inline constexpr std::int64_t folderConnectionType = 25;
inline constexpr std::int64_t rootConnectionType = 92;
inline constexpr std::int64_t pamConnectionType = 124;
inline constexpr std::int64_t pamAccountConnectionType = 145;
inline constexpr std::string_view rootEntryName = "[Root]";
// The parentId of an entry at the top of its vault (an absent one means the same).
inline constexpr std::string_view topLevelParentId = "00000000-0000-0000-0000-000000000000";

struct EntryMetaData {
    std::optional<std::string> description;
    std::optional<std::string> name;
    std::optional<std::int64_t> version;
    // Base64 of the raw per-entry keys, once fetched.
    std::optional<std::string> sensitiveKey;
    std::optional<std::string> passwordKey;
    std::optional<schema::Timestamp> passwordChanged;
    std::optional<std::int64_t> type;
    std::optional<EntryPermissions> permissions;
    std::optional<std::string> parentId;
    // The vault's version when the entry was saved.
    std::optional<std::int64_t> vaultVersion;
    // The entry type code of the content's Connection record.
    std::optional<std::int64_t> connectionType;
    // For a shortcut: the entry it leads to.
    std::optional<std::string> targetEntryId;

    static EntryMetaData fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryMetaData&, const EntryMetaData&) = default;
};

struct Entry {
    std::optional<std::string> id;
    std::optional<Audit> audit;
    // The Connection record as JSON, encrypted with the space key and Base64
    // encoded (a plain JSON text is accepted too).
    std::optional<std::string> data;
    std::optional<EntryMetaData> metadata;
    std::optional<std::string> sensitiveKey;
    std::optional<std::string> passwordKey;
    std::optional<std::vector<std::string>> attachments;
    std::optional<std::string> version;
    std::optional<EntryPermission> aggregatedUserPermissions;
    std::optional<EntryTemporaryPermission> aggregatedUserTemporaryPermissions;
    // Not in the JSON: the vault that holds the entry (set before caching) and
    // when this client first held the entry (the time of construction; the
    // cache sets it again when it stores the entry). The stamp is kept as a
    // UTC instant: it only measures the age of a cached entry, and reading the
    // local zone for every entry of a large vault would cost more than the
    // entry itself.
    std::optional<std::string> vaultId;
    schema::Timestamp offlineCreationDate = creationStamp();

    // The clock's current time, as the stamp of a new entry.
    static schema::Timestamp creationStamp(const Clock& clock = Clock::system());

    // Type 4, connection type 92 or the name "[Root]"; false without metadata.
    bool isRootEntry() const;
    // Connection type 124 or 145, judged from the metadata alone.
    bool isPamEntry() const;

    static Entry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // Member by member, the client-only vaultId and offlineCreationDate included.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// One check-out of an entry (an element of the entry state's active list).
// Written with all five members, null included.
struct CheckoutRecord {
    std::optional<std::string> userId;
    std::optional<schema::Timestamp> checkedOutAt;
    std::optional<schema::Timestamp> expirationDate;
    std::optional<std::string> comment;
    std::optional<std::string> machineName;

    // False without an expiration date; otherwise whether now is not before it
    // (both taken in UTC).
    bool isExpired(const Clock& clock = Clock::system()) const;

    static CheckoutRecord fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CheckoutRecord&, const CheckoutRecord&) = default;
};

}  // namespace korvane::business
