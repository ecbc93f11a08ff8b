// The server search of the entries service against the Pellix fake.

#include "pellix_entries_fixture.h"

#include "runtime/bounded_json.h"
#include "schema/records/connection.h"

#include <nlohmann/json.hpp>

namespace korvane::services::test {
namespace {

using OrderedJson = nlohmann::ordered_json;

const OrderedJson kAudit = {{"createdBy", "u1"},     {"createdDate", "2025-01-02T03:04:05Z"},  {"createdOn", 10},
                            {"modifiedBy", nullptr}, {"modifiedDate", "2025-02-03T04:05:06Z"}, {"modifiedOn", nullptr}};

OrderedJson item(const std::string& id, const std::string& name, const std::string& data, int type = 1) {
    return {{"id", id}, {"data", data}, {"metadata", {{"name", name}, {"type", type}}}, {"audit", kAudit}};
}

std::string nameOf(const models::DecryptedEntry& entry) {
    const auto name = entry.connection ? entry.connection->name() : std::nullopt;
    return name ? std::string(*name) : std::string();
}

class EntriesSearchTest : public PellixEntriesFixture {
protected:
    std::string content(const std::string& json) const { return encrypted(json, fake.spaceKey()); }
};

TEST(SearchAnswerParsing, GroupedAnswerKeepsVaultsInOrderWithoutRootsAndFailsOnMissingDates) {
    const OrderedJson answer = OrderedJson::array(
        {{{"vaultId", "v1"}, {"results", OrderedJson::array()}},
         {{"vaultId", nullptr}, {"results", {item("x", "X", "")}}},
         {{"results", {item("y", "Y", "")}}},
         {{"vaultId", "v2"}, {"results", {item("a", "A", "d"), item("r", "[Root]", ""), item("b", "B", "")}}}});
    const auto parsed =
        BusinessEntriesService::parseSearchStreamedResponse(QByteArray::fromStdString(json::dump(answer)));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].vaultId, "v1");
    EXPECT_TRUE(parsed[0].entries.empty());
    ASSERT_EQ(parsed[1].entries.size(), 2u);
    EXPECT_EQ(parsed[1].entries[0].id, "a");
    EXPECT_EQ(parsed[1].entries[0].data, "d");
    EXPECT_EQ(parsed[1].entries[0].audit->createdBy, "u1");
    EXPECT_EQ(parsed[1].entries[1].id, "b");

    OrderedJson undated = item("a", "A", "");
    undated["audit"].erase("createdDate");
    OrderedJson badDate = item("a", "A", "");
    badDate["audit"]["modifiedDate"] = "yesterday";
    for (const auto& broken : {undated, badDate}) {
        const OrderedJson wrong = OrderedJson::array({{{"vaultId", "v"}, {"results", {broken}}}});
        EXPECT_THROW(BusinessEntriesService::parseSearchStreamedResponse(QByteArray::fromStdString(json::dump(wrong))),
                     EntriesFormatError);
    }
    EXPECT_THROW(BusinessEntriesService::parseSearchStreamedResponse(R"({"v": []})"), EntriesFormatError);
}

TEST_F(EntriesSearchTest, SpaceSearchSendsTheTextAndReadsTheGroupedAnswer) {
    const OrderedJson answer = OrderedJson::array(
        {{{"vaultId", kVaultId}, {"results", {item("a", "Alpha", content(R"({"Name":"Alpha"})"))}}}});
    fake.overrideStatus(FakeService::Pellix, "POST", ".*/searches/entries", 200, json::dump(answer));

    const auto found = waitForResult(service->searchEntriesInSpace("alp", space));

    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entries.at(0).id, "a");
    const auto request = fake.requests(FakeService::Pellix).back();
    EXPECT_EQ(request.path, "/api/searches/entries");
    EXPECT_EQ(*json::parseOrdered(request.body), (OrderedJson{{"name", "alp"}}));
}

TEST_F(EntriesSearchTest, KeyedSearchDecryptsIntoTheResultsKeepingUndecryptableItems) {
    const OrderedJson answer = {
        {kVaultId,
         {item("a", "Alpha", content(R"({"Name":"Alpha"})")), item("r", "[Root]", content(R"({"Name":"Root"})")),
          item("z", "Broken", encrypted(R"({"Name":"Other"})", fake_crypto::randomBytes(32)))}},
        {"unlisted-vault", {item("u", "Unlisted", content(R"({"Name":"Unlisted"})"))}}};
    fake.overrideStatus(FakeService::Pellix, "POST", ".*/searches/entries", 200, json::dump(answer));
    business::Vault main;
    main.id = kVaultId;
    main.name = "Main";

    waitForResult(service->searchAllVaults("a", {main}));

    const auto& results = service->searchResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(nameOf(results[0]), "Alpha");
    EXPECT_EQ(results[0].parentVaultName, "Main");
    EXPECT_EQ(results[0].parentVaultId, kVaultId);
    EXPECT_EQ(results[1].id, "z");
    EXPECT_EQ(nameOf(results[1]), "");
    EXPECT_EQ(results[1].unhealthyFlags, 0);
    EXPECT_EQ(results[2].parentVaultName, "");
}

TEST_F(EntriesSearchTest, AdvancedSearchKeepsTypeTwoAndDropsRootsAndSharedTemplates) {
    const OrderedJson listed =
        OrderedJson::array({item("root", "[Root]", content(R"({"Name":"[Root]"})")),
                            item("typed-root", "[Root]", content(R"({"Name":"[Root]"})"), 2),
                            item("template", "Tpl", content(R"({"Name":"Tpl","SharedTemplate":true})"), 0),
                            item("plain", "Plain", content(R"({"Name":"Plain"})"))});
    fake.overrideStatus(FakeService::Pellix, "GET", ".*/Entries", 200, json::dump(listed));
    business::Vault main;
    main.id = kVaultId;
    main.name = "Main";

    const auto kept = waitForResult(service->getEntriesForAdvancedSearch(main));

    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "typed-root");
    EXPECT_EQ(kept[1].id, "plain");
    EXPECT_EQ(kept[1].parentVaultName, "Main");
}

TEST_F(EntriesSearchTest, OfflineSearchesFindNothingAndSendNothing) {
    window->offline = true;
    EXPECT_TRUE(waitForResult(service->searchEntriesInSpace("a", space)).empty());
    waitForResult(service->searchAllVaults("a", {}));
    EXPECT_TRUE(service->searchResults().empty());
    EXPECT_TRUE(waitForResult(service->getEntriesForAdvancedSearch(std::nullopt)).empty());
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

}  // namespace
}  // namespace korvane::services::test
