#include "shared/core/http/http_client.h"

#include "runtime/clock.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/http_test_support.h"

#include <QNetworkReply>
#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::http {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;
using test::FakeReply;
using test::Outcome;
using test::runFetch;
using testing::ElementsAre;
using testing::ElementsAreArray;

ClientOptions optionsFor(const FakeHttpServer& server) {
    ClientOptions options;
    options.baseUrl = server.baseUrl();
    return options;
}

// --- interceptor chain -----------------------------------------------------------

enum class Act { Next, Resolve, Reject, Throw };

struct Script {
    Act request = Act::Next;
    Act response = Act::Next;
    Act error = Act::Next;
};

// Does in each stage what its script says and writes "<name>.<stage>" to a
// shared trail.
class ScriptedInterceptor : public Interceptor {
public:
    ScriptedInterceptor(std::string interceptorName, Script s, std::vector<std::string>& sharedTrail)
        : name(std::move(interceptorName)), script(s), trail(sharedTrail) {}

    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient&) override {
        trail.push_back(name + ".request");
        switch (script.request) {
            case Act::Next:
                request.headers.emplace_back("X-Trail", name);
                co_return RequestDecision::next(std::move(request));
            case Act::Resolve:
                co_return RequestDecision::resolve(resolved(request));
            case Act::Reject:
                co_return RequestDecision::reject(rejected(request, std::nullopt));
            case Act::Throw:
                throw std::runtime_error("thrown by " + name);
        }
        co_return RequestDecision::next(std::move(request));
    }

    QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient&) override {
        trail.push_back(name + ".response");
        switch (script.response) {
            case Act::Next:
                response.body += QByteArray::fromStdString("+" + name);
                co_return ResponseDecision::next(std::move(response));
            case Act::Resolve:
                co_return ResponseDecision::resolve(resolved(response.request));
            case Act::Reject:
                co_return ResponseDecision::reject(rejected(response.request, response));
            case Act::Throw:
                throw std::runtime_error("thrown by " + name);
        }
        co_return ResponseDecision::next(std::move(response));
    }

    QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient&) override {
        trail.push_back(name + ".error");
        switch (script.error) {
            case Act::Next:
                co_return ErrorDecision::next(std::move(error));
            case Act::Resolve:
                co_return ErrorDecision::resolve(resolved(error.request));
            case Act::Reject:
                co_return ErrorDecision::reject(rejected(error.request, error.response));
            case Act::Throw:
                throw std::runtime_error("thrown by " + name);
        }
        co_return ErrorDecision::next(std::move(error));
    }

private:
    HttpResponse resolved(const HttpRequest& request) const {
        HttpResponse response;
        response.request = request;
        response.statusCode = 299;
        response.body = QByteArray::fromStdString("resolved by " + name);
        return response;
    }
    TransportError rejected(const HttpRequest& request, std::optional<HttpResponse> response) const {
        return TransportError(request, TransportErrorKind::Cancelled, "rejected by " + name, std::move(response));
    }

    std::string name;
    Script script;
    std::vector<std::string>& trail;
};

enum class Server { Ok, NotFound, ClosedPort };

struct ChainCase {
    const char* label;
    Server server;
    Script first;
    Script second;
    std::vector<std::string> trail;
    // Either a response with this status and body ...
    int status = 0;
    std::string body;
    // ... or an error of this kind with this message; an Unknown error made from
    // an exception carries it as inner.
    std::optional<TransportErrorKind> kind;
    std::string message;
    bool innerThrown = false;
    bool errorHasResponse = false;
    std::size_t serverRequests = 0;
};

void PrintTo(const ChainCase& c, std::ostream* out) {
    *out << c.label;
}

class ChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, StagesPassOnResolveOrReject) {
    const ChainCase& c = GetParam();
    FakeHttpServer server;
    server.on("GET", "/item", FakeReply::text("served"));

