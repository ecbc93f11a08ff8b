#include "shared/core/models/zarvix/access_requests.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(AccessRequestEntityTest, EmptyObjectReadsDefaultsAndWritesFortyNineKeys) {
    const AccessRequestEntity request = AccessRequestEntity::fromJson(json::object());
    EXPECT_EQ(request.requestedAction, 0);
    EXPECT_FALSE(request.authorizedAction);
    EXPECT_FALSE(request.permissionSet);
    const ordered_json written = request.toJson();
    ASSERT_EQ(written.size(), 49U);
    EXPECT_EQ(written["connectionType"], 0);
    EXPECT_EQ(written["status"], 0);
    EXPECT_EQ(written["requestMessage"], "");
    EXPECT_TRUE(written["creationDate"].is_null());
    EXPECT_TRUE(written["pellixEntryPermission"].is_null());
}

TEST(AccessRequestEntityTest, StatusCodesAndRoundTrip) {
    EXPECT_EQ(AccessRequestEntity::fromJson(json{{"status", 4}}).status, AccessRequestStatus::Cancelled);
    try {
        (void)AccessRequestEntity::fromJson(json{{"status", 6}});
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5");
    }
    EXPECT_THROW((void)AccessRequestEntity::fromJson(json{{"permissionSet", "x"}}), RecordTypeError);

    json source = AccessRequestEntity::fromJson(json::object()).toJson();
    source["requestedAction"] = 4;
    source["requestedPermissionSetID"] = "p1";
    source["permissionSet"] = {{"id", "p1"}, {"rights", {1, 2}}};
    source["pellixEntryPermission"] = {{"any", true}};
    source["localRequestedDate"] = "2024-05-01T12:00:00";
    source["authorizedAction"] = 3;
    EXPECT_EQ(json(AccessRequestEntity::fromJson(source).toJson()), source);
}

TEST(RepositoryAccessRequestTest, ANewRequestWritesNullsAndTheReaderFillsDefaults) {
    RepositoryAccessRequest request;
    request.accessRequestType = 0;
    request.accessRequestVaultType = 1;
    request.repositoryID = "v1";
    request.requestMessage = "please";
    request.status = AccessRequestStatus::Pending;
    const ordered_json written = request.toJson();
    ASSERT_EQ(written.size(), 31U);
    int nulls = 0;
    for (const auto& item : written.items()) {
        nulls += item.value().is_null() ? 1 : 0;
    }
    EXPECT_EQ(nulls, 26);
    EXPECT_EQ(written["status"], 1);

    const RepositoryAccessRequest read = RepositoryAccessRequest::fromJson(json::object());
    EXPECT_EQ(read.locked, false);
    EXPECT_EQ(read.status, AccessRequestStatus::All);
    EXPECT_EQ(read.vaultName, "");
    EXPECT_FALSE(read.creationDate);
}

TEST(AccessRequestLinkedConnectionTest, ImageBytesAndNullType) {
    const AccessRequestLinkedConnection empty = AccessRequestLinkedConnection::fromJson(json::object());
    EXPECT_FALSE(empty.id);
    EXPECT_FALSE(empty.isParentConnection);
    EXPECT_TRUE(empty.toJson()["connectionType"].is_null());
    EXPECT_EQ(AccessRequestLinkedConnection::fromJson(json{{"customImageBytes", {1.0, 255}}}).customImageBytes,
              (std::vector<std::int64_t>{1, 255}));
    EXPECT_THROW((void)AccessRequestLinkedConnection::fromJson(json{{"customImageBytes", {"1"}}}), RecordTypeError);
}

}  // namespace
}  // namespace korvane::zarvix
