#pragma once

// One request for access to a vault of a Zarvix space, as the server lists it
// (an element of the "data" array of its answer). The record carries the
// server's values and interprets none; dates stay text exactly as sent.
//
// JSON members are named as the fields. Read: texts must be texts and
// "status" any number (its fraction dropped toward zero); absent or null give
// no value, another kind fails the read (RecordTypeError), unknown members
// are ignored. Written: all 25 members in declaration order, null included.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::models {

struct InfoDataEntity {
    std::optional<std::string> authorizationDate;
    std::optional<std::string> authorizationExpirationDate;
    std::optional<std::string> authorizationMessage;
    std::optional<std::string> authorizedDurationDisplay;
    std::optional<std::string> authorizedLoggedUserName;
    std::optional<std::string> authorizedUserID;
    std::optional<std::string> authorizedUserName;
    std::optional<std::string> creationDate;
    std::optional<std::string> id;
    std::optional<std::string> localAuthorizationDate;
    std::optional<std::string> localAuthorizationExpirationDate;
    std::optional<std::string> localCreationDate;
    std::optional<std::string> localRequestedDate;
    std::optional<std::string> localRequestedExpirationDate;
    std::optional<std::string> lockedByID;
    // The vault the request is for.
    std::optional<std::string> repositoryID;
    // When the request was made.
    std::optional<std::string> requestedDate;
    std::optional<std::string> requestedDurationDisplay;
    std::optional<std::string> requestedExpirationDate;
    std::optional<std::string> requestedLoggedUserName;
    // The requesting user.
    std::optional<std::string> requestedUserID;
    std::optional<std::string> requestedUserName;
    std::optional<std::string> requestMessage;
    std::optional<std::int64_t> status;
    std::optional<std::string> vaultName;

    static InfoDataEntity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const InfoDataEntity&, const InfoDataEntity&) = default;
};

}  // namespace korvane::models
