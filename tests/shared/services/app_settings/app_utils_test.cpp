#include "shared/services/app_settings/app_utils.h"
#include "main/ref_holder.h"
#include "main/tessary_services.h"

#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "runtime/method_channel.h"
#include "runtime/shared_future.h"
#include "shared/core/models/record_json.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"

#include "support/log_reader.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

class CountingLock : public AppLockControl {
public:
    void setLockApp() override { ++calls; }
    int calls = 0;
};

class AppUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        AppUtils::resetForTesting();
        test::restartLog();
    }
    void TearDown() override {
        AppUtils::resetForTesting();
        QCoreApplication::setApplicationVersion(QString());
    }

    std::int64_t nowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
    }

    QString path = QDir::homePath() + QStringLiteral("/prefs/preferences.json");
    PreferenceStore store{path};
    CountingLock lock;
    FakeClock clock;
    AppUtils utils{store, lock, clock};
};

// ---------------------------------------------------------------- locking

TEST_F(AppUtilsTest, NothingStoredGivesDefaultOptionsAndNoLock) {
    EXPECT_EQ(utils.getLockingOptions(), LockingOptions{});
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 0);
    EXPECT_FALSE(store.contains("lockingOptions"));
}

TEST_F(AppUtilsTest, InactivityLockFallsDueOnceAtItsDeadline) {
    LockingOptions options;
    options.lockWhenInactive = true;
    options.usePIN = true;
    options.lockWhenInactiveTimestamp = nowMs() + 1000;
    ASSERT_TRUE(utils.setLockingOptions(options));

    utils.timerCallback();  // not yet due
    EXPECT_EQ(lock.calls, 0);
    clock.advance(1000ms);  // due exactly now
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 1);
    EXPECT_TRUE(PreferenceStore(path).getJson("lockingOptions")->at("appIsLocked").get<bool>());
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 1);
}

TEST_F(AppUtilsTest, InactivityLockNeedsALockMethodAndNoDeveloperOverride) {
    LockingOptions options;
    options.lockWhenInactive = true;
    options.lockWhenInactiveTimestamp = nowMs() - 1;
    ASSERT_TRUE(utils.setLockingOptions(options));
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 0);

    options.useWindowsCredentials = true;
    ASSERT_TRUE(utils.setLockingOptions(options));
    store.setBool("disableAppLock", true);
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 0);
    EXPECT_FALSE(utils.getLockingOptions().appIsLocked);

    store.setString("disableAppLock", "true");  // only a stored true switch counts
    utils.timerCallback();
    EXPECT_EQ(lock.calls, 1);
}

TEST_F(AppUtilsTest, ArmingUsesTheClampedIdleTime) {
    for (const auto& [index, seconds] : std::vector<std::pair<int, int>>{{9, 300}, {-1, 30}, {2, 120}}) {
        LockingOptions options;
        options.lockWhenInactive = true;
        options.selectedInactiveTime = index;
        utils.setLockingOptions(options);
        utils.armInactivityDeadline();
        EXPECT_EQ(utils.getLockingOptions().lockWhenInactiveTimestamp, nowMs() + seconds * 1000) << index;
    }
    LockingOptions off;
    utils.setLockingOptions(off);
    utils.armInactivityDeadline();
    EXPECT_EQ(utils.getLockingOptions().lockWhenInactiveTimestamp, 0);
}

TEST_F(AppUtilsTest, UpdatedOptionsSeeAnotherProcessWrite) {
    utils.setSkipLocked(true);
    {
        PreferenceStore other(path);
        LockingOptions options;
        options.usePIN = true;
        other.setJson("lockingOptions", json::parse(options.toJson().dump()));
    }
    EXPECT_TRUE(utils.getLockingOptions().skipLocked);
    const auto updated = utils.getUpdatedLockingOptions();
    EXPECT_TRUE(updated.usePIN);
    EXPECT_FALSE(updated.skipLocked);
}

// ---------------------------------------------------------------- autofill

TEST_F(AppUtilsTest, AutofillOptionsDefaultsAndMissingVaultSyncing) {
    const auto empty = utils.getAutofillOptions();
    EXPECT_TRUE(empty.autofillEnabled.empty());
    EXPECT_EQ(empty.vaultSyncing, std::vector<std::string>{});

    store.setJson("autofillOptions", json::parse(R"({"autofillEnabled":{"s":true},"autofillSyncing":{},
                                                     "disabledVaultsId":[]})"));
    const auto read = utils.getAutofillOptions();
    EXPECT_EQ(read.autofillEnabled.at("s"), true);
    EXPECT_EQ(read.vaultSyncing, std::vector<std::string>{});
}

