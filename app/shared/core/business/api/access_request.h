#pragma once

// The two ways a user asks for access in a Pellix space: time-limited rights
// on one entry, and a role on a whole vault.

#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry_permission.h"
#include "shared/core/business/api/vault_permission.h"
#include "shared/core/business/enum/temporary_access_request_status.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

// A request for time-limited rights on one entry. Written with all nineteen
// members in declaration order, null ones as null; an unknown status code
// fails the read.
struct TemporaryAccessRequest {
    std::optional<std::string> id;
    std::optional<std::string> vaultId;
    std::optional<std::string> entryId;
    std::optional<std::string> entryName;
    std::optional<std::string> requesterMessage;
    std::optional<std::string> approverMessage;
    std::optional<Audit> audit;
    // The rights granted, and the rights asked for.
    std::optional<EntryPermissionRole> entryPermission;
    std::optional<EntryPermissionRole> requestedEntryPermission;
    std::optional<std::int64_t> requestedMinutes;
    std::optional<std::int64_t> remainingMinutes;
    std::optional<std::int64_t> expiresInMinutes;
    // The user the access is for, and the chosen approver.
    std::optional<std::string> requestFor;
    std::optional<std::string> approverId;
    // A custom time frame (customTimeFrame) instead of a duration.
    std::optional<schema::Timestamp> endTime;
    std::optional<schema::Timestamp> startTime;
    std::optional<bool> customTimeFrame;
    std::optional<TemporaryAccessRequestStatus> temporaryAccessRequestStatus;
    // Entries the access covers as well.
    std::optional<std::vector<std::string>> linkedEntriesIds;

    static TemporaryAccessRequest fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TemporaryAccessRequest&, const TemporaryAccessRequest&) = default;
};

// One change of state of an approval request; the stamp is kept as received.
struct TemporaryAccessStatusHistory {
    std::optional<std::string> id;
    std::optional<std::int64_t> status;
    std::optional<nlohmann::json> auditStamp;

    static TemporaryAccessStatusHistory fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TemporaryAccessStatusHistory&, const TemporaryAccessStatusHistory&) = default;
};

// The common part of a request an approver answers.
struct ApprovalRequest {
    std::optional<std::string> id;
    std::optional<std::string> approverId;
    std::optional<std::string> approverMessage;
    std::optional<Audit> audit;
    std::optional<std::string> requesterMessage;
    std::optional<std::string> requestFor;
    // The server's state code; carried, no decision is taken on it.
    std::optional<std::int64_t> status;
    // A change of state that cannot be read is left out with a log line.
    std::optional<std::vector<TemporaryAccessStatusHistory>> statusHistory;

    friend bool operator==(const ApprovalRequest&, const ApprovalRequest&) = default;
};

// A request for a role on a vault. Written with the approval members that are
// not null, then "vaultId" and "vaultPermissionRole" always.
struct VaultAccessRequest : ApprovalRequest {
    std::optional<std::string> vaultId;
    std::optional<VaultPermissionRole> vaultPermissionRole;

    static VaultAccessRequest fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const VaultAccessRequest&, const VaultAccessRequest&) = default;
};

}  // namespace korvane::business
