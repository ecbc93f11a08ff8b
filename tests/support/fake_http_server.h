#pragma once

// A loopback HTTP server for tests: answers from a route table on its own
// threads and records every request it sees. The service fakes (identity,
// cloud vault, send ...) are built on top of it.

#include <QRegularExpression>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
    std::string body;  // empty for multipart/form-data: see parts
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };
    std::vector<Part> parts;  // a multipart/form-data body, by name

    // First value of a header (names compare case-insensitively), empty when absent.
    std::string header(std::string_view name) const;
    // First value of a query parameter, empty when absent.
    std::string queryValue(std::string_view name) const;
};

// What the server answers to a request.
struct FakeReply {
    int status = 200;
    HttpFields headers;
    std::string body;  // empty for multipart/form-data: see parts
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };
    std::vector<Part> parts;  // a multipart/form-data body, by name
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

// A certificate and its private key (PEM) for a TLS fake.
struct TlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;

    // A fresh self-signed certificate (P-256 key), valid from an hour ago for a
    // day, for the IP address 127.0.0.1 and the name localhost. Each call makes
    // a different certificate.
    static TlsIdentity selfSigned(const std::string& commonName = "127.0.0.1");
    QSslCertificate certificate() const;
};

// What the token endpoint helper answers.
struct TokenGrant {
    std::string accessToken = "access-token";
    std::string refreshToken = "refresh-token";
    int expiresIn = 3600;
    // Anything but 200 answers {"error":"invalid_grant"} with this status.
    int status = 200;
    std::chrono::milliseconds delay{0};
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    // Longest delay a reply may ask for; stopping the server cuts any delay short.
    static constexpr std::chrono::milliseconds maxDelay{10'000};

    // Starts listening on 127.0.0.1 at a free port.
    FakeHttpServer();
    // The same over TLS with this identity: baseUrl() is https.
    explicit FakeHttpServer(const TlsIdentity& tls);
    // Plain HTTP on 127.0.0.1 at this port (a fake that goes offline and comes
    // back keeps its address); port() is 0 when the port cannot be bound.
    explicit FakeHttpServer(int port);
    // Stops listening, wakes delayed answers (their connections are dropped) and
    // joins every server thread.
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return boundPort; }
    bool isTls() const { return tls; }
    // "http://127.0.0.1:<port>" ("https://..." for a TLS server)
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

    // Answers POST `path` like an OAuth token endpoint: {"access_token",
    // "token_type":"Bearer","expires_in","refresh_token"} (or the failure of
    // the grant). The grant may be replaced at any time.
    void onTokenEndpoint(std::string path, TokenGrant grant = {});

    // From now on every request whose "Authorization" is not "Bearer <token>"
    // is answered 401 with {"error":"unauthorized"}, except on the listed
    // paths (a token endpoint, say). An empty token lifts the requirement.
    void requireBearer(std::string token, std::vector<std::string> exemptPaths = {});

    // The next `times` requests, whatever their route, get this reply.
    void answerNext(FakeReply reply, int times = 1);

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
    void start();
    // A reply owed before routing (answerNext, requireBearer), if any.
    std::optional<FakeReply> replyBeforeRouting(const RecordedRequest& request);

    bool tls = false;
    int requestedPort = 0;  // 0: any free port
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int boundPort = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;  // a request arrived, or the server is stopping
    std::vector<Route> routes;
    std::vector<RecordedRequest> received;
    std::vector<QEventLoop*> waitingLoops;
    bool stopping = false;
    std::deque<FakeReply> queuedReplies;
    std::string requiredBearer;
    std::vector<std::string> bearerExemptPaths;
};

}  // namespace korvane::test
