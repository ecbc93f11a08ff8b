#include "shared/core/models/client/info_data_entity.h"

#include "shared/core/models/record_json.h"

namespace korvane::models {

namespace {

using record_json::field;
using record_json::RecordField;
using I = InfoDataEntity;

constexpr std::array<RecordField<I>, 25> infoFields{{
    field<&I::authorizationDate>("authorizationDate"),
    field<&I::authorizationExpirationDate>("authorizationExpirationDate"),
    field<&I::authorizationMessage>("authorizationMessage"),
    field<&I::authorizedDurationDisplay>("authorizedDurationDisplay"),
    field<&I::authorizedLoggedUserName>("authorizedLoggedUserName"),
    field<&I::authorizedUserID>("authorizedUserID"),
    field<&I::authorizedUserName>("authorizedUserName"),
    field<&I::creationDate>("creationDate"),
    field<&I::id>("id"),
    field<&I::localAuthorizationDate>("localAuthorizationDate"),
    field<&I::localAuthorizationExpirationDate>("localAuthorizationExpirationDate"),
    field<&I::localCreationDate>("localCreationDate"),
    field<&I::localRequestedDate>("localRequestedDate"),
    field<&I::localRequestedExpirationDate>("localRequestedExpirationDate"),
    field<&I::lockedByID>("lockedByID"),
    field<&I::repositoryID>("repositoryID"),
    field<&I::requestedDate>("requestedDate"),
    field<&I::requestedDurationDisplay>("requestedDurationDisplay"),
    field<&I::requestedExpirationDate>("requestedExpirationDate"),
    field<&I::requestedLoggedUserName>("requestedLoggedUserName"),
    field<&I::requestedUserID>("requestedUserID"),
    field<&I::requestedUserName>("requestedUserName"),
    field<&I::requestMessage>("requestMessage"),
    field<&I::status>("status"),
    field<&I::vaultName>("vaultName"),
}};

}  // namespace

InfoDataEntity InfoDataEntity::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, infoFields, "InfoDataEntity.fromJson");
}

nlohmann::ordered_json InfoDataEntity::toJson() const {
    return record_json::writeRecord(*this, infoFields);
}

}  // namespace korvane::models
