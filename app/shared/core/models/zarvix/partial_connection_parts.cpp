#include "shared/core/models/zarvix/partial_connection_parts.h"

#include <array>

namespace korvane::zarvix {

using record_json::field;
using record_json::RecordField;

namespace {

constexpr auto summaryFields = std::to_array<RecordField<SummaryModel>>({
    field<&SummaryModel::sessionCount>("sessionCount"),
    field<&SummaryModel::folderCount>("folderCount"),
    field<&SummaryModel::credentialCount>("credentialCount"),
    field<&SummaryModel::dataEntryCount>("dataEntryCount"),
    field<&SummaryModel::documentCount>("documentCount"),
    field<&SummaryModel::contactCount>("contactCount"),
    field<&SummaryModel::sessionScriptToolCount>("sessionScriptToolCount"),
    field<&SummaryModel::synchronizerCount>("synchronizerCount"),
    field<&SummaryModel::vpnCount>("vpnCount"),
    field<&SummaryModel::certificateCount>("certificateCount"),
    field<&SummaryModel::brokenEntryCount>("brokenEntryCount"),
    field<&SummaryModel::pendingApprovalEntryCount>("pendingApprovalEntryCount"),
    field<&SummaryModel::allEntriesCount>("allEntriesCount"),
});

constexpr auto sensitiveFields = std::to_array<RecordField<SensitiveItem>>({
    field<&SensitiveItem::hasSensitiveData>("hasSensitiveData"),
    field<&SensitiveItem::sensitiveData>("sensitiveData"),
});

constexpr auto metaFields = std::to_array<RecordField<PartialConnectionMetaInformationData>>({
    field<&PartialConnectionMetaInformationData::metaInformation>("metaInformation"),
    field<&PartialConnectionMetaInformationData::contactPasswordItem>("contactPasswordItem"),
    field<&PartialConnectionMetaInformationData::vendorLinkUsername>("vendorLinkUsername"),
});

constexpr auto recordingFields = std::to_array<RecordField<ZarvixRecordingConnection>>({
    field<&ZarvixRecordingConnection::customFileName>("customFileName"),
    field<&ZarvixRecordingConnection::customPromptForName>("customPromptForName"),
    field<&ZarvixRecordingConnection::destination>("destination"),
    field<&ZarvixRecordingConnection::directoryMode>("directoryMode"),
    field<&ZarvixRecordingConnection::fileNameMode>("fileNameMode"),
    field<&ZarvixRecordingConnection::mode>("mode"),
    field<&ZarvixRecordingConnection::sessionRecordingTarget>("sessionRecordingTarget"),
});

constexpr auto detailFields = std::to_array<RecordField<ConnectionStateInformationDetail>>({
    field<&ConnectionStateInformationDetail::connectionID>("connectionID"),
    field<&ConnectionStateInformationDetail::expirationDate>("expirationDate"),
    field<&ConnectionStateInformationDetail::machineName>("machineName"),
    field<&ConnectionStateInformationDetail::state>("state"),
    field<&ConnectionStateInformationDetail::unknownProperties>("unknownProperties"),
    field<&ConnectionStateInformationDetail::userID>("userID"),
    field<&ConnectionStateInformationDetail::comment>("comment"),
    field<&ConnectionStateInformationDetail::creationDate>("creationDate"),
    field<&ConnectionStateInformationDetail::creationLoggedUserName>("creationLoggedUserName"),
    field<&ConnectionStateInformationDetail::creationUsername>("creationUsername"),
    field<&ConnectionStateInformationDetail::repositoryID>("repositoryID"),
});

constexpr auto reportFields = std::to_array<RecordField<ConnectionStateReportFields>>({
    field<&ConnectionStateReportFields::connectionName>("connectionName"),
    field<&ConnectionStateReportFields::imageName>("imageName"),
    field<&ConnectionStateReportFields::customImageId>("customImageId"),
    field<&ConnectionStateReportFields::imageBytes>("imageBytes"),
    field<&ConnectionStateReportFields::connectionType>("connectionType"),
    field<&ConnectionStateReportFields::connectionSubType>("connectionSubType"),
});

constexpr auto permissionFields = std::to_array<RecordField<PartialConnectionPermissions>>({
    field<&PartialConnectionPermissions::canView>("canView"),
    field<&PartialConnectionPermissions::canAdd>("canAdd"),
    field<&PartialConnectionPermissions::canEdit>("canEdit"),
    field<&PartialConnectionPermissions::canEditHandbook>("canEditHandbook"),
    field<&PartialConnectionPermissions::canDeleteHandbook>("canDeleteHandbook"),
    field<&PartialConnectionPermissions::canEditInformation>("canEditInformation"),
    field<&PartialConnectionPermissions::canExecute>("canExecute"),
    field<&PartialConnectionPermissions::canDelete>("canDelete"),
    field<&PartialConnectionPermissions::canViewConnectionHistory>("canViewConnectionHistory"),
    field<&PartialConnectionPermissions::canViewHandbook>("canViewHandbook"),
    field<&PartialConnectionPermissions::canCopyPassword>("canCopyPassword"),
    field<&PartialConnectionPermissions::canViewPassword>("canViewPassword"),
    field<&PartialConnectionPermissions::canViewPasswordHistory>("canViewPasswordHistory"),
    field<&PartialConnectionPermissions::canViewAttachments>("canViewAttachments"),
    field<&PartialConnectionPermissions::canManageAttachments>("canManageAttachments"),
    field<&PartialConnectionPermissions::canEditSecurity>("canEditSecurity"),
    field<&PartialConnectionPermissions::canViewServerLogs>("canViewServerLogs"),
    field<&PartialConnectionPermissions::canExport>("canExport"),
    field<&PartialConnectionPermissions::canMove>("canMove"),
    field<&PartialConnectionPermissions::canCreateTemporaryAccessRequest>("canCreateTemporaryAccessRequest"),
    field<&PartialConnectionPermissions::canGrantTemporaryAccess>("canGrantTemporaryAccess"),
    field<&PartialConnectionPermissions::canViewSensitiveInformation>("canViewSensitiveInformation"),
    field<&PartialConnectionPermissions::canResetPassword>("canResetPassword"),
    field<&PartialConnectionPermissions::canApproveCheckout>("canApproveCheckout"),
    field<&PartialConnectionPermissions::canCheckout>("canCheckout"),
    field<&PartialConnectionPermissions::canForceCheckin>("canForceCheckin"),
    field<&PartialConnectionPermissions::canReadLogs>("canReadLogs"),
    field<&PartialConnectionPermissions::canEditVpnSSHGateway>("canEditVpnSSHGateway"),
    field<&PartialConnectionPermissions::canEditSessionsRecoding>("canEditSessionsRecoding"),
});

}  // namespace

SummaryModel SummaryModel::fromJson(const nlohmann::json& json) {
    SummaryModel summary;
    for (std::optional<std::int64_t>* count :
         {&summary.sessionCount, &summary.folderCount, &summary.credentialCount, &summary.dataEntryCount,
          &summary.documentCount, &summary.contactCount, &summary.sessionScriptToolCount, &summary.synchronizerCount,
          &summary.vpnCount, &summary.certificateCount, &summary.brokenEntryCount, &summary.pendingApprovalEntryCount,
          &summary.allEntriesCount}) {
        *count = 0;
    }
    record_json::readRecordInto(json, summary, summaryFields, "SummaryModel.fromJson");
    return summary;
}

nlohmann::ordered_json SummaryModel::toJson() const {
    return record_json::writeRecord(*this, summaryFields);
}

SensitiveItem SensitiveItem::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, sensitiveFields, "SensitiveItem.fromJson");
}

