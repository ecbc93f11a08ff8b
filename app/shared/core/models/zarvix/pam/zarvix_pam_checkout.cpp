#include "shared/core/models/zarvix/pam/zarvix_pam_checkout.h"

#include <array>

namespace korvane::zarvix {

using record_json::field;
using record_json::RecordField;

namespace {

constexpr auto permissionFields = std::to_array<RecordField<PamResolvedPermissionViewModel>>({
    field<&PamResolvedPermissionViewModel::canApproveCheckoutRequest>("canApproveCheckoutRequest"),
    field<&PamResolvedPermissionViewModel::canApproveOwnCheckout>("canApproveOwnCheckout"),
    field<&PamResolvedPermissionViewModel::canArchiveLog>("canArchiveLog"),
    field<&PamResolvedPermissionViewModel::canCreateAccount>("canCreateAccount"),
    field<&PamResolvedPermissionViewModel::canCreatePermission>("canCreatePermission"),
    field<&PamResolvedPermissionViewModel::canCreateTeamFolder>("canCreateTeamFolder"),
    field<&PamResolvedPermissionViewModel::canDeleteAccount>("canDeleteAccount"),
    field<&PamResolvedPermissionViewModel::canDeleteHandbook>("canDeleteHandbook"),
    field<&PamResolvedPermissionViewModel::canDeletePendingCheckout>("canDeletePendingCheckout"),
    field<&PamResolvedPermissionViewModel::canDeletePermission>("canDeletePermission"),
    field<&PamResolvedPermissionViewModel::canDeleteTeamFolder>("canDeleteTeamFolder"),
    field<&PamResolvedPermissionViewModel::canEditHandbook>("canEditHandbook"),
    field<&PamResolvedPermissionViewModel::canExecuteSensitiveData>("canExecuteSensitiveData"),
    field<&PamResolvedPermissionViewModel::canExportAccount>("canExportAccount"),
    field<&PamResolvedPermissionViewModel::canExportFolder>("canExportFolder"),
    field<&PamResolvedPermissionViewModel::canForceCheckin>("canForceCheckin"),
    field<&PamResolvedPermissionViewModel::canListAccount>("canListAccount"),
    field<&PamResolvedPermissionViewModel::canListTeamFolder>("canListTeamFolder"),
    field<&PamResolvedPermissionViewModel::canManageAttachment>("canManageAttachment"),
    field<&PamResolvedPermissionViewModel::canMove>("canMove"),
    field<&PamResolvedPermissionViewModel::canPurgeLog>("canPurgeLog"),
    field<&PamResolvedPermissionViewModel::canReadAccount>("canReadAccount"),
    field<&PamResolvedPermissionViewModel::canReadLog>("canReadLog"),
    field<&PamResolvedPermissionViewModel::canReadPermission>("canReadPermission"),
    field<&PamResolvedPermissionViewModel::canReadSensitiveData>("canReadSensitiveData"),
    field<&PamResolvedPermissionViewModel::canReadTeamFolder>("canReadTeamFolder"),
    field<&PamResolvedPermissionViewModel::canRotateSensitiveData>("canRotateSensitiveData"),
    field<&PamResolvedPermissionViewModel::canUpdateAccount>("canUpdateAccount"),
    field<&PamResolvedPermissionViewModel::canUpdatePermission>("canUpdatePermission"),
    field<&PamResolvedPermissionViewModel::canUpdateSensitiveData>("canUpdateSensitiveData"),
    field<&PamResolvedPermissionViewModel::canUpdateTeamFolder>("canUpdateTeamFolder"),
    field<&PamResolvedPermissionViewModel::canViewAttachment>("canViewAttachment"),
    field<&PamResolvedPermissionViewModel::canViewHandbook>("canViewHandbook"),
    field<&PamResolvedPermissionViewModel::canViewPasswordHistory>("canViewPasswordHistory"),
});

void readResolvedPermissions(const nlohmann::json& value, ZarvixPamCheckout& record,
                             const record_json::ReadContext& context) {
    std::optional<PamResolvedPermissionViewModel> read;
    record_json::readValue(value, read, context);
    record.resolvedPermissions = read ? std::make_shared<PamResolvedPermissionViewModel>(std::move(*read)) : nullptr;
}

std::optional<nlohmann::ordered_json> writeResolvedPermissions(const ZarvixPamCheckout& record) {
    if (!record.resolvedPermissions) {
        return std::nullopt;
    }
    return record.resolvedPermissions->toJson();
}

void readTicketsSelection(const nlohmann::json& value, ZarvixPamCheckout& record,
                          const record_json::ReadContext& context) {
    std::vector<nlohmann::json> list;
    record_json::readValue(value, list, context);
    record.ticketsSelection = std::make_shared<std::vector<nlohmann::json>>(std::move(list));
}

std::optional<nlohmann::ordered_json> writeTicketsSelection(const ZarvixPamCheckout& record) {
    if (!record.ticketsSelection) {
        return std::nullopt;
    }
    return record_json::writeValue(*record.ticketsSelection);
}

void readJit(const nlohmann::json& value, ZarvixPamCheckout& record, const record_json::ReadContext&) {
    record.jitElevationSettings = value;
}

std::optional<nlohmann::ordered_json> writeJit(const ZarvixPamCheckout& record) {
    if (record.jitElevationSettings.is_null()) {
        return std::nullopt;
    }
    return nlohmann::ordered_json(record.jitElevationSettings);
}

using W = record_json::WhenAbsent;
using B = record_json::BadElement;

constexpr auto checkoutFields = std::to_array<RecordField<ZarvixPamCheckout>>({
    field<&ZarvixPamCheckout::adminCredentialID>("adminCredentialID"),
    field<&ZarvixPamCheckout::approverID>("approverID"),
    field<&ZarvixPamCheckout::approverMessage>("approverMessage"),
    field<&ZarvixPamCheckout::approverName>("approverName"),
    field<&ZarvixPamCheckout::checkInDateTime>("checkInDateTime"),
    field<&ZarvixPamCheckout::checkoutDateTime>("checkoutDateTime"),
    field<&ZarvixPamCheckout::credentialID>("credentialID"),
    field<&ZarvixPamCheckout::credentialImageBytes>("credentialImageBytes"),
    field<&ZarvixPamCheckout::credentialImageName>("credentialImageName"),
    field<&ZarvixPamCheckout::credentialName>("credentialName"),
    field<&ZarvixPamCheckout::credentialType>("credentialType"),
    field<&ZarvixPamCheckout::duration>("duration"),
    field<&ZarvixPamCheckout::durationMode>("durationMode"),
    field<&ZarvixPamCheckout::id>("id"),
    RecordField<ZarvixPamCheckout>("jitElevationSettings", W::writeNull, B::fail, &readJit, &writeJit),
    field<&ZarvixPamCheckout::mfaToken>("mfaToken", W::omit),
    field<&ZarvixPamCheckout::reason>("reason"),
    field<&ZarvixPamCheckout::requestDateTime>("requestDateTime"),
    field<&ZarvixPamCheckout::requestEndTime>("requestEndTime"),
    RecordField<ZarvixPamCheckout>("resolvedPermissions", W::writeNull, B::fail, &readResolvedPermissions,
                                   &writeResolvedPermissions),
    field<&ZarvixPamCheckout::reviewerID>("reviewerID"),
    field<&ZarvixPamCheckout::status>("status"),
    field<&ZarvixPamCheckout::ticketNumber>("ticketNumber"),
    RecordField<ZarvixPamCheckout>("ticketsSelection", W::writeNull, B::fail, &readTicketsSelection,
                                   &writeTicketsSelection),
    field<&ZarvixPamCheckout::userID>("userID"),
    field<&ZarvixPamCheckout::userName>("userName"),
    field<&ZarvixPamCheckout::isMfaValidated>("isMfaValidated"),
    field<&ZarvixPamCheckout::hasPendingExtension>("hasPendingExtension"),
    field<&ZarvixPamCheckout::extensionCount>("extensionCount"),
});

}  // namespace

PamResolvedPermissionViewModel PamResolvedPermissionViewModel::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, permissionFields, "PamResolvedPermissionViewModel.fromJson");
}

nlohmann::ordered_json PamResolvedPermissionViewModel::toJson() const {
    return record_json::writeRecord(*this, permissionFields);
}

ZarvixPamCheckout ZarvixPamCheckout::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, checkoutFields, "ZarvixPamCheckout.fromJson");
}

nlohmann::ordered_json ZarvixPamCheckout::toJson() const {
    return record_json::writeRecord(*this, checkoutFields);
}

std::optional<schema::Timestamp> ZarvixPamCheckout::effectiveEndTime() const {
    if (requestEndTime) {
        return requestEndTime;
    }
    const std::int64_t minutes = duration.value_or(0);
    if (!checkoutDateTime || minutes <= 0) {
        return std::nullopt;
    }
    constexpr std::int64_t microsPerMinute = 60'000'000;
    if (minutes > schema::Timestamp::maxMicroseconds / microsPerMinute) {
        return std::nullopt;
    }
    const std::int64_t end = checkoutDateTime->microseconds() + minutes * microsPerMinute;
    return checkoutDateTime->isUtc() ? schema::Timestamp::utc(end) : schema::Timestamp::local(end);
}

}  // namespace korvane::zarvix
