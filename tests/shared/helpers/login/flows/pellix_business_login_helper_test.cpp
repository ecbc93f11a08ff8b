#include "shared/helpers/login/flows/pellix_business_login_helper.h"

#include "mobile/tessary/core/services/business_service.h"
#include "shared/core/database/app_database.h"
#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/managers/login_manager/sign_in_fixture.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr const char* alice = "alice@acme.test";

class RecordingBusinessEnvironment final : public BusinessServiceEnvironment {
public:
    AutofillOptions getAutofillOptions() override { return options; }
    bool setAutofillOptions(const AutofillOptions& value) override {
        options = value;
        return true;
    }
    void openBusinessInstance(const std::string&) override {}
    void invalidateHttpClient(const std::string&) override {}
    QCoro::Task<PreLoginResult> preLogin(std::optional<registry::BusinessApplication>) override {
        co_return PreLoginResult{};
    }
    bool useStaging() const override { return false; }

    AutofillOptions options;
};

// The instance around the sign-in: the real registry service over the fake
// space, a window that records what it shows.
class TestSignInEnvironment final : public PellixSignInEnvironment {
public:
    explicit TestSignInEnvironment(BusinessService& service) : business(service) {}

    QCoro::Task<ServerConfigurationsAnswer> getServerConfigurations(std::string url, bool) override {
        askedUrls.push_back(url);
        ServerConfigurationsAnswer answer = co_await readServerConfigurations(url, Clock::system());
        answer.lockRequired = lockRequired;
        co_return answer;
    }
    QCoro::Task<bool> enforcementRequired(business::ServerConfigurations) override { co_return mustComply; }
    std::string cloudConnectionError(const std::optional<std::string>&) override { return "CloudConnectionError"; }
    bool hasWindow() const override { return true; }
    void showToast(std::string message, std::chrono::seconds duration) override {
        toasts.emplace_back(std::move(message), duration);
    }
    void setSkipForcePrompt(bool skip) override { skipForcePrompt = skip; }
    std::string translate(const std::string& key) override { return "T:" + key; }
    QCoro::Task<> syncAutofill(registry::BusinessApplication) override {
        ++autofillSyncs;
        co_return;
    }
    QCoro::Task<> startPolling() override {
        ++pollingStarts;
        co_return;
    }
    QCoro::Task<bool> createOrUpdateApplication(registry::BusinessApplication space) override {
        const bool saved = co_await business.createOrUpdateApplication(std::move(space));
        co_return saved;
    }
    QCoro::Task<> saveSignInTokens(std::string spaceId, nlohmann::json tokens) override {
        co_await business.saveSignInTokens(std::move(spaceId), std::move(tokens));
    }
    QCoro::Task<bool> updateApplication(registry::BusinessApplication space) override {
        const bool updated = co_await business.updateApplication(std::move(space));
        co_return updated;
    }
    QCoro::Task<bool> connectionSuccessful(std::string spaceId, nlohmann::json tokens,
                                           registry::BusinessApplication) override {
        co_await business.saveSignInTokens(std::move(spaceId), std::move(tokens));
        co_return true;
    }
    QCoro::Task<std::optional<std::int64_t>> preLogin(registry::BusinessApplication) override {
        if (preLoginFails) {
            throw std::runtime_error("pre-login unreachable");
        }
        const std::optional<std::int64_t> reason = forbidReason;
        co_return reason;
    }

    BusinessService& business;
    bool lockRequired = false;
    bool mustComply = false;
    std::optional<std::int64_t> forbidReason;
    bool preLoginFails = false;
    std::vector<std::string> askedUrls;
    std::vector<std::pair<std::string, std::chrono::seconds>> toasts;
    std::optional<bool> skipForcePrompt;
    int autofillSyncs = 0;
    int pollingStarts = 0;
};

QCoro::Task<> noEmbeddedBrowser(QUrl) {
    co_return;
}

class PellixBusinessLoginHelperTest : public testing::Test {
protected:
    PellixBusinessLoginHelperTest() {
        SecureStore::setShared(store);
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
        preferences.setBool("pellixEmbeddedBrowser", false);
    }
    ~PellixBusinessLoginHelperTest() override {
        browser.join();
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
        SecureStore::setShared(nullptr);
    }

