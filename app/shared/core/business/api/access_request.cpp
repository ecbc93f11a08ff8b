#include "shared/core/business/api/access_request.h"

#include "shared/core/models/record_json.h"

namespace korvane::record_json {

template <>
struct EnumCodes<business::TemporaryAccessRequestStatus> {
    static constexpr std::string_view name = "TemporaryAccessRequestStatus";
    static constexpr std::array members{
        business::TemporaryAccessRequestStatus::Allowed,   business::TemporaryAccessRequestStatus::Denied,
        business::TemporaryAccessRequestStatus::Pending,   business::TemporaryAccessRequestStatus::Expired,
        business::TemporaryAccessRequestStatus::Cancelled, business::TemporaryAccessRequestStatus::Revoked,
    };
};

}  // namespace korvane::record_json

namespace korvane::business {

namespace {

using record_json::BadElement;
using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

constexpr std::array<RecordField<TemporaryAccessRequest>, 19> temporaryRequestFields{{
    field<&TemporaryAccessRequest::id>("id"),
    field<&TemporaryAccessRequest::vaultId>("vaultId"),
    field<&TemporaryAccessRequest::entryId>("entryId"),
    field<&TemporaryAccessRequest::entryName>("entryName"),
    field<&TemporaryAccessRequest::requesterMessage>("requesterMessage"),
    field<&TemporaryAccessRequest::approverMessage>("approverMessage"),
    field<&TemporaryAccessRequest::audit>("audit"),
    field<&TemporaryAccessRequest::entryPermission>("entryPermission"),
    field<&TemporaryAccessRequest::requestedEntryPermission>("requestedEntryPermission"),
    field<&TemporaryAccessRequest::requestedMinutes>("requestedMinutes"),
    field<&TemporaryAccessRequest::remainingMinutes>("remainingMinutes"),
    field<&TemporaryAccessRequest::expiresInMinutes>("expiresInMinutes"),
    field<&TemporaryAccessRequest::requestFor>("requestFor"),
    field<&TemporaryAccessRequest::approverId>("approverId"),
    field<&TemporaryAccessRequest::endTime>("endTime"),
    field<&TemporaryAccessRequest::startTime>("startTime"),
    field<&TemporaryAccessRequest::customTimeFrame>("customTimeFrame"),
    field<&TemporaryAccessRequest::temporaryAccessRequestStatus>("temporaryAccessRequestStatus"),
    field<&TemporaryAccessRequest::linkedEntriesIds>("linkedEntriesIds"),
}};

constexpr std::array<RecordField<TemporaryAccessStatusHistory>, 3> historyFields{{
    field<&TemporaryAccessStatusHistory::id>("id"),
    field<&TemporaryAccessStatusHistory::status>("status"),
    field<&TemporaryAccessStatusHistory::auditStamp>("auditStamp"),
}};

constexpr auto omit = WhenAbsent::omit;

constexpr std::array<RecordField<ApprovalRequest>, 8> approvalFields{{
    field<&ApprovalRequest::id>("id", omit),
    field<&ApprovalRequest::approverId>("approverId", omit),
    field<&ApprovalRequest::approverMessage>("approverMessage", omit),
    field<&ApprovalRequest::audit>("audit", omit),
    field<&ApprovalRequest::requesterMessage>("requesterMessage", omit),
    field<&ApprovalRequest::requestFor>("requestFor", omit),
    field<&ApprovalRequest::status>("status", omit),
    field<&ApprovalRequest::statusHistory>("statusHistory", omit, BadElement::skipAndLog),
}};

constexpr std::array<RecordField<VaultAccessRequest>, 2> vaultRequestFields{{
    field<&VaultAccessRequest::vaultId>("vaultId"),
    field<&VaultAccessRequest::vaultPermissionRole>("vaultPermissionRole"),
}};

}  // namespace

TemporaryAccessRequest TemporaryAccessRequest::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, temporaryRequestFields, "TemporaryAccessRequest.fromJson");
}

nlohmann::ordered_json TemporaryAccessRequest::toJson() const {
    return record_json::writeRecord(*this, temporaryRequestFields);
}

TemporaryAccessStatusHistory TemporaryAccessStatusHistory::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, historyFields, "TemporaryAccessStatusHistory.fromJson");
}

nlohmann::ordered_json TemporaryAccessStatusHistory::toJson() const {
    return record_json::writeRecord(*this, historyFields);
}

VaultAccessRequest VaultAccessRequest::fromJson(const nlohmann::json& json) {
    constexpr std::string_view where = "VaultAccessRequest.fromJson";
    VaultAccessRequest request;
    record_json::readRecordInto(json, static_cast<ApprovalRequest&>(request), approvalFields, where);
    record_json::readRecordInto(json, request, vaultRequestFields, where);
    return request;
}

nlohmann::ordered_json VaultAccessRequest::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(static_cast<const ApprovalRequest&>(*this), approvalFields);
    record_json::writeRecordInto(json, *this, vaultRequestFields);
    return json;
}

}  // namespace korvane::business
