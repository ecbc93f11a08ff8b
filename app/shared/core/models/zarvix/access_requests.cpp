#include "shared/core/models/zarvix/access_requests.h"

#include <array>

namespace korvane::zarvix {

namespace {

void readPermissionSet(const nlohmann::json& value, AccessRequestEntity& request,
                       const record_json::ReadContext& context) {
    if (!value.is_object()) {
        record_json::detail::throwWrongKind(context.key, "an object", value);
    }
    request.permissionSet = value;
}

std::optional<nlohmann::ordered_json> writePermissionSet(const AccessRequestEntity& request) {
    if (!request.permissionSet) {
        return std::nullopt;
    }
    return nlohmann::ordered_json(*request.permissionSet);
}

constexpr auto accessRequestFields = std::to_array<record_json::RecordField<AccessRequestEntity>>({
    record_json::field<&AccessRequestEntity::authorizationDate>("authorizationDate"),
    record_json::field<&AccessRequestEntity::authorizationExpirationDate>("authorizationExpirationDate"),
    record_json::field<&AccessRequestEntity::authorizationMessage>("authorizationMessage"),
    record_json::field<&AccessRequestEntity::authorizedAction>("authorizedAction"),
    record_json::field<&AccessRequestEntity::authorizedDuration>("authorizedDuration"),
    record_json::field<&AccessRequestEntity::authorizedDurationDisplay>("authorizedDurationDisplay"),
    record_json::field<&AccessRequestEntity::authorizedLoggedUserName>("authorizedLoggedUserName"),
    record_json::field<&AccessRequestEntity::authorizedPermissionDisplayName>("authorizedPermissionDisplayName"),
    record_json::field<&AccessRequestEntity::authorizedPermissionSetID>("authorizedPermissionSetID"),
    record_json::field<&AccessRequestEntity::authorizedPermissionSetName>("authorizedPermissionSetName"),
    record_json::field<&AccessRequestEntity::authorizedUserID>("authorizedUserID"),
    record_json::field<&AccessRequestEntity::authorizedUserName>("authorizedUserName"),
    record_json::field<&AccessRequestEntity::connectionGroupResolved>("connectionGroupResolved"),
    record_json::field<&AccessRequestEntity::connectionID>("connectionID"),
    record_json::field<&AccessRequestEntity::connectionName>("connectionName"),
    record_json::field<&AccessRequestEntity::connectionNameResolved>("connectionNameResolved"),
    record_json::field<&AccessRequestEntity::connectionSubType>("connectionSubType"),
    record_json::field<&AccessRequestEntity::connectionType>("connectionType"),
    record_json::field<&AccessRequestEntity::creationDate>("creationDate"),
    record_json::field<&AccessRequestEntity::pellixEntryPermission>("pellixEntryPermission"),
    record_json::field<&AccessRequestEntity::id>("id"),
    record_json::field<&AccessRequestEntity::localAuthorizationDate>("localAuthorizationDate"),
    record_json::field<&AccessRequestEntity::localAuthorizationExpirationDate>("localAuthorizationExpirationDate"),
    record_json::field<&AccessRequestEntity::localCreationDate>("localCreationDate"),
    record_json::field<&AccessRequestEntity::localRequestedDate>("localRequestedDate"),
    record_json::field<&AccessRequestEntity::localRequestedExpirationDate>("localRequestedExpirationDate"),
    record_json::field<&AccessRequestEntity::locked>("locked"),
    record_json::field<&AccessRequestEntity::lockedByID>("lockedByID"),
    record_json::field<&AccessRequestEntity::parentID>("parentID"),
    record_json::RecordField<AccessRequestEntity>("permissionSet", record_json::WhenAbsent::writeNull,
                                                  record_json::BadElement::fail, &readPermissionSet,
                                                  &writePermissionSet),
    record_json::field<&AccessRequestEntity::repositoryID>("repositoryID"),
    record_json::field<&AccessRequestEntity::requestedAction>("requestedAction"),
    record_json::field<&AccessRequestEntity::requestedActionText>("requestedActionText"),
    record_json::field<&AccessRequestEntity::requestedDate>("requestedDate"),
    record_json::field<&AccessRequestEntity::requestedDuration>("requestedDuration"),
    record_json::field<&AccessRequestEntity::requestedDurationDisplay>("requestedDurationDisplay"),
    record_json::field<&AccessRequestEntity::requestedExpirationDate>("requestedExpirationDate"),
    record_json::field<&AccessRequestEntity::requestedLoggedUserName>("requestedLoggedUserName"),
    record_json::field<&AccessRequestEntity::requestedPermissionDisplayName>("requestedPermissionDisplayName"),
    record_json::field<&AccessRequestEntity::requestedPermissionSetID>("requestedPermissionSetID"),
    record_json::field<&AccessRequestEntity::requestedPermissionSetName>("requestedPermissionSetName"),
    record_json::field<&AccessRequestEntity::requestedToID>("requestedToID"),
    record_json::field<&AccessRequestEntity::requestedUserID>("requestedUserID"),
    record_json::field<&AccessRequestEntity::requestedUserName>("requestedUserName"),
    record_json::field<&AccessRequestEntity::requestMessage>("requestMessage"),
    record_json::field<&AccessRequestEntity::resolvedAction>("resolvedAction"),
    record_json::field<&AccessRequestEntity::signature>("signature"),
    record_json::field<&AccessRequestEntity::status>("status"),
    record_json::field<&AccessRequestEntity::statusText>("statusText"),
});

constexpr auto repositoryRequestFields = std::to_array<record_json::RecordField<RepositoryAccessRequest>>({
    record_json::field<&RepositoryAccessRequest::accessRequestType>("accessRequestType"),
    record_json::field<&RepositoryAccessRequest::accessRequestVaultType>("accessRequestVaultType"),
    record_json::field<&RepositoryAccessRequest::authorizationDate>("authorizationDate"),
    record_json::field<&RepositoryAccessRequest::authorizationExpirationDate>("authorizationExpirationDate"),
    record_json::field<&RepositoryAccessRequest::authorizationMessage>("authorizationMessage"),
    record_json::field<&RepositoryAccessRequest::authorizedDuration>("authorizedDuration"),
    record_json::field<&RepositoryAccessRequest::authorizedDurationDisplay>("authorizedDurationDisplay"),
    record_json::field<&RepositoryAccessRequest::authorizedLoggedUserName>("authorizedLoggedUserName"),
    record_json::field<&RepositoryAccessRequest::authorizedUserID>("authorizedUserID"),
    record_json::field<&RepositoryAccessRequest::authorizedUserName>("authorizedUserName"),
    record_json::field<&RepositoryAccessRequest::creationDate>("creationDate"),
    record_json::field<&RepositoryAccessRequest::pellixVaultPermission>("pellixVaultPermission"),
    record_json::field<&RepositoryAccessRequest::id>("id"),
    record_json::field<&RepositoryAccessRequest::localAuthorizationDate>("localAuthorizationDate"),
    record_json::field<&RepositoryAccessRequest::localAuthorizationExpirationDate>("localAuthorizationExpirationDate"),
    record_json::field<&RepositoryAccessRequest::localCreationDate>("localCreationDate"),
    record_json::field<&RepositoryAccessRequest::localRequestedDate>("localRequestedDate"),
    record_json::field<&RepositoryAccessRequest::localRequestedExpirationDate>("localRequestedExpirationDate"),
    record_json::field<&RepositoryAccessRequest::locked>("locked"),
    record_json::field<&RepositoryAccessRequest::lockedByID>("lockedByID"),
    record_json::field<&RepositoryAccessRequest::repositoryID>("repositoryID"),
    record_json::field<&RepositoryAccessRequest::requestedDate>("requestedDate"),
    record_json::field<&RepositoryAccessRequest::requestedDuration>("requestedDuration"),
    record_json::field<&RepositoryAccessRequest::requestedDurationDisplay>("requestedDurationDisplay"),
    record_json::field<&RepositoryAccessRequest::requestedExpirationDate>("requestedExpirationDate"),
    record_json::field<&RepositoryAccessRequest::requestedLoggedUserName>("requestedLoggedUserName"),
    record_json::field<&RepositoryAccessRequest::requestedUserID>("requestedUserID"),
    record_json::field<&RepositoryAccessRequest::requestedUserName>("requestedUserName"),
    record_json::field<&RepositoryAccessRequest::requestMessage>("requestMessage"),
    record_json::field<&RepositoryAccessRequest::status>("status"),
    record_json::field<&RepositoryAccessRequest::vaultName>("vaultName"),
});

constexpr auto linkedConnectionFields = std::to_array<record_json::RecordField<AccessRequestLinkedConnection>>({
    record_json::field<&AccessRequestLinkedConnection::id>("id"),
    record_json::field<&AccessRequestLinkedConnection::name>("name"),
    record_json::field<&AccessRequestLinkedConnection::customImageBytes>("customImageBytes"),
    record_json::field<&AccessRequestLinkedConnection::customImageId>("customImageId"),
    record_json::field<&AccessRequestLinkedConnection::imageName>("imageName"),
    record_json::field<&AccessRequestLinkedConnection::connectionType>("connectionType"),
    record_json::field<&AccessRequestLinkedConnection::connectionSubType>("connectionSubType"),
    record_json::field<&AccessRequestLinkedConnection::isParentConnection>("isParentConnection"),
});

}  // namespace

AccessRequestEntity AccessRequestEntity::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, accessRequestFields, "AccessRequestEntity.fromJson");
}