    ClientOptions options = optionsFor(server);
    if (c.server == Server::ClosedPort) {
        options.baseUrl = test::closedPortUrl();
    }
    HttpClient client(options);
    std::vector<std::string> trail;
    client.addInterceptor(std::make_shared<ScriptedInterceptor>("A", c.first, trail));
    client.addInterceptor(std::make_shared<ScriptedInterceptor>("B", c.second, trail));

    const Outcome outcome = runFetch(client.get(c.server == Server::NotFound ? "/missing" : "/item"));

    EXPECT_THAT(trail, ElementsAreArray(c.trail));
    if (c.kind) {
        ASSERT_TRUE(outcome.error) << "status " << (outcome.response ? outcome.response->statusCode : 0);
        EXPECT_EQ(outcome.error->kind, *c.kind);
        EXPECT_THAT(outcome.error->what(), testing::HasSubstr(c.message));
        if (c.innerThrown) {
            ASSERT_TRUE(outcome.error->inner);
            try {
                std::rethrow_exception(outcome.error->inner);
            } catch (const std::runtime_error& thrown) {
                EXPECT_EQ(thrown.what(), c.message);
            }
        } else if (c.server != Server::ClosedPort) {
            EXPECT_FALSE(outcome.error->inner);
        }
        EXPECT_EQ(outcome.error->response.has_value(), c.errorHasResponse);
    } else {
        ASSERT_TRUE(outcome.response) << outcome.error->what();
        EXPECT_EQ(outcome.response->statusCode, c.status);
        EXPECT_EQ(outcome.response->body.toStdString(), c.body);
    }
    if (c.server != Server::ClosedPort) {
        EXPECT_EQ(server.requestCount(), c.serverRequests);
    }
}

constexpr Script pass{};
constexpr Script requestResolves{Act::Resolve, Act::Next, Act::Next};
constexpr Script requestRejects{Act::Reject, Act::Next, Act::Next};
constexpr Script requestThrows{Act::Throw, Act::Next, Act::Next};
constexpr Script responseResolves{Act::Next, Act::Resolve, Act::Next};
constexpr Script responseRejects{Act::Next, Act::Reject, Act::Next};
constexpr Script responseThrows{Act::Next, Act::Throw, Act::Next};
constexpr Script errorResolves{Act::Next, Act::Next, Act::Resolve};
constexpr Script errorRejects{Act::Next, Act::Next, Act::Reject};
constexpr Script errorThrows{Act::Next, Act::Next, Act::Throw};

const std::vector<std::string> throughResponse{"A.request", "B.request", "A.response", "B.response"};
const std::vector<std::string> throughError{"A.request", "B.request", "A.error", "B.error"};

