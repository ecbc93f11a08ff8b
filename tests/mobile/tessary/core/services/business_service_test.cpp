#include "mobile/tessary/core/services/business_service.h"

#include "services_fixture.h"

namespace korvane {
namespace {

using registry::BusinessApplication;
using test::waitForResult;

class FakeBusinessEnvironment : public BusinessServiceEnvironment {
public:
    AutofillOptions options;
    std::vector<std::string> openedStores;
    std::vector<std::string> invalidated;
    PreLoginResult preLoginResult;
    bool staging = false;

    AutofillOptions getAutofillOptions() override { return options; }
    bool setAutofillOptions(const AutofillOptions& newOptions) override {
        options = newOptions;
        return true;
    }
    void openBusinessInstance(const std::string& spaceId) override { openedStores.push_back(spaceId); }
    void invalidateHttpClient(const std::string& spaceId) override { invalidated.push_back(spaceId); }
    QCoro::Task<PreLoginResult> preLogin(std::optional<BusinessApplication> /*space*/) override {
        co_return preLoginResult;
    }
    bool useStaging() const override { return staging; }
};

class BusinessServiceTest : public test::RegistryFixture {
protected:
    BusinessApplication space(const std::string& id, const std::string& url) {
        BusinessApplication application;
        application.id = id;
        application.url = url;
        application.userId = "user-1";
        application.name = "Acme";
        application.type = "Pellix";
        return application;
    }

    std::vector<BusinessApplication> rows() {
        return waitForResult(registry::AppDatabase().getAllBusinessApplications());
    }