TEST_F(AppUtilsTest, GlobalAutofillMigration) {
    // Off: every listed space is switched off, then the key goes.
    store.setBool("autofillEnabledGlobal", false);
    utils.migrateGlobalAutofillToPerTessary({"s1", "", "s2"});
    EXPECT_FALSE(store.contains("autofillEnabledGlobal"));
    const auto options = utils.getAutofillOptions();
    EXPECT_EQ(options.autofillEnabled, (std::map<std::string, bool>{{"s1", false}, {"s2", false}}));

    // On: only the key goes.
    store.remove("autofillOptions");
    store.setBool("autofillEnabledGlobal", true);
    utils.migrateGlobalAutofillToPerTessary({"s1"});
    EXPECT_FALSE(store.contains("autofillEnabledGlobal"));
    EXPECT_FALSE(store.contains("autofillOptions"));

    // Absent: nothing happens.
    utils.migrateGlobalAutofillToPerTessary({"s1"});
    EXPECT_FALSE(store.contains("autofillOptions"));
}

// ---------------------------------------------------------------- search, offline, pwn check

TEST_F(AppUtilsTest, SearchOptionsMoveFromTheFormerKey) {
    store.setString("zarvixSearchOptions", R"({"includeHost":true,"defaultVaultIds":["v"]})");
    const auto options = utils.getSearchOptions();
    EXPECT_TRUE(options.includeHost);
    EXPECT_EQ(options.defaultVaultIds, std::vector<std::string>{"v"});
    EXPECT_FALSE(store.contains("zarvixSearchOptions"));
    EXPECT_TRUE(store.getJson("searchOptions").has_value());
    EXPECT_TRUE(utils.getSearchOptions().includeHost);
}

TEST_F(AppUtilsTest, SearchOptionsRoundTripAndDamagedRecord) {
    EXPECT_EQ(utils.getSearchOptions(), SearchOptions{});
    SearchOptions options;
    options.includeTags = true;
    ASSERT_TRUE(utils.setSearchOptions(options));
    EXPECT_EQ(AppUtils(store, lock, clock).getSearchOptions(), options);
    store.setJson("searchOptions", json{{"includeTags", "yes"}});
    EXPECT_EQ(utils.getSearchOptions(), SearchOptions{});
    EXPECT_NE(test::logText().find("AppUtils.getSearchOptions - "), std::string::npos);
}

TEST_F(AppUtilsTest, RecordTextThatIsNotUtf8IsStoredWithReplacementCharacters) {
    SearchOptions options;
    options.defaultVaultIds = {"v\xFF"};
    ASSERT_TRUE(utils.setSearchOptions(options));
    EXPECT_EQ(utils.getSearchOptions().defaultVaultIds, std::vector<std::string>{"v\uFFFD"});
}

TEST_F(AppUtilsTest, SearchParameter) {
    EXPECT_EQ(utils.getSearchParameter(), SearchParameter::AND);
    for (const char* stored : {"", "AND", "xor"}) {
        store.setString("searchParameter", stored);
        EXPECT_EQ(utils.getSearchParameter(), SearchParameter::AND) << stored;
    }
    ASSERT_TRUE(utils.setSearchParameters(SearchParameter::OR));
    EXPECT_EQ(store.getString("searchParameter"), "OR");
    EXPECT_EQ(utils.getSearchParameter(), SearchParameter::OR);
}

TEST_F(AppUtilsTest, OfflineOptionsAndPwnCheck) {
    EXPECT_FALSE(utils.getOfflineOptions().forceOffline);
    ASSERT_TRUE(utils.setOfflineOptions(OfflineOptions{true}));
    EXPECT_TRUE(AppUtils(store, lock, clock).getOfflineOptions().forceOffline);

    EXPECT_FALSE(utils.getIgnorePwnCheck());
    store.setBool("ignorePwnCheck", true);
    EXPECT_FALSE(utils.getIgnorePwnCheck());
    ASSERT_TRUE(utils.setIgnorePwnCheck());
    EXPECT_TRUE(utils.getIgnorePwnCheck());
}

TEST_F(AppUtilsTest, DevelopmentComputerSwitches) {
    if (QSysInfo::machineHostName().toLower().contains(QStringLiteral("korvane"))) {
        GTEST_SKIP() << "this host counts as a development machine by name";
    }
    EXPECT_FALSE(utils.isDevelopmentComputer());
    store.setString("useDev", "true");
    EXPECT_FALSE(utils.isDevelopmentComputer());
    store.setBool("developerTestSwitch", true);
    EXPECT_TRUE(utils.isDevelopmentComputer());
    store.remove("developerTestSwitch");
    store.setBool("useDev", true);
    EXPECT_TRUE(utils.isDevelopmentComputer());
}

// ---------------------------------------------------------------- version and release notes

