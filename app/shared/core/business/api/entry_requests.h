#pragma once

// Small Pellix records around entries: the copy and move bodies, the per-entry
// key pair, usage-log lines, a reported broken entry and the favourites body.
// Writers write every member in declaration order, null included; readers take
// an absent or null member as absent.

#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

// One entry to create in the destination vault (written only).
struct EntryRequest {
    // The source entry this one copies or moves.
    std::optional<std::string> originalId;
    // The new entry as it is to be stored: content encrypted, a new id.
    std::optional<Entry> entry;

    nlohmann::ordered_json toJson() const;
};

// Copies an entry, with the entries below it, into a vault (written only).
struct CopyRequest {
    std::optional<std::string> destinationVaultId;
    std::optional<std::string> sourceVaultId;
    std::optional<EntryRequest> mainEntryRequest;
    std::optional<std::vector<EntryRequest>> destinationEntryRequests;

    // Source and destination are the same vault (two absent ids count as equal).
    bool isSameVault() const;

    nlohmann::ordered_json toJson() const;
};

// The same body as CopyRequest, asking the server to move instead.
struct MoveRequest : CopyRequest {
    nlohmann::ordered_json toJson() const;
};

// The per-entry keys as the server hands them out.
struct EntryPassword {
    std::optional<std::string> passwordKey;
    std::optional<std::string> sensitiveKey;
    std::optional<std::int64_t> version;

    static EntryPassword fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const EntryPassword&, const EntryPassword&) = default;
};

struct LogIpAddress {
    std::optional<std::string> ipv4;
    std::optional<std::string> ipv6;

    static LogIpAddress fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const LogIpAddress&, const LogIpAddress&) = default;
};

// One line of an entry's usage log.
struct Log {
    std::optional<std::vector<std::optional<std::string>>> arguments;
    std::optional<schema::Timestamp> dateTime;
    std::optional<std::string> id;
    std::optional<std::string> message;
    std::optional<std::string> userId;
    // The client application that acted (a PellixPlatform index).
    std::optional<std::int64_t> platform;
    std::optional<LogIpAddress> userIpAddress;
    // Details encrypted with the space key; the entries service puts the
    // decrypted text here after reading.
    std::optional<std::string> data;
    std::optional<std::string> batchId;
    std::optional<std::string> sessionId;

    // "#" and the six characters before the last one of the session id (of a
    // shorter id, all but its last character); "" without a session id.
    std::string sessionIdFormatted() const;

    static Log fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const Log&, const Log&) = default;
};

// The entry a user reported as broken, as a message carries it.
struct BrokenEntryMetadata {
    std::optional<std::string> vaultName;
    std::optional<std::string> vaultId;
    std::optional<std::string> entryName;
    std::optional<std::string> entryId;
    std::optional<std::string> entryIcon;
    std::optional<std::string> entryColor;

    static BrokenEntryMetadata fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const BrokenEntryMetadata&, const BrokenEntryMetadata&) = default;
};

// The body that stores the user's favourites (written only).
struct UserFavorites {
    Audit audit;
    // The favourites document encrypted with the space key, as Base64.
    std::optional<std::string> data;
    // Not set by the client.
    std::optional<bool> isTrusted;
    std::optional<nlohmann::json> rawData;

    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::business