nlohmann::ordered_json AccessRequestEntity::toJson() const {
    return record_json::writeRecord(*this, accessRequestFields);
}

RepositoryAccessRequest RepositoryAccessRequest::fromJson(const nlohmann::json& json) {
    RepositoryAccessRequest request;
    request.accessRequestType = 0;
    request.accessRequestVaultType = 0;
    request.requestedDuration = 0;
    request.locked = false;
    request.status = AccessRequestStatus::All;
    for (std::optional<std::string>* text :
         {&request.authorizationMessage, &request.authorizedDuration, &request.authorizedDurationDisplay,
          &request.authorizedLoggedUserName, &request.authorizedUserID, &request.authorizedUserName, &request.id,
          &request.lockedByID, &request.repositoryID, &request.requestedDurationDisplay,
          &request.requestedLoggedUserName, &request.requestedUserID, &request.requestedUserName,
          &request.requestMessage, &request.vaultName}) {
        *text = std::string();
    }
    record_json::readRecordInto(json, request, repositoryRequestFields, "RepositoryAccessRequest.fromJson");
    return request;
}

nlohmann::ordered_json RepositoryAccessRequest::toJson() const {
    return record_json::writeRecord(*this, repositoryRequestFields);
}

AccessRequestLinkedConnection AccessRequestLinkedConnection::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, linkedConnectionFields, "AccessRequestLinkedConnection.fromJson");
}

nlohmann::ordered_json AccessRequestLinkedConnection::toJson() const {
    return record_json::writeRecord(*this, linkedConnectionFields);
}

}  // namespace korvane::zarvix
