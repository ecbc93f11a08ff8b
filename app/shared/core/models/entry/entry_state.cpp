#include "shared/core/models/entry/entry_state.h"

#include "shared/core/business/api/record_time.h"
#include "shared/core/business/api/user.h"
#include "shared/core/models/record_json.h"

#include <algorithm>

namespace korvane::models {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<EntryState>, 17> stateFields{{
    field<&EntryState::checkoutAudit>("checkoutAudit"),
    field<&EntryState::lockedAudit>("lockedAudit"),
    field<&EntryState::openedAudit>("openedAudit"),
    field<&EntryState::brokenAudit>("brokenAudit"),
    field<&EntryState::comment>("comment"),
    field<&EntryState::entryId>("entryId"),
    field<&EntryState::entryName>("entryName"),
    field<&EntryState::expirationDate>("expirationDate"),
    field<&EntryState::isCheckedOut>("isCheckedOut"),
    field<&EntryState::isLockedForEdit>("isLockedForEdit"),
    field<&EntryState::isLockedForCheckInFailed>("isLockedForCheckInFailed"),
    field<&EntryState::isOpened>("isOpened"),
    field<&EntryState::machineName>("machineName"),
    field<&EntryState::vaultId>("vaultId"),
    field<&EntryState::isBroken>("isBroken"),
    field<&EntryState::checkoutApprovalRequestId>("checkoutApprovalRequestId"),
    field<&EntryState::activeCheckouts>("activeCheckouts"),
}};

}  // namespace

EntryState EntryState::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, stateFields, "EntryState.fromJson");
}

nlohmann::ordered_json EntryState::toJson() const {
    return record_json::writeRecord(*this, stateFields);
}

bool EntryState::isCheckedOutByUser(std::optional<std::string_view> userId, const Clock& clock) const {
    if (!userId) {
        return false;
    }
    if (!activeCheckouts.empty()) {
        return std::any_of(activeCheckouts.begin(), activeCheckouts.end(), [&](const business::CheckoutRecord& record) {
            return record.userId == *userId && !record.isExpired(clock);
        });
    }
    business::User user;
    user.id = std::string(*userId);
    return isLastUserCheckoutModifiedBy(user);
}

bool EntryState::isLastUserCheckoutModifiedBy(const business::User& user) const {
    // A user without an id is nobody's check-out.
    return user.id.has_value() && checkoutAudit.has_value() && checkoutAudit->modifiedBy == user.id;
}

bool EntryState::isValidCheckout(const Clock& clock) const {
    return isCheckedOut == true && !isExpiredCheckout(clock);
}

bool EntryState::isExpiredCheckout(const Clock& clock) const {
    if (!activeCheckouts.empty()) {
        return std::all_of(activeCheckouts.begin(), activeCheckouts.end(),
                           [&](const business::CheckoutRecord& record) { return record.isExpired(clock); });
    }
    if (!expirationDate) {
        return true;
    }
    return !(business::utcMicroseconds(*expirationDate) > business::utcMicroseconds(clock.now()));
}

}  // namespace korvane::models
