#include "shared/core/business/enforcement/enforcement_evaluator.h"

#include "shared/core/models/locking_options.h"
#include "shared/managers/policy_manager.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::business {
namespace {

// The rules of a Pellix space that enforces a lock method and the inactivity lock.
TessarySettings lockRules(std::int64_t autoLockSeconds) {
    TessarySettings rules;
    rules.enforceBiometricLock = true;
    rules.forceAutoLock = true;
    rules.forceAutoLockDuration = autoLockSeconds;
    return rules;
}

class RecordingController : public GlobalSettingsControl {
public:
    void saveAutoLock(bool enabled) override { calls.push_back("saveAutoLock " + std::to_string(enabled)); }
    void setInactivityLockTime(const std::string& seconds) override {
        calls.push_back("setInactivityLockTime " + seconds);
    }
    void saveBackgroundLock(bool enabled) override { calls.push_back("saveBackgroundLock " + std::to_string(enabled)); }
    void changeRemoveSensitiveFromClipboard(bool enabled) override {
        calls.push_back("changeRemoveSensitiveFromClipboard " + std::to_string(enabled));
    }
    void changeRemoveSensitiveFromClipboardTime(std::int64_t optionIndex) override {
        calls.push_back("changeRemoveSensitiveFromClipboardTime " + std::to_string(optionIndex));
    }

    std::vector<std::string> calls;
};

// Managed policies from a policy file owned by the test's user (root stands
// for it here), and the user's preferences, both in the test's home.
class EnforcementTest : public testing::Test {
protected:
    void SetUp() override {
        const QString home = test::currentTestHome();
        policyFolder = home + QStringLiteral("/etc-korvane");
        QDir().mkpath(policyFolder);
        preferences = std::make_unique<PreferenceStore>(home + QStringLiteral("/preferences.json"));
        loadPolicies("{}");
    }

    void loadPolicies(const std::string& json) {
        QFile file(policyFolder + QStringLiteral("/policies.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), qint64(json.size()));
        file.close();
        policies = std::make_unique<PolicyManager>(PolicyManager::Sources{policyFolder, std::nullopt, ::getuid()});
        policies->loadAllPolicies();
    }

    void setLocking(bool usePin, bool lockWhenInactive, AutoLockTime inactive, bool lockWhenPause = false) {
        LockingOptions options;
        options.usePIN = usePin;
        options.lockWhenInactive = lockWhenInactive;
        options.selectedInactiveTime = static_cast<std::int64_t>(inactive);
        options.lockWhenPause = lockWhenPause;
        ASSERT_TRUE(preferences->setJson("lockingOptions", options.toJson()));
    }

    EnforcementResult evaluate(const EnforcedSettingsSource& source) {
        const EnforcementEvaluator evaluator(*policies, *preferences);
        return test::waitForResult(evaluator.evaluate(source));
    }

    std::vector<std::string> stepIds(const EnforcementResult& result) {
        std::vector<std::string> ids;
        for (const auto& step : result.steps) {
            ids.push_back(step.id);
        }
        return ids;
    }

    test::LogScope logScope;
    QString policyFolder;
    std::unique_ptr<PolicyManager> policies;
    std::unique_ptr<PreferenceStore> preferences;
};

TEST_F(EnforcementTest, ForcedAutoLockOfOneMinuteAgainstAPinAndATwoMinuteLockGivesOneAutoLockStep) {
    setLocking(true, true, AutoLockTime::TwoMinutes);
    const EnforcementResult result = evaluate(CloudEnforcedSource(lockRules(60)));

    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0],
              (EnforcementStep{"autoLock", EnforcementStepKind::acknowledge, "lblEnforcedAutoLockTitle",
                               "lblEnforcedAutoLockDescription", std::string("60 s")}));
    EXPECT_EQ(result.settings.autoLockSeconds, 60);

