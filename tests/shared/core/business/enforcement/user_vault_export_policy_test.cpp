#include "shared/core/business/enforcement/user_vault_export_policy.h"

#include "schema/records/connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {
namespace {

// The members of a decrypted entry that the filter reads.
struct ExportedEntry {
    std::optional<schema::Connection> connection;
    std::string parentVaultId;
};

// A Zarvix server's data-source settings, as far as the policy reads them.
struct DataSourceSettings {
    std::optional<bool> disablePrivateVault;
    std::optional<bool> disableUserVaultExport;
};

std::shared_ptr<ExportedEntry> entryIn(const std::string& vaultId, std::optional<bool> isPrivate) {
    auto entry = std::make_shared<ExportedEntry>();
    entry->parentVaultId = vaultId;
    entry->connection.emplace();
    entry->connection->setIsPrivate(isPrivate);
    return entry;
}

TEST(UserVaultExportPolicy, SpaceSettingsDecideWhetherTheUserVaultIsBlocked) {
    struct Case {
        const char* name;
        std::optional<bool> allowUserVault;
        bool disableUserVaultExport;
        bool blocked;
    };
    const std::vector<Case> cases{
        {"user vault allowance unknown", std::nullopt, false, false},
        {"user vault allowance unknown, export disabled", std::nullopt, true, true},
        {"user vault allowed", true, false, false},
        {"user vault not allowed", false, false, true},
        {"user vault not allowed, export disabled", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSettings settings;
        settings.allowUserVault = c.allowUserVault;
        settings.disableUserVaultExport = c.disableUserVaultExport;
        EXPECT_EQ(UserVaultExportPolicy::cloud(&settings).isUserVaultExportBlocked(), c.blocked);
    }
    EXPECT_TRUE(UserVaultExportPolicy::cloud(nullptr).isUserVaultExportBlocked());
    EXPECT_TRUE(UserVaultExportPolicy::blockedPolicy().isUserVaultExportBlocked());
}

TEST(UserVaultExportPolicy, ServerSettingsDecideWhetherTheUserVaultIsBlocked) {
    struct Case {
        DataSourceSettings settings;
        bool blocked;
    };
    const std::vector<Case> cases{
        {{std::nullopt, std::nullopt}, false},
        {{false, std::nullopt}, false},
        {{false, true}, true},
        {{true, false}, true},
        {{std::nullopt, true}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserVaultExportPolicy::zarvix(&c.settings).isUserVaultExportBlocked(), c.blocked);
    }
    EXPECT_TRUE(UserVaultExportPolicy::zarvix<DataSourceSettings>(nullptr).isUserVaultExportBlocked());
}

TEST(UserVaultExportPolicy, ABlockingPolicyRemovesPrivateEntriesAndThoseOfTheUserVault) {
    const auto shared = entryIn("vault-a", false);
    const auto privateOne = entryIn("vault-a", true);
    const auto inUserVault = entryIn("user-vault", std::nullopt);
    auto withoutConnection = std::make_shared<ExportedEntry>();
    withoutConnection->parentVaultId = "vault-b";
    const std::vector<std::shared_ptr<ExportedEntry>> entries{shared, privateOne, nullptr, inUserVault,
                                                              withoutConnection};
    const UserVaultExportPolicy blocking(true);

    EXPECT_EQ(blocking.filterEntries(entries, std::nullopt),
              (std::vector<std::shared_ptr<ExportedEntry>>{shared, nullptr, inUserVault, withoutConnection}));
    EXPECT_EQ(blocking.filterEntries(entries, std::string("user-vault")),
              (std::vector<std::shared_ptr<ExportedEntry>>{shared, nullptr, withoutConnection}));

    // A policy that does not block hands the same entries back, private ones included.
    EXPECT_EQ(UserVaultExportPolicy(false).filterEntries(entries, std::string("user-vault")), entries);
}

}  // namespace
}  // namespace korvane::business
