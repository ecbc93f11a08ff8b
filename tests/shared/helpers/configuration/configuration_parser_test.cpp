#include "shared/helpers/configuration/configuration_parser.h"

#include "shared/core/database/app_database.h"
#include "shared/helpers/configuration/configuration_keys.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Registers into the real registry: Zarvix servers as pending rows, clouds as
// rows at their host name (as the Pellix service does).
class RegistryTarget final : public ConfigurationTarget {
public:
    QCoro::Task<bool> configureZarvix(std::string serverUrl, std::string name) override {
        zarvix.emplace_back(serverUrl, name);
        const bool created = co_await createPendingZarvixApplication(serverUrl, name);
        co_return created;
    }
    QCoro::Task<bool> configurePellix(ConfiguredCloud cloud, std::string name) override {
        clouds.emplace_back(cloud.url.value_or(""), name);
        registry::BusinessApplication row;
        row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        row.url = ConfigurationParser::pellixUrlForComparison(cloud.url);
        row.name = name;
        row.status = 1;
        const bool created = co_await registry::AppDatabase().createBusinessApplication(row);
        co_return created;
    }

    std::vector<std::pair<std::string, std::string>> zarvix;
    std::vector<std::pair<std::string, std::string>> clouds;
};

QCoro::Task<std::optional<std::string>> answerWith(std::optional<std::string> text) {
    co_return text;
}

QCoro::Task<std::optional<std::string>> failingChannel() {
    throw std::runtime_error("channel closed");
    co_return std::nullopt;
}

class ConfigurationParserTest : public testing::Test {
protected:
    ConfigurationParserTest() {
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
    }
    ~ConfigurationParserTest() override {
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
    }

    ConfigurationParser parser(std::optional<std::string> managed = std::nullopt) {
        ConfigurationParser::Dependencies dependencies;
        dependencies.managedPreferences = [managed] { return answerWith(managed); };
        dependencies.supportDirectory = dir.filePath(QStringLiteral("support"));
        dependencies.preferences = &preferences;
        dependencies.target = &target;
        return ConfigurationParser(std::move(dependencies));
    }

