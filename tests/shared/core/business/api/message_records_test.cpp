#include "shared/core/business/api/message_records.h"

#include "record_round_trip.h"
#include "support/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::business {
namespace {

using test::compact;
using test::expectRoundTrip;
using test::parsed;
using test::writtenFrom;

constexpr const char* kMessage =
    R"({"audit":{"createdBy":"u-1","createdDate":"2024-01-01T00:00:00.000Z"},"content":"Hello",)"
    R"("entries":[null,{"entry":{"id":"e-1","data":"ZW5j"},"sourceEntryId":"e-0","sourceVaultId":"v-0"}],)"
    R"("brokenEntryMetadata":{"vaultName":null,"vaultId":null,"entryName":null,"entryId":"e-1",)"
    R"("entryIcon":null,"entryColor":null},"expirationDate":"2024-02-01T08:30:00.000Z",)"
    R"("id":"00000000-0000-0000-0000-000000000000","isExpired":false,"isRead":true,"isTemporary":true,)"
    R"("isTrusted":null,"title":"Hi","toUserId":"u-2","isHighPriority":false,"hasBeenPrompted":null})";

TEST(MessageRecordsJson, MessagesWriteBackWhatTheyReadNullEntriesIncluded) {
    expectRoundTrip<Message>(kMessage);
    const Message empty = Message::fromJson(nlohmann::json::object());
    const nlohmann::ordered_json written = empty.toJson();
    EXPECT_EQ(written.size(), 14u);
    for (const auto& item : written.items()) {
        EXPECT_TRUE(item.value().is_null()) << item.key();
    }
    expectRoundTrip<PortableEntry>(R"({"entry":null,"sourceEntryId":"e","sourceVaultId":null})");
}

TEST(MessageRecordsJson, AnUnreadableEntryIsLeftOutAndLogged) {
    test::LogScope logScope;
    const Message message =
        Message::fromJson(parsed(R"({"entries": [{"sourceEntryId": "a"}, 5, {"sourceEntryId": 7}, null]})"));
    ASSERT_TRUE(message.entries);
    ASSERT_EQ(message.entries->size(), 2u);
    EXPECT_EQ((*message.entries)[0]->sourceEntryId, "a");
    EXPECT_FALSE((*message.entries)[1].has_value());
    const std::string log = test::logText();
    EXPECT_NE(log.find("Message.fromJson - skipped \"entries\" element 1"), std::string::npos);
    EXPECT_NE(log.find("Message.fromJson - skipped \"entries\" element 2"), std::string::npos);
    EXPECT_THROW(Message::fromJson(parsed(R"({"entries": {}})")), RecordTypeError);
    EXPECT_THROW(Message::fromJson(parsed(R"({"expirationDate": "never"})")), RecordTypeError);
}

TEST(MessageRecords, CloneTakesEveryFieldOfTheOther) {
    Message source = Message::fromJson(parsed(kMessage));
    source.expirationDate.reset();
    Message target = Message::fromJson(parsed(R"({"expirationDate": "2030-01-01T00:00:00Z", "title": "Old"})"));
    target.clone(source);
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.expirationDate, std::nullopt);
}

TEST(EmergencyKeyJson, OnlyMembersWithAValueAreWritten) {
    EmergencyKey key;
    key.encryptedEmergencyKey = "ZW5j";
    EXPECT_EQ(json::dump(key.toJson()), R"({"encryptedEmergencyKey":"ZW5j"})");

    const char* full =
        R"({"audit":{"createdBy":"u-1"},"emergencyKeyVersion":"3","encryptedEmergencyKey":"ZW5j",)"
        R"("isTemporary":true,"clearValue":"Y2xlYXI=","lastDownloadDate":"2024-03-04T05:06:07.000Z",)"
        R"("lastDownloadPlatform":10,"lastDownloadAppVersion":"2025.3","lastDownloadFilePath":"/k.pdf"})";
    EXPECT_EQ(writtenFrom<EmergencyKey>(full), compact(full));
    const EmergencyKey read = EmergencyKey::fromJson(parsed(full));
    ASSERT_TRUE(read.clearValue);
    EXPECT_EQ(read.clearValue->view(), "Y2xlYXI=");

    EXPECT_EQ(EmergencyKey::fromJson(parsed(R"({"lastDownloadPlatform": 10.0})")).lastDownloadPlatform, 10);
    EXPECT_THROW(EmergencyKey::fromJson(parsed(R"({"clearValue": 1})")), RecordTypeError);
    EXPECT_EQ(json::dump(EmergencyKeyDownloadRequest{}.toJson()), "{}");
    EXPECT_EQ(json::dump(EmergencyKeyDownloadRequest{"/tmp/kit.pdf"}.toJson()), R"({"filePath":"/tmp/kit.pdf"})");
}

}  // namespace
}  // namespace korvane::business