    std::unique_ptr<PellixBusinessLoginHelper> makeHelper(std::uint16_t firstPort, Clock& clock = Clock::system()) {
        DesktopLoginManager::Dependencies managerDependencies;
        managerDependencies.configuration = configurationFor(fakes);
        managerDependencies.openUrl = browser.opener();
        managerDependencies.companyKeys = companyKeys;
        managerDependencies.clock = &clock;
        managerDependencies.firstPort = firstPort;
        managerDependencies.lastPort = std::uint16_t(firstPort + 4);
        PellixBusinessLoginHelper::Dependencies dependencies;
        dependencies.preferences = &preferences;
        dependencies.environment = &environment;
        dependencies.companyKeys = companyKeys;
        dependencies.storage = TokenStorageHelper(TessarySecureStorage(store));
        dependencies.clock = &clock;
        auto helper = std::make_unique<PellixBusinessLoginHelper>(
            std::move(dependencies), std::make_unique<DesktopLoginManager>(std::move(managerDependencies)));
        helper->setUriLauncher(noEmbeddedBrowser);
        return helper;
    }

    LogScope logScope;
    QTemporaryDir dir;
    FakeServices fakes{FakeServices::Options{}};
    FollowingBrowser browser;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    RecordingBusinessEnvironment businessEnvironment;
    BusinessService business{&businessEnvironment, store};
    TestSignInEnvironment environment{business};
    std::shared_ptr<CloudCompanyKeyHelper> companyKeys = std::make_shared<CloudCompanyKeyHelper>();
};

TEST_F(PellixBusinessLoginHelperTest, SignsInEndToEndAndStoresTokensCompanyKeyAndSelectedSpace) {
    auto helper = makeHelper(61200);

    const PellixBusinessLoginResult result = waitForResult(helper->login(std::nullopt, alice, fakes.pellixUrl()));

    ASSERT_TRUE(result.success) << result.errorMessage.value_or("");
    ASSERT_TRUE(result.applicationId);
    const std::string id = *result.applicationId;

    // The secure store: the token map under the id and the company key.
    const nlohmann::json tokens = nlohmann::json::parse(store->item(id).value_or("{}"));
    std::vector<std::string> members;
    for (const auto& [key, value] : tokens.items()) {
        members.push_back(key);
    }
    EXPECT_THAT(members, testing::UnorderedElementsAre("accessToken", "refreshToken", "idToken", "companyKey"));
    const std::string expectedKey =
        QByteArray(reinterpret_cast<const char*>(fakes.userPrivateKey(alice).data()), 32).toBase64().toStdString();
    EXPECT_EQ(tokens["companyKey"], expectedKey);
    EXPECT_EQ(store->item("company-key-" + id), expectedKey);

    // The registry: one current row, connected, selected with type 2.
    const auto row = waitForResult(registry::AppDatabase().getBusinessApplication(id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, 0);
    EXPECT_EQ(row->isCurrent, 1);
    EXPECT_EQ(row->type, "Pellix");
    EXPECT_EQ(row->version, "2020");
    EXPECT_EQ(row->email, alice);
    EXPECT_EQ(row->url, fakes.pellixUrl());
    EXPECT_EQ(row->useEncryptionService, 0);
    const auto selected = waitForResult(registry::AppDatabase().getSelectedApplicationContext());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->type, 2);
    EXPECT_EQ(selected->id, id);

    // The sign-in parameters reached the identity service.
    ASSERT_EQ(browser.urls().size(), 1u);
    const std::string query = browser.urls().front().query(QUrl::FullyEncoded).toStdString();
    EXPECT_THAT(query, HasSubstr("login_hint=alice%40acme.test"));
    EXPECT_THAT(query, HasSubstr("hide_register_link=true&public_key="));
    EXPECT_THAT(query, testing::Not(HasSubstr("use_encryption_service")));
    EXPECT_EQ(environment.skipForcePrompt, false);
    EXPECT_EQ(environment.pollingStarts, 1);
    EXPECT_FALSE(helper->loginManager().listeningPort());

    // No token and no key lands in the log or in a file of the registry or the preferences.
    const std::string log = logText();
    QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    std::vector<std::pair<std::string, std::string>> places{{"log", log}};
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        places.emplace_back(file.fileName().toStdString(), file.readAll().toStdString());
    }
    for (const char* member : {"accessToken", "refreshToken", "idToken", "companyKey"}) {
        const std::string secret = tokens[member];
        for (const auto& [place, content] : places) {
            EXPECT_EQ(content.find(secret), std::string::npos) << member << " in " << place;
        }
    }
}

