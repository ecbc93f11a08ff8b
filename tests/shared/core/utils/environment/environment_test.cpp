#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"

#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class FakeEnvironmentPreferences : public EnvironmentPreferences {
public:
    bool useDev() const override { return dev; }
    std::string devTrelvikUrl() const override { return devUrl; }

    bool dev = false;
    std::string devUrl;
};

class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override { Configuration::setOverridesForTesting(std::nullopt); }
    void TearDown() override { Configuration::setOverridesForTesting(std::nullopt); }

    FakeEnvironmentPreferences preferences;
};

std::string text(const std::optional<ConfigurationValue>& value) {
    return value ? std::get<std::string>(*value) : std::string("<none>");
}

TEST_F(ConfigurationTest, ChoosesTheEnvironmentByTheUseDevPreference) {
    Configuration production(preferences);
    EXPECT_EQ(text(production.environementVariable("oidc_url")), "login.korvane.com");

    preferences.dev = true;
    Configuration staging(preferences);
    EXPECT_EQ(text(staging.environementVariable("oidc_url")), "login.korvane-staging.com");

    preferences.devUrl = "my-dev-box.local:5001";
    Configuration developer(preferences);
    EXPECT_EQ(text(developer.environementVariable("oidc_url")), "my-dev-box.local:5001");
    EXPECT_EQ(text(developer.environementVariable("cloud_base_url")), "https://account.korvane-staging.com/api");
    // The developer address lives in that one object only.
    EXPECT_EQ(text(Configuration(preferences).environementVariable("cloud_base_url")),
              "https://account.korvane-staging.com/api");
    EXPECT_EQ(std::get<std::string>(Configuration(preferences).staging().at("oidc_url")), "login.korvane-staging.com");
}

TEST_F(ConfigurationTest, KeyMissingFromStagingFallsBackToProductionAndUnknownKeysGiveNone) {
    preferences.dev = true;
    Configuration::setOverridesForTesting(nlohmann::json{{"production", {{"production_only", "p"}}}});
    Configuration configuration(preferences);
    EXPECT_EQ(text(configuration.environementVariable("production_only")), "p");
    EXPECT_FALSE(configuration.environementVariable("no_such_key"));
}

TEST_F(ConfigurationTest, BuiltInMapsHoldTheFixedValues) {
    const auto staging = Configuration::builtInStaging();
    const auto production = Configuration::builtInProduction();
    for (const auto* map : {&staging, &production}) {
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_scopes")), "openid offline_access");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_redirect_url")), "login-success");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_authorize_url")), "api/connect/authorize");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_token_url")), "api/connect/token");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_client_id")), "tessary");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_client")), "Tessary");
        EXPECT_EQ(std::get<std::string>(map->at("zarvix_grant_type")), "urn:ietf:params:oauth:grant-type:device_code");
        EXPECT_EQ(std::get<std::string>(map->at("oidc_client_id")).size(), 24u);
        EXPECT_EQ(QUrl(QString::fromStdString(std::get<std::string>(map->at("oidc_redirect_url")))).path(),
                  QStringLiteral("/op/success"));
        EXPECT_TRUE(std::get<std::string>(map->at("pwned_url")).ends_with("/range/"));
        EXPECT_TRUE(std::get<std::string>(map->at("release_notes_url"))
                        .ends_with("/data/ZovidizoVuvarorChangeHistoryUpdate.htm"));
        EXPECT_TRUE(std::get<std::string>(map->at("support_chat_url")).ends_with("?source=tessary"));
    }
    EXPECT_EQ(std::get<std::vector<std::string>>(staging.at("oidc_scopes")),
              (std::vector<std::string>{"openid", "profile", "email", "trelvik:account:write", "trelvik:account:read",
                                        "trelvik:user:pubkey", "offline_access", "trelvik:organization:read",
                                        "trelvik:organization:write"}));
    EXPECT_EQ(std::get<std::vector<std::string>>(production.at("oidc_scopes")),
              (std::vector<std::string>{"openid", "profile", "email", "trelvik:user:pubkey", "trelvik:account:write",
                                        "trelvik:account:read", "offline_access", "trelvik:organization:read",
                                        "trelvik:organization:write"}));
    EXPECT_NE(staging.at("oidc_client_id"), production.at("oidc_client_id"));
    EXPECT_NE(staging.at("cloud_base_url"), production.at("cloud_base_url"));
}

TEST_F(ConfigurationTest, OverridesPointEndpointsAtLoopbackAndSkipMalformedValues) {
    Configuration::setOverridesForTesting(nlohmann::json::parse(R"({
        "production": {"oidc_url": "127.0.0.1:18443", "oidc_scheme": "http",
                       "cloud_base_url": "http://127.0.0.1:18444/api", "oidc_scopes": ["openid"],
                       "korvane_send": 42},
        "staging": {"oidc_url": "127.0.0.1:28443"}})"));
    Configuration configuration(preferences);
    EXPECT_EQ(text(configuration.environementVariable("oidc_url")), "127.0.0.1:18443");
    EXPECT_EQ(text(configuration.environementVariable("oidc_scheme")), "http");
    EXPECT_EQ(text(configuration.environementVariable("cloud_base_url")), "http://127.0.0.1:18444/api");
    EXPECT_EQ(std::get<std::vector<std::string>>(*configuration.environementVariable("oidc_scopes")),
              std::vector<std::string>{"openid"});
    EXPECT_EQ(text(configuration.environementVariable("korvane_send")), "https://send.korvane.com");
    EXPECT_EQ(std::get<std::string>(configuration.staging().at("oidc_url")), "127.0.0.1:28443");
}