nlohmann::ordered_json SensitiveItem::toJson() const {
    return record_json::writeRecord(*this, sensitiveFields);
}

PartialConnectionMetaInformationData PartialConnectionMetaInformationData::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, metaFields, "PartialConnectionMetaInformationData.fromJson");
}

nlohmann::ordered_json PartialConnectionMetaInformationData::toJson() const {
    return record_json::writeRecord(*this, metaFields);
}

ZarvixRecordingConnection ZarvixRecordingConnection::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, recordingFields, "ZarvixRecordingConnection.fromJson");
}

nlohmann::ordered_json ZarvixRecordingConnection::toJson() const {
    return record_json::writeRecord(*this, recordingFields);
}

ConnectionStateInformationDetail ConnectionStateInformationDetail::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, detailFields, "ConnectionStateInformationDetail.fromJson");
}

ConnectionStateInformationDetail ConnectionStateInformationDetail::fromReportJson(const nlohmann::json& json) {
    ConnectionStateInformationDetail detail =
        record_json::readRecord(json, detailFields, "ConnectionStateReportInformation.fromJson");
    detail.report = record_json::readRecord(json, reportFields, "ConnectionStateReportInformation.fromJson");
    return detail;
}

nlohmann::ordered_json ConnectionStateInformationDetail::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(*this, detailFields);
    if (report) {
        record_json::writeRecordInto(json, *report, reportFields);
    }
    return json;
}

PartialConnectionPermissions PartialConnectionPermissions::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, permissionFields, "PartialConnectionPermissions.fromJson");
}

nlohmann::ordered_json PartialConnectionPermissions::toJson() const {
    return record_json::writeRecord(*this, permissionFields);
}

PartialConnectionPermissions PartialConnectionPermissions::merge(
    const std::optional<PartialConnectionPermissions>& first,
    const std::optional<PartialConnectionPermissions>& second) {
    PartialConnectionPermissions merged;
    for (bool PartialConnectionPermissions::*flag : {
             &PartialConnectionPermissions::canView,
             &PartialConnectionPermissions::canAdd,
             &PartialConnectionPermissions::canEdit,
             &PartialConnectionPermissions::canEditHandbook,
             &PartialConnectionPermissions::canDeleteHandbook,
             &PartialConnectionPermissions::canEditInformation,
             &PartialConnectionPermissions::canExecute,
             &PartialConnectionPermissions::canDelete,
             &PartialConnectionPermissions::canViewConnectionHistory,
             &PartialConnectionPermissions::canViewHandbook,
             &PartialConnectionPermissions::canCopyPassword,
             &PartialConnectionPermissions::canViewPassword,
             &PartialConnectionPermissions::canViewPasswordHistory,
             &PartialConnectionPermissions::canViewAttachments,
             &PartialConnectionPermissions::canManageAttachments,
             &PartialConnectionPermissions::canEditSecurity,
             &PartialConnectionPermissions::canViewServerLogs,
             &PartialConnectionPermissions::canExport,
             &PartialConnectionPermissions::canMove,
             &PartialConnectionPermissions::canCreateTemporaryAccessRequest,
             &PartialConnectionPermissions::canGrantTemporaryAccess,
             &PartialConnectionPermissions::canViewSensitiveInformation,
             &PartialConnectionPermissions::canResetPassword,
             &PartialConnectionPermissions::canApproveCheckout,
             &PartialConnectionPermissions::canCheckout,
             &PartialConnectionPermissions::canForceCheckin,
             &PartialConnectionPermissions::canReadLogs,
             &PartialConnectionPermissions::canEditVpnSSHGateway,
             &PartialConnectionPermissions::canEditSessionsRecoding,
         }) {
        merged.*flag = (first && (*first).*flag) || (second && (*second).*flag);
    }
    return merged;
}

}  // namespace korvane::zarvix
