#include "shared/core/models/zarvix/pam/zarvix_pam_checkout.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;

TEST(ZarvixPamCheckoutTest, EmptyObjectReadsDefaultsAndWritesEveryKeyButMfaToken) {
    const ZarvixPamCheckout checkout = ZarvixPamCheckout::fromJson(json::object());
    EXPECT_EQ(checkout.durationMode, 0);
    EXPECT_EQ(checkout.extensionCount, 0);
    EXPECT_FALSE(checkout.isMfaValidated);
    EXPECT_EQ(checkout.reason, "");
    EXPECT_FALSE(checkout.status);
    EXPECT_FALSE(checkout.resolvedPermissions);

    const nlohmann::ordered_json written = checkout.toJson();
    EXPECT_EQ(written.size(), 28U);
    EXPECT_FALSE(written.contains("mfaToken"));
    EXPECT_EQ(written.begin().key(), "adminCredentialID");
    EXPECT_TRUE(written["status"].is_null());
    EXPECT_EQ(written["reason"], "");
}

TEST(ZarvixPamCheckoutTest, MfaTokenIsWrittenOnlyWhenSet) {
    ZarvixPamCheckout checkout;
    checkout.mfaToken = "";
    const nlohmann::ordered_json written = checkout.toJson();
    ASSERT_TRUE(written.contains("mfaToken"));
    EXPECT_EQ(written["mfaToken"], "");
    EXPECT_EQ(std::distance(written.begin(), written.find("mfaToken")), 15);
}

TEST(ZarvixPamCheckoutTest, DatesKeepTheirZoneAndAreWrittenWithMilliseconds) {
    const ZarvixPamCheckout checkout =
        ZarvixPamCheckout::fromJson(json{{"checkoutDateTime", "2025-03-01T10:00:00Z"},
                                         {"requestDateTime", "2025-03-01T10:00:00"},
                                         {"checkInDateTime", "2025-03-01T10:00:00.000123+02:00"}});
    const nlohmann::ordered_json written = checkout.toJson();
    EXPECT_EQ(written["checkoutDateTime"], "2025-03-01T10:00:00.000Z");
    EXPECT_EQ(written["requestDateTime"], "2025-03-01T10:00:00.000");
    EXPECT_EQ(written["checkInDateTime"], "2025-03-01T08:00:00.000123Z");
}

