#pragma once

// The records the emergency-key and messages services exchange with a Pellix
// space: emergency kits ("/emergency-key"), the note that a kit was saved, and
// in-app messages with the entries they carry. A member of the wrong JSON
// kind fails the reading (RecordTypeError); in a message's entry list one
// unreadable entry is left out and logged instead.

#include "secret_bytes.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

// One emergency kit of the space. Every member is optional; the writer writes
// only the members that have a value, in declaration order.
struct EmergencyKey {
    std::optional<Audit> audit;
    // The newest kit has the greatest version text.
    std::optional<std::string> emergencyKeyVersion;
    // The space key encrypted with this kit's emergency key, Base64.
    std::optional<std::string> encryptedEmergencyKey;
    // Made by the first setup and not saved by the user yet.
    std::optional<bool> isTemporary;
    // The emergency key itself, Base64; sent only with a temporary kit at the
    // first setup.
    std::optional<SecretBytes> clearValue;
    std::optional<schema::Timestamp> lastDownloadDate;
    // The platform index of the client that saved the kit.
    std::optional<std::int64_t> lastDownloadPlatform;
    std::optional<std::string> lastDownloadAppVersion;
    std::optional<std::string> lastDownloadFilePath;

    static EmergencyKey fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// The note that a kit was saved; without a path it is the empty object.
struct EmergencyKeyDownloadRequest {
    std::optional<std::string> filePath;

    nlohmann::ordered_json toJson() const;
};

// An entry as it travels inside a message, in the server's export form.
struct PortableEntry {
    std::optional<Entry> entry;
    std::optional<std::string> sourceEntryId;
    std::optional<std::string> sourceVaultId;

    static PortableEntry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const PortableEntry&, const PortableEntry&) = default;
};

// An in-app message between users of the space. Title and content are plain
// text here; the messages service encrypts them for the wire. The writer
// writes all fourteen members, nulls included.
struct Message {
    // Sender and dates; lists of messages are sorted by its creation date.
    std::optional<Audit> audit;
    std::optional<std::string> content;
    // An item may be null.
    std::optional<std::vector<std::optional<PortableEntry>>> entries;
    std::optional<BrokenEntryMetadata> brokenEntryMetadata;
    std::optional<schema::Timestamp> expirationDate;
    // "00000000-0000-0000-0000-000000000000" until the server assigns one.
    std::optional<std::string> id;
    std::optional<bool> isExpired;
    std::optional<bool> isRead;
    std::optional<bool> isTemporary;
    std::optional<bool> isTrusted;
    std::optional<std::string> title;
    std::optional<std::string> toUserId;
    std::optional<bool> isHighPriority;
    std::optional<bool> hasBeenPrompted;

    static Message fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    // Takes every field of `other`.
    void clone(const Message& other) { *this = other; }

    friend bool operator==(const Message&, const Message&) = default;
};

}  // namespace korvane::business
