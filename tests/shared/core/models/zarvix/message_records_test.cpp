#include "shared/core/models/zarvix/message_records.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(SecureMessageTest, ReadsDefaultsAndWritesSixteenKeys) {
    const SecureMessage message = SecureMessage::fromJson(json{{"id", "m1"}});
    EXPECT_EQ(message.priority, 0);
    EXPECT_FALSE(message.subject);
    const ordered_json written = message.toJson();
    EXPECT_EQ(written.size(), 16U);
    EXPECT_EQ(written["priority"], 0);
    EXPECT_TRUE(written["attachments"].is_null());
    EXPECT_EQ(SecureMessage::fromJson(json{{"priority", 1.9}}).priority, 1);
    EXPECT_THROW((void)SecureMessage::fromJson(json{{"priority", "1"}}), RecordTypeError);
}

TEST(SecureMessageTest, AttachmentKinds) {
    try {
        (void)SecureAttachmentInfo::fromJson(json{{"type", 8}});
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), "`8` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7");
    }
    const BaseSecureMessageAttachment received = BaseSecureMessageAttachment::fromJson(json{{"id", "a"}, {"type", 1}});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(received.content));
    EXPECT_TRUE(received.toJson()["content"].is_null());

    SecureMessageSaveModel save;
    save.message = "hello";
    save.recipientIds = std::vector<std::string>{"u1"};
    BaseSecureMessageAttachment file{std::nullopt, SecureAttachmentType::File,
                                     std::nullopt, "me",
                                     "a.txt",      FileAttachmentContent{3, "a.txt", "text/plain", "YWJj"}};
    BaseSecureMessageAttachment password{std::nullopt, SecureAttachmentType::Password,
                                         std::nullopt, "me",
                                         "Mail",       PasswordAttachmentContent{std::nullopt, "bob", "pw"}};
    ConnectionAttachmentContent entries;
    entries.baseConnectionsInfos = std::vector<schema::BaseConnectionInfo>{};
    entries.connectionIds = std::vector<std::string>{"e1"};
    entries.message = "";
    entries.repositoryId = "v1";
    BaseSecureMessageAttachment connection{
        std::nullopt, SecureAttachmentType::PrivateConnection, std::nullopt, "me", std::nullopt, entries};
    save.attachments = std::vector<BaseSecureMessageAttachment>{file, password, connection};
    const ordered_json written = save.toJson();
    ASSERT_EQ(written.size(), 10U);
    const ordered_json& attachments = written["attachments"];
    ASSERT_EQ(attachments.size(), 3U);
    EXPECT_EQ(attachments[0]["type"], 3);
    EXPECT_EQ(attachments[1]["type"], 0);
    EXPECT_EQ(attachments[2]["type"], 1);
    EXPECT_EQ(attachments[0]["content"].dump(), R"({"size":3,"name":"a.txt","type":"text/plain","data":"YWJj"})");
    EXPECT_EQ(attachments[1]["content"].dump(), R"({"message":null,"username":"bob","password":"pw"})");
    EXPECT_EQ(attachments[2]["content"].dump(),
              R"({"baseConnectionsInfos":[],"connectionIds":["e1"],"connectionObjects":null,"message":"",)"
              R"("repositoryId":"v1"})");
    std::vector<std::string> keys;
    for (const auto& item : attachments[0].items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "recipientUserId", "senderUserId", "title", "content"}));
}

TEST(SecureMessageTest, ConnectionInfoEntityAndNullElements) {
    const ordered_json entity = ConnectionInfoEntity::fromJson(json::object()).toJson();
    EXPECT_EQ(entity.size(), 19U);
    EXPECT_EQ(entity["connectionType"], 0);
    EXPECT_EQ(entity["intelligentCacheAction"], 0);
    EXPECT_TRUE(entity["id"].is_null());
    EXPECT_EQ(entity["splittedGroupMain"], ordered_json::array());

    const json withNull = {{"connectionObjects", {nullptr, {{"name", "x"}}}}};
    const ConnectionAttachmentContent content = ConnectionAttachmentContent::fromJson(withNull);
    ASSERT_TRUE(content.connectionObjects);
    EXPECT_FALSE((*content.connectionObjects)[0]);
    EXPECT_TRUE(content.toJson()["connectionObjects"][0].is_null());

    KorvaneSendMessage send;
    send.recipientsEmails = std::vector<std::string>{"a@example.com"};
    const ordered_json sent = send.toJson();
    EXPECT_EQ(sent.size(), 8U);
    EXPECT_TRUE(sent["recipientsUserIds"].is_null());
}

TEST(PasswordListRecordsTest, EmptyObjects) {
    const ZarvixPasswordListItem item = ZarvixPasswordListItem::fromJson(json::object());
    EXPECT_EQ(item.otpTimeStep, 30);
    const ordered_json written = item.toJson();
    EXPECT_EQ(written.size(), 25U);
    EXPECT_TRUE(written["expirationDateTime"].is_null());
    EXPECT_TRUE(written["unknownProperties"].is_null());
    EXPECT_EQ(written["otpCodeSize"], 0);

    const ordered_json otp = ZarvixOtpInfo::fromJson(json::object()).toJson();
    EXPECT_EQ(otp.size(), 9U);
    for (const auto& member : otp.items()) {
        EXPECT_TRUE(member.value().is_null()) << member.key();
    }
    EXPECT_THROW((void)ZarvixPasswordListItem::fromJson(json{{"otpCodeSize", 2}}), RecordValueError);
    EXPECT_EQ(ZarvixPasswordListItem::fromJson(json{{"otpTimeStep", 60.0}}).otpTimeStep, 60);
    EXPECT_THROW((void)ZarvixOtpInfo::fromJson(json{{"recoveryCodes", {"x"}}}), RecordTypeError);
}

TEST(AttachmentHistoryTest, RowsResultsAndFilter) {
    const QUISKAttachmentHistoryEntity empty = QUISKAttachmentHistoryEntity::fromJson(json::object());
    EXPECT_EQ(empty.attachmentID, "");
    const ordered_json written = empty.toJson();
    EXPECT_EQ(written.size(), 7U);
    EXPECT_TRUE(written["creationDate"].is_null());
    const QUISKAttachmentHistoryEntity noRow;
    EXPECT_FALSE(noRow.id || noRow.attachmentID || noRow.filename || noRow.historyType || noRow.username);

    const QUISKAttachmentHistoryEntity dated = QUISKAttachmentHistoryEntity::fromJson(
        json{{"creationDate", "2024-05-01T12:00:00+02:00"}, {"modifiedDate", "2024-05-01T10:00:00"}});
    EXPECT_EQ(dated.toJson()["creationDate"], "2024-05-01T10:00:00.000Z");
    EXPECT_EQ(dated.toJson()["modifiedDate"], "2024-05-01T10:00:00.000");
    EXPECT_THROW((void)QUISKAttachmentHistoryEntity::fromJson(json{{"creationDate", "yesterday"}}), RecordValueError);
    EXPECT_THROW((void)QUISKAttachmentHistoryEntity::fromJson(json{{"creationDate", 5}}), RecordTypeError);

    EXPECT_TRUE(AttachmentHistoryActionResult::fromJson(json::object()).toJson()["saveResult"].is_null());
    AttachmentFilter filter;
    filter.connectionId = "E";
    EXPECT_EQ(filter.toJson().dump(),
              R"({"connectionId":"E","officeCacheSync":false,"offlineCacheSync":false,"privateSubType":"",)"
              R"("unknownProperties":null})");
}

}  // namespace
}  // namespace korvane::zarvix
