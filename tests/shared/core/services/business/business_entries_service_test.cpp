// The entries service against the Pellix fake: listing and decrypting,
// the batched fetch, saving, revealing hidden values, and the offline answers.

#include "pellix_entries_fixture.h"

#include "runtime/bounded_json.h"
#include "schema/records/connection.h"
#include "schema/records/credentials_connection.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvane::services::test {
namespace {

using business::Entry;
using models::DecryptedEntry;

std::string entryId(int n) {
    char id[64];
    std::snprintf(id, sizeof id, "e5b3c1d2-0000-4000-8000-%012d", n);
    return id;
}

std::string nameOf(const DecryptedEntry& entry) {
    const auto name = entry.connection ? entry.connection->name() : std::nullopt;
    return name ? std::string(*name) : std::string();
}

class BusinessEntriesServiceTest : public PellixEntriesFixture {};

class LargeVaultTest : public PellixEntriesFixture {
protected:
    LargeVaultTest() : PellixEntriesFixture(entriesSeed(1000)) {}
};

TEST_F(LargeVaultTest, ThousandEntriesDecryptAndOneUnreadableEntryIsOnlyMarkedUnhealthy) {
    FakeJson listed = fake.storedEntries(kVaultId);
    ASSERT_EQ(listed.size(), 1000u);
    listed[500]["data"] = "%%% damaged, not Base64 %%%";
    fake.overrideStatus(FakeService::Pellix, "GET", std::string(".*/vaults/") + kVaultId + "/entries", 200,
                        json::dump(listed));

    const EntriesResult result = waitForResult(service->getAllResult(kVaultId, space));
    ASSERT_FALSE(result.failed);
    ASSERT_EQ(result.entries.size(), 1000u);
    const auto built = waitForResult(BusinessEntriesService::buildDecryptedEntriesInPool(result.entries, spaceKey()));

    ASSERT_EQ(built.size(), 1000u);
    for (int n = 0; n < 1000; ++n) {
        const DecryptedEntry& entry = built[std::size_t(n)];
        EXPECT_EQ(entry.id, entryId(n));
        if (n == 500) {
            EXPECT_EQ(entry.unhealthyFlags, 1);
            EXPECT_EQ(nameOf(entry), "");
            EXPECT_EQ(entry.metadata->name, "Entry 500");  // metadata kept
        } else {
            ASSERT_EQ(entry.unhealthyFlags, 0) << n;
            ASSERT_EQ(nameOf(entry), "Entry " + std::to_string(n));
            EXPECT_EQ(entry.connectionTypeLabelKey, "ConnectionType.Credential");
            EXPECT_NE(entry.connection->metaInformation(), nullptr);
        }
    }
}

TEST_F(BusinessEntriesServiceTest, DamagedContentsGiveAnEmptyConnectionWithTheirHealthFlag) {
    const auto key = fake.spaceKey();
    const auto otherKey = fake_crypto::randomBytes(32);
    struct Case {
        const char* what;
        std::string data;
        std::int64_t bulkFlag;    // the bulk path
        std::int64_t singleFlag;  // buildEntryWithDecryptedData
        const char* name;         // the connection's name afterwards
    };
    const std::vector<Case> cases = {
        {"readable", encrypted(R"({"Name":"Fine","ConnectionType":26})", key), 0, 0, "Fine"},
        {"another space's key", encrypted(R"({"Name":"Other"})", otherKey), 0, 0, ""},
        {"not Base64", "!!not base64!!", 1, 0, ""},
        {"decrypts to no JSON", encrypted("not json at all", key), 1, 1, ""},
        {"decrypts to a JSON list", encrypted("[1,2,3]", key), 1, 1, ""},
        {"decrypts to an empty object", encrypted("{}", key), 1, 0, ""},
        {"content of the wrong shape", encrypted(R"({"Name":5})", key), 0, 0, ""},
        {"refused member value", encrypted(R"({"Name":"n","ConnectionType":987654})", key), 0, 0, ""},
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Entry entry;
        entry.id = "id-" + std::to_string(i);
        entry.data = cases[i].data;
        entry.metadata = business::EntryMetaData{};
        entry.metadata->name = cases[i].what;
        entries.push_back(entry);
    }
    const SecretBytes spaceKeyBytes = spaceKey();
    const auto bulk = BusinessEntriesService::buildDecryptedEntries(entries, spaceKeyBytes.span());
    ASSERT_EQ(bulk.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(bulk[i].unhealthyFlags, cases[i].bulkFlag);
        EXPECT_EQ(nameOf(bulk[i]), cases[i].name);
        EXPECT_EQ(bulk[i].metadata->name, cases[i].what);
        const DecryptedEntry single =
            BusinessEntriesService::buildEntryWithDecryptedData(entries[i], spaceKeyBytes.span());
        EXPECT_EQ(single.unhealthyFlags, cases[i].singleFlag);
        EXPECT_EQ(nameOf(single), cases[i].name);
    }
    EXPECT_TRUE(logContains("Error decoding json in decryptEntry."));
    EXPECT_TRUE(logContains("The entry decrypts to a JSON list cannot be decrypted."));
    EXPECT_TRUE(logContains("Error parsing connection for entry 'content of the wrong shape'"));
    // Decrypted values never reach the log, not even inside a read error.
    EXPECT_TRUE(logContains("Error parsing connection for entry 'refused member value'"));
    EXPECT_FALSE(logContains("987654"));
}

TEST_F(BusinessEntriesServiceTest, PlainJsonDataIsReadWithoutDecryptionAndEntriesWithoutIdAreDropped) {
    Entry plain;
    plain.id = "plain";
    plain.data = R"(   {"Name":"Plain","ConnectionType":26})";
    const DecryptedEntry built =
        BusinessEntriesService::buildEntryWithDecryptedData(plain, std::span<const unsigned char>{});
    EXPECT_EQ(nameOf(built), "Plain");
    EXPECT_EQ(built.unhealthyFlags, 0);

    const auto key = fake.spaceKey();
    std::vector<Entry> entries(3);
    entries[0].id = "a";
    entries[0].data = encrypted(R"({"Name":"A"})", key);
    entries[2].id = "c";
    entries[2].data = encrypted(R"({"Name":"C"})", key);
    const SecretBytes spaceKeyBytes = spaceKey();
    const auto bulk = BusinessEntriesService::buildDecryptedEntries(entries, spaceKeyBytes.span());
    ASSERT_EQ(bulk.size(), 2u);
    EXPECT_EQ(nameOf(bulk[0]), "A");
    EXPECT_EQ(nameOf(bulk[1]), "C");
    EXPECT_TRUE(logContains("Warning: 1 out of 3 entries failed to process"));
}

TEST_F(BusinessEntriesServiceTest, ListingsDropTheRootUnlessAskedAndReportFailures) {
    FakeJson listed = fake.storedEntries(kVaultId);
    listed.push_back({{"id", "root"}, {"metadata", {{"name", "[Root]"}, {"type", 4}}}, {"data", ""}});
    listed.push_back({{"id", "no-metadata"}, {"data", ""}});
    fake.overrideStatus(FakeService::Pellix, "GET", ".*/entries", 200, json::dump(listed));

    EXPECT_EQ(waitForResult(service->getAll(kVaultId, space)).size(), 4u);
    EXPECT_EQ(waitForResult(service->getAll(kVaultId, space, true)).size(), 5u);
    EXPECT_EQ(waitForResult(service->getOfflineEntriesResult(kVaultId, space)).entries.size(), 5u);

    const std::size_t before = pellixRequests();
    const EntriesResult noVault = waitForResult(service->getAllResult(std::nullopt, space));
    EXPECT_FALSE(noVault.failed);
    EXPECT_EQ(pellixRequests(), before);

    fake.overrideStatus(FakeService::Pellix, "GET", ".*/entries", 403);
    const EntriesResult refused = waitForResult(service->getAllResult(kVaultId, space));
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.entries.empty());
    EXPECT_TRUE(logContains("Error getting entries for vault " + std::string(kVaultId) + ", status 403"));
}

