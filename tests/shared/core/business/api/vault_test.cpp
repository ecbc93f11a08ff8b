// Vault records: reading fallbacks, content type codes, the three predicates,
// change counters and the tolerant vault list.

#include "business_api_test_support.h"

#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"

#include "support/log_reader.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

using test::parseJson;

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(VaultRecord, EmptyObjectReadsWithTheFallbacks) {
    const Vault vault = Vault::fromJson(parseJson("{}"));
    EXPECT_FALSE(vault.id);
    EXPECT_EQ(vault.name, "");
    EXPECT_EQ(vault.type, 1);
    EXPECT_EQ(vault.state, 0);
    EXPECT_EQ(vault.version, 1);
    EXPECT_EQ(vault.visibility, 0);
    EXPECT_EQ(vault.sortPriority, 0);
    EXPECT_EQ(vault.vaultContentType, VaultContentType::Default);
    EXPECT_FALSE(vault.vaultPermissions || vault.aggregatedUserPermissions || vault.audit || vault.pamConfigurations ||
                 vault.vaultTransactionStates || vault.isAllowedOffline);
    EXPECT_FALSE(vault.offlineEntriesLoaded);
    EXPECT_FALSE(vault.isLoading);
}

TEST(VaultRecord, ContentTypeCodes) {
    for (std::int64_t code = 0; code <= 5; ++code) {
        const Vault vault = Vault::fromJson(nlohmann::json{{"vaultContentType", code}});
        EXPECT_EQ(static_cast<std::int64_t>(vault.vaultContentType), code);
    }
    EXPECT_EQ(Vault::fromJson(nlohmann::json{{"vaultContentType", 5.0}}).vaultContentType, VaultContentType::PAM);
    try {
        Vault::fromJson(nlohmann::json{{"vaultContentType", 9}});
        FAIL() << "no error";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(),
                     R"("vaultContentType": 9 is not a VaultContentType code (supported: 0, 1, 2, 3, 4, 5))");
    }
    EXPECT_THROW(Vault::fromJson(nlohmann::json{{"vaultContentType", "1"}}), RecordTypeError);
    EXPECT_THROW(Vault::fromJson(nlohmann::json{{"name", 3}}), RecordTypeError);
}

TEST(VaultRecord, OwnUserVault) {
    User owner;
    owner.vaultId = "v1";
    User stranger;
    stranger.vaultId = "v2";
    User withoutVault;
    struct Case {
        std::optional<std::string> vaultId;
        std::int64_t type;
        const User* user;
        bool expected;
    };
    const std::vector<Case> cases{
        {"v1", 0, &owner, true},
        {"v1", 1, &owner, false},
        {"v1", 0, &stranger, false},
        {"v1", 0, nullptr, false},
        {std::nullopt, 0, &withoutVault, false},
        {"v1", 0, &withoutVault, false},
    };
    for (const Case& c : cases) {
        Vault vault;
        vault.id = c.vaultId;
        vault.type = c.type;
        EXPECT_EQ(vault.isOwnUserVault(c.user), c.expected) << c.vaultId.value_or("(none)") << " " << c.type;
    }
    AuthenticatedUser signedIn;
    signedIn.vaultId = "v1";
    Vault own;
    own.id = "v1";
    own.type = 0;
    EXPECT_TRUE(own.isOwnUserVault(&signedIn));
}

TEST(VaultRecord, SystemVaultIdIsExact) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {"00000000-0000-0000-0000-000000910ba1", true},
        {"00000000-0000-0000-0000-000000910BA1", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [id, expected] : cases) {
        Vault vault;
        vault.id = id;
        EXPECT_EQ(vault.isSystemVault(), expected) << id.value_or("(none)");
    }
}

TEST(VaultRecord, OfflineEligibility) {
    struct Case {
        std::optional<bool> allowed;
        std::optional<std::int64_t> type;
        VaultContentType content;
        bool expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, 1, VaultContentType::Default, true},
        {std::nullopt, 0, VaultContentType::Secrets, true},
        {std::nullopt, std::nullopt, VaultContentType::Default, true},
        {std::nullopt, 2, VaultContentType::Default, false},
        {std::nullopt, 1, VaultContentType::PAM, false},
        {false, 1, VaultContentType::Default, false},
        {true, 2, VaultContentType::PAM, true},
    };
    for (const Case& c : cases) {
        Vault vault;
        vault.isAllowedOffline = c.allowed;
        vault.type = c.type;
        vault.vaultContentType = c.content;
        EXPECT_EQ(vault.isOfflineEligible(), c.expected)
            << c.allowed.value_or(false) << " " << c.type.value_or(-1) << " " << toString(c.content);
    }
}

