#include "shared/core/models/entry/entry_state.h"

#include "runtime/clock.h"
#include "shared/core/business/api/record_time.h"
#include "shared/core/business/api/user.h"
#include "shared/core/models/record_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace korvane::models {
namespace {

using namespace std::chrono_literals;
using schema::Timestamp;

Timestamp utcAt(const Clock& clock, std::chrono::microseconds offset) {
    return Timestamp::utc(business::utcMicroseconds(clock.now()) + offset.count());
}

business::CheckoutRecord checkout(const char* user, std::optional<Timestamp> expiration) {
    business::CheckoutRecord record;
    record.userId = user;
    record.expirationDate = expiration;
    return record;
}

TEST(EntryState, JsonRoundTripWritesEveryKeyInOrder) {
    const EntryState state = EntryState::fromJson(nlohmann::json::parse(R"({
        "isCheckedOut": true, "expirationDate": "2030-01-02T03:04:05Z",
        "checkoutAudit": {"createdBy": "u1"}, "unknown": 1})"));
    EXPECT_EQ(state.isCheckedOut, true);
    EXPECT_EQ(state.expirationDate, Timestamp::parse("2030-01-02T03:04:05Z"));
    EXPECT_TRUE(state.activeCheckouts.empty());

    const nlohmann::ordered_json written = state.toJson();
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"checkoutAudit", "lockedAudit", "openedAudit", "brokenAudit", "comment",
                                              "entryId", "entryName", "expirationDate", "isCheckedOut",
                                              "isLockedForEdit", "isLockedForCheckInFailed", "isOpened", "machineName",
                                              "vaultId", "isBroken", "checkoutApprovalRequestId", "activeCheckouts"}));
    EXPECT_TRUE(written.at("activeCheckouts").is_array());
    EXPECT_TRUE(written.at("activeCheckouts").empty());
    EXPECT_TRUE(written.at("comment").is_null());
    EXPECT_EQ(EntryState::fromJson(nlohmann::json(written)), state);
}

TEST(EntryState, BadMembersFailTheRead) {
    for (const char* text :
         {R"({"isCheckedOut": "yes"})", R"({"expirationDate": "soon"})", R"({"activeCheckouts": {}})", R"([])"}) {
        EXPECT_THROW(EntryState::fromJson(nlohmann::json::parse(text)), RecordTypeError) << text;
    }
}

TEST(EntryState, CheckoutTests) {
    const FakeClock clock;
    EntryState flagOnly;
    flagOnly.isCheckedOut = true;
    EXPECT_TRUE(flagOnly.isExpiredCheckout(clock));
    EXPECT_FALSE(flagOnly.isValidCheckout(clock));

    EntryState dated = flagOnly;
    dated.expirationDate = utcAt(clock, 1h);
    EXPECT_TRUE(dated.isValidCheckout(clock));
    dated.expirationDate = utcAt(clock, -1h);
    EXPECT_FALSE(dated.isValidCheckout(clock));

    EntryState two = flagOnly;
    two.activeCheckouts = {checkout("old", utcAt(clock, -1min)), checkout("new", utcAt(clock, 1h))};
    EXPECT_FALSE(two.isExpiredCheckout(clock));
    EXPECT_TRUE(two.isValidCheckout(clock));
    EXPECT_TRUE(two.isCheckedOutByUser("new", clock));
    EXPECT_FALSE(two.isCheckedOutByUser("old", clock));
    EXPECT_FALSE(two.isCheckedOutByUser(std::nullopt, clock));

    EntryState allExpired = flagOnly;
    allExpired.activeCheckouts = {checkout("old", utcAt(clock, 0s))};
    EXPECT_TRUE(allExpired.isExpiredCheckout(clock));
}

TEST(EntryState, CheckoutByAuditWithoutActiveCheckouts) {
    EntryState state;
    state.checkoutAudit = business::Audit{};
    state.checkoutAudit->modifiedBy = "u1";
    EXPECT_TRUE(state.isCheckedOutByUser("u1"));
    EXPECT_FALSE(state.isCheckedOutByUser("u2"));
    EntryState noModifier;
    noModifier.checkoutAudit = business::Audit{};
    EXPECT_FALSE(noModifier.isLastUserCheckoutModifiedBy(business::User{}));
}

}  // namespace
}  // namespace korvane::models