INSTANTIATE_TEST_SUITE_P(
    HttpClient, ChainTest,
    testing::Values(
        ChainCase{"all pass", Server::Ok, pass, pass, throughResponse, 200, "served+A+B", {}, "", false, false, 1},
        ChainCase{"request resolves: no traffic, no response stage",
                  Server::Ok,
                  requestResolves,
                  pass,
                  {"A.request"},
                  299,
                  "resolved by A",
                  {},
                  "",
                  false,
                  false,
                  0},
        ChainCase{"request rejects: error stage skipped",
                  Server::Ok,
                  pass,
                  requestRejects,
                  {"A.request", "B.request"},
                  0,
                  "",
                  TransportErrorKind::Cancelled,
                  "rejected by B",
                  false,
                  false,
                  0},
        ChainCase{"request throws: Unknown with inner, error stage skipped",
                  Server::Ok,
                  requestThrows,
                  pass,
                  {"A.request"},
                  0,
                  "",
                  TransportErrorKind::Unknown,
                  "thrown by A",
                  true,
                  false,
                  0},
        ChainCase{"response resolves: later response stages skipped",
                  Server::Ok,
                  responseResolves,
                  pass,
                  {"A.request", "B.request", "A.response"},
                  299,
                  "resolved by A",
                  {},
                  "",
                  false,
                  false,
                  1},
        ChainCase{"response rejects: error stage skipped", Server::Ok, pass, responseRejects, throughResponse, 0, "",
                  TransportErrorKind::Cancelled, "rejected by B", false, true, 1},
        ChainCase{"response throws: Unknown with inner and the response",
                  Server::Ok,
                  responseThrows,
                  pass,
                  {"A.request", "B.request", "A.response"},
                  0,
                  "",
                  TransportErrorKind::Unknown,
                  "thrown by A",
                  true,
                  true,
                  1},
        ChainCase{"refused status runs the error stage", Server::NotFound, pass, pass, throughError, 0, "",
                  TransportErrorKind::BadResponse, "404", false, true, 1},
        ChainCase{"error resolves",
                  Server::NotFound,
                  errorResolves,
                  pass,
                  {"A.request", "B.request", "A.error"},
                  299,
                  "resolved by A",
                  {},
                  "",
                  false,
                  false,
                  1},
        ChainCase{"error rejects: later error stages skipped",
                  Server::NotFound,
                  errorRejects,
                  pass,
                  {"A.request", "B.request", "A.error"},
                  0,
                  "",
                  TransportErrorKind::Cancelled,
                  "rejected by A",
                  false,
                  true,
                  1},
        ChainCase{"error throws: Unknown with inner, later error stages skipped",
                  Server::NotFound,
                  errorThrows,
                  pass,
                  {"A.request", "B.request", "A.error"},
                  0,
                  "",
                  TransportErrorKind::Unknown,
                  "thrown by A",
                  true,
                  true,
                  1},
        ChainCase{"closed port runs the error stage", Server::ClosedPort, pass, pass, throughError, 0, "",
                  TransportErrorKind::Unknown, "", false, false, 0}),
    [](const testing::TestParamInfo<ChainCase>& param) {
        std::string name;
        for (const char* p = param.param.label; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST(HttpClientChain, RequestStagesShapeWhatTheServerSees) {
    FakeHttpServer server;
    server.on("GET", "/item", FakeReply::text("served"));
    HttpClient client(optionsFor(server));
    std::vector<std::string> trail;
    client.addInterceptor(std::make_shared<ScriptedInterceptor>("A", pass, trail));
    client.addInterceptor(std::make_shared<ScriptedInterceptor>("B", pass, trail));

    const HttpResponse response = test::waitForResult(client.get("/item"));

    ASSERT_EQ(server.requests().size(), 1u);
    // Qt folds repeated request fields into one.
    EXPECT_EQ(server.requests()[0].header("X-Trail"), "A, B");
    // The response remembers the request as it went out.
    EXPECT_EQ(headerValue(response.request.headers, "x-trail"), "A");
    EXPECT_EQ(response.url, server.url("/item"));
}

// Answers a 401 by sending the request again through the whole chain with a
// new bearer, as the token refresh does.
class ReplayOn401 : public Interceptor {
public:
    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient&) override {
        ++requestStages;
        co_return RequestDecision::next(std::move(request));
    }
    QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient& client) override {
        if (response.statusCode != 401 || response.request.extra.value("isRetryAfterRefresh", false)) {
            co_return ResponseDecision::next(std::move(response));
        }
        HttpRequest again = response.request;
        again.extra["isRetryAfterRefresh"] = true;
        setHeader(again.headers, "Authorization", "Bearer fresh");
        HttpResponse replayed = co_await client.refetch(std::move(again));
        co_return ResponseDecision::resolve(std::move(replayed));
    }
    int requestStages = 0;
};

TEST(HttpClientChain, RefetchRunsTheWholeChainAgain) {
    FakeHttpServer server;
    server.on("GET", "/vaults", [](const test::RecordedRequest& request) {
        return request.header("Authorization") == "Bearer fresh" ? FakeReply::json(R"({"ok":true})")
                                                                 : FakeReply::json("{}", 401);
    });
    ClientOptions options = optionsFor(server);
    options.validateStatus = [](int status) { return (status >= 200 && status <= 299) || status == 401; };
    HttpClient client(options);
    auto replay = std::make_shared<ReplayOn401>();
    client.addInterceptor(replay);
    std::vector<std::string> trail;
    client.addInterceptor(std::make_shared<ScriptedInterceptor>("B", pass, trail));

    const HttpResponse response = test::waitForResult(client.get("/vaults"));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.request.extra.value("isRetryAfterRefresh", false), true);
    EXPECT_EQ(replay->requestStages, 2);
    // B's response stage ran for the replay only: the first answer was resolved
    // in A before reaching B.
    EXPECT_THAT(trail, ElementsAre("B.request", "B.request", "B.response"));
    EXPECT_EQ(response.body.toStdString(), R"({"ok":true}+B)");
    EXPECT_EQ(server.requestCount(), 2u);
}

