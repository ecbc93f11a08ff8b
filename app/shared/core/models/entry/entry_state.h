#pragma once

// The cloud vault's state of one entry: who opened it, who locked it for
// editing, whether it is checked out (and until when) and whether it is
// broken. Built from the server's answer and replaced whole when a newer
// state arrives; nothing changes it in place, so decrypted entries and their
// clones share one state object.
//
// JSON is camelCase. Written: all seventeen keys in declaration order, null
// ones as null, "activeCheckouts" as a list (empty when there is none). Read:
// a member of the wrong JSON kind or an "expirationDate" that is not ISO-8601
// fails the read (record_json's errors); a missing or null "activeCheckouts"
// gives an empty list.

#include "runtime/clock.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::business {
struct User;
}

namespace korvane::models {

struct EntryState {
    std::optional<business::Audit> checkoutAudit;
    std::optional<business::Audit> lockedAudit;
    std::optional<business::Audit> openedAudit;
    std::optional<business::Audit> brokenAudit;
    std::optional<std::string> comment;
    std::optional<std::string> entryId;
    std::optional<std::string> entryName;
    // End of the current check-out.
    std::optional<schema::Timestamp> expirationDate;
    std::optional<bool> isCheckedOut;
    std::optional<bool> isLockedForEdit;
    std::optional<bool> isLockedForCheckInFailed;
    std::optional<bool> isOpened;
    std::optional<std::string> machineName;
    std::optional<std::string> vaultId;
    std::optional<bool> isBroken;
    std::optional<std::string> checkoutApprovalRequestId;
    std::vector<business::CheckoutRecord> activeCheckouts;

    static EntryState fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // False without a user id. With active check-outs: whether one of them,
    // not expired, belongs to the user. Without: whether the check-out audit
    // was last modified by the user. The isCheckedOut flag is not consulted.
    bool isCheckedOutByUser(std::optional<std::string_view> userId, const Clock& clock = Clock::system()) const;
    // Whether checkoutAudit exists and its modifiedBy is the user's id.
    bool isLastUserCheckoutModifiedBy(const business::User& user) const;
    // isCheckedOut is true and the check-out has not expired.
    bool isValidCheckout(const Clock& clock = Clock::system()) const;
    // With active check-outs: whether all have expired. Without: unless
    // expirationDate lies after now (a missing date counts as expired).
    bool isExpiredCheckout(const Clock& clock = Clock::system()) const;

    friend bool operator==(const EntryState&, const EntryState&) = default;
};

}  // namespace korvane::models