TEST(VaultRecord, ClientOnlyMembersAreNeverWritten) {
    Vault vault;
    vault.recentlyViewedDate = schema::Timestamp::utc(0);
    vault.offlineEntriesLoaded = true;
    vault.isLoading = true;
    const nlohmann::ordered_json written = vault.toJson();
    EXPECT_EQ(written.size(), 15u);
    for (const char* key : {"recentlyViewedDate", "offlineEntriesLoaded", "isLoading"}) {
        EXPECT_FALSE(written.contains(key)) << key;
    }
    EXPECT_FALSE(Vault::fromJson(parseJson(R"({"offlineEntriesLoaded": true, "isLoading": true})")).isLoading);
}

TEST(VaultList, OneMalformedVaultIsLeftOutWithOneLogLine) {
    const test::LogScope logScope;
    const std::vector<Vault> vaults = Vault::listFromJson(parseJson(R"([
        {"id": "v1", "name": "First"},
        {"id": "v2", "name": "Broken", "vaultContentType": 42},
        {"id": "v3", "name": "Third", "audit": {"createdDate": "2024-05-01T10:20:30.1234567Z"}}
    ])"));
    ASSERT_EQ(vaults.size(), 2u);
    EXPECT_EQ(vaults[0].id, "v1");
    EXPECT_EQ(vaults[1].id, "v3");
    ASSERT_TRUE(vaults[1].audit && vaults[1].audit->createdDate);
    EXPECT_EQ(vaults[1].audit->createdDate->toIsoString(), "2024-05-01T10:20:30.123456Z");

    const std::string log = test::logText();
    EXPECT_EQ(occurrences(log, "Vault.listFromJson - "), 1u) << log;
    EXPECT_NE(log.find("Vault.listFromJson - skipped element 1: \"vaultContentType\": 42 is not a VaultContentType"),
              std::string::npos)
        << log;
}

TEST(VaultList, BadDatesAndWrongKindsAreSkippedOneByOne) {
    const test::LogScope logScope;
    const std::vector<Vault> vaults = Vault::listFromJson(parseJson(R"([
        {"id": "v1", "audit": {"createdDate": "not a date"}},
        "v2",
        {"id": "v3"},
        null
    ])"));
    ASSERT_EQ(vaults.size(), 1u);
    EXPECT_EQ(vaults[0].id, "v3");
    EXPECT_EQ(occurrences(test::logText(), "Vault.listFromJson - skipped element "), 3u);

    EXPECT_TRUE(Vault::listFromJson(parseJson("[]")).empty());
    EXPECT_THROW(Vault::listFromJson(parseJson(R"({"id": "v1"})")), RecordTypeError);
}

TEST(TransactionStatesRecord, CountersByKeyOrByTheirVaultId) {
    const TransactionStates states = TransactionStates::fromJson(parseJson(R"({
        "vaults": {"k1": {"vaultId": "v1", "tick": 4}, "v1": {"vaultId": "other", "tick": 5}}
    })"));
    ASSERT_TRUE(states.byKey("v1"));
    EXPECT_EQ(states.byKey("v1")->tick, 5);
    ASSERT_TRUE(states.findByVaultId("v1"));
    EXPECT_EQ(states.findByVaultId("v1")->tick, 4);
    EXPECT_FALSE(states.byKey("v9"));
    EXPECT_FALSE(states.findByVaultId("v9"));
    EXPECT_FALSE(states.system);

    const TransactionStates none = TransactionStates::fromJson(parseJson("{}"));
    EXPECT_FALSE(none.vaults);
    EXPECT_FALSE(none.byKey("v1"));
    EXPECT_FALSE(none.findByVaultId("v1"));
}

}  // namespace
}  // namespace korvane::business
