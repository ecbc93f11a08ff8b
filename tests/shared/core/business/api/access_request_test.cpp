// Access request records: status codes, the vault request's writer and the
// temporary request's read failures.

#include "business_api_test_support.h"

#include "shared/core/business/api/access_request.h"

#include "support/log_reader.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

using nlohmann::ordered_json;
using test::parseJson;
using test::parseOrderedJson;

TEST(VaultAccessRequestRecord, NewRequestsWriteOnlyWhatTheyCarry) {
    VaultAccessRequest request;
    request.vaultId = "v1";
    request.vaultPermissionRole = VaultPermissionRole::fromVaultPermission("r1", VaultPermission::empty());
    EXPECT_EQ(test::keysOf(request.toJson()), (std::vector<std::string>{"vaultId", "vaultPermissionRole"}));
    EXPECT_EQ(request.toJson()["vaultPermissionRole"]["roleId"], "r1");

    request.vaultPermissionRole.reset();
    EXPECT_EQ(request.toJson(), parseOrderedJson(R"({"vaultId": "v1", "vaultPermissionRole": null})"));

    request.approverId = "a1";
    request.requesterMessage = "please";
    EXPECT_EQ(test::keysOf(request.toJson()),
              (std::vector<std::string>{"approverId", "requesterMessage", "vaultId", "vaultPermissionRole"}));
}

TEST(VaultAccessRequestRecord, StatusHistoryKeepsItsStampsAndSkipsBadChanges) {
    const test::LogScope logScope;
    const VaultAccessRequest request = VaultAccessRequest::fromJson(parseJson(R"({
        "vaultId": "v1", "status": 3.0,
        "statusHistory": [{"id": "h1", "auditStamp": {"a": 1}}, {"status": "x"}, {"id": "h3", "auditStamp": [1]}]
    })"));
    EXPECT_EQ(request.status, 3);
    ASSERT_TRUE(request.statusHistory);
    ASSERT_EQ(request.statusHistory->size(), 2u);
    EXPECT_EQ(request.statusHistory->at(0).auditStamp, parseJson(R"({"a": 1})"));
    EXPECT_EQ(request.statusHistory->at(1).id, "h3");
    EXPECT_NE(test::logText().find("VaultAccessRequest.fromJson - skipped \"statusHistory\" element 1:"),
              std::string::npos);
}

TEST(TemporaryAccessRequestRecord, StatusCodes) {
    for (std::int64_t code = 0; code <= 5; ++code) {
        const auto request = TemporaryAccessRequest::fromJson(nlohmann::json{{"temporaryAccessRequestStatus", code}});
        ASSERT_TRUE(request.temporaryAccessRequestStatus);
        EXPECT_EQ(static_cast<std::int64_t>(*request.temporaryAccessRequestStatus), code);
        EXPECT_EQ(request.toJson()["temporaryAccessRequestStatus"], code);
    }
    try {
        TemporaryAccessRequest::fromJson(nlohmann::json{{"temporaryAccessRequestStatus", 6}});
        FAIL() << "no error";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), R"("temporaryAccessRequestStatus": 6 is not a TemporaryAccessRequestStatus code )"
                                   R"((supported: 0, 1, 2, 3, 4, 5))");
    }
}

TEST(TemporaryAccessRequestRecord, FullRequestRoundTrips) {
    const char* text = R"({"id": "t1", "vaultId": "v1", "entryId": "e1", "entryName": "Router",
        "requesterMessage": "need it", "approverMessage": "ok", "audit": {"createdBy": "u1"},
        "entryPermission": null, "requestedEntryPermission": null, "requestedMinutes": 60, "remainingMinutes": 12,
        "expiresInMinutes": 30, "requestFor": "u1", "approverId": "u2", "endTime": "2026-01-02T00:00:00.000Z",
        "startTime": "2026-01-01T08:00:00.000", "customTimeFrame": true, "temporaryAccessRequestStatus": 2,
        "linkedEntriesIds": ["e2", "e3"]})";
    EXPECT_EQ(TemporaryAccessRequest::fromJson(parseJson(text)).toJson(), parseOrderedJson(text));

    auto request = TemporaryAccessRequest::fromJson(parseJson(R"({"requestedEntryPermission": {"roleId": "r"}})"));
    ASSERT_TRUE(request.requestedEntryPermission);
    EXPECT_EQ(request.toJson()["requestedEntryPermission"].size(), 20u);
}

TEST(TemporaryAccessRequestRecord, ReadFailures) {
    for (const char* document : {R"({"linkedEntriesIds": ["e1", null]})", R"({"endTime": "tomorrow"})",
                                 R"({"startTime": 1})", R"({"requestedMinutes": "60"})", R"({"customTimeFrame": 1})",
                                 R"({"entryPermission": []})", R"({"temporaryAccessRequestStatus": "2"})"}) {
        EXPECT_THROW(TemporaryAccessRequest::fromJson(parseJson(document)), RecordTypeError) << document;
    }
}

}  // namespace
}  // namespace korvane::business
