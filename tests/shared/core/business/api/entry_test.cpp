// Entry records: root and PAM tests, the creation stamp, check-out expiry and
// the small records around entries (copy and move bodies, log lines,
// favourites).

#include "business_api_test_support.h"

#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/business/api/record_time.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

using nlohmann::ordered_json;
using test::parseJson;
using test::parseOrderedJson;

TEST(EntryRecord, RootAndPamEntriesFromTheMetadataAlone) {
    struct Case {
        const char* metadata;  // nullptr: no metadata
        bool root;
        bool pam;
    };
    const std::vector<Case> cases{
        {nullptr, false, false},
        {R"({})", false, false},
        {R"({"type": 4})", true, false},
        {R"({"connectionType": 92})", true, false},
        {R"({"name": "[Root]"})", true, false},
        {R"({"name": "[root]", "type": 1, "connectionType": 25})", false, false},
        {R"({"connectionType": 124})", false, true},
        {R"({"connectionType": 145.0})", false, true},
        {R"({"connectionType": 123})", false, false},
    };
    for (const Case& c : cases) {
        nlohmann::json json = {{"id", "e"}};
        if (c.metadata) {
            json["metadata"] = parseJson(c.metadata);
        }
        const Entry entry = Entry::fromJson(json);
        EXPECT_EQ(entry.isRootEntry(), c.root) << (c.metadata ? c.metadata : "no metadata");
        EXPECT_EQ(entry.isPamEntry(), c.pam) << (c.metadata ? c.metadata : "no metadata");
    }
}

TEST(EntryRecord, ClientMembersNeverTravel) {
    Entry entry = Entry::fromJson(parseJson(R"({"id": "e1", "vaultId": "ignored", "offlineCreationDate": 5})"));
    EXPECT_FALSE(entry.vaultId);
    entry.vaultId = "v1";
    EXPECT_EQ(entry.toJson(), parseOrderedJson(R"({"id": "e1"})"));
}

TEST(EntryRecord, ReadFailures) {
    const std::vector<const char*> documents{
        R"({"metadata": {"passwordChanged": "last Tuesday"}})",
        R"({"metadata": {"version": "3"}})",
        R"({"metadata": []})",
        R"({"attachments": [1]})",
        R"({"attachments": ["a", null]})",
        R"({"audit": {"createdDate": 20240501}})",
        R"({"aggregatedUserPermissions": {"viewEntries": 1}})",
        R"({"aggregatedUserTemporaryPermissions": {"viewEntries": {"value": "yes"}}})",
        R"({"metadata": {"permissions": {"users": {"u": null}}}})",
        R"({"data": {}})",
    };
    for (const char* document : documents) {
        EXPECT_THROW(Entry::fromJson(parseJson(document)), RecordTypeError) << document;
    }
}

TEST(EntryRecord, CreationStampIsTheInstantOfConstruction) {
    const FakeClock clock;  // 2026-01-01T00:00:00Z
    EXPECT_EQ(Entry::creationStamp(clock).toIsoString(), "2026-01-01T00:00:00.000Z");
    {
        // An instant: the zone of the machine does not shift it.
        const test::ScopedTimeZone zone("Asia/Kolkata");
        EXPECT_EQ(Entry::creationStamp(clock).toIsoString(), "2026-01-01T00:00:00.000Z");
    }

    const auto before = utcMicroseconds(Clock::system().now());
    const Entry entry = Entry::fromJson(parseJson(R"({"id": "e1"})"));
    const auto after = utcMicroseconds(Clock::system().now());
    EXPECT_TRUE(entry.offlineCreationDate.isUtc());
    EXPECT_GE(entry.offlineCreationDate.microseconds(), before);
    EXPECT_LE(entry.offlineCreationDate.microseconds(), after);
}

