#include "shared/core/models/zarvix/request_bodies.h"

#include "shared/core/models/zarvix/partial_connection_model.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(RequestBodiesTest, WrittenBodies) {
    CheckOutParameters checkOut;
    checkOut.connectionID = "e1";
    StatusParameter defaultStatus;
    StatusParameter expired{ConnectionStatusBehavior::Expired, "gone",
                            schema::Timestamp::parse("2025-01-02T03:04:05Z")};
    StatusParameter warning{ConnectionStatusBehavior::Warning, std::nullopt, std::nullopt};
    ExpiringFilter filter;
    filter.repositoryId = "v1";
    TransferEntriesToRepositoryParameters transfer{{{"A\\B", "e1"}, {"", "missing"}}, "v2"};
    const struct {
        const char* name;
        ordered_json written;
        const char* expected;
    } cases[] = {
        {"check-out with the entry only", checkOut.toJson(),
         R"({"comment":null,"connectionID":"e1","expirationDate":null})"},
        {"default status", defaultStatus.toJson(), R"({"status":0,"message":null,"expirationDate":null})"},
        {"expired status", expired.toJson(),
         R"({"status":4,"message":"gone","expirationDate":"2025-01-02T03:04:05.000Z"})"},
        {"warning without message", warning.toJson(), R"({"status":3,"message":null,"expirationDate":null})"},
        {"transfer", transfer.toJson(),
         R"({"entries":[{"group":"A\\B","id":"e1"},{"group":"","id":"missing"}],"repositoryID":"v2"})"},
        {"dashboard's expiring filter", filter.toJson(),
         R"({"connectionSubType":null,"connectionType":null,"includeExpired":true,"includeStatusExpired":true,)"
         R"("numberOfDays":30,"repositoriesId":[],"repositoryId":"v1"})"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.written.dump(), test.expected);
    }
}

TEST(RequestBodiesTest, PamCheckoutCredentials) {
    const PamCheckoutCredentials empty = PamCheckoutCredentials::fromJson(json::object());
    const ordered_json written = empty.toJson();
    ASSERT_EQ(written.size(), 29U);
    for (const auto& item : written.items()) {
        EXPECT_TRUE(item.value().is_null()) << item.key();
    }
    EXPECT_EQ(PamCheckoutCredentials::fromJson(json{{"port", 3389.0}}).port, 3389);
    EXPECT_THROW((void)PamCheckoutCredentials::fromJson(json{{"tags", {1}}}), RecordTypeError);
    const json withNull = {{"tags", {"a", nullptr}}};
    EXPECT_EQ(json(PamCheckoutCredentials::fromJson(withNull).toJson()["tags"]), withNull["tags"]);
}

TEST(RequestBodiesTest, ExpiringSummary) {
    const ExpiringPartialConnectionsSummary empty = ExpiringPartialConnectionsSummary::fromJson(json::object());
    EXPECT_FALSE(empty.expiringPartialConnections);
    EXPECT_TRUE(empty.toJson()["expiringPartialConnections"].is_null());
    EXPECT_EQ(ExpiringPartialConnectionsSummary::fromJson(json{{"expiredEntriesCount", 4.0}}).expiredEntriesCount, 4);
    EXPECT_THROW((void)ExpiringPartialConnectionsSummary::fromJson(json{{"expiringPartialConnections", {"x"}}}),
                 RecordTypeError);
    EXPECT_TRUE(BaseConnectionInfo::fromJson(json::object()).toJson()["connectionType"].is_null());
    EXPECT_THROW((void)BaseConnectionInfo::fromJson(json{{"connectionType", 500}}), RecordValueError);
}

TEST(RequestBodiesTest, FolderPermissionResults) {
    const ZarvixFolderPermissionCheckResult fresh;
    EXPECT_FALSE(fresh.allowed);
    EXPECT_TRUE(fresh.entryIds.empty());
    const ZarvixFolderPermissionCheckResult refused = ZarvixFolderPermissionCheckResult::result();
    EXPECT_EQ(refused.allowed, false);
    EXPECT_TRUE(refused.folderIds.empty());
}

TEST(ResolvedCredentialsTest, EqualityFollowsTheSummaryObjectAndTextHidesThePassword) {
    const auto summary = std::make_shared<const PartialConnectionModel>();
    const auto twin = std::make_shared<const PartialConnectionModel>();
    const ResolvedCredentials a("s3cret-pw", "bob", "e1", summary, false);
    const ResolvedCredentials b("s3cret-pw", "bob", "e1", summary, false);
    const ResolvedCredentials c("s3cret-pw", "bob", "e1", twin, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ResolvedCredentialsHash()(a), ResolvedCredentialsHash()(b));
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == ResolvedCredentials("other", "bob", "e1", summary, false));
    EXPECT_FALSE(a == ResolvedCredentials("s3cret-pw", "bob", "e1", summary, true));

    const std::string text = a.toString();
    EXPECT_EQ(text.find("s3cret-pw"), std::string::npos);
    EXPECT_NE(text.find("userName: bob"), std::string::npos);
    EXPECT_EQ(text.rfind("ResolvedCredentials(", 0), 0U);
}

}  // namespace
}  // namespace korvane::zarvix