TEST_F(BusinessEntriesServiceTest, FoldersOfAFailedListingAreNeverThoseOfAnotherVault) {
    FakeJson listed = fake.storedEntries(kVaultId);
    listed.push_back({{"id", "folder-1"},
                      {"metadata", {{"name", "Servers"}, {"connectionType", 25}}},
                      {"data", encrypted(R"({"Name":"Servers","ConnectionType":25})", fake.spaceKey())}});
    fake.overrideStatus(FakeService::Pellix, "GET", std::string(".*/vaults/") + kVaultId + "/Entries", 200,
                        json::dump(listed));

    const auto first = waitForResult(service->getFolders(kVaultId, space));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, "folder-1");

    fake.overrideStatus(FakeService::Pellix, "GET", ".*/Entries", 500);
    EXPECT_TRUE(waitForResult(service->getFolders("another-vault", space)).empty());
    const auto again = waitForResult(service->getFolders(kVaultId, space));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].id, "folder-1");
}

TEST_F(BusinessEntriesServiceTest, SavedEntryReachesTheServerAsTheEditedContentUnderTheSpaceKey) {
    auto loaded = waitForResult(service->getEntry(kVaultId, entryId(1), space));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(nameOf(*loaded), "Entry 1");
    loaded->connection->setName("Renamed");
    loaded->connection->setDescription(std::string("Edited"));

    const auto saved = waitForResult(service->upsertEntry(kVaultId, *loaded, space));

    ASSERT_TRUE(saved);
    EXPECT_EQ(nameOf(*saved), "Renamed");
    FakeJson stored;
    for (const auto& entry : fake.storedEntries(kVaultId)) {
        if (entry["id"] == entryId(1)) {
            stored = entry;
        }
    }
    ASSERT_TRUE(stored.is_object());
    const auto cipher = fake_crypto::decodeBase64(stored["data"].get<std::string>());
    ASSERT_TRUE(cipher);
    const auto plain = fake_crypto::decrypt(*cipher, fake.spaceKey());
    ASSERT_TRUE(plain);
    const auto content = json::parseOrdered(*plain);
    ASSERT_TRUE(content && content->is_object());
    EXPECT_EQ((*content)["Name"], "Renamed");
    EXPECT_EQ((*content)["Description"], "Edited");
    EXPECT_EQ((*content)["ID"], entryId(1));
    EXPECT_EQ((*content)["Credentials"]["UserName"], "user1");
    EXPECT_FALSE(content->contains("Url"));  // members without value are not written
    ASSERT_EQ(cache->put.size(), 1u);
    EXPECT_EQ(cache->put[0].first, kVaultId);
    EXPECT_EQ(cache->put[0].second.id, entryId(1));
}