    FakeBusinessEnvironment environment;
    BusinessService service{&environment, store, clock};
};

TEST_F(BusinessServiceTest, RegistersANewSpace) {
    EXPECT_TRUE(waitForResult(service.createOrUpdateApplication(space("s1", "https://acme.pellixvault.com"))));
    EXPECT_EQ(environment.options.autofillEnabled.at("s1"), true);
    EXPECT_EQ(environment.options.autofillSyncing.at("s1"), false);
    EXPECT_EQ(environment.openedStores, std::vector<std::string>{"s1"});
    EXPECT_EQ(waitForResult(registry::AppDatabase().getBusinessRecent()).size(), 1U);
    EXPECT_EQ(rows().size(), 1U);

    // Signed in again: updated in place, autofill and recent addresses untouched.
    environment.options = {};
    auto again = space("s1", "https://acme.pellixvault.com");
    again.name = "Acme renamed";
    EXPECT_TRUE(waitForResult(service.createOrUpdateApplication(again)));
    EXPECT_TRUE(environment.options.autofillEnabled.empty());
    ASSERT_EQ(rows().size(), 1U);
    EXPECT_EQ(rows()[0].name, "Acme renamed");
}

TEST_F(BusinessServiceTest, RefusesTheEmptyTenant) {
    EXPECT_FALSE(
        waitForResult(service.createOrUpdateApplication(space(registry::kEmptyTenantId, "https://a.example"))));
    EXPECT_FALSE(waitForResult(
        service.createOrUpdateApplication(space("s1", std::string("https://a.example/") + registry::kEmptyTenantId))));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(environment.options.autofillEnabled.empty());
    EXPECT_NE(test::logText().find("createOrUpdateApplication: refused invalid tessary id"), std::string::npos);
}

TEST_F(BusinessServiceTest, WithoutSharedStateRegistrationFails) {
    BusinessService early(nullptr, store, clock);
    try {
        waitForResult(early.createApplication(space("s1", "https://a.example")));
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "RefHolder not initialized");
    }
}

TEST_F(BusinessServiceTest, PendingSpacesAreStoredByHostName) {
    struct Case {
        std::string url;
        std::optional<std::string> name;
        std::string storedUrl;
        std::string storedName;
    };
    const std::vector<Case> cases{
        {"https://acme.pellixvault.com/some/path", std::nullopt, "acme.pellixvault.com", "acme.pellixvault.com"},
        {"https://beta.example", std::string("   "), "beta.example", "Korvane Cloud"},
        {"gamma", std::string("  Gamma  "), "gamma", "Gamma"},
    };
    for (const auto& c : cases) {
        PellixBusinessConfiguration configuration{c.url, std::string("org")};
        EXPECT_TRUE(waitForResult(service.createPendingApplication(configuration, c.name)));
        EXPECT_EQ(configuration.url, c.storedUrl);
        const auto stored = rows().back();
        EXPECT_EQ(stored.url, c.storedUrl);
        EXPECT_EQ(stored.name, c.storedName);
        EXPECT_EQ(stored.status, 1);
        EXPECT_EQ(stored.isCurrent, 1);
        EXPECT_EQ(stored.version, "2020");
        EXPECT_EQ(stored.organizationId, "org");
        EXPECT_FALSE(stored.userId);
    }
}

TEST_F(BusinessServiceTest, ShortAddressesBecomeFullCloudUrls) {
    struct Case {
        std::string stored;
        std::optional<bool> staging;
        std::string expected;
        bool rewritten;
    };
    const std::vector<Case> cases{
        {"acme", false, "https://acme.pellixvault.com", true},
        {"acme", true, "https://acme.pellixvault-staging.com", true},
        {"https://acme.pellixvault.com/vault", std::nullopt, "https://acme.pellixvault.com/vault", false},
        {"HTTPS://Acme.Korvane.com", std::nullopt, "HTTPS://Acme.Korvane.com", false},
        {"https://vault.example.org/", std::nullopt, "https://vault.example.org", true},
        {"", std::nullopt, "", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string id = "m" + std::to_string(index++);
        ASSERT_TRUE(waitForResult(registry::AppDatabase().createBusinessApplication(space(id, c.stored))) ||
                    c.stored.empty());
        environment.invalidated.clear();
        EXPECT_EQ(waitForResult(service.migrateUrl(space(id, c.stored), c.staging)), c.rewritten);
        if (!c.stored.empty()) {
            EXPECT_EQ(waitForResult(registry::AppDatabase().getBusinessApplication(id))->url, c.expected);
        }
        EXPECT_EQ(environment.invalidated.size(), c.rewritten ? 1U : 0U);
    }
    EXPECT_NE(test::logText().find("URL migration: acme -> https://acme.pellixvault.com"), std::string::npos);

    BusinessApplication noId;
    noId.url = "acme";
    EXPECT_FALSE(waitForResult(service.migrateUrl(noId)));
    EXPECT_NE(test::logText().find("URL migration skipped for null: "), std::string::npos);
}

TEST_F(BusinessServiceTest, SignInStoresTheTokens) {
    EXPECT_FALSE(waitForResult(service.connectionSuccessful(std::nullopt, "a", "c", "i", "r")));
    EXPECT_EQ(store->size(), 0U);

    environment.preLoginResult = {std::string("Suspended"), false};
    EXPECT_TRUE(waitForResult(service.connectionSuccessful(std::string("s1"), "a", "c", "i", "r")));
    const auto tokens = nlohmann::json::parse(*store->item("s1"));
    EXPECT_EQ(tokens,
              (nlohmann::json{{"accessToken", "a"}, {"refreshToken", "r"}, {"idToken", "i"}, {"companyKey", "c"}}));
    EXPECT_EQ(environment.invalidated, std::vector<std::string>{"s1"});
    EXPECT_NE(test::logText().find("Cloud pre-login returned forbid reason Suspended, server error: false"),
              std::string::npos);
}

TEST_F(BusinessServiceTest, UpdateWithoutIdMatchesNoRow) {
    auto application = space("s1", "https://a.example");
    ASSERT_TRUE(waitForResult(registry::AppDatabase().createBusinessApplication(application)));
    application.id.reset();
    EXPECT_FALSE(waitForResult(service.updateApplication(application)));
}

}  // namespace
}  // namespace korvane