// --- status rule -----------------------------------------------------------------

struct StatusCase {
    int status;
    bool clientAccepts401;
    bool requestAcceptsAll;
    bool accepted;
};

// Names the case after what it sets, e.g. status401_clientAccepts401_accepted.
std::string statusCaseName(const StatusCase& c) {
    std::string name = "status" + std::to_string(c.status);
    if (c.clientAccepts401) {
        name += "_clientAccepts401";
    }
    if (c.requestAcceptsAll) {
        name += "_requestAcceptsAll";
    }
    return name + (c.accepted ? "_accepted" : "_refused");
}

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << statusCaseName(c);
}

class StatusRuleTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusRuleTest, RefusedStatusBecomesBadResponseWithTheResponse) {
    const StatusCase& c = GetParam();
    FakeHttpServer server;
    server.on("GET", "/x", FakeReply::json(R"({"status":"reported"})", c.status));
    ClientOptions options = optionsFor(server);
    if (c.clientAccepts401) {
        options.validateStatus = [](int status) { return (status >= 200 && status <= 299) || status == 401; };
    }
    HttpClient client(options);
    HttpRequest request;
    request.path = "/x";
    if (c.requestAcceptsAll) {
        request.validateStatus = [](int) { return true; };
    }

    const Outcome outcome = runFetch(client.fetch(request));

    if (c.accepted) {
        ASSERT_TRUE(outcome.response) << outcome.error->what();
        EXPECT_EQ(outcome.response->statusCode, c.status);
    } else {
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, TransportErrorKind::BadResponse);
        ASSERT_TRUE(outcome.error->response);
        EXPECT_EQ(outcome.error->response->statusCode, c.status);
        EXPECT_EQ(outcome.error->response->body.toStdString(), R"({"status":"reported"})");
    }
}

INSTANTIATE_TEST_SUITE_P(HttpClient, StatusRuleTest,
                         testing::Values(StatusCase{200, false, false, true}, StatusCase{204, false, false, true},
                                         StatusCase{299, false, false, true}, StatusCase{300, false, false, false},
                                         StatusCase{401, false, false, false}, StatusCase{404, false, false, false},
                                         StatusCase{500, false, false, false}, StatusCase{401, true, false, true},
                                         StatusCase{403, true, false, false}, StatusCase{404, true, false, false},
                                         StatusCase{503, true, true, true}, StatusCase{400, false, false, false},
                                         StatusCase{400, false, true, true}),
                         [](const testing::TestParamInfo<StatusCase>& statusCase) {
                             return statusCaseName(statusCase.param);
                         });

// --- transport failures and timeouts --------------------------------------------------

TEST(HttpClientTransport, ClosedPortFailsUnknownWithTheConnectionFailure) {
    ClientOptions options;
    options.baseUrl = test::closedPortUrl();
    HttpClient client(options);

    const Outcome outcome = runFetch(client.get("/x"));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
    EXPECT_FALSE(outcome.error->response);
    ASSERT_TRUE(outcome.error->inner);
    try {
        std::rethrow_exception(outcome.error->inner);
    } catch (const ConnectionFailure& failure) {
        EXPECT_EQ(failure.networkError, QNetworkReply::ConnectionRefusedError);
        EXPECT_FALSE(failure.tlsHandshake);
    }
}

TEST(HttpClientTransport, ConnectionDroppedMidAnswerFailsUnknown) {
    FakeHttpServer server;
    server.on("GET", "/x", FakeReply::dropped());
    HttpClient client(optionsFor(server));

    const Outcome outcome = runFetch(client.get("/x"));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
}