TEST_F(BusinessEntriesServiceTest, FailedSavesLogTheAnswerCutAtFiveHundredCharacters) {
    auto loaded = waitForResult(service->getEntry(kVaultId, entryId(0), space));
    ASSERT_TRUE(loaded);
    const std::string longText(598, 'x');
    const std::string exactText(498, 'y');
    struct Case {
        int status;
        std::string body;
        std::string logged;
    };
    // The space's client turns refused statuses into an empty 500; statuses
    // it accepts other than 200 keep their body.
    const std::vector<Case> cases = {
        {201, '"' + longText + '"',
         "status=201 vault=" + std::string(kVaultId) + " entry=" + entryId(0) +
             " connectionType=ConnectionType.Credential body=\"" + std::string(499, 'x') + "...(truncated)"},
        {202, '"' + exactText + '"',
         "status=202 vault=" + std::string(kVaultId) + " entry=" + entryId(0) +
             " connectionType=ConnectionType.Credential body=\"" + exactText + "\"\n"},
        {0, "",
         "status=500 vault=" + std::string(kVaultId) + " entry=" + entryId(0) +
             " connectionType=ConnectionType.Credential body=<empty>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        fake.overrideStatus(FakeService::Pellix, "PUT", ".*/entries/.*", c.status, c.body);
        EXPECT_FALSE(waitForResult(service->upsertEntry(kVaultId, *loaded, space)));
        EXPECT_TRUE(logContains("BusinessEntriesService.upsertEntry failed: " + c.logged));
    }
    EXPECT_TRUE(cache->put.empty());
}

TEST_F(BusinessEntriesServiceTest, SavesWithoutEntryOrSpaceKeySendNothing) {
    auto loaded = waitForResult(service->getEntry(kVaultId, entryId(0), space));
    ASSERT_TRUE(loaded);
    const std::size_t before = pellixRequests();

    EXPECT_FALSE(waitForResult(service->upsertEntry(kVaultId, std::nullopt, space)));
    waitForResult(store->remove(std::string("company-key-") + kSpaceId));
    EXPECT_FALSE(waitForResult(service->upsertEntry(kVaultId, *loaded, space)));
    EXPECT_EQ(waitForResult(service->encryptEntry(*loaded, space)), std::string());
    EXPECT_THROW(waitForResult(service->getEntry(kVaultId, entryId(0), space)), MissingBusinessContextException);

    EXPECT_EQ(pellixRequests(), before + 1);  // the getEntry only
}

TEST_F(BusinessEntriesServiceTest, RevealedPasswordComesFromThePasswordKeyRoute) {
    const auto loaded = waitForResult(service->getEntry(kVaultId, entryId(2), space));
    ASSERT_TRUE(loaded && loaded->connection->credentials());
    const auto protectedValue = loaded->connection->credentials()->password();
    ASSERT_TRUE(protectedValue);
    fake.clearRequests();

    const auto revealed =
        waitForResult(service->resolvePassword(std::string(*protectedValue), kVaultId, *loaded, std::nullopt, space));

    EXPECT_EQ(revealed, "Secret 2");
    const auto requests = fake.requests(FakeService::Pellix);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/vaults/" + std::string(kVaultId) + "/Entries/" + entryId(2) + "/password-key");
    EXPECT_FALSE(logContains("Secret 2"));

    EXPECT_TRUE(waitForResult(service->sendLogsAfterReveal(kVaultId, entryId(2), true, false, space)));
    const auto logged = fake.requests(FakeService::Pellix).back();
    EXPECT_EQ(logged.method, "POST");
    EXPECT_TRUE(logged.body.empty());
    EXPECT_FALSE(waitForResult(service->sendLogsAfterReveal(std::nullopt, entryId(2), true, false, space)));
    EXPECT_EQ(fake.requests(FakeService::Pellix).size(), 2u);
}

TEST_F(BusinessEntriesServiceTest, HiddenValuesThatNeedNoKeyOrCannotBeReadSendNothing) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {std::string("a plain note"), std::string("a plain note")},
        {std::nullopt, std::nullopt},
        {std::string(), std::nullopt},
        {std::string(R"([{"Data":"x"}])"), std::nullopt},
        {std::string(R"({"Type":1})"), std::string(R"({"Type":1})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<null>"));
        EXPECT_EQ(waitForResult(service->resolvePassword(c.value, kVaultId, std::nullopt, entryId(0), space)),
                  c.expected);
    }
    EXPECT_TRUE(logContains("Error parsing JSON in resolvePassword: "));
    EXPECT_TRUE(logContains("Failed to parse sensitive data JSON for entry " + entryId(0)));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

