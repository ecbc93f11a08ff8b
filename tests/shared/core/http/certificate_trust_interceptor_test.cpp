#include "shared/core/http/certificate_trust_interceptor.h"

#include "shared/core/http/certificate_trust_fakes.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/http_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace korvane::http {
namespace {

using test::FakeCertificateTrustStore;
using test::FakeHttpServer;
using test::FakeReply;
using test::FakeTrustPrompt;
using test::TlsIdentity;

QSslCertificate makeSelfSignedCertificate() {
    return TlsIdentity::selfSigned().certificate();
}

// --- the bad-certificate decision ------------------------------------------------

TEST(CertificateDecisionTest, RefusesAndKeepsPendingUntilTrustedForThatHostAndCertificate) {
    auto store = std::make_shared<FakeCertificateTrustStore>();
    const QSslCertificate first = makeSelfSignedCertificate();
    const QSslCertificate second = makeSelfSignedCertificate();
    ASSERT_FALSE(first.isNull());
    const BadCertificateCallback decide = certificateDecision(store);

    EXPECT_FALSE(decide(first, "zarvix.example"));
    ASSERT_EQ(store->pending.count("zarvix.example"), 1U);
    EXPECT_EQ(store->pending.at("zarvix.example"), first);

    store->trustAndRemember("zarvix.example", first);
    store->pending.clear();
    EXPECT_TRUE(decide(first, "zarvix.example"));
    EXPECT_TRUE(store->pending.empty()) << "an accepted certificate is not pending";

    // Trust is per host and per certificate.
    EXPECT_FALSE(decide(first, "other.example"));
    EXPECT_FALSE(decide(second, "zarvix.example"));
    EXPECT_EQ(store->pending.at("zarvix.example"), second) << "the newer refusal replaces the pending one";
}

// --- which errors are certificate errors ------------------------------------------

TEST(CertificateTrustInterceptorTest, RecognisesCertificateErrors) {
    struct Case {
        const char* name;
        TransportErrorKind kind;
        std::exception_ptr inner;
        bool expected;
    };
    const auto failure = [](const char* text, bool tls) {
        return std::make_exception_ptr(ConnectionFailure(text, 6, tls));
    };
    const Case cases[] = {
        {"handshake failure", TransportErrorKind::Unknown, failure("SSL handshake failed", true), true},
        {"socket text names certificate", TransportErrorKind::Unknown, failure("bad certificate chain", false), true},
        {"socket text names handshake", TransportErrorKind::Unknown, failure("Handshake aborted", false), true},
        {"socket text names tls", TransportErrorKind::Unknown, failure("tls alert received", false), true},
        {"refused connection", TransportErrorKind::Unknown, failure("Connection refused", false), false},
        {"no inner error", TransportErrorKind::Unknown, nullptr, false},
        {"other inner error", TransportErrorKind::Unknown, std::make_exception_ptr(std::runtime_error("TLS handshake")),
         false},
        {"bad response", TransportErrorKind::BadResponse, failure("SSL handshake failed", true), false},
        {"cancelled", TransportErrorKind::Cancelled, failure("SSL handshake failed", true), false},
    };
    for (const Case& c : cases) {
        TransportError error(HttpRequest{}, c.kind, "failed");
        error.inner = c.inner;
        EXPECT_EQ(isCertificateError(error), c.expected) << c.name;
    }
}

// --- the trust question ----------------------------------------------------------

class CertificateTrustFlowTest : public testing::Test {
protected:
    CertificateTrustFlowTest() : client(optionsFor(server)) {
        context->store = store;
        context->prompt = prompt;
        server.on("GET", "/api/server-info", FakeReply::json(R"({"version":"2025.1"})"));
        server.on("GET", "/api/broken", FakeReply::text("down", 500));
    }

    static ClientOptions optionsFor(const FakeHttpServer& fake) {
        ClientOptions options;
        options.baseUrl = fake.url("/api/");
        return options;
    }

    // The error a refused certificate produces for a request of this client.
    TransportError certificateError(const std::string& path = "server-info") const {
        HttpRequest request;
        request.path = path;
        TransportError error(request, TransportErrorKind::Unknown, "SSL handshake failed");
        error.inner = std::make_exception_ptr(ConnectionFailure("SSL handshake failed", 6, true));
        error.host = host;
        error.certificate = certificate;
        return error;
    }

    ErrorDecision run(TransportError error) {
        return test::waitForResult(interceptor.onError(std::move(error), client));
    }

