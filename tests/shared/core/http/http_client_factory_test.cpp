#include "shared/core/http/http_client_factory.h"

#include "shared/core/http/auth_interceptors.h"
#include "shared/core/http/auth_test_support.h"
#include "shared/core/http/certificate_trust_fakes.h"
#include "shared/core/http/certificate_trust_interceptor.h"
#include "shared/core/http/error_handler_interceptor.h"
#include "shared/core/http/korvane_account_error_interceptor.h"
#include "shared/core/http/pre_auth_interceptor.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/http_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace korvane::http {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;
using test::FakeReply;

class FactoryTest : public testing::Test {
public:
    FactoryTest() {
        deps.certificateTrust = trust;
        deps.identityService.production = QUrl(QStringLiteral("https://login.example"));
        deps.identityService.staging = QUrl(QStringLiteral("https://login.staging.example"));
    }

    std::shared_ptr<test::FakeCertificateTrustStore> trustStore = std::make_shared<test::FakeCertificateTrustStore>();
    std::shared_ptr<test::FakeTrustPrompt> prompt = std::make_shared<test::FakeTrustPrompt>();
    std::shared_ptr<CertificateTrustContext> trust =
        std::make_shared<CertificateTrustContext>(CertificateTrustContext{trustStore, prompt, false});
    test::TokenFixture tokens;
    std::shared_ptr<test::FakeTokenRefresher> refresher = std::make_shared<test::FakeTokenRefresher>(tokens);
    HttpClientDependencies deps;
};

std::vector<std::type_index> chainOf(const HttpClient& client) {
    std::vector<std::type_index> types;
    for (const auto& interceptor : client.interceptors()) {
        types.emplace_back(typeid(*interceptor));
    }
    return types;
}

template <typename T>
T& at(const HttpClient& client, std::size_t index) {
    auto* interceptor = dynamic_cast<T*>(client.interceptors().at(index).get());
    if (interceptor == nullptr) {
        throw std::logic_error("unexpected interceptor type");
    }
    return *interceptor;
}

struct KindCase {
    const char* kind;
    std::function<std::shared_ptr<HttpClient>(FactoryTest&)> make;
    std::string baseUrl;
    std::chrono::milliseconds connect;
    std::chrono::milliseconds receive;
    bool authenticated;
    bool followsRedirects;
    std::vector<std::type_index> chain;
};

class FactoryKinds : public FactoryTest, public testing::WithParamInterface<int> {};

// Built inside the test so that the callbacks can use the fixture.
std::vector<KindCase> kindCases() {
    const BusinessApplication pellix{"pellix-1", "https://vault.example", "hash"};
    const ZarvixApplication zarvix{"zarvix-1", "https://zarvix.example:8443"};
    const KorvaneAccount account{"42", "user@example.com", 0};
    const std::type_index auth = typeid(AuthInterceptor);
    const std::type_index refresh = typeid(TokenRefreshInterceptor);
    const std::type_index errors = typeid(ErrorHandlerInterceptor);
    const std::type_index trust = typeid(CertificateTrustInterceptor);
    const std::type_index preAuth = typeid(PreAuthInterceptor);
    const std::type_index accountErrors = typeid(KorvaneAccountErrorInterceptor);
    return {
        {"business",
         [=](FactoryTest& t) {
             return HttpClientFactory::createBusinessClient(t.deps, pellix, t.tokens.helper(), t.refresher);
         },
         "https://vault.example/api",
         30s,
         30s,
         true,
         true,
         {auth, refresh, errors}},
        {"zarvix",
         [=](FactoryTest& t) {
             return HttpClientFactory::createZarvixClient(t.deps, zarvix, t.tokens.helper(), t.refresher);
         },
         "https://zarvix.example:8443/api",
         30s,
         60s,
         true,
         true,
         {trust, auth, preAuth, refresh, errors}},
        {"unauthenticated zarvix",
         [](FactoryTest& t) { return HttpClientFactory::createUnauthenticatedZarvixClient(t.deps); },
         "",
         30s,
         60s,
         false,
         true,
         {trust, preAuth}},
        {"account",
         [=](FactoryTest& t) {
             return HttpClientFactory::createKorvaneAccountClient(t.deps, account, t.tokens.helper(), t.refresher);
         },
         "https://login.example",
         30s,
         30s,
         true,
         true,
         {auth, refresh, errors, accountErrors}},
        {"send",
         [=](FactoryTest& t) {
             return HttpClientFactory::createKorvaneSendClient(
                 t.deps, account, QUrl(QStringLiteral("https://send.example")), t.tokens.helper(), t.refresher);
         },
         "https://send.example",
         30s,
         30s,
         true,
         true,
         {auth, refresh, errors, accountErrors}},
        {"redirect probe",
         [](FactoryTest& t) { return HttpClientFactory::createZarvixRedirectProbeClient(t.deps); },
         "",
         15s,
         15s,
         false,
         false,
         {trust}},
    };
}

