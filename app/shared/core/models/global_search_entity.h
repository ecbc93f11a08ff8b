#pragma once

// One searchable unit of the cross-space search index: one vault of one space,
// or a space that has no vault yet.

#include "schema/schema_enums_fwd.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::models {
struct DecryptedEntry;
}

namespace korvane {

// Where an entity's content came from; travels by member name ("Memory",
// "Locale", "Remote").
using schema::GlobalSearchEntitySource;

// Plain mutable record; the index changes its fields in place.
//
// The records it refers to (Entry, PartialConnectionModel, Vault, ZarvixVault,
// LightApplication, ZarvixAccountInfoEntity, AuthenticatedUser) are carried as
// their JSON objects until their own models exist, so round trips stay
// lossless.
struct GlobalSearchEntity {
    std::optional<std::vector<nlohmann::json>> entries;
    // The decrypted form of `entries`; never written to or read from JSON.
    std::optional<std::vector<std::shared_ptr<models::DecryptedEntry>>> decryptedEntries;
    std::optional<nlohmann::json> partialConnectionModel;
    std::optional<nlohmann::json> vault;
    std::optional<nlohmann::json> zarvixVault;
    // Memory unless told otherwise.
    GlobalSearchEntitySource source{};
    std::optional<nlohmann::json> application;
    std::optional<nlohmann::json> zarvixUser;
    std::optional<nlohmann::json> user;

    // "<space id>:<vault id>", the bare vault id without a space, or "" for a
    // space-only entity.
    std::string compositeKey() const;

    // Raises RecordTypeError for a member of the wrong kind and
    // schema::SchemaValueError for an unknown "source".
    static GlobalSearchEntity fromJson(const nlohmann::json& json);
    // The eight members, null ones included; decryptedEntries is left out.
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane
