#include "shared/helpers/updates/app_env.h"

#include "shared/services/preferences/preference_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

class AppEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppEnv::resetForTesting();
        ASSERT_TRUE(folder.isValid());
        preferences = std::make_unique<PreferenceStore>(folder.filePath(QStringLiteral("preferences.json")));
    }
    void TearDown() override { AppEnv::resetForTesting(); }

    static void declare(const std::string& flags) {
        ASSERT_TRUE(AppEnv::loadFromText("APP_NAME=tessary\nFEATURE_FLAGS='" + flags + "'\n"));
    }

    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> preferences;
};

TEST_F(AppEnvTest, EnvironmentLinesAreReadLikeADotEnvFile) {
    const auto values = AppEnv::parseEnvironment(
        "# build settings\n"
        "\n"
        "PLAIN = value with spaces  # trailing comment\n"
        "export EXPORTED=1\n"
        "SINGLE='[{\"id\": \"a #b\"}]'\n"
        "DOUBLE=\"line\\nnext \\\"quoted\\\"\"\r\n"
        "EMPTY=\n"
        "no equals sign\n"
        "=no key\n"
        "PLAIN=later wins\n");
    const std::map<std::string, std::string, std::less<>> expected = {
        {"DOUBLE", "line\nnext \"quoted\""}, {"EMPTY", ""}, {"EXPORTED", "1"}, {"PLAIN", "later wins"},
        {"SINGLE", "[{\"id\": \"a #b\"}]"},
    };
    EXPECT_EQ(values, expected);
}