TEST(CheckoutRecordExpiry, ExpiredFromTheInstantOfItsExpirationDate) {
    FakeClock clock;  // 2026-01-01T00:00:00Z
    struct Case {
        const char* expiration;  // nullptr: none
        bool expired;
    };
    const std::vector<Case> cases{
        {nullptr, false},
        {"2026-01-01T00:00:01Z", false},
        {"2025-12-31T23:59:59Z", true},
        {"2026-01-01T00:00:00Z", true},
        {"2026-01-01T00:59:59.5+01:00", true},
        {"2026-01-01T01:00:00.5+01:00", false},
        {"2026-01-01T01:00:01+01:00", false},
        // Without a zone: local time (the tests run in UTC).
        {"2026-01-01T00:00:01", false},
        {"2025-12-31T23:59:59.9999999", true},
    };
    for (const Case& c : cases) {
        nlohmann::json json = nlohmann::json::object();
        if (c.expiration) {
            json["expirationDate"] = c.expiration;
        }
        EXPECT_EQ(CheckoutRecord::fromJson(json).isExpired(clock), c.expired) << (c.expiration ? c.expiration : "none");
    }

    const test::ScopedTimeZone zone("America/New_York");
    const CheckoutRecord local = CheckoutRecord::fromJson(parseJson(R"({"expirationDate": "2025-12-31T19:00:01"})"));
    EXPECT_FALSE(local.isExpired(clock));
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(local.isExpired(clock));
}

TEST(EntryLog, SessionIdLabel) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {"abcdefghij", "#defghi"}, {"abcdefg", "#abcdef"}, {"abc", "#ab"}, {"a", "#"}, {"", ""}, {std::nullopt, ""},
    };
    for (const auto& [sessionId, label] : cases) {
        Log log;
        log.sessionId = sessionId;
        EXPECT_EQ(log.sessionIdFormatted(), label) << sessionId.value_or("(none)");
    }
}

TEST(EntryLog, ReadFailures) {
    for (const char* document : {R"({"dateTime": "soon"})", R"({"userIpAddress": "10.0.0.1"})", R"({"platform": "2"})",
                                 R"({"arguments": "a"})", R"({"arguments": [1]})"}) {
        EXPECT_THROW(Log::fromJson(parseJson(document)), RecordTypeError) << document;
    }
}

TEST(EntryRequests, CopyAndMoveBodies) {
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, bool>> sameVault{
        {"v1", "v1", true}, {"v1", "v2", false}, {std::nullopt, std::nullopt, true}, {"v1", std::nullopt, false}};
    for (const auto& [source, destination, expected] : sameVault) {
        CopyRequest request;
        request.sourceVaultId = source;
        request.destinationVaultId = destination;
        EXPECT_EQ(request.isSameVault(), expected);
    }

    Entry copy;
    copy.id = "new";
    copy.data = "cipher";
    CopyRequest request;
    request.destinationVaultId = "v2";
    request.sourceVaultId = "v1";
    request.mainEntryRequest = EntryRequest{"old", copy};
    request.destinationEntryRequests = std::vector<EntryRequest>{EntryRequest{"child", std::nullopt}};
    EXPECT_EQ(request.toJson(), parseOrderedJson(R"({"destinationVaultId": "v2", "sourceVaultId": "v1",
        "mainEntryRequest": {"originalId": "old", "entry": {"id": "new", "data": "cipher"}},
        "destinationEntryRequests": [{"originalId": "child", "entry": null}]})"));

    MoveRequest move;
    move.destinationVaultId = "v2";
    EXPECT_EQ(move.toJson(), parseOrderedJson(R"({"destinationVaultId": "v2", "sourceVaultId": null,
        "mainEntryRequest": null, "destinationEntryRequests": null})"));
}

TEST(EntryRequests, FavouritesBody) {
    UserFavorites favorites;
    favorites.data = "cipher";
    EXPECT_EQ(favorites.toJson(),
              parseOrderedJson(R"({"audit": {}, "data": "cipher", "isTrusted": null, "rawData": null})"));
    favorites.audit.modifiedBy = "u1";
    favorites.rawData = nlohmann::json::array({1, "x"});
    EXPECT_EQ(favorites.toJson(), parseOrderedJson(R"({"audit": {"modifiedBy": "u1"}, "data": "cipher",
        "isTrusted": null, "rawData": [1, "x"]})"));
}

}  // namespace
}  // namespace korvane::business
