#pragma once

// A privileged-access (PAM) check-out of a managed credential on a Zarvix
// server: the request, the server's decision and the check-out's life. The
// same record is the body of the check-out requests, their answers and the
// element of every check-out list (an entry summary's `pamCheckouts` too).
// Durations count minutes.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include "schema/enums/allow_checkout_owner_as_approver_options.h"
#include "schema/enums/pam_checkout_status.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::zarvix {

// The PAM rights on a credential that the server resolved for the requester.
struct PamResolvedPermissionViewModel {
    bool canApproveCheckoutRequest = false;
    std::optional<schema::AllowCheckoutOwnerAsApproverOptions> canApproveOwnCheckout;
    bool canArchiveLog = false;
    bool canCreateAccount = false;
    bool canCreatePermission = false;
    bool canCreateTeamFolder = false;
    bool canDeleteAccount = false;
    bool canDeleteHandbook = false;
    bool canDeletePendingCheckout = false;
    bool canDeletePermission = false;
    bool canDeleteTeamFolder = false;
    bool canEditHandbook = false;
    bool canExecuteSensitiveData = false;
    bool canExportAccount = false;
    bool canExportFolder = false;
    bool canForceCheckin = false;
    bool canListAccount = false;
    bool canListTeamFolder = false;
    bool canManageAttachment = false;
    bool canMove = false;
    bool canPurgeLog = false;
    bool canReadAccount = false;
    bool canReadLog = false;
    bool canReadPermission = false;
    bool canReadSensitiveData = false;
    bool canReadTeamFolder = false;
    bool canRotateSensitiveData = false;
    bool canUpdateAccount = false;
    bool canUpdatePermission = false;
    bool canUpdateSensitiveData = false;
    bool canUpdateTeamFolder = false;
    bool canViewAttachment = false;
    bool canViewHandbook = false;
    bool canViewPasswordHistory = false;

    // Throws RecordTypeError / RecordValueError.
    static PamResolvedPermissionViewModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const PamResolvedPermissionViewModel&) const = default;
};

struct ZarvixPamCheckout {
    std::optional<std::string> adminCredentialID;
    // "094199C4-EC56-483A-AEA8-EE32744EA2F6" stands for any approver.
    std::optional<std::string> approverID;
    std::string approverMessage;
    std::string approverName;
    std::optional<schema::Timestamp> checkInDateTime;
    std::optional<schema::Timestamp> checkoutDateTime;
    std::optional<std::string> credentialID;
    std::string credentialImageBytes;
    std::string credentialImageName;
    std::string credentialName;
    // A PamConnectionType code.
    std::optional<std::int64_t> credentialType;
    // Minutes.
    std::optional<std::int64_t> duration;
    // 0 a number of minutes, 1 a start and an end time.
    std::int64_t durationMode = 0;
    std::optional<std::string> id;
    // Kept as received (normally an object).
    nlohmann::json jitElevationSettings;
    // Written only when set.
    std::optional<std::string> mfaToken;
    std::string reason;
    std::optional<schema::Timestamp> requestDateTime;
    std::optional<schema::Timestamp> requestEndTime;
    // Shared by a check-out and its clones.
    std::shared_ptr<PamResolvedPermissionViewModel> resolvedPermissions;
    std::optional<std::string> reviewerID;
    std::optional<schema::PamCheckoutStatus> status;
    std::string ticketNumber;
    // Shared by a check-out and its clones; kept as received.
    std::shared_ptr<std::vector<nlohmann::json>> ticketsSelection;
    std::optional<std::string> userID;
    std::string userName;
    bool isMfaValidated = false;
    bool hasPendingExtension = false;
    std::int64_t extensionCount = 0;

    // Throws RecordTypeError for a value of the wrong kind, RecordValueError
    // for a date text that is not ISO-8601 or a status code that is no member.
    static ZarvixPamCheckout fromJson(const nlohmann::json& json);
    // Every key in order, nulls included, but `mfaToken` only when set.
    nlohmann::ordered_json toJson() const;

    // When the check-out ends: the requested end time; else the check-out
    // time plus `duration` minutes when that is above 0 (keeping the UTC or
    // local flag); else nothing.
    std::optional<schema::Timestamp> effectiveEndTime() const;

    // A field-by-field copy that shares the resolved permissions and the ticket
    // selection (the JIT settings are a value and are copied).
    ZarvixPamCheckout clone() const { return *this; }
};

}  // namespace korvane::zarvix
