#include "shared/core/models/zarvix/report_records.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(ReportRecordsTest, LoginAttemptsAndDeletedEntries) {
    const LoginAttemptLogItem attempt =
        LoginAttemptLogItem::fromJson(json{{"failType", 2}, {"creationDate", "2024-05-01T10:00:00Z"}});
    EXPECT_EQ(attempt.failType, LoginAttemptFailType::Password);
    EXPECT_EQ(attempt.toJson()["creationDate"], "2024-05-01T10:00:00.000Z");
    EXPECT_EQ(LoginAttemptLogItem::fromJson(json{{"creationDate", "2024-05-01T10:00:00"}}).toJson()["creationDate"],
              "2024-05-01T10:00:00.000");
    EXPECT_EQ(LoginAttemptLogItem::fromJson(json{{"failType", 32}}).failType,
              LoginAttemptFailType::SecurityPolicyAccessDenied);
    EXPECT_THROW((void)LoginAttemptLogItem::fromJson(json{{"failType", 10}}), RecordValueError);
    EXPECT_THROW((void)LoginAttemptLogItem::fromJson(json{{"platform", 9}}), RecordValueError);
    EXPECT_EQ(LoginAttemptLogItem::fromJson(json{{"source", 21}}).source, static_cast<ApplicationSource>(21));
    EXPECT_THROW((void)LoginAttemptLogItem::fromJson(json{{"source", 22}}), RecordValueError);

    const DeletedEntriesLogItem unknownType = DeletedEntriesLogItem::fromJson(json{{"connectionType", 9999}});
    EXPECT_FALSE(unknownType.connectionType);
    EXPECT_TRUE(unknownType.toJson()["connectionType"].is_null());
    EXPECT_EQ(DeletedEntriesLogItem::fromJson(json{{"connectionType", 26}}).toJson()["connectionType"], 26);
    EXPECT_THROW((void)DeletedEntriesLogItem::fromJson(json{{"connectionType", "26"}}), RecordTypeError);
    EXPECT_EQ(DeletedEntriesLogItem::fromJson(json::object()).toJson().size(), 12U);
}

TEST(ReportRecordsTest, PagedResultKeepsRawRows) {
    EXPECT_FALSE(PagedResult::fromJson(json::object()).data);
    const json page = {{"data", {{{"id", 1}}, {{"id", 2}}}}, {"totalCount", 2.0}};
    const PagedResult read = PagedResult::fromJson(page);
    EXPECT_EQ(read.totalCount, 2);
    EXPECT_EQ(json(read.toJson()["data"]), page["data"]);
    EXPECT_THROW((void)PagedResult::fromJson(json{{"data", {1}}}), RecordTypeError);
}

TEST(ReportRecordsTest, TwoFactorInfo) {
    TwoFactorInfoModel info = TwoFactorInfoModel::fromJson(json::object());
    EXPECT_EQ(info.toJson()["authenticationType"], 0);
    EXPECT_EQ(info.toJson().size(), 12U);
    info.authenticationType.reset();
    EXPECT_TRUE(info.toJson()["authenticationType"].is_null());
    EXPECT_EQ(TwoFactorInfoModel::fromJson(json{{"authenticationType", 10}}).authenticationType,
              TwoFactorAuthenticationType::VascoSoap);
    EXPECT_THROW((void)TwoFactorInfoModel::fromJson(json{{"duoAutoCapability", 4}}), RecordValueError);
}

TEST(ReportRecordsTest, WrittenLogLineAndIssue) {
    const ordered_json line = ZarvixConnectionLogEntity::create("entry", "gateway", "session").toJson();
    ASSERT_EQ(line.size(), 63U);
    EXPECT_EQ(line["messageType"], 4);
    EXPECT_EQ(line["duration"], 0);
    EXPECT_EQ(line["id"], "session");
    EXPECT_EQ(line["korvaneGatewaySessionId"], "session");
    EXPECT_EQ(line["connectionID"], "entry");
    EXPECT_TRUE(line["activeTime"].is_null());
    EXPECT_EQ(line.begin().key(), "canModify");
    EXPECT_EQ((--line.end()).key(), "version");

    Issue issue;
    issue.message = "broken link";
    issue.status = ConnectionStatusBehavior::Broken;
    const ordered_json written = issue.toJson();
    ASSERT_EQ(written.size(), 14U);
    EXPECT_TRUE(written["attachments"].is_null());
    EXPECT_EQ(written["status"], 6);
    EXPECT_EQ(std::next(written.begin(), 10).key(), "connectionId");

    EXPECT_EQ(ConnectionLogEntity::fromJson(json::object()).toJson().size(), 23U);
}

}  // namespace
}  // namespace korvane::zarvix