    void writeConfigFile(const std::string& text) {
        QDir().mkpath(dir.filePath(QStringLiteral("support")));
        QFile file(dir.filePath(QStringLiteral("support/Config.cfg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    std::vector<std::string> settingKeys() const {
        std::vector<std::string> keys;
        for (const auto& key : preferences.keys()) {
            if (key != "configDone" && key != "datasourcesCreatedFromDeployConfig") {
                keys.push_back(key);
            }
        }
        return keys;
    }

    LogScope logScope;
    QTemporaryDir dir;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    RegistryTarget target;
};

TEST_F(ConfigurationParserTest, ConfigFileWithOneServerRegistersItAndSetsOnlyTheNamedSetting) {
    preferences.setBool("shareAnonymousData", false);  // the user's own choice
    writeConfigFile(R"({"zarvix": [{"serverUrl": "https://zarvix.acme.test/", "name": "Acme"}],
                        "configs": {"clipboardTimer": 60}})");
    ConfigurationParser configurationParser = parser();

    EXPECT_EQ(waitForResult(configurationParser.runAtStartup()), ConfigurationLoadResult::applied);

    const auto spaces = waitForResult(registry::AppDatabase::getAllZarvixApplications());
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_EQ(spaces[0].serverUrl, "https://zarvix.acme.test");
    EXPECT_EQ(spaces[0].name, "Acme");
    EXPECT_EQ(spaces[0].status, 1);
    EXPECT_THAT(settingKeys(), testing::UnorderedElementsAre("clipboardTimer", "shareAnonymousData"));
    EXPECT_EQ(preferences.getInt("clipboardTimer"), 1);
    EXPECT_EQ(preferences.getBool("shareAnonymousData"), false);
    EXPECT_EQ(preferences.getBool("datasourcesCreatedFromDeployConfig"), true);
    EXPECT_EQ(preferences.getBool("configDone"), true);

    // Once applied, nothing is read again.
    writeConfigFile(R"({"zarvix": [{"serverUrl": "https://other.acme.test"}]})");
    EXPECT_EQ(waitForResult(configurationParser.runAtStartup()), ConfigurationLoadResult::notFound);
    EXPECT_EQ(waitForResult(registry::AppDatabase::getAllZarvixApplications()).size(), 1u);
}

TEST_F(ConfigurationParserTest, SourcesAreTriedManagedFirstThenTheFile) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<std::optional<std::string>>()> managed;
        bool file;
        ConfigurationLoadResult result;
        std::vector<std::string> registered;
    };
    const std::string fileText = R"({"zarvix": [{"serverUrl": "https://file.acme.test"}]})";
    const std::vector<Case> cases = {
        {"managed wins over the file",
         [] { return answerWith(R"({"zarvix": [{"serverUrl": "https://managed.acme.test"}]})"); },
         true,
         ConfigurationLoadResult::applied,
         {"https://managed.acme.test"}},
        {"empty managed falls back to the file",
         [] { return answerWith(R"({"preventStartup": true})"); },
         true,
         ConfigurationLoadResult::applied,
         {"https://file.acme.test"}},
        {"null managed falls back to the file",
         [] { return answerWith(std::nullopt); },
         true,
         ConfigurationLoadResult::applied,
         {"https://file.acme.test"}},
        {"no source at all", [] { return answerWith(std::nullopt); }, false, ConfigurationLoadResult::notFound, {}},
        {"managed answer that is no object",
         [] { return answerWith("[1,2]"); },
         true,
         ConfigurationLoadResult::failed,
         {}},
        {"failing channel", failingChannel, true, ConfigurationLoadResult::failed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.zarvix.clear();
        QFile::remove(dir.filePath(QStringLiteral("support/Config.cfg")));
        if (c.file) {
            writeConfigFile(fileText);
        }
        ConfigurationParser::Dependencies dependencies;
        dependencies.managedPreferences = c.managed;
        dependencies.supportDirectory = dir.filePath(QStringLiteral("support"));
        dependencies.preferences = &preferences;
        dependencies.target = &target;
        ConfigurationParser configurationParser(std::move(dependencies));

        EXPECT_EQ(waitForResult(configurationParser.parseConfigurationFile()), c.result);
        std::vector<std::string> urls;
        for (const auto& [url, name] : target.zarvix) {
            urls.push_back(url);
        }
        EXPECT_EQ(urls, c.registered);
        registry::AppDatabase::closeHandle();
        QFile::remove(dir.filePath(QStringLiteral("tessary/tessary.db")));
    }
}

TEST_F(ConfigurationParserTest, AFileThatIsNoJsonObjectFails) {
    writeConfigFile("not json at all");
    EXPECT_EQ(waitForResult(parser().runAtStartup()), ConfigurationLoadResult::failed);
    EXPECT_FALSE(preferences.getBool("configDone"));
    EXPECT_THAT(logText(), HasSubstr("Error parsing configuration: Config.cfg is not a JSON object"));
}

TEST_F(ConfigurationParserTest, AConfigFileOthersCanWriteIsRefused) {
    writeConfigFile(R"({"zarvix": [{"serverUrl": "https://zarvix.acme.test"}]})");
    const QString path = dir.filePath(QStringLiteral("support/Config.cfg"));
    // Group-writable in the user's own group is what umask 002 leaves: accepted.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteGroup);
    EXPECT_EQ(waitForResult(parser().parseConfigurationFile()), ConfigurationLoadResult::applied);
    EXPECT_EQ(target.zarvix.size(), 1u);

    target.zarvix.clear();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther);
    EXPECT_EQ(waitForResult(parser().parseConfigurationFile()), ConfigurationLoadResult::failed);
    EXPECT_TRUE(target.zarvix.empty());
    EXPECT_THAT(logText(), HasSubstr("Config.cfg ignored: writable by group or others"));
}

TEST_F(ConfigurationParserTest, KnownSpacesAndBrokenAddressesAreNotRegistered) {
    registry::ZarvixApplication known;
    known.id = "z-1";
    known.serverUrl = "https://Known.Acme.test";
    ASSERT_TRUE(waitForResult(registry::AppDatabase::createZarvixApplication(known)));
    const std::string configuration = R"({
        "zarvix": [{"serverUrl": "  https://known.acme.test//  "},
                   {"serverUrl": "https://new.acme.test", "name": ""},
                   {"name": "no address"},
                   {"serverUrl": "ftp://files.acme.test"},
                   {"serverUrl": "https://new.acme.test/"}],
        "pellixs": [{"name": "no address"},
                    {"url": "https://acme.pellixvault.com/some/path", "name": ""},
                    {"url": "ACME.pellixvault.com"},
                    {"url": "https://acme.pellixvault.com"}]})";

    const bool registered = waitForResult(
        parser().applyConfiguration(TessaryConfiguration::fromJson(nlohmann::ordered_json::parse(configuration))));

    EXPECT_TRUE(registered);
    EXPECT_THAT(target.zarvix,
                ElementsAre(std::pair<std::string, std::string>{"https://new.acme.test", "Zarvix Server"}));
    EXPECT_THAT(target.clouds, ElementsAre(std::pair<std::string, std::string>{"https://acme.pellixvault.com/some/path",
                                                                               "Korvane Cloud"}));
    const std::string log = logText();
    EXPECT_THAT(log, HasSubstr("Configuration validation errors:"));
    EXPECT_THAT(log, HasSubstr("  - ZARVIX[2]: serverUrl is required"));
    EXPECT_THAT(log, HasSubstr("  - ZARVIX[3]: serverUrl is not a valid URL: ftp://files.acme.test"));
    EXPECT_THAT(log, HasSubstr("  - Cloud[0]: url is required"));
    EXPECT_THAT(log, HasSubstr("  - Cloud[2]: url is not a valid URL: ACME.pellixvault.com"));
    EXPECT_EQ(preferences.getBool("datasourcesCreatedFromDeployConfig"), true);
}

TEST_F(ConfigurationParserTest, NothingRegisteredLeavesTheDeployMarkUnset) {
    EXPECT_FALSE(waitForResult(parser().applyConfiguration(
        TessaryConfiguration::fromJson(nlohmann::ordered_json::parse(R"({"configs": {"autoSearch": true}})")))));
    EXPECT_FALSE(preferences.contains("datasourcesCreatedFromDeployConfig"));
    EXPECT_EQ(preferences.getBool("autoSearch"), true);
}

TEST_F(ConfigurationParserTest, SettingsAreStoredInTheirPreferenceForms) {
    struct Case {
        const char* name;
        const char* configs;
        const char* key;
        std::optional<PreferenceStore::Value> expected;  // none: not written
        const char* logLine;
    };
    using V = PreferenceStore::Value;
    const std::vector<Case> cases = {
        {"tray as text TRUE", R"({"reduceToTrayOnClose": "TRUE"})", "minimizeOnClose", V(true), ""},
        {"tray as text yes", R"({"reduceToTrayOnClose": "yes"})", "minimizeOnClose", std::nullopt, ""},
        {"auto search as text yes", R"({"autoSearch": "yes"})", "autoSearch", std::nullopt,
         "✗ Skipped autoSearch - unexpected type: string"},
        {"clipboard 45", R"({"clipboardTimer": 45})", "clipboardTimer", V(std::int64_t(0)), ""},
        {"clipboard 60.7", R"({"clipboardTimer": 60.7})", "clipboardTimer", V(std::int64_t(1)), ""},
        {"clipboard 600", R"({"clipboardTimer": 600})", "clipboardTimer", V(std::int64_t(0)), ""},
        {"favicon true", R"({"useFavicon": true})", "useRichIcons", V(std::int64_t(1)), ""},
        {"favicon 7", R"({"useFavicon": 7})", "useRichIcons", V(std::int64_t(7)), ""},
        {"later embedded browser key wins", R"({"useCloudEmbeddedBrowser": true, "usePellixEmbeddedBrowser": false})",
         "pellixEmbeddedBrowser", V(false), ""},
        {"embedded browser as number", R"({"useCloudEmbeddedBrowser": 1})", "pellixEmbeddedBrowser", std::nullopt,
         "✗ Skipped cloudEmbeddedBrowser - unexpected type: number"},
        {"bare language", R"({"language": "fr"})", "countryCode", V(std::string()), ""},
        {"language with script-like country", R"({"language": "zh-CHS"})", "countryCode", V(std::string("CHS")), ""},
        {"deprecated language", R"({"language": "iw-IL"})", "languageCode", V(std::string("he")), ""},
        {"usage data", R"({"shareUsageData": false})", "shareAnonymousData", V(false), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLog();
        preferences.remove(c.key);
        parser().applySharedPreferences(nlohmann::ordered_json::parse(c.configs));
        EXPECT_EQ(preferences.get(c.key), c.expected);
        EXPECT_THAT(logText(), HasSubstr(c.logLine));
    }
}

TEST_F(ConfigurationParserTest, AnAbsentSettingsMapWritesNothing) {
    parser().applySharedPreferences(std::nullopt);
    parser().applySharedPreferences(nlohmann::ordered_json::object());
    EXPECT_TRUE(preferences.keys().empty());
}

TEST_F(ConfigurationParserTest, LockOptionsChangeOnlyWhatIsNamedAndNeverLoseTheUsersLock) {
    struct Case {
        const char* name;
        std::string stored;  // "" for none
        const char* configs;
        nlohmann::json expected;  // members checked
    };
    const std::vector<Case> cases = {
        {"background lock without any method",
         "",
         R"({"useBackgroundLock": true})",
         {{"usePIN", false}, {"lockWhenPause", false}}},
        {"background lock keeps the user's PIN",
         R"({"usePIN": true, "lockedAt": "2026-01-01"})",
         R"({"useBackgroundLock": true})",
         {{"usePIN", true}, {"lockWhenPause", true}, {"lockedAt", "2026-01-01"}}},
        {"biometric with inactivity lock",
         R"({"usePIN": true})",
         R"({"lockingOption": "biometric", "useLockWhenInactive": true})",
         {{"usePIN", false}, {"useBiometric", true}, {"lockWhenInactive", true}}},
        {"an unknown method keeps the user's",
         R"({"useBiometric": true})",
         R"({"lockingOption": "none"})",
         {{"useBiometric", true}, {"usePIN", false}}},
        {"delays become indices",
         R"({"usePIN": true})",
         R"({"lockInactivityDelay": 90, "backgroundLockDelay": 900})",
         {{"selectedInactiveTime", 0}, {"selectedPauseTime", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences.remove("lockingOptions");
        if (!c.stored.empty()) {
            preferences.setString("lockingOptions", c.stored);
        }
        parser().applySharedPreferences(nlohmann::ordered_json::parse(c.configs));
        const nlohmann::json written = nlohmann::json::parse(preferences.getString("lockingOptions").value_or("{}"));
        for (const auto& [key, value] : c.expected.items()) {
            EXPECT_EQ(written.value(key, nlohmann::json()), value) << key;
        }
    }
    EXPECT_THAT(logText(), HasSubstr("⚠️ Invalid lock inactivity delay: 90s, defaulting to 30s"));
    // Settings that name no lock member leave the record alone.
    preferences.setString("lockingOptions", R"({"usePIN":true})");
    parser().applySharedPreferences(nlohmann::ordered_json::parse(R"({"autoSearch": true})"));
    EXPECT_EQ(preferences.getString("lockingOptions"), R"({"usePIN":true})");
}

TEST(ConfigurationKeysTest, KeysMapBothWaysAndFindTheirMetadata) {
    EXPECT_EQ(ConfigurationKeyMapping::getPrefsKey("usePellixEmbeddedBrowser"), "pellixEmbeddedBrowser");
    EXPECT_EQ(ConfigurationKeyMapping::getPrefsKey("useCloudEmbeddedBrowser"), "pellixEmbeddedBrowser");
    EXPECT_EQ(ConfigurationKeyMapping::getExportKey("pellixEmbeddedBrowser"), "useCloudEmbeddedBrowser");
    EXPECT_EQ(ConfigurationKeyMapping::getExportKey("clipboardTimer"), "clipboardTimer");
    EXPECT_EQ(ConfigurationKeys::getMetadata("minimizeOnClose")->labelKey, "lblTrayiconTaskbar");
    EXPECT_EQ(ConfigurationKeys::getMetadata("useFavicon")->descriptionKey, "");
    EXPECT_FALSE(ConfigurationKeys::getMetadata("autoSearch"));
    EXPECT_FALSE(ConfigurationKeys::getMetadata(""));
}

TEST(ConfigurationUrlsTest, PellixSpacesCompareByHost) {
    EXPECT_EQ(ConfigurationParser::pellixUrlForComparison(std::nullopt), "");
    EXPECT_EQ(ConfigurationParser::pellixUrlForComparison("  "), "");
    EXPECT_EQ(ConfigurationParser::pellixUrlForComparison(" HTTPS://Acme.Example:8443/x "), "acme.example");
    EXPECT_EQ(ConfigurationParser::pellixUrlForComparison(" Acme.Example/x "), "Acme.Example/x");
    EXPECT_TRUE(ConfigurationParser::isValidUrl("HTTP://a"));
    EXPECT_FALSE(ConfigurationParser::isValidUrl("a.example"));
    EXPECT_FALSE(ConfigurationParser::isValidUrl("https://a b"));
}

}  // namespace
}  // namespace korvane::test
