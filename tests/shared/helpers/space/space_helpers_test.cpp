#include "shared/helpers/space/space_helpers.h"

#include "shared/core/database/app_database.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace korvane::test {
namespace {

class FakeSpaceEnvironment final : public SpaceHelperEnvironment {
public:
    QCoro::Task<bool> hasNetwork() override { co_return network; }
    QCoro::Task<std::optional<bool>> hasAccessTessary(registry::ZarvixApplication) override {
        const std::optional<bool> value = access;
        co_return value;
    }
    QCoro::Task<bool> adminBypassesTessaryGate(registry::ZarvixApplication) override { co_return bypass; }
    QCoro::Task<bool> isServerHealthy(std::string url) override {
        askedHealth.push_back(url);
        co_return healthy;
    }
    void setIsCurrentSpaceUnreachable(bool unreachable, bool offline) override {
        reports.emplace_back(unreachable, offline);
    }

    bool network = true;
    std::optional<bool> access;
    bool bypass = false;
    bool healthy = true;
    std::vector<std::string> askedHealth;
    std::vector<std::pair<bool, bool>> reports;
};

TEST(SpaceHelperTest, TheUnreachableCheckReportsToTheOfflineStateAndRefusesDisabledUsers) {
    QTemporaryDir dir;
    registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary.db");
    registry::AppDatabase::useSecureStore(std::make_shared<InMemorySecureStore>());
    registry::ZarvixApplication space;
    space.id = "z";
    space.serverUrl = "https://zarvix.acme.test";
    space.isCurrent = 1;
    ASSERT_TRUE(waitForResult(registry::AppDatabase::createZarvixApplication(space)));

    struct Case {
        const char* name;
        bool network;
        std::optional<bool> access;
        bool bypass;
        bool healthy;
        bool mayContinue;
        bool refused;
        std::vector<std::pair<bool, bool>> reports;
    };
    const std::vector<Case> cases = {
        {"no network", false, false, false, false, true, false, {{false, true}}},
        {"access off", true, false, false, true, false, true, {}},
        {"access off for an old server's administrator", true, false, true, true, true, false, {{false, false}}},
        {"no record counts as access", true, std::nullopt, false, true, true, false, {{false, false}}},
        {"server down", true, true, false, false, true, false, {{true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSpaceEnvironment environment;
        environment.network = c.network;
        environment.access = c.access;
        environment.bypass = c.bypass;
        environment.healthy = c.healthy;
        const auto [mayContinue, reason] = waitForResult(SpaceHelper(environment).handleZarvixUnreachableServer());
        EXPECT_EQ(mayContinue, c.mayContinue);
        EXPECT_EQ(reason.has_value(), c.refused);
        EXPECT_EQ(environment.reports, c.reports);
    }
    registry::AppDatabase::closeHandle();
    registry::AppDatabase::useSecureStore({});
}

TEST(ZarvixSpaceHelperTest, AServerLockIsStricterThanTheApplicationsOwn) {
    const auto server = [](nlohmann::json settings) { return nlohmann::json{{"tessaryBiometricSettings", settings}}; };
    struct Case {
        const char* name;
        std::optional<nlohmann::json> information;
        nlohmann::json options;
        bool locked;
    };
    const nlohmann::json pinLock{{"usePIN", true}, {"lockWhenInactive", true}, {"selectedInactiveTime", 1}};
    const std::vector<Case> cases = {
        {"no information", std::nullopt, nlohmann::json::object(), false},
        {"not enforced", server({{"enforceBiometricLock", false}, {"forceBackgroundLock", true}}), {}, false},
        {"no lock method", server({{"enforceBiometricLock", true}}), {{"usePIN", false}}, true},
        {"pin lock suffices", server({{"enforceBiometricLock", true}}), pinLock, false},
        {"server allows less time",
         server({{"enforceBiometricLock", true}, {"forceAutoLock", true}, {"forceAutoLockDuration", 30}}), pinLock,
         true},
        {"equal times",
         server({{"enforceBiometricLock", true}, {"forceAutoLock", true}, {"forceAutoLockDuration", 60}}), pinLock,
         false},
        {"auto lock off",
         server({{"enforceBiometricLock", true}, {"forceAutoLock", true}, {"forceAutoLockDuration", 300}}),
         {{"useBiometric", true}},
         true},
        {"background lock off", server({{"enforceBiometricLock", true}, {"forceBackgroundLock", true}}), pinLock, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZarvixSpaceHelper::isZarvixSpaceLocked(c.information, c.options), c.locked) << c.name;
    }
}

QCoro::Task<bool> answer(bool value) {
    co_return value;
}

TEST(ZarvixSpaceHelperTest, ReconnectCallsBackOnlyWhenTheViewEndedWithTrue) {
    int calls = 0;
    const auto callback = [&calls]() -> QCoro::Task<> {
        ++calls;
        return []() -> QCoro::Task<> { co_return; }();
    };
    waitForResult(ZarvixSpaceHelper::reconnectZarvix(
        {}, [](registry::ZarvixApplication) { return answer(false); }, callback));
    EXPECT_EQ(calls, 0);
    waitForResult(ZarvixSpaceHelper::reconnectZarvix(
        {}, [](registry::ZarvixApplication) { return answer(true); }, callback));
    EXPECT_EQ(calls, 1);
}

TEST(LandingPageUtilsTest, OneMeansTheLastUsedSpaceAndAnyOtherTextNamesASpace) {
    QTemporaryDir dir;
    PreferenceStore preferences(dir.filePath(QStringLiteral("preferences.json")));
    const std::vector<std::pair<std::optional<std::string>, StartupLandingPageType>> cases = {
        {std::nullopt, StartupLandingPageType::LastUsed},
        {"1", StartupLandingPageType::LastUsed},
        {"", StartupLandingPageType::DataSource},
        {"space-9", StartupLandingPageType::DataSource},
    };
    for (const auto& [stored, expected] : cases) {
        preferences.remove("startupLandingPage");
        if (stored) {
            preferences.setString("startupLandingPage", *stored);
        }
        LandingPageUtils utils(preferences);
        EXPECT_EQ(utils.getStartupLandingPageType(), expected);
        // Read once: a later change needs a new instance.
        preferences.setString("startupLandingPage", "other");
        EXPECT_EQ(utils.getStartupLandingPageType(), expected);
    }
}

}  // namespace
}  // namespace korvane::test
