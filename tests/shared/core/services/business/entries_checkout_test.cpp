// Check-out, check-in and temporary access of the entries service against the
// Pellix fake.

#include "pellix_entries_fixture.h"

#include "runtime/bounded_json.h"

#include <nlohmann/json.hpp>

namespace korvane::services::test {
namespace {

using business::Entry;
using business::TemporaryAccessRequest;

std::string firstEntryId() {
    return "e5b3c1d2-0000-4000-8000-000000000000";
}

Entry entryNamed(const std::string& id) {
    Entry entry;
    entry.id = id;
    return entry;
}

class EntriesCheckoutTest : public PellixEntriesFixture {
protected:
    korvane::test::LoggedRequest lastRequest() const { return fake.requests(FakeService::Pellix).back(); }
};

TEST_F(EntriesCheckoutTest, CheckOutThenInGivesTheEntrysNewState) {
    const nlohmann::ordered_json body = {{"entryId", firstEntryId()},
                                         {"vaultId", kVaultId},
                                         {"entryName", "Entry 0"},
                                         {"comment", "maintenance"},
                                         {"machineName", nullptr}};
    const auto out = waitForResult(service->checkoutEntry(kVaultId, entryNamed(firstEntryId()), body));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->isCheckedOut, true);
    EXPECT_FALSE(json::parse(lastRequest().body)->contains("machineName"));  // null members are not sent

    const auto in = waitForResult(service->checkinEntry(kVaultId, entryNamed(firstEntryId()), std::string()));
    ASSERT_TRUE(in);
    EXPECT_NE(in->isCheckedOut, true);
    EXPECT_TRUE(lastRequest().query.empty());
    EXPECT_TRUE(lastRequest().body.empty());

    waitForResult(service->checkinEntry(kVaultId, entryNamed(firstEntryId()), std::string("bob smith")));
    EXPECT_EQ(lastRequest().query, (korvane::test::HttpFields{{"targetUserId", "bob+smith"}}));

    fake.overrideStatus(FakeService::Pellix, "PUT", ".*/checkin", 200, "\"\"");
    fake.overrideStatus(FakeService::Pellix, "PUT", ".*/checkout", 404);
    EXPECT_FALSE(waitForResult(service->checkoutEntry(kVaultId, entryNamed(firstEntryId()), body)));
}

TEST_F(EntriesCheckoutTest, BatchesSendOnlyTheGivenMembersAndReturnTheServersResults) {
    const std::vector<std::string> ids = {firstEntryId(), "unknown-entry"};
    const auto out = waitForResult(service->checkoutEntriesBatch(kVaultId, ids, std::string(), std::nullopt));
    ASSERT_TRUE(out && out->is_array());
    EXPECT_EQ(*json::parseOrdered(lastRequest().body), (nlohmann::ordered_json{{"entryIds", ids}}));
    ASSERT_EQ(out->size(), 2u);
    EXPECT_EQ((*out)[0]["result"], 1);
    EXPECT_EQ((*out)[1]["result"], 0);

    waitForResult(service->checkoutEntriesBatch(kVaultId, ids, std::string("why"), std::string("2030-01-01")));
    EXPECT_EQ(*json::parseOrdered(lastRequest().body),
              (nlohmann::ordered_json{{"entryIds", ids}, {"comment", "why"}, {"expirationDate", "2030-01-01"}}));

    EXPECT_TRUE(waitForResult(service->checkinEntriesBatch(kVaultId, ids)));
    fake.overrideStatus(FakeService::Pellix, "PUT", ".*/checkin/batch", 200, R"({"result":1})");
    EXPECT_FALSE(waitForResult(service->checkinEntriesBatch(kVaultId, ids)));
}

TEST_F(EntriesCheckoutTest, TemporaryAccessRequestsAreListedApprovedAndRefusedWithALogLine) {
    TemporaryAccessRequest asked;
    asked.entryId = firstEntryId();
    asked.requesterMessage = "need it";
    asked.requestedMinutes = 30;
    ASSERT_TRUE(waitForResult(service->temporaryAccess(kVaultId, asked)));
    const auto sent = json::parseOrdered(lastRequest().body);
    EXPECT_EQ(*sent, (nlohmann::ordered_json{
                         {"entryId", firstEntryId()}, {"requesterMessage", "need it"}, {"requestedMinutes", 30}}));

    const auto listed = waitForResult(service->getTemporaryAccess(kVaultId, firstEntryId()));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].requesterMessage, "need it");
    EXPECT_TRUE(waitForResult(service->actionOnTemporaryAccessStatus(kVaultId, listed[0], true)));
    EXPECT_TRUE(waitForResult(service->revokeTemporaryAccessStatus(kVaultId, *listed[0].id)));

    fake.overrideStatus(FakeService::Pellix, "DELETE", ".*/deny", 404);
    EXPECT_FALSE(waitForResult(service->actionOnTemporaryAccessStatus(kVaultId, listed[0], false)));
    EXPECT_TRUE(logContains("Error deleting temporary access. "));
}

TEST_F(EntriesCheckoutTest, TemporaryAccessListStopsAtTheFirstUnreadableElement) {
    const nlohmann::ordered_json answer = {{{"id", "a"}}, {{"id", "b"}}, 3, {{"id", "d"}}};
    fake.overrideStatus(FakeService::Pellix, "GET", ".*/temporary-access/entry/.*", 200, json::dump(answer));
    const auto listed = waitForResult(service->getTemporaryAccess(kVaultId, firstEntryId()));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].id, "b");
}

TEST_F(EntriesCheckoutTest, OfflineCheckOutAndTemporaryAccessAnswerNeutrallyAndSendNothing) {
    window->offline = true;
    const Entry entry = entryNamed(firstEntryId());
    TemporaryAccessRequest request;
    request.id = "r1";
    EXPECT_FALSE(waitForResult(service->checkoutEntry(kVaultId, entry, nlohmann::ordered_json::object())));
    EXPECT_FALSE(waitForResult(service->checkinEntry(kVaultId, entry)));
    EXPECT_FALSE(waitForResult(service->checkoutEntriesBatch(kVaultId, {firstEntryId()})));
    EXPECT_FALSE(waitForResult(service->checkinEntriesBatch(kVaultId, {firstEntryId()})));
    EXPECT_TRUE(waitForResult(service->getTemporaryAccess(kVaultId, firstEntryId())).empty());
    EXPECT_FALSE(waitForResult(service->temporaryAccess(kVaultId, request)));
    EXPECT_FALSE(waitForResult(service->grantTemporaryAccess(kVaultId, request)));
    EXPECT_FALSE(waitForResult(service->actionOnTemporaryAccessStatus(kVaultId, request, true)));
    EXPECT_TRUE(logContains("Error editing temporary access. 418"));
    EXPECT_FALSE(waitForResult(service->cancelTemporaryAccessStatus(kVaultId, "r1")));
    EXPECT_FALSE(waitForResult(service->revokeTemporaryAccessStatus(kVaultId, "r1")));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

}  // namespace
}  // namespace korvane::services::test
