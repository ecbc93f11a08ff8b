#include "shared/core/models/zarvix/report_records.h"

namespace korvane::zarvix {

namespace {

void readLenientType(const nlohmann::json& value, DeletedEntriesLogItem& row, const record_json::ReadContext& context) {
    std::optional<schema::ConnectionType> type;
    try {
        record_json::readValue(value, type, context);
    } catch (const RecordValueError&) {
        type.reset();
    }
    row.connectionType = type;
}

std::optional<nlohmann::ordered_json> writeType(const DeletedEntriesLogItem& row) {
    if (!row.connectionType) {
        return std::nullopt;
    }
    return record_json::writeValue(*row.connectionType);
}

constexpr auto loginAttemptFields = std::to_array<record_json::RecordField<LoginAttemptLogItem>>({
    record_json::field<&LoginAttemptLogItem::avatarSettings>("avatarSettings"),
    record_json::field<&LoginAttemptLogItem::creationDate>("creationDate"),
    record_json::field<&LoginAttemptLogItem::failType>("failType"),
    record_json::field<&LoginAttemptLogItem::failTypeName>("failTypeName"),
    record_json::field<&LoginAttemptLogItem::gravatarUrl>("gravatarUrl"),
    record_json::field<&LoginAttemptLogItem::ip>("ip"),
    record_json::field<&LoginAttemptLogItem::platform>("platform"),
    record_json::field<&LoginAttemptLogItem::platformName>("platformName"),
    record_json::field<&LoginAttemptLogItem::source>("source"),
    record_json::field<&LoginAttemptLogItem::userName>("userName"),
    record_json::field<&LoginAttemptLogItem::sourceName>("sourceName"),
    record_json::field<&LoginAttemptLogItem::tags>("tags"),
});

constexpr auto pagedFields = std::to_array<record_json::RecordField<PagedResult>>({
    record_json::field<&PagedResult::additionalData>("additionalData"),
    record_json::field<&PagedResult::currentPage>("currentPage"),
    record_json::field<&PagedResult::data>("data"),
    record_json::field<&PagedResult::pageSize>("pageSize"),
    record_json::field<&PagedResult::totalCount>("totalCount"),
    record_json::field<&PagedResult::totalPage>("totalPage"),
    record_json::field<&PagedResult::hasValidRange>("hasValidRange"),
});

constexpr auto deletedFields = std::to_array<record_json::RecordField<DeletedEntriesLogItem>>({
    record_json::field<&DeletedEntriesLogItem::action>("action"),
    record_json::field<&DeletedEntriesLogItem::connectionId>("connectionId"),
    record_json::field<&DeletedEntriesLogItem::connectionSubType>("connectionSubType"),
    record_json::RecordField<DeletedEntriesLogItem>("connectionType", record_json::WhenAbsent::writeNull,
                                                    record_json::BadElement::fail, &readLenientType, &writeType),
    record_json::field<&DeletedEntriesLogItem::creationDate>("creationDate"),
    record_json::field<&DeletedEntriesLogItem::groupName>("groupName"),
    record_json::field<&DeletedEntriesLogItem::id>("id"),
    record_json::field<&DeletedEntriesLogItem::modifiedDate>("modifiedDate"),
    record_json::field<&DeletedEntriesLogItem::modifiedLoggedUserName>("modifiedLoggedUserName"),
    record_json::field<&DeletedEntriesLogItem::modifiedUsername>("modifiedUsername"),
    record_json::field<&DeletedEntriesLogItem::name>("name"),
    record_json::field<&DeletedEntriesLogItem::vaultId>("vaultId"),
});

constexpr auto twoFactorFields = std::to_array<record_json::RecordField<TwoFactorInfoModel>>({
    record_json::field<&TwoFactorInfoModel::accountName>("accountName"),
    record_json::field<&TwoFactorInfoModel::alternateTwoFactorType>("alternateTwoFactorType"),
    record_json::field<&TwoFactorInfoModel::authenticationType>("authenticationType"),
    record_json::field<&TwoFactorInfoModel::duoSelectedCapability>("duoSelectedCapability"),
    record_json::field<&TwoFactorInfoModel::duoSelectedDeviceID>("duoSelectedDeviceID"),
    record_json::field<&TwoFactorInfoModel::duoAutoCapability>("duoAutoCapability"),
    record_json::field<&TwoFactorInfoModel::email>("email"),
    record_json::field<&TwoFactorInfoModel::isConfigured>("isConfigured"),
    record_json::field<&TwoFactorInfoModel::isPreConfigured>("isPreConfigured"),
    record_json::field<&TwoFactorInfoModel::key>("key"),
    record_json::field<&TwoFactorInfoModel::validationCode>("validationCode"),
    record_json::field<&TwoFactorInfoModel::phone>("phone"),
});

constexpr auto connectionLogFields = std::to_array<record_json::RecordField<ConnectionLogEntity>>({
    record_json::field<&ConnectionLogEntity::customImageId>("customImageId"),
    record_json::field<&ConnectionLogEntity::connectionType>("connectionType"),
    record_json::field<&ConnectionLogEntity::connectionSubType>("connectionSubType"),
    record_json::field<&ConnectionLogEntity::id>("id"),
    record_json::field<&ConnectionLogEntity::application>("application"),
    record_json::field<&ConnectionLogEntity::connectionID>("connectionID"),
    record_json::field<&ConnectionLogEntity::connectionName>("connectionName"),
    record_json::field<&ConnectionLogEntity::connectionTypeName>("connectionTypeName"),
    record_json::field<&ConnectionLogEntity::connectionUsername>("connectionUsername"),
    record_json::field<&ConnectionLogEntity::creationDate>("creationDate"),
    record_json::field<&ConnectionLogEntity::hostName>("hostName"),
    record_json::field<&ConnectionLogEntity::loggedUserName>("loggedUserName"),
    record_json::field<&ConnectionLogEntity::machineName>("machineName"),
    record_json::field<&ConnectionLogEntity::message>("message"),
    record_json::field<&ConnectionLogEntity::messageType>("messageType"),
    record_json::field<&ConnectionLogEntity::originalCulture>("originalCulture"),
    record_json::field<&ConnectionLogEntity::repositoryID>("repositoryID"),
    record_json::field<&ConnectionLogEntity::startDateTime>("startDateTime"),
    record_json::field<&ConnectionLogEntity::startDateTimeUTC>("startDateTimeUTC"),
    record_json::field<&ConnectionLogEntity::supportClose>("supportClose"),
    record_json::field<&ConnectionLogEntity::userInfoId>("userInfoId"),
    record_json::field<&ConnectionLogEntity::username>("username"),
    record_json::field<&ConnectionLogEntity::version>("version"),
});

constexpr auto gatewayLogFields = std::to_array<record_json::RecordField<ZarvixConnectionLogEntity>>({
    record_json::field<&ZarvixConnectionLogEntity::canModify>("canModify"),
    record_json::field<&ZarvixConnectionLogEntity::korvaneGatewayFarmId>("korvaneGatewayFarmId"),
    record_json::field<&ZarvixConnectionLogEntity::korvaneGatewayFarmName>("korvaneGatewayFarmName"),
    record_json::field<&ZarvixConnectionLogEntity::korvaneGatewayId>("korvaneGatewayId"),
    record_json::field<&ZarvixConnectionLogEntity::korvaneGatewayName>("korvaneGatewayName"),
    record_json::field<&ZarvixConnectionLogEntity::korvaneGatewaySessionId>("korvaneGatewaySessionId"),
    record_json::field<&ZarvixConnectionLogEntity::duration>("duration"),
    record_json::field<&ZarvixConnectionLogEntity::id>("id"),
    record_json::field<&ZarvixConnectionLogEntity::loginHistoryID>("loginHistoryID"),
    record_json::field<&ZarvixConnectionLogEntity::activeTime>("activeTime"),
    record_json::field<&ZarvixConnectionLogEntity::activityDuration>("activityDuration"),
    record_json::field<&ZarvixConnectionLogEntity::application>("application"),
    record_json::field<&ZarvixConnectionLogEntity::closeMode>("closeMode"),
    record_json::field<&ZarvixConnectionLogEntity::closePrompt>("closePrompt"),
    record_json::field<&ZarvixConnectionLogEntity::comment>("comment"),
    record_json::field<&ZarvixConnectionLogEntity::connectionID>("connectionID"),
    record_json::field<&ZarvixConnectionLogEntity::connectionName>("connectionName"),
    record_json::field<&ZarvixConnectionLogEntity::connectionTypeName>("connectionTypeName"),
    record_json::field<&ZarvixConnectionLogEntity::connectionUsername>("connectionUsername"),
    record_json::field<&ZarvixConnectionLogEntity::cost>("cost"),
    record_json::field<&ZarvixConnectionLogEntity::creationDate>("creationDate"),
    record_json::field<&ZarvixConnectionLogEntity::credentialConnectionID>("credentialConnectionID"),
    record_json::field<&ZarvixConnectionLogEntity::customField1>("customField1"),
    record_json::field<&ZarvixConnectionLogEntity::customField2>("customField2"),
    record_json::field<&ZarvixConnectionLogEntity::customField3>("customField3"),
    record_json::field<&ZarvixConnectionLogEntity::data>("data"),
    record_json::field<&ZarvixConnectionLogEntity::details>("details"),
    record_json::field<&ZarvixConnectionLogEntity::detailsID>("detailsID"),
    record_json::field<&ZarvixConnectionLogEntity::endDateTime>("endDateTime"),
    record_json::field<&ZarvixConnectionLogEntity::endDateTimeUTC>("endDateTimeUTC"),
    record_json::field<&ZarvixConnectionLogEntity::groupName>("groupName"),
    record_json::field<&ZarvixConnectionLogEntity::hasRecording>("hasRecording"),
    record_json::field<&ZarvixConnectionLogEntity::vault>("vault"),
    record_json::field<&ZarvixConnectionLogEntity::hostName>("hostName"),
    record_json::field<&ZarvixConnectionLogEntity::isEmbedded>("isEmbedded"),
    record_json::field<&ZarvixConnectionLogEntity::isPrivate>("isPrivate"),
    record_json::field<&ZarvixConnectionLogEntity::loggedUserName>("loggedUserName"),
    record_json::field<&ZarvixConnectionLogEntity::machineName>("machineName"),
    record_json::field<&ZarvixConnectionLogEntity::manualClosedBy>("manualClosedBy"),
    record_json::field<&ZarvixConnectionLogEntity::manualEndDateTime>("manualEndDateTime"),
    record_json::field<&ZarvixConnectionLogEntity::message>("message"),
    record_json::field<&ZarvixConnectionLogEntity::messageType>("messageType"),
    record_json::field<&ZarvixConnectionLogEntity::messageSubType>("messageSubType"),
    record_json::field<&ZarvixConnectionLogEntity::openMode>("openMode"),
    record_json::field<&ZarvixConnectionLogEntity::originalCulture>("originalCulture"),
    record_json::field<&ZarvixConnectionLogEntity::originalRepositoryID>("originalRepositoryID"),
    record_json::field<&ZarvixConnectionLogEntity::pamCredentialID>("pamCredentialID"),
    record_json::field<&ZarvixConnectionLogEntity::privateUserID>("privateUserID"),
    record_json::field<&ZarvixConnectionLogEntity::processExitCode>("processExitCode"),
    record_json::field<&ZarvixConnectionLogEntity::prompt>("prompt"),
    record_json::field<&ZarvixConnectionLogEntity::recordingID>("recordingID"),
    record_json::field<&ZarvixConnectionLogEntity::preserveRecording>("preserveRecording"),
    record_json::field<&ZarvixConnectionLogEntity::repositoryID>("repositoryID"),
    record_json::field<&ZarvixConnectionLogEntity::startDateTime>("startDateTime"),
    record_json::field<&ZarvixConnectionLogEntity::startDateTimeUTC>("startDateTimeUTC"),
    record_json::field<&ZarvixConnectionLogEntity::status>("status"),
    record_json::field<&ZarvixConnectionLogEntity::supportClose>("supportClose"),
    record_json::field<&ZarvixConnectionLogEntity::targetID>("targetID"),
    record_json::field<&ZarvixConnectionLogEntity::targetName>("targetName"),
    record_json::field<&ZarvixConnectionLogEntity::ticketNumber>("ticketNumber"),
    record_json::field<&ZarvixConnectionLogEntity::userInfoID>("userInfoID"),
    record_json::field<&ZarvixConnectionLogEntity::username>("username"),
    record_json::field<&ZarvixConnectionLogEntity::version>("version"),
});

constexpr auto issueFields = std::to_array<record_json::RecordField<Issue>>({
    record_json::fieldOf<Issue, &Issue::connectionId>("connectionId"),
    record_json::fieldOf<Issue, &Issue::reporterId>("reporterId"),
    record_json::fieldOf<Issue, &Issue::status>("status"),
    record_json::fieldOf<Issue, &Issue::vaultId>("vaultId"),
});

}  // namespace

JsonObject JsonObject::fromJson(const nlohmann::json& json) {
    return JsonObject{record_json::requireObject(json, "JsonObject")};
}

nlohmann::ordered_json JsonObject::toJson() const {
    return nlohmann::ordered_json(value);
}

LoginAttemptLogItem LoginAttemptLogItem::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, loginAttemptFields, "LoginAttemptLogItem.fromJson");
}