TEST(ZarvixPamCheckoutTest, BadValuesFailTheRead) {
    const struct {
        const char* name;
        json value;
        const char* message;  // nullptr: only the kind of error is checked
    } cases[] = {
        {"status beyond the table", json{{"status", 11}},
         "`11` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
        {"owner approval beyond the table", json{{"resolvedPermissions", {{"canApproveOwnCheckout", 4}}}},
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"status as text", json{{"status", "4"}}, nullptr},
        {"date that is no date", json{{"checkoutDateTime", "soon"}}, nullptr},
        {"date as number", json{{"checkoutDateTime", 5}}, nullptr},
        {"permissions as list", json{{"resolvedPermissions", json::array()}}, nullptr},
        {"tickets as object", json{{"ticketsSelection", json::object()}}, nullptr},
        {"flag as text", json{{"isMfaValidated", "true"}}, nullptr},
        {"reason as number", json{{"reason", 1}}, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        try {
            (void)ZarvixPamCheckout::fromJson(test.value);
            ADD_FAILURE() << "read succeeded";
        } catch (const RecordTypeError& error) {
            if (test.message) {
                EXPECT_STREQ(error.what(), test.message);
            }
        }
    }
}

TEST(ZarvixPamCheckoutTest, ReadsTruncatedIntegersNullStatusAndPartialPermissions) {
    const ZarvixPamCheckout checkout = ZarvixPamCheckout::fromJson(
        json{{"duration", 30.9}, {"status", nullptr}, {"resolvedPermissions", {{"canMove", true}}}});
    EXPECT_EQ(checkout.duration, 30);
    EXPECT_FALSE(checkout.status);
    ASSERT_TRUE(checkout.resolvedPermissions);
    PamResolvedPermissionViewModel expected;
    expected.canMove = true;
    EXPECT_EQ(*checkout.resolvedPermissions, expected);
    EXPECT_TRUE(checkout.toJson()["status"].is_null());
    EXPECT_EQ(checkout.resolvedPermissions->toJson().size(), 34U);
}

TEST(ZarvixPamCheckoutTest, RoundTripKeepsEveryValue) {
    const json source = {
        {"adminCredentialID", "a"},
        {"approverID", "094199C4-EC56-483A-AEA8-EE32744EA2F6"},
        {"approverMessage", "ok"},
        {"approverName", "Ann"},
        {"checkInDateTime", nullptr},
        {"checkoutDateTime", "2025-03-01T10:00:00.000Z"},
        {"credentialID", "c"},
        {"credentialImageBytes", ""},
        {"credentialImageName", "img"},
        {"credentialName", "Server"},
        {"credentialType", 3},
        {"duration", 90},
        {"durationMode", 1},
        {"id", "x"},
        {"jitElevationSettings", {{"groups", {"Admins"}}}},
        {"mfaToken", "t"},
        {"reason", "patch"},
        {"requestDateTime", "2025-03-01T09:00:00.000"},
        {"requestEndTime", nullptr},
        {"resolvedPermissions", nullptr},
        {"reviewerID", nullptr},
        {"status", 4},
        {"ticketNumber", "T-1"},
        {"ticketsSelection", {1, "two"}},
        {"userID", "u"},
        {"userName", "bob"},
        {"isMfaValidated", true},
        {"hasPendingExtension", true},
        {"extensionCount", 2},
    };
    EXPECT_EQ(json(ZarvixPamCheckout::fromJson(source).toJson()), source);
}

TEST(ZarvixPamCheckoutTest, EffectiveEndTime) {
    const auto at = [](const char* text) { return schema::Timestamp::parse(text); };
    const struct {
        const char* name;
        std::optional<schema::Timestamp> requestEnd;
        std::optional<schema::Timestamp> checkout;
        std::optional<std::int64_t> duration;
        std::optional<schema::Timestamp> expected;
    } cases[] = {
        {"requested end wins", at("2025-03-02T00:00:00Z"), at("2025-03-01T10:00:00Z"), 90, at("2025-03-02T00:00:00Z")},
        {"start plus minutes", std::nullopt, at("2025-03-01T10:00:00Z"), 90, at("2025-03-01T11:30:00Z")},
        {"local start stays local", std::nullopt, at("2025-03-01T10:00:00"), 60, at("2025-03-01T11:00:00")},
        {"zero minutes", std::nullopt, at("2025-03-01T10:00:00Z"), 0, std::nullopt},
        {"no duration", std::nullopt, at("2025-03-01T10:00:00Z"), std::nullopt, std::nullopt},
        {"negative minutes", std::nullopt, at("2025-03-01T10:00:00Z"), -5, std::nullopt},
        {"no start", std::nullopt, std::nullopt, 90, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ZarvixPamCheckout checkout;
        checkout.requestEndTime = test.requestEnd;
        checkout.checkoutDateTime = test.checkout;
        checkout.duration = test.duration;
        EXPECT_EQ(checkout.effectiveEndTime(), test.expected);
    }
}

TEST(ZarvixPamCheckoutTest, CloneCopiesValuesAndSharesPermissions) {
    ZarvixPamCheckout source =
        ZarvixPamCheckout::fromJson(json{{"status", 1}, {"resolvedPermissions", {{"canMove", false}}}});
    ZarvixPamCheckout copy = source.clone();
    copy.status = schema::PamCheckoutStatus::Granted;
    copy.resolvedPermissions->canMove = true;
    EXPECT_EQ(source.status, schema::PamCheckoutStatus::Pending);
    EXPECT_TRUE(source.resolvedPermissions->canMove);
}

}  // namespace
}  // namespace korvane::zarvix