TEST_P(FactoryKinds, EachKindIsConfiguredAsSpecified) {
    const KindCase c = kindCases().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(c.kind);
    const auto client = c.make(*this);

    const ClientOptions& options = client->options();
    EXPECT_EQ(options.baseUrl.toString().toStdString(), c.baseUrl);
    EXPECT_EQ(options.connectTimeout, c.connect);
    EXPECT_EQ(options.receiveTimeout, c.receive);
    EXPECT_EQ(options.followRedirects, c.followsRedirects);
    ASSERT_TRUE(options.validateStatus);
    EXPECT_TRUE(options.validateStatus(200));
    EXPECT_TRUE(options.validateStatus(299));
    // A 401 passes every rule: on authenticated kinds the token refresh
    // handles it in the response stage.
    EXPECT_TRUE(options.validateStatus(401));
    for (const int status : {302, 403, 404, 500}) {
        EXPECT_EQ(options.validateStatus(status), !c.authenticated) << status;
    }
    EXPECT_EQ(chainOf(*client), c.chain);
}

INSTANTIATE_TEST_SUITE_P(HttpClientFactory, FactoryKinds, testing::Range(0, 6),
                         [](const testing::TestParamInfo<int>& kind) {
                             std::string name = kindCases().at(static_cast<std::size_t>(kind.param)).kind;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(FactoryTest, InterceptorsAreBoundToTheRightKeyAndMode) {
    const auto pellix = HttpClientFactory::createBusinessClient(deps, {"pellix-1", std::nullopt, std::nullopt},
                                                                tokens.helper(), refresher);
    EXPECT_EQ(at<AuthInterceptor>(*pellix, 0).applicationKey(), "pellix-1");
    EXPECT_FALSE(at<AuthInterceptor>(*pellix, 0).isZarvix());
    EXPECT_EQ(at<TokenRefreshInterceptor>(*pellix, 1).applicationKey(), "pellix-1");
    EXPECT_EQ(at<ErrorHandlerInterceptor>(*pellix, 2).applicationKey(), "pellix-1");

    const auto zarvix =
        HttpClientFactory::createZarvixClient(deps, {"zarvix-1", std::nullopt}, tokens.helper(), refresher);
    EXPECT_EQ(at<AuthInterceptor>(*zarvix, 1).applicationKey(), "zarvix-1");
    EXPECT_TRUE(at<AuthInterceptor>(*zarvix, 1).isZarvix());
    EXPECT_EQ(at<TokenRefreshInterceptor>(*zarvix, 3).applicationKey(), "zarvix-1");
    EXPECT_EQ(at<ErrorHandlerInterceptor>(*zarvix, 4).applicationKey(), std::nullopt);

    const auto account =
        HttpClientFactory::createKorvaneAccountClient(deps, {"42", "a@example.com", 0}, tokens.helper(), refresher);
    EXPECT_EQ(at<AuthInterceptor>(*account, 0).applicationKey(), "korvane_account.42");
    EXPECT_FALSE(at<AuthInterceptor>(*account, 0).isZarvix());
    EXPECT_EQ(at<TokenRefreshInterceptor>(*account, 1).applicationKey(), "korvane_account.42");
    EXPECT_EQ(at<ErrorHandlerInterceptor>(*account, 2).applicationKey(), std::nullopt);
}

TEST_F(FactoryTest, BaseAddresses) {
    EXPECT_EQ(HttpClientFactory::getBusinessBaseUrl(deps, {"p", std::nullopt, std::nullopt}).toString(),
              QStringLiteral("/api"));
    EXPECT_EQ(HttpClientFactory::getBusinessBaseUrl(deps, {"p", "http://127.0.0.1:8080/", std::nullopt}).toString(),
              QStringLiteral("http://127.0.0.1:8080/api"));
    EXPECT_EQ(HttpClientFactory::getZarvixBaseUrl({"z", std::nullopt}).toString(), QStringLiteral("/api"));
    EXPECT_EQ(HttpClientFactory::getZarvixBaseUrl({"z", "https://zarvix.example"}).toString(),
              QStringLiteral("https://zarvix.example/api"));
}

TEST_F(FactoryTest, AccountAsksForStagingOnlyWhenIsStagingIsOne) {
    for (const auto& [isStaging, expected] : std::vector<std::pair<int, const char*>>{
             {1, "https://login.staging.example"}, {0, "https://login.example"}, {2, "https://login.example"}}) {
        const auto client = HttpClientFactory::createKorvaneAccountClient(deps, {"42", "a@example.com", isStaging},
                                                                          tokens.helper(), refresher);
        EXPECT_EQ(client->options().baseUrl.toString().toStdString(), expected) << isStaging;
    }
}

// --- end to end against the fake -------------------------------------------------

TEST_F(FactoryTest, RedirectProbeReturnsTheRedirectWithItsLocation) {
    FakeHttpServer server;
    FakeReply challenge = FakeReply::text("", 302);
    challenge.headers.emplace_back("Location", "https://login.microsoftonline.com/tenant/oauth2/authorize");
    server.on("GET", "/api/ping", challenge);
    const auto probe = HttpClientFactory::createZarvixRedirectProbeClient(deps);

    const HttpResponse response = test::waitForResult(probe->get(server.url("/api/ping").toString().toStdString()));

    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.header("Location"), "https://login.microsoftonline.com/tenant/oauth2/authorize");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(FactoryTest, UnauthenticatedZarvixClientReturnsEveryStatus) {
    FakeHttpServer server;
    const auto client = HttpClientFactory::createUnauthenticatedZarvixClient(deps);
    for (const int status : {300, 404, 503}) {
        server.on("GET", "/api/status", FakeReply::json(R"({"s":1})", status));
        const HttpResponse response =
            test::waitForResult(client->get(server.url("/api/status").toString().toStdString()));
        EXPECT_EQ(response.statusCode, status);
    }
}

TEST_F(FactoryTest, PellixClientFailsA404AndRefreshesOnA401) {
    FakeHttpServer server;
    server.on("GET", "/api/missing", FakeReply::json(R"({"error":"none"})", 404));
    server.on("GET", "/api/vaults", FakeReply::json(R"([])"));
    server.requireBearer("new-token");
    tokens.setAccessToken("pellix-1", "old-token");
    const BusinessApplication space{"pellix-1", server.baseUrl().toString().toStdString(), "hash"};
    const auto client = HttpClientFactory::createBusinessClient(deps, space, tokens.helper(), refresher);

    // The 401 reached the response stage: one refresh, then the replay.
    const HttpResponse vaults = test::waitForResult(client->get("/vaults"));
    EXPECT_EQ(vaults.statusCode, 200);
    EXPECT_EQ(refresher->calls, std::vector<std::string>{"pellix-1"});

    const test::Outcome missing = test::runFetch(client->get("/missing"));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->kind, TransportErrorKind::BadResponse);
    ASSERT_TRUE(missing.error->response);
    EXPECT_EQ(missing.error->response->statusCode, 404);
}

TEST_F(FactoryTest, ZarvixTlsIsRefusedUntilTrustedAndAgainForAnotherCertificate) {
    const auto identity = test::TlsIdentity::selfSigned();
    FakeHttpServer server(identity);
    server.on("GET", "/api/info", FakeReply::json(R"({"ok":true})"));
    prompt->windowShown = false;  // no question on screen: the error reaches the caller
    const auto client = HttpClientFactory::createUnauthenticatedZarvixClient(deps);
    const std::string address = server.url("/api/info").toString().toStdString();

    const test::Outcome refused = test::runFetch(client->get(address));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, TransportErrorKind::Unknown);
    EXPECT_TRUE(isCertificateError(*refused.error));
    EXPECT_EQ(server.requestCount(), 0u);

    trustStore->trusted["127.0.0.1"].insert(test::certificateThumbprint(identity.certificate()));
    const HttpResponse accepted = test::waitForResult(client->get(address));
    EXPECT_EQ(accepted.statusCode, 200);

    FakeHttpServer impostor(test::TlsIdentity::selfSigned());
    impostor.on("GET", "/api/info", FakeReply::json("{}"));
    const test::Outcome again = test::runFetch(client->get(impostor.url("/api/info").toString().toStdString()));
    ASSERT_TRUE(again.error);
    EXPECT_TRUE(isCertificateError(*again.error));
    EXPECT_EQ(impostor.requestCount(), 0u);
}

TEST_F(FactoryTest, MakerGivesEachClientItsOwnStorageAndRefresher) {
    int storages = 0;
    std::vector<std::shared_ptr<test::FakeTokenRefresher>> refreshers;
    HttpClientMaker maker(
        deps,
        [&](const TokenStorageHelper&) {
            refreshers.push_back(std::make_shared<test::FakeTokenRefresher>(tokens));
            return refreshers.back();
        },
        [&] {
            ++storages;
            return tokens.helper();
        });

    const auto first = maker.createBusinessClient({"p", std::nullopt, std::nullopt});
    const auto second = maker.createZarvixClient({"z", std::nullopt});
    const auto plain = maker.createUnauthenticatedZarvixClient();

    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(plain->interceptors().size(), 2u);
    EXPECT_EQ(storages, 2);
    EXPECT_EQ(refreshers.size(), 2u);
}

}  // namespace
}  // namespace korvane::http
