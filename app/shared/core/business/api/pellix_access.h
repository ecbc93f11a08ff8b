#pragma once

// Records of the maker's account service: the Pellix spaces an account can
// reach and a user's public key from the account back end.

#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::business {

// A date as the account service writes it.
struct CustomDateTimeConverter {
    // "" for no date; otherwise "2024-05-01 10:20:30.123" (local) or
    // "2024-05-01 10:20:30.123456Z" (UTC; microsecond digits only when not
    // zero).
    static std::string toJson(const std::optional<schema::Timestamp>& date);
    // Nothing for no text or an empty one; an ISO-8601 date-time otherwise,
    // with up to seven fraction digits (those after the sixth dropped) and its
    // zone kept. RecordValueError for a text that is no date.
    static std::optional<schema::Timestamp> fromJson(const std::optional<std::string>& text);
};

// One Pellix space the account can reach. Written with its eight members in
// declaration order, null ones as null (createdOn as "" when absent).
struct PellixAccess {
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<schema::Timestamp> createdOn;
    std::int64_t version = 2;
    // The space's address, used to connect.
    std::optional<std::string> url;
    std::optional<std::string> subdomain;

    static PellixAccess fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PellixAccess&, const PellixAccess&) = default;
};

struct TrelvikUserProvisionResponse {
    std::optional<std::string> userId;
    std::optional<std::string> pubkey;

    // "User id: <userId> pubKey: <pubkey>".
    std::string toString() const;

    static TrelvikUserProvisionResponse fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TrelvikUserProvisionResponse&, const TrelvikUserProvisionResponse&) = default;
};

}  // namespace korvane::business
