#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::business {

// State of a temporary access request; travels as its integer code.
enum class TemporaryAccessRequestStatus : std::int64_t {
    Allowed = 0,
    Denied = 1,
    Pending = 2,
    Expired = 3,
    Cancelled = 4,
    Revoked = 5,
};

// "TemporaryAccessRequestStatus.Pending".
std::string_view toString(TemporaryAccessRequestStatus value);
// The translation key the temporary access view shows for the state
// ("lblApproved", "lblDenied", "lblPending", "lblExpired", "lblCanceled",
// "lblTemporaryAccessRequestRevoked").
std::string_view labelKey(TemporaryAccessRequestStatus value);

}  // namespace korvane::business
