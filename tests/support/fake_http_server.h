#pragma once

// A loopback HTTP server for tests: answers from a route table on its own
// threads and records every request it sees. The service fakes (identity,
// cloud vault, send ...) are built on top of it.

#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class QEventLoop;

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace korvane::test {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;  // without the query
    HttpFields query;  // decoded name/value pairs, in order of appearance
    HttpFields headers;
    std::string body;

    // First value of a header (names compare case-insensitively), empty when absent.
    std::string header(std::string_view name) const;
    // First value of a query parameter, empty when absent.
    std::string queryValue(std::string_view name) const;
};

// What the server answers to a request.
struct FakeReply {
    int status = 200;
    HttpFields headers;
    std::string body;
    std::string contentType = "application/json";
    // Wait this long (real time, capped at FakeHttpServer::maxDelay) before answering.
    std::chrono::milliseconds delay{0};
    // Send the status line and headers, then close the connection before the body:
    // the client sees the connection die in the middle of the answer.
    bool dropConnection = false;

    static FakeReply json(std::string body, int status = 200);
    static FakeReply text(std::string body, int status = 200);
    static FakeReply dropped();
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    // Longest delay a reply may ask for; stopping the server cuts any delay short.
    static constexpr std::chrono::milliseconds maxDelay{10'000};

    // Starts listening on 127.0.0.1 at a free port.
    FakeHttpServer();
    // Stops listening, wakes delayed answers (their connections are dropped) and
    // joins every server thread.
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;
    // baseUrl() with the given path ("/api/x?y=1" style; the query is kept).
    QUrl url(std::string_view pathAndQuery) const;

    // Routes match the method exactly and the path either exactly (on) or as a
    // whole-path regular expression (onPattern). A later route for the same
    // method and path replaces the earlier one; exact routes win over patterns.
    // Routes may be changed while the server runs.
    void on(std::string method, std::string path, FakeReply reply);
    void on(std::string method, std::string path, Handler handler);
    void onPattern(std::string method, const std::string& pathPattern, Handler handler);

    // Everything received so far, in arrival order (unknown routes included).
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // Waits until at least `count` requests have arrived. On the thread that runs
    // the Qt application the event loop keeps running meanwhile, so requests the
    // code under test has queued still go out. Returns false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Route {
        std::string method;
        std::string path;  // exact path; empty for pattern routes
        QRegularExpression pattern;
        bool isPattern = false;
        Handler handler;
    };

    void serve(const httplib::Request& req, httplib::Response& res);
    RecordedRequest record(const httplib::Request& req);
    Handler findHandler(const RecordedRequest& request) const;
    void addRoute(Route route);
    // Returns false when the server began stopping during the wait.
    bool sleepUnlessStopping(std::chrono::milliseconds delay);
    void stop();

    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int boundPort = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;  // a request arrived, or the server is stopping
    std::vector<Route> routes;
    std::vector<RecordedRequest> received;
    std::vector<QEventLoop*> waitingLoops;
    bool stopping = false;
};

}  // namespace korvane::test
