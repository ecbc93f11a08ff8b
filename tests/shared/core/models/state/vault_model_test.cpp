#include "shared/core/models/state/vault_model.h"

#include "shared/core/models/state/user_model.h"

#include "fake_futures.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

namespace korvane::models {
namespace {

using business::AuthenticatedUser;
using business::SystemSettings;
using business::Vault;
using test::ready;
using test::waitForResult;

Vault vault(std::string id, std::string name, std::int64_t type = business::sharedVaultType,
            std::int64_t state = business::activeVaultState, std::int64_t priority = 0) {
    Vault value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.type = type;
    value.state = state;
    value.sortPriority = priority;
    return value;
}

const std::string systemId(Vault::systemVaultId);

class FakeVaultServices : public VaultModelServices {
public:
    bool offline = false;
    bool unreachable = false;
    std::vector<Vault> server;
    std::vector<Vault> cache;
    std::optional<SystemSettings> settings;
    std::vector<std::vector<Vault>> written;
    std::vector<std::optional<Vault>> recorded;
    int forgotten = 0;

    bool isOffline() const override { return offline; }
    bool isUnreachable() const override { return unreachable || offline; }
    QCoro::Task<std::vector<Vault>> getAll(registry::BusinessApplication) override { return ready(server); }
    QCoro::Task<std::optional<Vault>> getOne(std::string id) override { return ready(find(server, id)); }
    QCoro::Task<std::vector<Vault>> getPublicVaults() override { return ready(server); }
    QCoro::Task<std::optional<AuthenticatedUser>> getUser(registry::BusinessApplication, bool) override {
        return ready(std::optional<AuthenticatedUser>());
    }
    QCoro::Task<std::optional<SystemSettings>> getSettings(registry::BusinessApplication,
                                                           std::optional<AuthenticatedUser>, bool) override {
        return ready(settings);
    }
    QCoro::Task<std::optional<Vault>> cachedVaultById(std::string id) override { return ready(find(cache, id)); }
    QCoro::Task<std::vector<Vault>> cachedVaults(std::optional<std::string>) override { return ready(cache); }
    QCoro::Task<std::vector<Vault>> cachedBusinessVaultsForApp(std::string) override { return ready(cache); }
    QCoro::Task<> putVaults(std::vector<Vault> vaults) override {
        written.push_back(std::move(vaults));
        co_return;
    }
    std::optional<SystemSettings> currentSystemSettings() const override { return settings; }
    std::optional<bool> canViewVault(const AuthenticatedUser&, const Vault& v) const override {
        if (v.name == "unknown") {
            return std::nullopt;
        }
        return v.name != "hidden";
    }
    void forgetCurrentVaultFolders() override { ++forgotten; }
    void recordCurrentVault(const std::optional<Vault>& v) override { recorded.push_back(v); }
    std::string translate(std::string_view key) const override { return "T:" + std::string(key); }

    static std::optional<Vault> find(const std::vector<Vault>& list, const std::string& id) {
        for (const auto& v : list) {
            if (v.id == id) {
                return v;
            }
        }
        return std::nullopt;
    }
};

class NoUserServices : public UserModelServices {
public:
    bool isOffline() const override { return false; }
    QCoro::Task<std::vector<business::UserHistory>> getUserHistory() override {
        return ready(std::vector<business::UserHistory>());
    }
    QCoro::Task<std::vector<std::optional<business::User>>> getAllUsers() override {
        return ready(std::vector<std::optional<business::User>>());
    }
    QCoro::Task<std::optional<AuthenticatedUser>> getCurrentUser(
        std::optional<std::string>, bool, std::optional<registry::BusinessApplication>) override {
        return ready(std::optional<AuthenticatedUser>());
    }
    void rememberCurrentUser(const std::optional<AuthenticatedUser>&) override {}
    void putUser(const AuthenticatedUser&) override {}
};

std::vector<std::string> names(const std::vector<Vault>& vaults) {
    std::vector<std::string> out;
    for (const auto& v : vaults) {
        out.push_back(v.name);
    }
    return out;
}

class VaultModelTest : public testing::Test {
protected:
    FakeVaultServices services;
    NoUserServices userServices;
    UserModel users{userServices};
    VaultModel model{services, users};
    registry::BusinessApplication space;
    int notifications = 0;