nlohmann::ordered_json LoginAttemptLogItem::toJson() const {
    return record_json::writeRecord(*this, loginAttemptFields);
}

PagedResult PagedResult::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, pagedFields, "PagedResult.fromJson");
}

nlohmann::ordered_json PagedResult::toJson() const {
    return record_json::writeRecord(*this, pagedFields);
}

DeletedEntriesLogItem DeletedEntriesLogItem::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, deletedFields, "DeletedEntriesLogItem.fromJson");
}

nlohmann::ordered_json DeletedEntriesLogItem::toJson() const {
    return record_json::writeRecord(*this, deletedFields);
}

TwoFactorInfoModel TwoFactorInfoModel::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, twoFactorFields, "TwoFactorInfoModel.fromJson");
}

nlohmann::ordered_json TwoFactorInfoModel::toJson() const {
    return record_json::writeRecord(*this, twoFactorFields);
}

ConnectionLogEntity ConnectionLogEntity::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, connectionLogFields, "ConnectionLogEntity.fromJson");
}

nlohmann::ordered_json ConnectionLogEntity::toJson() const {
    return record_json::writeRecord(*this, connectionLogFields);
}

ZarvixConnectionLogEntity ZarvixConnectionLogEntity::create(std::string entryId, std::string gatewayId,
                                                            std::string gatewaySessionId) {
    ZarvixConnectionLogEntity entity;
    entity.connectionID = std::move(entryId);
    entity.korvaneGatewayId = std::move(gatewayId);
    entity.korvaneGatewaySessionId = gatewaySessionId;
    entity.id = std::move(gatewaySessionId);
    return entity;
}

nlohmann::ordered_json ZarvixConnectionLogEntity::toJson() const {
    return record_json::writeRecord(*this, gatewayLogFields);
}

nlohmann::ordered_json Issue::toJson() const {
    nlohmann::ordered_json json = SecureMessageSaveModel::toJson();
    record_json::writeRecordInto(json, *this, issueFields);
    return json;
}

}  // namespace korvane::zarvix
