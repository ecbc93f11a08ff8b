#pragma once

// Access requests of a Zarvix space: a temporary access request for one entry,
// a vault access request, and the entries linked to a temporary request. Dates
// stay the text the server sent; the "local" dates come from the server only.
// Actions travel as AccessRequestAction codes held as plain integers.

#include "shared/core/models/record_json.h"
#include "shared/core/models/zarvix/zarvix_enums.h"

#include "schema/enums/connection_type.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::zarvix {

struct AccessRequestEntity {
    // The permission set travels as the server's object, kept as received.
    std::optional<std::string> authorizationDate;
    std::optional<std::string> authorizationExpirationDate;
    std::string authorizationMessage;
    std::optional<std::int64_t> authorizedAction;
    std::string authorizedDuration;
    std::string authorizedDurationDisplay;
    std::string authorizedLoggedUserName;
    std::string authorizedPermissionDisplayName;
    std::string authorizedPermissionSetID;
    std::string authorizedPermissionSetName;
    std::string authorizedUserID;
    std::string authorizedUserName;
    std::string connectionGroupResolved;
    std::string connectionID;
    std::string connectionName;
    std::string connectionNameResolved;
    std::string connectionSubType;
    schema::ConnectionType connectionType = schema::ConnectionType::Undefined;
    std::optional<std::string> creationDate;
    nlohmann::json pellixEntryPermission;
    std::string id;
    std::optional<std::string> localAuthorizationDate;
    std::optional<std::string> localAuthorizationExpirationDate;
    std::optional<std::string> localCreationDate;
    std::optional<std::string> localRequestedDate;
    std::optional<std::string> localRequestedExpirationDate;
    bool locked = false;
    std::string lockedByID;
    std::string parentID;
    std::optional<nlohmann::json> permissionSet;
    std::string repositoryID;
    std::int64_t requestedAction = 0;
    std::string requestedActionText;
    std::optional<std::string> requestedDate;
    std::int64_t requestedDuration = 0;
    std::string requestedDurationDisplay;
    std::optional<std::string> requestedExpirationDate;
    std::string requestedLoggedUserName;
    std::string requestedPermissionDisplayName;
    std::string requestedPermissionSetID;
    std::string requestedPermissionSetName;
    std::string requestedToID;
    std::string requestedUserID;
    std::string requestedUserName;
    std::string requestMessage;
    std::int64_t resolvedAction = 0;
    std::string signature;
    AccessRequestStatus status = AccessRequestStatus::All;
    std::string statusText;

    static AccessRequestEntity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// A vault access request. A request made in the client holds only what it
// sets (the others null); the reader gives 0, false and `All` where absent.
struct RepositoryAccessRequest {
    std::optional<std::int64_t> accessRequestType;
    std::optional<std::int64_t> accessRequestVaultType;
    std::optional<std::string> authorizationDate;
    std::optional<std::string> authorizationExpirationDate;
    std::optional<std::string> authorizationMessage;
    std::optional<std::string> authorizedDuration;
    std::optional<std::string> authorizedDurationDisplay;
    std::optional<std::string> authorizedLoggedUserName;
    std::optional<std::string> authorizedUserID;
    std::optional<std::string> authorizedUserName;
    std::optional<std::string> creationDate;
    nlohmann::json pellixVaultPermission;
    std::optional<std::string> id;
    std::optional<std::string> localAuthorizationDate;
    std::optional<std::string> localAuthorizationExpirationDate;
    std::optional<std::string> localCreationDate;
    std::optional<std::string> localRequestedDate;
    std::optional<std::string> localRequestedExpirationDate;
    std::optional<bool> locked;
    std::optional<std::string> lockedByID;
    std::optional<std::string> repositoryID;
    std::optional<std::string> requestedDate;
    std::optional<std::int64_t> requestedDuration;
    std::optional<std::string> requestedDurationDisplay;
    std::optional<std::string> requestedExpirationDate;
    std::optional<std::string> requestedLoggedUserName;
    std::optional<std::string> requestedUserID;
    std::optional<std::string> requestedUserName;
    std::optional<std::string> requestMessage;
    std::optional<AccessRequestStatus> status;
    std::optional<std::string> vaultName;

    static RepositoryAccessRequest fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct AccessRequestLinkedConnection {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::vector<std::int64_t>> customImageBytes;
    std::optional<std::string> customImageId;
    std::optional<std::string> imageName;
    std::optional<schema::ConnectionType> connectionType;
    std::optional<std::string> connectionSubType;
    bool isParentConnection = false;

    static AccessRequestLinkedConnection fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::zarvix