TEST_F(BusinessEntriesServiceTest, OfflineHiddenValuesUseTheEntrysOwnKeys) {
    const fake_crypto::Bytes passwordKey = fake_crypto::randomBytes(32);
    const fake_crypto::Bytes sensitiveKey = fake_crypto::randomBytes(32);
    DecryptedEntry entry;
    entry.id = "offline";
    entry.metadata = business::EntryMetaData{};
    entry.metadata->passwordKey = fake_crypto::base64(passwordKey);
    entry.metadata->sensitiveKey = fake_crypto::base64(sensitiveKey);
    window->offline = true;
    struct Case {
        std::string value;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {R"({"Data":")" + encrypted("pass", passwordKey) + R"(","Type":1})", std::string("pass")},
        {R"({"Data":")" + encrypted("note", sensitiveKey) + R"(","Type":0})", std::string("note")},
        {R"({"Data":")" + encrypted("café", sensitiveKey) + R"("})", std::string("café")},
        {R"({"Data":")" + encrypted("x", sensitiveKey) + R"(","Type":2})", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(waitForResult(service->resolvePassword(c.value, kVaultId, entry)), c.expected);
    }
    entry.metadata->passwordKey.reset();
    EXPECT_EQ(waitForResult(service->resolvePassword(cases[0].value, kVaultId, entry)), std::string());
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

TEST_F(BusinessEntriesServiceTest, EncryptedValuesOpenWithTheEntrysKeys) {
    // Update mode: the key the server holds for the entry.
    Entry stored;
    stored.id = entryId(0);
    const std::string cipher = waitForResult(service->encryptPassword(kVaultId, stored, "n3w", 1));
    const auto key = waitForResult(service->getPasswordOrSensitiveKey(kVaultId, entryId(0), 1));
    ASSERT_TRUE(key);
    const auto opened = fake_crypto::decrypt(*fake_crypto::decodeBase64(cipher), *fake_crypto::decodeBase64(*key));
    EXPECT_EQ(opened, "n3w");

    // Add mode: the key in the new entry's metadata; nothing is sent.
    fake.clearRequests();
    const fake_crypto::Bytes newKey = fake_crypto::randomBytes(32);
    Entry fresh;
    fresh.metadata = business::EntryMetaData{};
    fresh.metadata->passwordKey = fake_crypto::base64(newKey);
    const std::string added = waitForResult(service->encryptPassword(kVaultId, fresh, "first", 1, true));
    EXPECT_EQ(fake_crypto::decrypt(*fake_crypto::decodeBase64(added), newKey), "first");
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

TEST_F(BusinessEntriesServiceTest, RevealPromptSendsTheEncryptedLogRecordWithTheServersKeyName) {
    const nlohmann::ordered_json record = {{"Prompt", "Audit"}, {"TicketNumber", "T-1"}};
    const auto answer = waitForResult(service->sendConnectionLogEntity(kVaultId, entryId(0), record));
    ASSERT_TRUE(answer);
    const auto request = fake.requests(FakeService::Pellix).back();
    const auto body = json::parseOrdered(request.body);
    ASSERT_TRUE(body && body->is_object());
    EXPECT_EQ((*body)["permissonType"], 5);
    const auto plain = fake_crypto::decrypt(
        *fake_crypto::decodeBase64((*body)["connectionLogEntityData"].get<std::string>()), fake.spaceKey());
    ASSERT_TRUE(plain);
    EXPECT_EQ(*json::parseOrdered(*plain), record);

    fake.clearRequests();
    EXPECT_FALSE(waitForResult(service->sendConnectionLogEntity(kVaultId, std::nullopt, record)));
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

TEST_F(BusinessEntriesServiceTest, DeleteRemovesTheEntryFromServerAndCache) {
    DecryptedEntry entry;
    entry.id = entryId(1);
    EXPECT_TRUE(waitForResult(service->deleteEntry(kVaultId, entry)));
    EXPECT_EQ(fake.storedEntries(kVaultId).size(), 2u);
    EXPECT_EQ(cache->deleted, std::vector<std::string>{entryId(1)});

    EXPECT_FALSE(waitForResult(service->deleteEntry(kVaultId, entry)));  // 404 now
    EXPECT_EQ(cache->deleted.size(), 1u);
}

TEST_F(BusinessEntriesServiceTest, BatchedFetchSendsSixteenVaultsPerRequestAndMergesInOrder) {
    std::vector<std::string> ids;
    for (int i = 0; i < 33; ++i) {
        ids.push_back(i == 20 ? std::string(kVaultId) : "unknown-" + std::to_string(i));
    }
    const BatchedVaultEntries result = waitForResult(service->fetchEntriesFromVaultsBatched(ids, space));

    std::vector<std::size_t> sizes;
    for (const auto& request : fake.requests(FakeService::Pellix)) {
        EXPECT_EQ(request.path, "/api/vault-entries");
        EXPECT_EQ(request.query, (korvane::test::HttpFields{{"withEntryStates", "false"}}));
        sizes.push_back(json::parse(request.body)->size());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 16, 16}));
    ASSERT_EQ(result.lightEntries.size(), 1u);
    const auto& light = result.lightEntries.at(kVaultId);
    ASSERT_EQ(light.size(), 3u);
    EXPECT_EQ(light[1].id, entryId(1));
    EXPECT_EQ(light[1].name, "Entry 1");
    EXPECT_EQ(result.rawJsonByVault.at(kVaultId)[1]["id"], entryId(1));

    fake.clearRequests();
    EXPECT_TRUE(waitForResult(service->fetchEntriesFromVaultsBatched({}, space)).lightEntries.empty());
    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
}

TEST(BatchedAnswerParsing, ElementsWithoutVaultOrEntriesAreSkippedAndWrongKindsFail) {
    const QByteArray body = R"([
        {"entries": []},
        {"vaultId": "v0", "entries": null},
        7,
        {"vaultId": "v1", "entries": [{"data": "x"}, {"id": "e1", "data": "d", "metadata": {"name": "N"}},
                                      {"id": "e2", "metadata": "not an object"}]}
    ])";
    const auto parsed = BusinessEntriesService::parseVaultEntriesResponseLight(body);
    ASSERT_EQ(parsed.lightEntries.size(), 1u);
    EXPECT_EQ(parsed.lightEntries.at("v1"),
              (std::vector<LightEntry>{{"e1", "d", "N"}, {"e2", std::nullopt, std::nullopt}}));
    EXPECT_EQ(parsed.rawJsonByVault.at("v1").size(), 2u);

    for (const char* wrong : {R"([{"vaultId": "v", "entries": {}}])", R"([{"vaultId": 3, "entries": []}])",
                              R"([{"vaultId": "v", "entries": [{"id": 4}]}])", R"({"not": "a list"})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(BusinessEntriesService::parseVaultEntriesResponseLight(wrong), EntriesFormatError);
    }
}

TEST(StreamedAnswerParsing, AVaultSplitOverChunksKeepsItsEntriesInAnswerOrder) {
    for (const std::size_t items : {std::size_t(200), std::size_t(201)}) {
        SCOPED_TRACE(items);
        nlohmann::ordered_json answer = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < items; ++i) {
            const std::string vault = i == 0 || i + 1 == items ? "shared" : "v" + std::to_string(i);
            const std::string id = "e" + std::to_string(i);
            answer.push_back({{"vaultId", vault}, {"entries", {{id, {{"entry", {{"id", id}}}}}}}});
        }
        const auto parsed = BusinessEntriesService::parseStreamedEntries(QByteArray::fromStdString(json::dump(answer)));
        EXPECT_EQ(parsed.size(), items - 1);
        const auto& shared = parsed.at("shared");
        if (items == 201) {
            // The first and last items fall in different chunks: both kept, in order.
            ASSERT_EQ(shared.size(), 2u);
            EXPECT_EQ(shared[0].id, "e0");
            EXPECT_EQ(shared[1].id, "e200");
        } else {
            // Within one chunk a repeated vault keeps the later list.
            ASSERT_EQ(shared.size(), 1u);
            EXPECT_EQ(shared[0].id, "e199");
        }
    }
    EXPECT_THROW(BusinessEntriesService::parseStreamedEntries(R"([{"vaultId": "v", "entries": []}])"),
                 EntriesFormatError);
}