    FakeHttpServer server;
    HttpClient client;
    std::shared_ptr<FakeCertificateTrustStore> store = std::make_shared<FakeCertificateTrustStore>();
    std::shared_ptr<FakeTrustPrompt> prompt = std::make_shared<FakeTrustPrompt>();
    std::shared_ptr<CertificateTrustContext> context = std::make_shared<CertificateTrustContext>();
    CertificateTrustInterceptor interceptor{context};
    const std::string host = "127.0.0.1";
    const QSslCertificate certificate = makeSelfSignedCertificate();
};

TEST_F(CertificateTrustFlowTest, WithoutPendingCertificateTheErrorPassesOnUnasked) {
    const ErrorDecision decision = run(certificateError());

    ASSERT_EQ(decision.outcome.index(), 0U);
    EXPECT_TRUE(prompt->questions.empty());
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(CertificateTrustFlowTest, CancelFailsTheRequestWithTheCertificateError) {
    store->storePending(host, certificate);
    prompt->answer = false;

    const ErrorDecision decision = run(certificateError());

    ASSERT_EQ(decision.outcome.index(), 0U);
    const auto& passed = std::get<0>(decision.outcome);
    EXPECT_EQ(passed.kind, TransportErrorKind::Unknown);
    EXPECT_TRUE(isCertificateError(passed));
    ASSERT_EQ(prompt->questions.size(), 1U);
    EXPECT_EQ(prompt->questions[0].first, host);
    EXPECT_EQ(prompt->questions[0].second, certificate);
    EXPECT_FALSE(store->isTrusted(host, certificate));
    EXPECT_TRUE(store->pending.empty()) << "the pending certificate is consumed by the question";
    EXPECT_FALSE(context->dialogOpen);
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(CertificateTrustFlowTest, TrustRemembersTheCertificateAndReturnsTheRepeatedAnswer) {
    store->storePending(host, certificate);
    prompt->answer = true;

    const ErrorDecision decision = run(certificateError());

    ASSERT_EQ(decision.outcome.index(), 1U) << "the call is resolved with the repeat's response";
    const auto& response = std::get<1>(decision.outcome);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body.toStdString(), R"({"version":"2025.1"})");
    EXPECT_TRUE(store->isTrusted(host, certificate));
    ASSERT_EQ(server.requestCount(), 1U);
    EXPECT_EQ(server.requests()[0].path, "/api/server-info");
    EXPECT_FALSE(context->dialogOpen);
}

TEST_F(CertificateTrustFlowTest, FailedRepeatPassesTheCertificateErrorOn) {
    store->storePending(host, certificate);
    prompt->answer = true;

    const ErrorDecision decision = run(certificateError("broken"));

    ASSERT_EQ(decision.outcome.index(), 0U);
    EXPECT_TRUE(isCertificateError(std::get<0>(decision.outcome)))
        << "the caller sees the certificate error, not the repeat's 500";
    EXPECT_TRUE(store->isTrusted(host, certificate)) << "the user's decision stays remembered";
    EXPECT_EQ(server.requestCount(), 1U);
    EXPECT_FALSE(context->dialogOpen);
}

TEST_F(CertificateTrustFlowTest, NoQuestionWithoutAWindowButThePendingCertificateIsConsumed) {
    store->storePending(host, certificate);
    prompt->windowShown = false;

    const ErrorDecision decision = run(certificateError());

    ASSERT_EQ(decision.outcome.index(), 0U);
    EXPECT_TRUE(prompt->questions.empty());
    EXPECT_TRUE(store->pending.empty());
}

TEST_F(CertificateTrustFlowTest, OtherErrorsPassOnAndLeaveThePendingCertificate) {
    store->storePending(host, certificate);
    HttpRequest request;
    request.path = "server-info";
    TransportError refused(request, TransportErrorKind::Unknown, "Connection refused");
    refused.inner = std::make_exception_ptr(ConnectionFailure("Connection refused", 1, false));

    const ErrorDecision decision = run(refused);

    ASSERT_EQ(decision.outcome.index(), 0U);
    EXPECT_TRUE(prompt->questions.empty());
    EXPECT_EQ(store->pending.count(host), 1U);
}

TEST_F(CertificateTrustFlowTest, OneQuestionAtATime) {
    store->storePending(host, certificate);
    prompt->hold.emplace();
    auto first = interceptor.onError(certificateError(), client);
    ASSERT_TRUE(context->dialogOpen);

    // A second certificate error while the question is on screen: no second
    // question, and its pending certificate is used up.
    const QSslCertificate other = makeSelfSignedCertificate();
    store->storePending(host, other);
    const ErrorDecision second = run(certificateError());
    EXPECT_EQ(second.outcome.index(), 0U);
    EXPECT_EQ(prompt->questions.size(), 1U);
    EXPECT_TRUE(store->pending.empty());

    prompt->hold->complete(false);
    const ErrorDecision firstDecision = test::waitForResult(first);
    EXPECT_EQ(firstDecision.outcome.index(), 0U);
    EXPECT_FALSE(context->dialogOpen);
}

TEST_F(CertificateTrustFlowTest, FailuresOfTheDialogOrTheStorePropagateAndCloseTheQuestion) {
    struct Case {
        const char* name;
        bool dialogFails;
        bool storeFails;
    };
    for (const Case c : {Case{"dialog", true, false}, Case{"store", false, true}}) {
        store->storePending(host, certificate);
        prompt->answer = true;
        prompt->failToShow = c.dialogFails;
        store->failToRemember = c.storeFails;

        EXPECT_THROW(run(certificateError()), std::runtime_error) << c.name;
        EXPECT_FALSE(context->dialogOpen) << c.name;
        EXPECT_EQ(server.requestCount(), 0U) << c.name;
    }
}

// --- through a real client against a TLS server with a self-signed certificate ----

class CertificateTrustEndToEndTest : public testing::Test {
protected:
    CertificateTrustEndToEndTest() {
        context->store = store;
        context->prompt = prompt;
    }

    // A Zarvix-style client of `server`: the trust decision on its connections
    // and the trust interceptor first in its chain.
    std::unique_ptr<HttpClient> clientFor(const FakeHttpServer& server) {
        ClientOptions options;
        options.baseUrl = server.url("/api");
        auto client = std::make_unique<HttpClient>(options);
        client->setBadCertificateCallback(certificateDecision(store));
        client->addInterceptor(std::make_shared<CertificateTrustInterceptor>(context));
        return client;
    }

    static std::unique_ptr<FakeHttpServer> serverWith(const TlsIdentity& identity) {
        auto server = std::make_unique<FakeHttpServer>(identity);
        server->on("GET", "/api/server-info", FakeReply::json(R"({"version":"2025.1"})"));
        return server;
    }

    std::shared_ptr<FakeCertificateTrustStore> store = std::make_shared<FakeCertificateTrustStore>();
    std::shared_ptr<FakeTrustPrompt> prompt = std::make_shared<FakeTrustPrompt>();
    std::shared_ptr<CertificateTrustContext> context = std::make_shared<CertificateTrustContext>();
};

TEST_F(CertificateTrustEndToEndTest, RefusedUntilTrustedAcceptedAfterwardsRefusedForAnotherCertificate) {
    const TlsIdentity identity = TlsIdentity::selfSigned();
    const auto server = serverWith(identity);
    const auto client = clientFor(*server);

    // Declined: the request fails with the certificate error and never reaches the server.
    prompt->answer = false;
    const test::Outcome declined = test::runFetch(client->get("/server-info"));
    ASSERT_TRUE(declined.error.has_value());
    EXPECT_TRUE(isCertificateError(*declined.error)) << declined.error->what();
    ASSERT_EQ(prompt->questions.size(), 1U);
    EXPECT_EQ(prompt->questions[0].first, "127.0.0.1");
    EXPECT_EQ(prompt->questions[0].second, identity.certificate());
    EXPECT_EQ(server->requestCount(), 0U);

    // Trusted: remembered, the request is repeated and its answer returned.
    prompt->answer = true;
    const test::Outcome trusted = test::runFetch(client->get("/server-info"));
    ASSERT_TRUE(trusted.response.has_value()) << (trusted.error ? trusted.error->what() : "");
    EXPECT_EQ(trusted.response->statusCode, 200);
    EXPECT_EQ(trusted.response->body.toStdString(), R"({"version":"2025.1"})");
    EXPECT_EQ(prompt->questions.size(), 2U);
    EXPECT_TRUE(store->isTrusted("127.0.0.1", identity.certificate()));

    // From now on the certificate is accepted without a question, also by a new client.
    prompt->answer = false;
    const auto freshClient = clientFor(*server);
    const test::Outcome accepted = test::runFetch(freshClient->get("/server-info"));
    ASSERT_TRUE(accepted.response.has_value()) << (accepted.error ? accepted.error->what() : "");
    EXPECT_EQ(accepted.response->statusCode, 200);
    EXPECT_EQ(prompt->questions.size(), 2U);

    // The same host with a different certificate is refused again.
    const TlsIdentity otherIdentity = TlsIdentity::selfSigned();
    const auto impostor = serverWith(otherIdentity);
    const auto impostorClient = clientFor(*impostor);
    const test::Outcome refused = test::runFetch(impostorClient->get("/server-info"));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_TRUE(isCertificateError(*refused.error));
    ASSERT_EQ(prompt->questions.size(), 3U);
    EXPECT_EQ(prompt->questions[2].second, otherIdentity.certificate());
    EXPECT_EQ(impostor->requestCount(), 0U);
    EXPECT_FALSE(store->isTrusted("127.0.0.1", otherIdentity.certificate()));
}

}  // namespace
}  // namespace korvane::http