TEST_F(AppUtilsTest, VersionTexts) {
    QCoreApplication::setApplicationVersion(QStringLiteral("2025.3.4"));
    EXPECT_EQ(AppUtils::getApplicationVersion(), "2025.3.4 build 11");
    EXPECT_EQ(AppUtils::getApplicationVersion(true), "2025.3");
    EXPECT_EQ(AppUtils::getApplicationVersion(false, true), "2025.3.4");
    // Loaded once: a later change of the application object is not seen.
    QCoreApplication::setApplicationVersion(QStringLiteral("2026.1.0"));
    EXPECT_EQ(AppUtils::getApplicationVersion(false, true), "2025.3.4");
}

TEST_F(AppUtilsTest, FallbackPackageInfo) {
    QCoreApplication::setApplicationVersion(QString());
    const auto info = AppUtils::packageInfo();
    EXPECT_EQ(info.version, "2025.3.4");
    EXPECT_EQ(info.packageName, "net.korvane.authenticator");
    EXPECT_EQ(info.buildNumber, "10");
    EXPECT_EQ(AppUtils::getDesktopPreferredLanguage(), "en_US");
}

TEST_F(AppUtilsTest, ReleaseNoteBanner) {
    QCoreApplication::setApplicationVersion(QStringLiteral("2025.3.4"));
    EXPECT_TRUE(utils.shouldShowReleaseNoteBanner());
    const std::vector<std::pair<const char*, bool>> cases = {
        {"2025.3.4", false}, {"2025.3.3", true}, {"2025.2.10", true}, {"2025.3.4-beta", true},
        {"2025.3.5", false}, {"2025.3", false},  {"garbage", false},
    };
    for (const auto& [seen, banner] : cases) {
        store.setString("tessaryVersion", seen);
        EXPECT_EQ(utils.shouldShowReleaseNoteBanner(), banner) << seen;
    }
    ASSERT_TRUE(utils.resetCurrentTessaryVersion());
    EXPECT_TRUE(utils.shouldShowReleaseNoteBanner());
}

TEST(AppUtilsVersionTest, SemanticVersionOrder) {
    const std::vector<std::tuple<const char*, const char*, std::optional<int>>> cases = {
        {"1.2.3", "1.2.3", 0},
        {"1.2.3", "1.10.0", -1},
        {"2.0.0", "1.99.99", 1},
        {"1.0.0-alpha", "1.0.0", -1},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
        {"1.0.0-alpha.beta", "1.0.0-beta", -1},
        {"1.0.0-beta.2", "1.0.0-beta.11", -1},
        {"1.0.0-rc.1", "1.0.0-beta.11", 1},
        {"1.0.0+build.5", "1.0.0", 0},
        {"1.0", "1.0.0", std::nullopt},
        {"01.0.0", "1.0.0", std::nullopt},
        {"", "1.0.0", std::nullopt},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(AppUtils::compareVersions(a, b), order) << a << " vs " << b;
    }
}

// ---------------------------------------------------------------- host calls and hash

class FixedKey : public CompanyKeySource {
public:
    explicit FixedKey(std::vector<std::uint8_t> bytes) : key(std::move(bytes)) {}
    std::vector<std::uint8_t> getEncryptionKey() override {
        if (!key) {
            throw std::runtime_error("no current Pellix space");
        }
        return *key;
    }
    std::optional<std::vector<std::uint8_t>> key;
};

TEST(AppUtilsHashTest, PellixHash) {
    FixedKey zeros(std::vector<std::uint8_t>(32, 0));
    // SHA-256 of 32 zero bytes ends in 1d 0d 5f 29 25.
    EXPECT_EQ(AppUtils::getPellixHash(zeros), "HQ1fKSU=");
    for (const std::size_t size : {0u, 16u, 31u, 33u}) {
        FixedKey other(std::vector<std::uint8_t>(size, 7));
        EXPECT_EQ(AppUtils::getPellixHash(other), std::nullopt) << size;
    }
    FixedKey missing({});
    missing.key.reset();
    EXPECT_THROW(AppUtils::getPellixHash(missing), std::runtime_error);
}

TEST(AppUtilsHostTest, BiometricAndLocalAuthAnswerTrueOnlyForOne) {
    BinaryMessenger messenger;
    MethodChannel app(messenger.app(), "net.korvane.authenticator/settings");
    MethodChannel host(messenger.host(), "net.korvane.authenticator/settings");
    ChannelValue answer = std::int64_t{1};
    std::vector<std::string> calls;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        calls.push_back(call.method);
        result.success(answer);
    });

    EXPECT_FALSE(test::waitForResult(AppUtils::validateBiometricLock(false, app)));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(test::waitForResult(AppUtils::validateBiometricLock(true, app)));
    EXPECT_TRUE(test::waitForResult(AppUtils::isDesktopLocalAuthEnabled(app)));
    EXPECT_EQ(calls, (std::vector<std::string>{"validateBiometricLock", "getLocalAuthState"}));
    for (const ChannelValue& other :
         {ChannelValue(std::int64_t{0}), ChannelValue(true), ChannelValue(1.0), ChannelValue("1"), ChannelValue()}) {
        answer = other;
        EXPECT_FALSE(test::waitForResult(AppUtils::validateBiometricLock(true, app))) << other;
    }

    host.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.error("no_auth", "broken"); });
    EXPECT_THROW(test::waitForResult(AppUtils::isDesktopLocalAuthEnabled(app)), std::runtime_error);
}

