#include "support/fake_http_server.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Pair;

struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray header;  // the "X-Fake" answer header
};

QCoro::Task<Answer> send(QNetworkAccessManager* network, QNetworkRequest request, QByteArray verb, QByteArray body) {
    std::unique_ptr<QNetworkReply> reply(network->sendCustomRequest(request, verb, body));
    QNetworkReply* const finished = co_await reply.get();
    Answer answer;
    answer.error = finished->error();
    answer.status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = finished->readAll();
    answer.header = finished->rawHeader("X-Fake");
    co_return answer;
}

class FakeHttpServerTest : public testing::Test {
protected:
    QCoro::Task<Answer> start(QByteArray verb, std::string_view pathAndQuery, QByteArray body = {}) {
        return start(server, std::move(verb), pathAndQuery, std::move(body));
    }
    QCoro::Task<Answer> start(FakeHttpServer& target, QByteArray verb, std::string_view pathAndQuery,
                              QByteArray body = {}) {
        QNetworkRequest request(target.url(pathAndQuery));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("X-Client-Header", "client value");
        request.setTransferTimeout(20'000);
        return send(&network, request, std::move(verb), std::move(body));
    }
    Answer fetch(QByteArray verb, std::string_view pathAndQuery, QByteArray body = {}) {
        return QCoro::waitFor(start(std::move(verb), pathAndQuery, std::move(body)));
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
};

TEST_F(FakeHttpServerTest, RecordsTheRequestAndAnswersWithTheConfiguredReply) {
    FakeReply reply = FakeReply::json(R"({"ok":true})", 201);
    reply.headers.emplace_back("X-Fake", "fake value");
    server.on("POST", "/api/items", reply);

    const Answer answer = fetch("POST", "/api/items?first=1&second=a%20b&first=2", R"({"name":"x"})");

    EXPECT_EQ(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"ok":true})");
    EXPECT_EQ(answer.header, "fake value");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1U);
    const RecordedRequest& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/items");
    EXPECT_THAT(request.query, ElementsAre(Pair("first", "1"), Pair("second", "a b"), Pair("first", "2")));
    EXPECT_EQ(request.queryValue("second"), "a b");
    EXPECT_EQ(request.header("x-client-header"), "client value");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Absent"), "");
    EXPECT_EQ(request.body, R"({"name":"x"})");
}

TEST_F(FakeHttpServerTest, UnknownRouteAnswers404AndIsRecorded) {
    server.on("GET", "/known", FakeReply::json("{}"));

    const Answer wrongPath = fetch("GET", "/unknown");
    const Answer wrongMethod = fetch("DELETE", "/known");

    EXPECT_EQ(wrongPath.status, 404);
    EXPECT_EQ(wrongMethod.status, 404);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].path, "/unknown");
    EXPECT_EQ(requests[1].method, "DELETE");
}

TEST_F(FakeHttpServerTest, PatternRoutesMatchTheWholePathAndExactRoutesWin) {
    server.onPattern("GET", "/items/[0-9]+",
                     [](const RecordedRequest& request) { return FakeReply::text("item " + request.path); });
    server.on("GET", "/items/7", FakeReply::text("seven"));

    EXPECT_EQ(fetch("GET", "/items/42").body, "item /items/42");
    EXPECT_EQ(fetch("GET", "/items/7").body, "seven");
    EXPECT_EQ(fetch("GET", "/items/42/more").status, 404);
}

TEST_F(FakeHttpServerTest, ALaterRouteReplacesTheEarlierOne) {
    server.on("GET", "/state", FakeReply::text("first"));
    EXPECT_EQ(fetch("GET", "/state").body, "first");

    server.on("GET", "/state", FakeReply::text("second", 503));
    const Answer answer = fetch("GET", "/state");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body, "second");
}

TEST_F(FakeHttpServerTest, DelayedAnswerArrivesNoEarlierThanTheDelay) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 300ms;
    server.on("GET", "/slow", reply);

    QElapsedTimer timer;
    timer.start();
    auto pending = start("GET", "/slow");
    // The request is recorded on arrival, before its answer goes out.
    EXPECT_TRUE(server.waitForRequests(1, 5s));
    const Answer answer = QCoro::waitFor(std::move(pending));

    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_EQ(answer.status, 200);
}

TEST_F(FakeHttpServerTest, DroppedConnectionSurfacesAsANetworkError) {
    FakeReply reply = FakeReply::dropped();
    reply.body = R"({"never":"sent"})";
    server.on("GET", "/drop", reply);

    const Answer answer = fetch("GET", "/drop");

    EXPECT_NE(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(server.requestCount(), 1U);
}

TEST_F(FakeHttpServerTest, TwoServersListenOnDifferentLoopbackPorts) {
    FakeHttpServer other;
    other.on("GET", "/which", FakeReply::text("other"));
    server.on("GET", "/which", FakeReply::text("first"));

    EXPECT_GT(server.port(), 0);
    EXPECT_GT(other.port(), 0);
    EXPECT_NE(server.port(), other.port());
    EXPECT_EQ(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(QCoro::waitFor(start(other, "GET", "/which")).body, "other");
    EXPECT_EQ(fetch("GET", "/which").body, "first");
}

TEST_F(FakeHttpServerTest, WaitForRequestsFromAnotherThreadAndTimeOut) {
    server.on("GET", "/ping", FakeReply::text("pong"));
    auto waiter = std::async(std::launch::async, [this] { return server.waitForRequests(2, 10s); });

    fetch("GET", "/ping");
    fetch("GET", "/ping");

    EXPECT_TRUE(waiter.get());
    EXPECT_FALSE(server.waitForRequests(3, 50ms));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST(FakeHttpServerStop, StoppingWhileAnAnswerIsDelayedReturnsPromptly) {
    auto server = std::make_unique<FakeHttpServer>();
    FakeReply reply = FakeReply::json("{}");
    reply.delay = FakeHttpServer::maxDelay;
    server->on("GET", "/slow", reply);
    QNetworkAccessManager network;
    QNetworkRequest request(server->url("/slow"));
    auto pending = send(&network, request, "GET", {});
    ASSERT_TRUE(server->waitForRequests(1, 5s));

    QElapsedTimer timer;
    timer.start();
    server.reset();
    EXPECT_LT(timer.elapsed(), 3000);

    const Answer answer = QCoro::waitFor(std::move(pending));
    EXPECT_NE(answer.error, QNetworkReply::NoError);
}

}  // namespace
}  // namespace korvane::test