TEST_F(BusinessEntriesServiceTest, RefreshStoresEveryVaultsEntriesAndStopsSyncing) {
    const auto all = waitForResult(service->fetchAllEntriesFromVaults({kVaultId}, space));
    ASSERT_EQ(all.at(kVaultId).size(), 3u);
    EXPECT_EQ(all.at(kVaultId)[2].id, entryId(2));

    waitForResult(service->getAllEntriesFromVaultsList({kVaultId}, std::string(kSpaceId)));
    EXPECT_EQ(cache->putLists, (std::vector<std::pair<std::string, std::size_t>>{{kVaultId, 3}}));
    EXPECT_EQ(syncing->stopped, std::vector<std::string>{kSpaceId});
}

TEST_F(BusinessEntriesServiceTest, OfflineEveryCallAnswersLocallyWithItsNeutralResult) {
    auto loaded = waitForResult(service->getEntry(kVaultId, entryId(0), space));
    ASSERT_TRUE(loaded);
    window->offline = true;
    fake.clearRequests();

    const EntriesResult listed = waitForResult(service->getAllResult(kVaultId, space));
    EXPECT_TRUE(listed.failed);
    EXPECT_TRUE(listed.entries.empty());
    EXPECT_TRUE(logContains("Error getting entries for vault " + std::string(kVaultId) + ", status 418"));
    EXPECT_TRUE(waitForResult(service->getOfflineEntriesResult(kVaultId, space)).failed);
    EXPECT_FALSE(waitForResult(service->getEntry(kVaultId, entryId(0), space)));
    EXPECT_FALSE(waitForResult(service->fetchRootEntry(kVaultId, space)));
    EXPECT_TRUE(waitForResult(service->getFolders("never-listed", space)).empty());
    EXPECT_TRUE(waitForResult(service->fetchEntriesFromVaultsBatched({kVaultId}, space)).lightEntries.empty());
    EXPECT_TRUE(waitForResult(service->fetchAllEntriesFromVaults({kVaultId}, space)).empty());
    waitForResult(service->getAllEntriesFromVaultsList({kVaultId}, std::string(kSpaceId)));
    EXPECT_TRUE(cache->putLists.empty());
    EXPECT_EQ(syncing->stopped, std::vector<std::string>{kSpaceId});
    EXPECT_FALSE(waitForResult(service->upsertEntry(kVaultId, *loaded, space)));
    EXPECT_TRUE(logContains("status=418"));
    EXPECT_EQ(waitForResult(service->encryptPassword(kVaultId, Entry{*loaded}, "x", 1)), "");
    EXPECT_FALSE(waitForResult(service->deleteEntry(kVaultId, *loaded)));
    EXPECT_FALSE(waitForResult(service->getPasswordOrSensitiveKey(kVaultId, entryId(0), 0)));
    EXPECT_FALSE(waitForResult(service->sendLogsAfterReveal(kVaultId, entryId(0), false, true, space)));
    EXPECT_FALSE(waitForResult(service->sendConnectionLogEntity(kVaultId, entryId(0), {{"Prompt", "p"}})));
    EXPECT_TRUE(waitForResult(service->getHistory(kVaultId, entryId(0))).empty());
    EXPECT_TRUE(waitForResult(service->getEntryStates(kVaultId, space)).empty());

    EXPECT_TRUE(fake.requests(FakeService::Pellix).empty());
    EXPECT_TRUE(cache->put.empty());
    EXPECT_TRUE(cache->deleted.empty());
}

}  // namespace
}  // namespace korvane::services::test