class UrlCatcher : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void handle(const QUrl& url) { opened.push_back(url); }

public:
    std::vector<QUrl> opened;
};

TEST(AppUtilsUrlTest, OpenUrl) {
    test::restartLog();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("korvtest"), &catcher, "handle");
    AppUtils::openUrl("korvtest://login?x=1");
    QDesktopServices::unsetUrlHandler(QStringLiteral("korvtest"));
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("korvtest://login?x=1")));

    for (const char* bad : {"not an address", "http://exa mple.com"}) {
        try {
            AppUtils::openUrl(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Could not launch ") + bad);
        }
    }
    EXPECT_NE(test::logText().find("Error launching login page."), std::string::npos);
}

// ---------------------------------------------------------------- graceful exit

QCoro::Task<> finishes() {
    co_return;
}

QCoro::Task<> fails() {
    throw std::runtime_error("store busy");
    co_return;
}

QCoro::Task<> failsWithoutAMessage() {
    throw std::runtime_error("");
    co_return;
}

QCoro::Task<> waitsFor(SharedFuture<void> release) {
    co_await release;
}

TEST_F(AppUtilsTest, ExitRunsStepsSideBySideWithTimeLimits) {
    Completer<void> never;
    std::vector<int> exitCodes;
    std::vector<ShutdownStep> steps = {
        {"Sentry.close", [] { return finishes(); }},
        {"ObjectBoxService.closeAll", [] { return fails(); }},
        {"workerManager.dispose", [future = never.future()] { return waitsFor(future); }},
        {"SyncService.stop", [] { return failsWithoutAMessage(); }},
    };
    auto exit = AppUtils::exitApp(steps, clock, [&](int code) { exitCodes.push_back(code); });
    EXPECT_TRUE(AppUtils::isExiting());
    EXPECT_TRUE(exitCodes.empty());  // the slow step holds the exit
    clock.advance(1999ms);
    EXPECT_TRUE(exitCodes.empty());
    clock.advance(1ms);
    test::waitForResult(exit);
    EXPECT_EQ(exitCodes, std::vector<int>{0});

    const auto log = test::logText();
    EXPECT_NE(log.find("exitApp: ObjectBoxService.closeAll failed or timed out: store busy"), std::string::npos);
    EXPECT_NE(log.find("exitApp: workerManager.dispose failed or timed out: time limit exceeded"), std::string::npos);
    EXPECT_NE(log.find("exitApp: SyncService.stop failed or timed out: \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("exitApp: Sentry.close"), std::string::npos);

    // A second call returns at once and ends nothing again.
    test::waitForResult(AppUtils::exitApp(steps, clock, [&](int code) { exitCodes.push_back(code); }));
    EXPECT_EQ(exitCodes.size(), 1u);
    never.complete();
}

// ---------------------------------------------------------------- small helpers

TEST(DistinctByTest, KeepsFirstOfEachKeyInOrder) {
    const std::vector<std::pair<std::string, int>> spaces = {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}, {"b", 5}};
    const auto distinct = distinctBy(spaces, [](const auto& space) { return space.first; });
    EXPECT_EQ(distinct, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"c", 4}}));
    EXPECT_TRUE(distinctBy(std::vector<int>{}, [](int v) { return v; }).empty());
}

TEST(RefHolderTest, FailsUntilBoundThroughItsProvider) {
    const RefHolder unbound;
    EXPECT_FALSE(unbound.isInitialized());
    try {
        unbound.ref();
        ADD_FAILURE() << "no error";
    } catch (const RefHolderNotInitialized& error) {
        EXPECT_STREQ(error.what(), "RefHolder not initialized");
    }
    ProviderContainer container;
    const auto& holder = container.read(refHolderProvider);
    EXPECT_EQ(&holder.ref(), &container);
}

TEST(TessaryServicesTest, OneSetPerContainer) {
    ProviderContainer first;
    ProviderContainer second;
    auto& services = first.read(tessaryServicesProvider);
    EXPECT_EQ(&services, &first.read(tessaryServicesProvider));
    EXPECT_FALSE(services.isZarvix);
    EXPECT_NE(&services, &second.read(tessaryServicesProvider));
}

}  // namespace
}  // namespace korvane

#include "app_utils_test.moc"