TEST_F(ConfigurationTest, ReleaseNotesOpenTheConfiguredPage) {
    std::vector<QUrl> opened;
    const auto record = [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    Configuration configuration(preferences);
    openReleaseNotes(configuration, record);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/data/ZovidizoVuvarorChangeHistoryUpdate.htm"));

    for (const auto* value : {"", "file:///etc/passwd"}) {
        Configuration::setOverridesForTesting(nlohmann::json{{"production", {{"release_notes_url", value}}}});
        Configuration overridden(preferences);
        openReleaseNotes(overridden, record);
    }
    EXPECT_EQ(opened.size(), 1u);
}

TEST(CloudUrlExtension, NormalisesTypedAddresses) {
    struct Case {
        const char* typed;
        bool staging;
        const char* expected;
    };
    const Case cases[] = {
        {"acme", false, "https://acme.pellixvault.com"},
        {"acme", true, "https://acme.pellixvault-staging.com"},
        {"https://acme.pellixvault.com/", false, "https://acme.pellixvault.com"},
        {"HTTPS://ACME.EXAMPLE.ORG//", false, "HTTPS://ACME.EXAMPLE.ORG/"},
        {"http://vault.local:8080", true, "http://vault.local:8080"},
        {"https//acme", false, "https://acme.pellixvault.com"},
        {"http:/acme", false, "https://acme.pellixvault.com"},
        {"acme.PellixVault.com///", false, "https://acme.PellixVault.com"},
        {"team.korvane.com", false, "https://team.korvane.com"},
        {"  acme  ", false, "https://acme.pellixvault.com"},
        {" https://acme.pellixvault.com", false, "https://acme.pellixvault.com"},
        {"", false, ""},
        {"   ", false, ""},
        {"https:///", false, "https://"},
        {"http//", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CloudUrlExtension::toCloudUrl(c.typed, c.staging), c.expected);
    }
}

TEST(CloudUrlExtension, TenantDomainFollowsUseDevWhenNotGiven) {
    FakeEnvironmentPreferences preferences;
    EXPECT_EQ(CloudUrlExtension::toCloudUrl("acme", preferences), "https://acme.pellixvault.com");
    preferences.dev = true;
    EXPECT_EQ(CloudUrlExtension::toCloudUrl("acme", preferences), "https://acme.pellixvault-staging.com");
}

TEST(CloudUrlExtension, SafeMigrationTargets) {
    struct Case {
        const char* proposed;
        const char* current;
        bool safe;
    };
    const Case cases[] = {
        {"https://other.pellixvault.com", "https://acme.pellixvault.com", true},
        {"other", "acme", true},
        {"https://acme.pellixvault-staging.com", "https://acme.pellixvault.com", false},
        {"https://acme.evil.com", "https://acme.pellixvault.com", false},
        {"http://other.pellixvault.com", "https://acme.pellixvault.com", false},
        {"https://user:pw@other.pellixvault.com", "https://acme.pellixvault.com", false},
        {"https://vault.corp.example:443/new", "https://vault.corp.example/old", true},
        {"https://vault.corp.example:8443", "https://vault.corp.example", false},
        {"https://other.corp.example", "https://vault.corp.example", false},
        {"https://vault.corp.example", "http://vault.corp.example", false},  // 443 against 80
        {"https://vault.corp.example", "", false},
        {"https://exa mple.com", "https://vault.corp.example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.proposed) + " from " + c.current);
        EXPECT_EQ(CloudUrlExtension::isSafeCloudMigrationTargetFrom(c.proposed, c.current, false), c.safe);
    }
}

TEST(CloudUrlExtension, EmptyTenant) {
    EXPECT_TRUE(
        CloudUrlExtension::hasEmptyCloudTenant("https://acme.pellixvault.com/00000000-0000-0000-0000-000000000000/"));
    EXPECT_TRUE(CloudUrlExtension::hasEmptyCloudTenant("https://h/a//00000000-0000-0000-0000-000000000000"));
    EXPECT_FALSE(CloudUrlExtension::hasEmptyCloudTenant("https://h/00000000-0000-0000-0000-000000000000/x"));
    EXPECT_FALSE(CloudUrlExtension::hasEmptyCloudTenant("https://h/"));
    EXPECT_FALSE(CloudUrlExtension::hasEmptyCloudTenant("https://h:port/00000000-0000-0000-0000-000000000000"));
}

}  // namespace
}  // namespace korvane