TEST(HttpClientTransport, RelativeAddressWithoutBaseFailsUnknown) {
    HttpClient client(ClientOptions{});

    const Outcome outcome = runFetch(client.get("/api/x"));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
}

TEST(HttpClientTransport, SilentServerAfterTheRequestIsAReceiveTimeout) {
    FakeHttpServer server;
    FakeReply slow = FakeReply::text("late");
    slow.delay = FakeHttpServer::maxDelay;
    server.on("GET", "/slow", slow);
    FakeClock clock;
    ClientOptions options = optionsFor(server);
    options.connectTimeout = 30s;
    options.receiveTimeout = 60s;
    HttpClient client(options, clock);

    auto watch = test::watch(client.get("/slow"), clock);
    ASSERT_TRUE(server.waitForRequests(1));
    test::advanceUntilDone(clock, watch, 10s, 12);

    ASSERT_TRUE(watch->done);
    ASSERT_TRUE(watch->outcome.error);
    EXPECT_EQ(watch->outcome.error->kind, TransportErrorKind::ReceiveTimeout);
    // Not before the receive limit (started once the request went out).
    EXPECT_GE(watch->elapsed, 60s);
}

TEST(HttpClientTransport, RequestReceiveTimeoutOverridesTheClients) {
    FakeHttpServer server;
    FakeReply slow = FakeReply::text("late");
    slow.delay = FakeHttpServer::maxDelay;
    server.on("GET", "/slow", slow);
    FakeClock clock;
    ClientOptions options = optionsFor(server);
    options.receiveTimeout = 60s;
    HttpClient client(options, clock);
    HttpRequest request;
    request.path = "/slow";
    request.receiveTimeout = 5s;

    auto watch = test::watch(client.fetch(request), clock);
    ASSERT_TRUE(server.waitForRequests(1));
    test::advanceUntilDone(clock, watch, 1s, 20);

    ASSERT_TRUE(watch->outcome.error);
    EXPECT_EQ(watch->outcome.error->kind, TransportErrorKind::ReceiveTimeout);
    EXPECT_LT(watch->elapsed, 10s);
}

TEST(HttpClientTransport, HandshakeThatNeverCompletesIsAConnectionTimeout) {
    // Takes the TCP connection and never speaks TLS.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    FakeClock clock;
    ClientOptions options;
    options.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    options.connectTimeout = 30s;
    options.receiveTimeout = 60s;
    HttpClient client(options, clock);

    auto watch = test::watch(client.get("/x"), clock);
    test::advanceUntilDone(clock, watch, 10s, 12);

    ASSERT_TRUE(watch->outcome.error);
    EXPECT_EQ(watch->outcome.error->kind, TransportErrorKind::ConnectionTimeout);
    EXPECT_GE(watch->elapsed, 30s);
    EXPECT_LT(watch->elapsed, 60s);
}

// --- addresses -------------------------------------------------------------------------

TEST(HttpClientAddress, PathIsAppendedToTheBase) {
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"https://vault.example/api", "/vaults", "https://vault.example/api/vaults"},
        {"https://vault.example/api/", "/vaults", "https://vault.example/api/vaults"},
        {"https://vault.example/api", "vaults?x=1", "https://vault.example/api/vaults?x=1"},
        {"https://vault.example/api", "https://other.example/token", "https://other.example/token"},
        {"", "https://other.example/token", "https://other.example/token"},
        {"/api", "/vaults", "/api/vaults"},
    };
    for (const Case& c : cases) {
        ClientOptions options;
        options.baseUrl = QUrl(QString::fromUtf8(c.base));
        const HttpClient client(options);
        HttpRequest request;
        request.path = c.path;
        EXPECT_EQ(client.resolve(request).toString().toStdString(), c.expected) << c.base << " + " << c.path;
    }
}

// --- header helpers ----------------------------------------------------------------------