TEST_F(AppEnvTest, LoadFailsForAMissingOrEmptyFileAndKeepsTheEnvironment) {
    EXPECT_FALSE(AppEnv::load(folder.filePath(QStringLiteral("absent.env"))));
    EXPECT_FALSE(AppEnv::isInitialized());

    QFile empty(folder.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("# nothing but a comment\n");
    empty.close();
    EXPECT_FALSE(AppEnv::load(empty.fileName()));
    EXPECT_FALSE(AppEnv::isInitialized());

    ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.write("FEATURE_FLAGS=[]\n");
    empty.close();
    EXPECT_TRUE(AppEnv::load(empty.fileName()));
    EXPECT_EQ(AppEnv::value("FEATURE_FLAGS"), "[]");
    EXPECT_EQ(AppEnv::value("OTHER"), std::nullopt);
}

TEST_F(AppEnvTest, ParseFlagsKeepsTheObjectsOfAnArrayOnly) {
    struct Case {
        std::string text;
        std::size_t objects;
    };
    const Case cases[] = {
        {R"([{"id":"a"}, 1, "x", null, [], {"id":"b"}])", 2},
        {R"({"id":"a"})", 0},
        {"[{\"id\":\"a\"}", 0},
        {"not json", 0},
        {"", 0},
        {"[]", 0},
        {std::string(40, '[') + std::string(40, ']'), 0},
        // Sixteen levels of arrays and objects are read, a seventeenth refuses
        // the whole list.
        {R"([{"id":"a","x":)" + std::string(14, '[') + std::string(14, ']') + "}]", 1},
        {R"([{"id":"a","x":)" + std::string(15, '[') + std::string(15, ']') + "}]", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppEnv::parseFlags(c.text).size(), c.objects) << c.text;
    }
}

TEST_F(AppEnvTest, ListsOnlyFlagsWithIdNameAndDescriptionTexts) {
    declare(R"([{"id":"a","name":"A","description":"First"},)"
            R"({"id":"b","name":"B"},)"
            R"({"id":3,"name":"C","description":"Numeric id"},)"
            R"({"id":"d","name":"D","description":"Hidden","visible":false}])");
    const std::vector<FeatureFlag> expected = {{"a", "A", "First"}, {"d", "D", "Hidden"}};
    EXPECT_EQ(AppEnv::featureFlagsList(), expected);
}

TEST_F(AppEnvTest, NoFlagsWhenTheDeclarationIsMissingEmptyOrMalformed) {
    EXPECT_TRUE(AppEnv::featureFlagsList().empty());  // not loaded
    for (const char* environment : {"OTHER=1", "FEATURE_FLAGS=", "FEATURE_FLAGS={\"id\":\"a\"}", "FEATURE_FLAGS=[{"}) {
        ASSERT_TRUE(AppEnv::loadFromText(environment));
        EXPECT_TRUE(AppEnv::featureFlagsList().empty()) << environment;
        EXPECT_TRUE(AppEnv::hideFeature("a")) << environment;
    }
}

TEST_F(AppEnvTest, DeclarationDecidesVisibility) {
    declare(R"([{"id":"shown","name":"S","description":"D"},)"
            R"({"id":"hidden","name":"H","description":"D","visible":false},)"
            R"({"id":"explicit","name":"E","description":"D","visible":true},)"
            R"({"id":"textual","name":"T","description":"D","visible":"false"},)"
            R"({"id":"unnamed","visible":true},)"
            R"({"id":"twice","name":"1","description":"D","visible":false},)"
            R"({"id":"twice","name":"2","description":"D"}])");
    struct Case {
        const char* id;
        bool hidden;
    };
    const Case cases[] = {
        {"shown", false},   {"hidden", true}, {"explicit", false},  {"textual", false},
        {"unnamed", false}, {"twice", true},  {"undeclared", true}, {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppEnv::hideFeature(c.id), c.hidden) << c.id;
    }
    EXPECT_EQ(AppEnv::featureFlagsList().size(), 6U);
}

TEST_F(AppEnvTest, AnOverrideWinsOverTheDeclaration) {
    declare(R"([{"id":"hidden","name":"H","description":"D","visible":false},)"
            R"({"id":"shown","name":"S","description":"D"}])");
    preferences->setBool("dev_ff_hidden", true);
    preferences->setBool("dev_ff_undeclared", true);
    preferences->setBool("dev_ff_shown", false);
    preferences->setString("dev_ff_textual", "true");

    // Until start-up hands over the loaded preferences, overrides do not count.
    EXPECT_TRUE(AppEnv::hideFeature("hidden"));

    AppEnv::setPreferences(preferences.get());
    EXPECT_FALSE(AppEnv::hideFeature("hidden"));
    EXPECT_FALSE(AppEnv::hideFeature("undeclared"));
    EXPECT_TRUE(AppEnv::hideFeature("shown"));
    // Only a boolean is an override.
    EXPECT_TRUE(AppEnv::hideFeature("textual"));
}

TEST_F(AppEnvTest, HideFeatureBeforeTheEnvironmentIsLoadedFailsUnlessOverridden) {
    EXPECT_THROW(AppEnv::hideFeature("a"), EnvNotInitializedError);
    preferences->setBool("dev_ff_a", true);
    AppEnv::setPreferences(preferences.get());
    EXPECT_FALSE(AppEnv::hideFeature("a"));
    EXPECT_THROW(AppEnv::hideFeature("b"), EnvNotInitializedError);
}

TEST_F(AppEnvTest, PruneRemovesOverridesOfUndeclaredFlagsOnly) {
    declare(R"([{"id":"kept","name":"K","description":"D"},)"
            R"({"id":"incomplete","name":"I"}])");
    preferences->setBool("dev_ff_kept", true);
    preferences->setBool("dev_ff_gone", false);
    preferences->setBool("dev_ff_incomplete", true);
    preferences->setBool("dev_ff_", true);
    preferences->setBool("other_pref", true);

    AppEnv::pruneStaleFeatureFlagOverrides(*preferences);

    auto keys = preferences->keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"dev_ff_kept", "other_pref"}));
}

TEST_F(AppEnvTest, PruneKeepsEveryOverrideWhileTheEnvironmentIsNotLoaded) {
    preferences->setBool("dev_ff_kept", true);
    AppEnv::pruneStaleFeatureFlagOverrides(*preferences);
    EXPECT_TRUE(preferences->contains("dev_ff_kept"));
}

TEST_F(AppEnvTest, OverridesCounterStartsAtZeroAndCounts) {
    FeatureFlagOverridesNotifier counter;
    int heard = 0;
    QObject::connect(&counter, &NotifierBase::changed, [&heard] { ++heard; });
    EXPECT_EQ(counter.state(), 0);
    counter.increment();
    counter.increment();
    EXPECT_EQ(counter.state(), 2);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace korvane