TEST_F(PellixBusinessLoginHelperTest, SigningInTwiceKeepsOneRowAndItsId) {
    auto first = makeHelper(61210);
    const auto one = waitForResult(first->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    waitForResult(first->dispose());
    auto second = makeHelper(61210);
    const auto two = waitForResult(second->login(std::nullopt, std::nullopt, fakes.pellixUrl()));

    ASSERT_TRUE(one.success && two.success);
    EXPECT_EQ(one.applicationId, two.applicationId);
    EXPECT_EQ(waitForResult(registry::AppDatabase().getAllBusinessApplications()).size(), 1u);
}

TEST_F(PellixBusinessLoginHelperTest, ChecksBeforeTheBrowserEndTheSignInWithTheirResult) {
    struct Case {
        const char* name;
        bool lock;
        bool comply;
        bool launcher;
        const char* errorMessage;  // "" for none
        bool enforcementRequired;
        bool oauthRequired;
    };
    const std::vector<Case> cases = {
        {"lock required", true, false, true, "Biometric lock required", true, false},
        {"enforcement", false, true, true, "Enforcement required", true, false},
        {"no launcher", false, false, false, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.lockRequired = c.lock;
        environment.mustComply = c.comply;
        auto helper = makeHelper(61220);
        if (!c.launcher) {
            helper->setUriLauncher(nullptr);
        }
        const auto result = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.errorMessage.value_or(""), c.errorMessage);
        EXPECT_EQ(result.enforcementRequired, c.enforcementRequired);
        EXPECT_EQ(result.oauthRequired, c.oauthRequired);
        EXPECT_EQ(result.url, fakes.pellixUrl());
        EXPECT_TRUE(browser.urls().empty());
    }
}

TEST_F(PellixBusinessLoginHelperTest, UnreadableServerConfigurationsShowTheCloudErrorForLongerOnAnError) {
    fakes.overrideStatus(FakeService::Pellix, "GET", "/api/server-configurations", 503);
    auto helper = makeHelper(61225);
    auto result = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    EXPECT_EQ(result.errorMessage, "CloudConnectionError");
    fakes.setOffline(FakeService::Pellix, true);
    result = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    EXPECT_EQ(result.errorMessage, "CloudConnectionError");
    ASSERT_EQ(environment.toasts.size(), 2u);
    EXPECT_EQ(environment.toasts[0].second, 3s);
    EXPECT_EQ(environment.toasts[1].second, 10s);
}

TEST_F(PellixBusinessLoginHelperTest, ARefusedBrowserSignInReportsLoginCancelledOrFailed) {
    fakes.setAuthorizeMode(AuthorizeMode::Refuse);
    auto helper = makeHelper(61230);
    const auto result = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, "Login cancelled or failed");
    EXPECT_FALSE(helper->loginManager().listeningPort());
}

TEST_F(PellixBusinessLoginHelperTest, NoCompanyKeyRelaunchesOnceWithPromptLoginThenGivesTheTranslatedError) {
    // Tokens without the sealed private key: the company key cannot be opened.
    fakes.overrideStatus(FakeService::Identity, "POST", "/auth/token", 200, fakes.issueTokens(alice).dump());
    auto helper = makeHelper(61235);
    const auto result = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, "T:ThereWasAnErrorConnectingKorvaneCloudPleaseTryAgain");
    ASSERT_EQ(browser.urls().size(), 2u);
    EXPECT_THAT(browser.urls().back().query(QUrl::FullyEncoded).toStdString(), HasSubstr("prompt=login"));
    EXPECT_TRUE(companyKeys->isPromptLoginRequired(fakes.pellixUrl()));
    EXPECT_THAT(logText(), HasSubstr("PellixBusinessLoginHelper - id token has no usable user private key"));
}

TEST_F(PellixBusinessLoginHelperTest, DisposingWhileTheBrowserIsOpenCancelsTheSignIn) {
    FakeClock clock;
    fakes.setAuthorizeMode(AuthorizeMode::Hold);
    auto helper = makeHelper(61240, clock);
    auto pending = helper->login(std::nullopt, std::nullopt, fakes.pellixUrl());
    ASSERT_TRUE(spinUntil([&] { return helper->loginManager().listeningPort().has_value(); }));
    waitForResult(helper->dispose());
    const auto result = waitForResult(pending);
    EXPECT_EQ(result.errorMessage, "Login cancelled");
    EXPECT_FALSE(helper->loginManager().listeningPort());
}