    setLocking(true, true, AutoLockTime::OneMinute);
    EXPECT_TRUE(evaluate(CloudEnforcedSource(lockRules(60))).steps.empty());
}

TEST_F(EnforcementTest, SourceAndPoliciesMergeWithTheStricterRuleWinning) {
    struct Case {
        const char* name;
        std::optional<TessarySettings> source;
        const char* policies;
        EnforcedClientSettings expected;
    };
    TessarySettings clipboardOnly;
    clipboardOnly.clipboardSettings = TessaryClipboardSettings{true, 90};
    TessarySettings autoLockOff = lockRules(120);
    autoLockOff.forceAutoLock = false;
    const std::vector<Case> cases{
        {"nothing anywhere", std::nullopt, "{}", {false, false, 30, false, false, 30}},
        {"policy shorter", lockRules(120), R"({"forceLockOnIdle": 60})", {true, true, 60, false, false, 30}},
        {"policy longer", lockRules(120), R"({"forceLockOnIdle": 300})", {true, true, 120, false, false, 30}},
        {"policy zero", lockRules(120), R"({"forceLockOnIdle": 0})", {true, true, 120, false, false, 30}},
        {"source flag off", autoLockOff, R"({"forceLockOnIdle": 90})", {true, true, 90, false, false, 30}},
        {"clipboard policy shorter",
         clipboardOnly,
         R"({"enableClipboardTimeLimit": 45})",
         {false, false, 30, false, true, 45}},
        {"clipboard policy alone",
         std::nullopt,
         R"({"enableClipboardTimeLimit": 200})",
         {false, false, 30, false, true, 200}},
        {"clipboard source alone", clipboardOnly, "{}", {false, false, 30, false, true, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadPolicies(c.policies);
        EXPECT_EQ(EnforcedSettingsResolver(*policies).resolve(CloudEnforcedSource(c.source)), c.expected);
    }
}

TEST_F(EnforcementTest, ZarvixSourceReadsBothRecordsWithTheirDefaults) {
    EXPECT_EQ(ZarvixEnforcedSource(std::nullopt, std::nullopt).toEnforced(), EnforcedClientSettings{});
    const TessaryBiometricSettings biometric{true, true, true, 240};
    const TessaryClipboardSettings clipboard{true, 15};
    EXPECT_EQ(ZarvixEnforcedSource(biometric, clipboard).toEnforced(),
              (EnforcedClientSettings{true, true, 240, true, true, 15}));
}

TEST_F(EnforcementTest, AutoLockComplianceComparesTheChosenOptionWithTheEnforcedDelay) {
    struct Case {
        bool lockWhenInactive;
        std::int64_t enforced;
        bool stepExpected;
    };
    // The user's option is one minute.
    const std::vector<Case> cases{{true, 120, false}, {true, 60, false}, {true, 30, true}, {false, 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enforced);
        setLocking(true, c.lockWhenInactive, AutoLockTime::OneMinute);
        EXPECT_EQ(evaluate(CloudEnforcedSource(lockRules(c.enforced))).steps.size(), c.stepExpected ? 1u : 0u);
    }
}

TEST_F(EnforcementTest, LockRulesCountOnlyWhileALockMethodIsEnforced) {
    setLocking(false, false, AutoLockTime::FiveMinutes);
    TessarySettings rules = lockRules(120);
    rules.enforceBiometricLock = false;
    rules.forceBackgroundLock = true;
    const EnforcementResult result = evaluate(CloudEnforcedSource(rules));
    EXPECT_TRUE(result.settings.forceAutoLock);
    EXPECT_TRUE(result.steps.empty());

    // A managed policy alone gives no auto-lock step either.
    loadPolicies(R"({"forceLockOnIdle": 60})");
    EXPECT_TRUE(evaluate(CloudEnforcedSource(std::nullopt)).steps.empty());
}

TEST_F(EnforcementTest, ClipboardComplianceNeedsClearingWithAnOfferedDurationWithinTheDelay) {
    struct Case {
        const char* name;
        std::optional<bool> removeSensitive;
        std::optional<std::int64_t> clipboardTimer;
        bool compliant;
    };
    const std::vector<Case> cases{
        {"30-second option", true, 0, true},
        {"one minute is too long", true, 1, false},
        {"never", true, 6, false},
        {"no option stored means never", true, std::nullopt, false},
        {"an index outside the options", true, 9, false},
        {"clearing off", false, 0, false},
        {"clearing never chosen", std::nullopt, 0, false},
    };
    TessarySettings rules;
    rules.clipboardSettings = TessaryClipboardSettings{true, 45};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->remove("removeSensitiveFromKeyboard");
        preferences->remove("clipboardTimer");
        if (c.removeSensitive) {
            preferences->setBool("removeSensitiveFromKeyboard", *c.removeSensitive);
        }
        if (c.clipboardTimer) {
            preferences->setInt("clipboardTimer", *c.clipboardTimer);
        }
        const EnforcementResult result = evaluate(CloudEnforcedSource(rules));
        if (c.compliant) {
            EXPECT_TRUE(result.steps.empty());
        } else {
            ASSERT_EQ(result.steps.size(), 1u);
            EXPECT_EQ(result.steps[0].id, "clearClipboard");
            EXPECT_EQ(result.steps[0].valueLabel, "45 s");
        }
    }
}

TEST_F(EnforcementTest, StepsOfAUserWhoCompliesWithNothingComeInEnforcerOrder) {
    TessarySettings rules = lockRules(60);
    rules.forceBackgroundLock = true;
    rules.clipboardSettings = TessaryClipboardSettings{true, 30};
    const EnforcementResult result = evaluate(CloudEnforcedSource(rules));
    EXPECT_EQ(stepIds(result), (std::vector<std::string>{"biometric", "autoLock", "backgroundLock", "clearClipboard"}));
    EXPECT_EQ(result.steps[0].kind, EnforcementStepKind::setup);
    EXPECT_EQ(result.steps[0].valueLabel, std::nullopt);
    EXPECT_EQ(result.steps[2].valueLabel, "On");

    // Once the rules are applied and a PIN is set, nothing is left.
    setLocking(true, true, AutoLockTime::OneMinute, true);
    preferences->setBool("removeSensitiveFromKeyboard", true);
    preferences->setInt("clipboardTimer", 0);
    EXPECT_TRUE(evaluate(CloudEnforcedSource(rules)).steps.empty());
}

TEST_F(EnforcementTest, DamagedLockingOptionsCountAsNoLockAndAreLogged) {
    ASSERT_TRUE(preferences->setJson("lockingOptions", nlohmann::json{{"usePIN", "yes"}}));
    const EnforcementResult result = evaluate(CloudEnforcedSource(lockRules(60)));
    EXPECT_EQ(stepIds(result), (std::vector<std::string>{"biometric", "autoLock"}));
    EXPECT_NE(test::logText().find("BiometricEnforcement.isCompliant - unreadable locking options"), std::string::npos);
}

TEST_F(EnforcementTest, ApplyingARuleChangesThePreferencesThroughTheController) {
    struct Case {
        const char* id;
        EnforcedClientSettings settings;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"biometric", {}, {}},
        {"autoLock", {true, true, 90, false, false, 30}, {"saveAutoLock 1", "setInactivityLockTime 90"}},
        {"backgroundLock", {}, {"saveBackgroundLock 1"}},
        {"clearClipboard",
         {false, false, 30, false, true, 180},
         {"changeRemoveSensitiveFromClipboard 1", "changeRemoveSensitiveFromClipboardTime 3"}},
        // 45 seconds is no offered option: the 30-second option is stored.
        {"clearClipboard",
         {false, false, 30, false, true, 45},
         {"changeRemoveSensitiveFromClipboard 1", "changeRemoveSensitiveFromClipboardTime 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SettingEnforcement* enforcer = enforcerById(c.id);
        ASSERT_NE(enforcer, nullptr);
        RecordingController controller;
        QCoro::Task<> applying = enforcer->apply(c.settings, controller);
        test::waitForResult(applying);
        EXPECT_EQ(controller.calls, c.calls);
    }
    EXPECT_NE(test::logText().find("Enforced auto-lock applied: 90s"), std::string::npos);
    EXPECT_EQ(enforcerById("fingerprint"), nullptr);
}

TEST(ClipboardOptionIndex, OfferedDelaysMapToTheirOptionAndOthersToThirtySeconds) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{30, 0},  {60, 1}, {120, 2}, {180, 3}, {240, 4},
                                                                   {300, 5}, {45, 0}, {0, 0},   {600, 0}};
    for (const auto& [seconds, index] : cases) {
        EXPECT_EQ(clipboardOptionIndexFor(seconds), index) << seconds;
    }
}

}  // namespace
}  // namespace korvane::business