    void SetUp() override {
        space.id = "space";
        QObject::connect(&model, &VaultModel::changed, [this] { ++notifications; });
    }

    void signIn(std::int64_t userVaultState, bool administrator) {
        AuthenticatedUser user;
        user.id = "me";
        user.vaultId = "mine";
        user.userVaultState = userVaultState;
        user.isAdministrator = administrator;
        users.setCurrentUser(user);
    }

    std::vector<std::string> load() {
        waitForResult(model.initCurrentDataSourceVaults(space));
        return names(model.vaults());
    }
};

TEST_F(VaultModelTest, UserVaultFollowsTheUsersStateAndTheSpaceSetting) {
    services.server = {vault("shared", "Shared"), vault("mine", "Mine", business::userVaultType)};
    struct Case {
        std::int64_t state;
        std::optional<bool> allow;
        bool haveSettings;
        std::vector<std::string> expected;
        bool available;
    };
    const std::vector<Case> cases = {
        {business::userVaultStateBySetting, false, true, {"Shared"}, false},
        {business::userVaultStateBySetting, std::nullopt, true, {"Shared"}, false},
        {business::userVaultStateBySetting, true, true, {"T:lblPrivateVault", "Shared"}, true},
        {business::userVaultStateAvailable, false, true, {"T:lblPrivateVault", "Shared"}, true},
        {business::userVaultStateUnavailable, true, true, {"Shared"}, false},
        {business::userVaultStateBySetting, false, false, {"T:lblPrivateVault", "Shared"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " settings " << c.haveSettings);
        signIn(c.state, false);
        services.settings.reset();
        if (c.haveSettings) {
            services.settings = SystemSettings{};
            services.settings->allowUserVault = c.allow;
        }
        // The list is sorted by priority then name; the private vault has a
        // higher priority here so that its place is fixed.
        services.server[1].sortPriority = 5;
        EXPECT_EQ(load(), c.expected);
        EXPECT_EQ(model.userVaultAvailable(), c.available);
    }
}

TEST_F(VaultModelTest, SystemVaultOnlyForAdministratorsAndOtherStatesDropped) {
    services.server = {vault("b", "Beta"), vault(systemId, "System", business::contactsVaultType),
                       vault("gone", "Gone", business::sharedVaultType, business::deletedVaultState),
                       vault("pam", "Pam", business::pamVaultType), vault("other", "Other", 7)};
    signIn(business::userVaultStateAvailable, false);
    EXPECT_EQ(load(), (std::vector<std::string>{"Beta", "Pam"}));

    signIn(business::userVaultStateAvailable, true);
    services.server[1].sortPriority = 9;
    EXPECT_EQ(load(), (std::vector<std::string>{"T:lblSystemVault", "Beta", "Pam"}));
    EXPECT_EQ(model.systemVault()->id, std::optional<std::string>(systemId));
}

TEST_F(VaultModelTest, OnlineListIsSortedByPriorityThenPlainNameAndCachedWithItsOfflineState) {
    services.server = {vault("z", "zeta"), vault("e2", "\xC3\x89T\xC3\x89"), vault("e1", "ete"),
                       vault("p", "last", business::sharedVaultType, 0, 3)};
    Vault cached = vault("z", "zeta");
    cached.offlineEntriesLoaded = true;
    cached.vaultTransactionStates = business::VaultTransactionState{"z", "t1", 4};
    services.cache = {cached};

    // "ÉTÉ" and "ete" compare equal: their server order stays.
    EXPECT_EQ(load(), (std::vector<std::string>{"last", "\xC3\x89T\xC3\x89", "ete", "zeta"}));
    ASSERT_EQ(services.written.size(), 1U);
    EXPECT_EQ(names(services.written[0]), names(model.vaults()));
    EXPECT_TRUE(model.vaults()[3].offlineEntriesLoaded);
    EXPECT_EQ(model.vaults()[3].vaultTransactionStates->tick, std::optional<std::int64_t>(4));
    EXPECT_FALSE(model.vaults()[0].offlineEntriesLoaded);
}

TEST_F(VaultModelTest, OfflineLoadReadsTheCachePutsLoadedVaultsFirstAndWritesNothing) {
    services.offline = true;
    Vault loaded = vault("b", "b");
    loaded.offlineEntriesLoaded = true;
    services.cache = {vault("a", "a", business::sharedVaultType, 0, 9), loaded};
    services.server = {vault("x", "server")};
    EXPECT_EQ(load(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(services.written.empty());
}

TEST_F(VaultModelTest, EmptyServerAnswerLeavesTheCacheAlone) {
    services.cache = {vault("a", "a")};
    EXPECT_TRUE(load().empty());
    EXPECT_TRUE(services.written.empty());
    EXPECT_GE(notifications, 1);

    // Disconnected but not offline: the cached list is written back.
    services.unreachable = true;
    EXPECT_EQ(load(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(services.written.size(), 1U);
}

TEST_F(VaultModelTest, CurrentVaultIsComputedOnceAndAgainAfterReset) {
    services.server = {vault("gone", "A", business::sharedVaultType, business::deletedVaultState), vault("s1", "B"),
                       vault("s2", "C")};
    load();
    EXPECT_EQ(model.currentVault()->id, std::optional<std::string>("s1"));
    model.setCurrentVault(vault("s2", "C"));
    EXPECT_EQ(model.currentVault()->id, std::optional<std::string>("s2"));
    ASSERT_EQ(services.recorded.size(), 1U);
    EXPECT_EQ(services.forgotten, 1);

    const int before = notifications;
    model.resetVaultModel();
    EXPECT_EQ(notifications, before);
    EXPECT_TRUE(model.vaults().empty());
    EXPECT_FALSE(model.currentVault());
    services.server = {vault("n", "New")};
    load();
    EXPECT_EQ(model.currentVault()->id, std::optional<std::string>("n"));
}

TEST_F(VaultModelTest, SettingNoVaultTakesAVaultWithoutIdAndStillRecords) {
    Vault noId = vault("x", "NoId");
    noId.id.reset();
    services.server = {noId};
    load();
    model.setCurrentVault(std::nullopt);
    ASSERT_TRUE(model.currentVault());
    EXPECT_EQ(model.currentVault()->name, "NoId");
    ASSERT_EQ(services.recorded.size(), 1U);
    EXPECT_FALSE(services.recorded[0]);
    // Without recording the given (absent) vault is kept.
    model.setCurrentVault(std::nullopt, false);
    EXPECT_EQ(services.recorded.size(), 1U);
}

TEST_F(VaultModelTest, GetOneFollowsReachabilityAndForce) {
    services.cache = {vault("v", "cached")};
    services.server = {vault("v", "server"), vault("w", "server-only")};
    EXPECT_EQ(waitForResult(model.getOne("v"))->name, "cached");
    EXPECT_EQ(waitForResult(model.getOne("v", true))->name, "server");
    EXPECT_EQ(waitForResult(model.getOne("w"))->name, "server-only");
    services.unreachable = true;
    EXPECT_FALSE(waitForResult(model.getOne("w", true)));
}

TEST_F(VaultModelTest, SelectorVaultsNeedAUserAndAViewAnswer) {
    services.server = {vault("a", "shown"), vault("b", "hidden"), vault("c", "unknown"),
                       vault("d", "pam", business::pamVaultType)};
    load();
    EXPECT_TRUE(model.getSelectorVaultsWithViewPermissions().empty());
    signIn(business::userVaultStateAvailable, false);
    EXPECT_EQ(names(model.getSelectorVaultsWithViewPermissions()), (std::vector<std::string>{"shown"}));
    EXPECT_EQ(model.getSharedVaults().size(), 3U);
}

TEST(PermissionModelTest, RestrictedIsExactlyViewVaultWithEveryOtherRightNull) {
    nlohmann::json map = PermissionModel::restrictedSet();
    EXPECT_EQ(map.size(), 26U);
    map["roleId"] = "role";
    EXPECT_TRUE(PermissionModel::isRestricted(&map));
    EXPECT_FALSE(map.contains("roleId"));

    nlohmann::json withFalse = PermissionModel::restrictedSet();
    withFalse["addEntries"] = false;
    EXPECT_FALSE(PermissionModel::isRestricted(&withFalse));
    nlohmann::json onlyView = PermissionModel::restrictedVaultPermissions();
    EXPECT_FALSE(PermissionModel::isRestricted(&onlyView));
    EXPECT_FALSE(PermissionModel::isRestricted(nullptr));
}

}  // namespace
}  // namespace korvane::models