TEST_F(PellixBusinessLoginHelperTest, TheSignInTimesOutAfter120SecondsWithAnEmbeddedBrowser) {
    FakeClock clock;
    auto helper = makeHelper(61245, clock);
    helper->setUriLauncher(noEmbeddedBrowser);
    preferences.setBool("pellixEmbeddedBrowser", true);
    auto pending = helper->login(std::nullopt, std::nullopt, fakes.pellixUrl());
    ASSERT_TRUE(spinUntil([&] { return helper->launchedAuthUri().has_value(); }));
    clock.advance(119s);
    EXPECT_FALSE(pending.isReady());
    clock.advance(1s);
    const auto result = waitForResult(pending);
    EXPECT_EQ(result.errorMessage, "Authentication timed out. Please try again.");
    EXPECT_TRUE(browser.urls().empty());
}

TEST_F(PellixBusinessLoginHelperTest, ReconnectingBringsTheRowBackOrMarksItPendingWithTheReason) {
    auto helper = makeHelper(61250);
    const auto signedIn = waitForResult(helper->login(std::nullopt, std::nullopt, fakes.pellixUrl()));
    ASSERT_TRUE(signedIn.success);
    const std::string id = *signedIn.applicationId;
    const auto statusOf = [&id] { return waitForResult(registry::AppDatabase().getBusinessApplication(id))->status; };
    const auto credentials = [this] {
        const FakeJson issued = fakes.issueTokens(alice);
        return SignInCredentials{issued["access_token"], issued["refresh_token"].get<std::string>(),
                                 issued["id_token"].get<std::string>()};
    };

    struct Case {
        const char* name;
        std::optional<std::int64_t> forbidReason;
        bool preLoginFails;
        bool isMobile;
        const char* error;  // "" for success
        std::int64_t status;
    };
    const std::vector<Case> cases = {
        {"allowed", std::nullopt, false, false, "", 0},
        {"user not found still connects", 0, false, false, "", 0},
        {"forbidden", 3, false, false, "Cloud connection forbidden: 3", 1},
        {"phone skips the access check", 3, false, true, "", 0},
        {"pre-login failing", std::nullopt, true, false, "Failed to validate Cloud access: pre-login unreachable", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.forbidReason = c.forbidReason;
        environment.preLoginFails = c.preLoginFails;
        const SignInCredentials fresh = credentials();
        std::string error;
        try {
            EXPECT_TRUE(waitForResult(helper->reconnectToPellix(id, "ck-2", fresh, c.isMobile)));
        } catch (const PellixConnectionException& exception) {
            error = exception.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(statusOf(), c.status);
        if (error.empty()) {
            EXPECT_EQ(nlohmann::json::parse(store->item(id).value_or("{}"))["accessToken"], fresh.accessToken);
            EXPECT_EQ(store->item("company-key-" + id), "ck-2");
        }
    }

    const auto reasonOf = [&](std::string spaceId, SignInCredentials given) {
        try {
            waitForResult(helper->reconnectToPellix(std::move(spaceId), "ck", std::move(given)));
        } catch (const PellixConnectionException& exception) {
            return std::pair<std::string, bool>(exception.what(), exception.retryable);
        }
        return std::pair<std::string, bool>("", false);
    };
    EXPECT_EQ(reasonOf("no-such-space", credentials()), (std::pair<std::string, bool>("Application not found", false)));
    EXPECT_EQ(reasonOf(id, SignInCredentials{"a", "r", std::nullopt}),
              (std::pair<std::string, bool>("Failed to decode authentication token", false)));
    EXPECT_EQ(statusOf(), 1);
}

TEST(PellixBusinessLoginHelperUrls, BareNamesGetTheCloudDomainAndAddressesWithADomainOnlyTheScheme) {
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"acme", false, "https://acme.pellixvault.com"},
        {"acme", true, "https://acme.pellixvault-staging.com"},
        {"acme.PellixVault.com", false, "https://acme.PellixVault.com"},
        {"vault.korvane.com/x", true, "https://vault.korvane.com/x"},
        {"http://127.0.0.1:8080", false, "http://127.0.0.1:8080"},
    };
    for (const auto& [url, dev, expected] : cases) {
        EXPECT_EQ(PellixBusinessLoginHelper::completeUrl(url, dev), expected) << url;
    }
}

}  // namespace
}  // namespace korvane::test