TEST(HttpHeadersTest, NamesCompareWithoutCase) {
    HttpHeaders headers{{"Content-Type", "a"}, {"X-One", "1"}, {"content-type", "b"}};
    EXPECT_EQ(headerValue(headers, "CONTENT-TYPE"), "a");
    EXPECT_EQ(headerValue(headers, "missing"), std::nullopt);

    setHeader(headers, "Content-type", "c");
    EXPECT_EQ(headers, (HttpHeaders{{"Content-type", "c"}, {"X-One", "1"}}));

    setHeader(headers, "Authorization", "Bearer t");
    removeHeader(headers, "x-one");
    EXPECT_EQ(headers, (HttpHeaders{{"Content-type", "c"}, {"Authorization", "Bearer t"}}));
}

// --- replays -------------------------------------------------------------------------

TEST(ReplayDecisionTest, TheReplaysEndBecomesTheDecisionOnTheRefusedAnswer) {
    HttpResponse refused;
    refused.request.path = "/api/items";
    refused.statusCode = 401;
    HttpResponse answered;
    answered.request.path = "/api/items";
    answered.statusCode = 200;
    answered.body = "[]";

    enum class Ends { Answered, TransportFailure, OtherException, NotAnException };
    struct Case {
        const char* name;
        Ends ends;
        std::optional<int> resolvedStatus;
        TransportErrorKind kind;
        std::string message;
        std::optional<int> errorStatus;  // the status of the response the error carries
        bool innerIsTheFailure;
    };
    const Case cases[] = {
        {"answered", Ends::Answered, 200, {}, "", std::nullopt, false},
        {"transport error passes as it is", Ends::TransportFailure, std::nullopt, TransportErrorKind::ReceiveTimeout,
         "no answer", std::nullopt, false},
        {"other exception wraps the refused answer", Ends::OtherException, std::nullopt,
         TransportErrorKind::BadResponse, "token store closed", 401, true},
        {"not an exception", Ends::NotAnException, std::nullopt, TransportErrorKind::BadResponse, "unknown error", 401,
         true},
    };
    for (const auto& c : cases) {
        korvane::Outcome<HttpResponse> replayed;
        switch (c.ends) {
            case Ends::Answered:
                replayed.setValue(answered);
                break;
            case Ends::TransportFailure:
                replayed.setError(std::make_exception_ptr(
                    TransportError(refused.request, TransportErrorKind::ReceiveTimeout, "no answer")));
                break;
            case Ends::OtherException:
                replayed.setError(std::make_exception_ptr(std::runtime_error("token store closed")));
                break;
            case Ends::NotAnException:
                replayed.setError(std::make_exception_ptr(42));
                break;
        }
        const std::exception_ptr failure = replayed.error();
        const ResponseDecision decision = replayDecision(std::move(replayed), refused);
        if (c.resolvedStatus) {
            const auto* response = std::get_if<1>(&decision.outcome);
            ASSERT_NE(response, nullptr) << c.name;
            EXPECT_EQ(response->statusCode, *c.resolvedStatus) << c.name;
            EXPECT_EQ(response->body, answered.body) << c.name;
            continue;
        }
        const auto* error = std::get_if<2>(&decision.outcome);
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->kind, c.kind) << c.name;
        EXPECT_STREQ(error->what(), c.message.c_str()) << c.name;
        EXPECT_EQ(error->request.path, "/api/items") << c.name;
        EXPECT_EQ(error->response ? std::optional<int>(error->response->statusCode) : std::nullopt, c.errorStatus)
            << c.name;
        EXPECT_EQ(error->inner == failure, c.innerIsTheFailure) << c.name;
    }
}

TEST(ReplayDecisionTest, OnlyABooleanTrueMarksAReplay) {
    struct Case {
        nlohmann::json value;
        bool marked;
    };
    const Case cases[] = {{true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}};
    for (const auto& c : cases) {
        HttpRequest request;
        EXPECT_FALSE(hasExtraFlag(request, "isRetryAfterRefresh"));
        request.extra["isRetryAfterRefresh"] = c.value;
        EXPECT_EQ(hasExtraFlag(request, "isRetryAfterRefresh"), c.marked) << c.value.dump();
        EXPECT_FALSE(hasExtraFlag(request, "preAuthRetried")) << c.value.dump();
    }
}

}  // namespace
}  // namespace korvane::http
