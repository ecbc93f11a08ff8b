#pragma once

// A tiny HTTP/1.1 server on the IPv4 loopback address for the browser sign-in:
// it takes whole requests (request line, headers, a body of at most
// maxBodySize bytes announced by Content-Length), hands them out one at a time
// in order of arrival, and answers each with a status and headers and no body,
// closing the connection. A request it cannot read (malformed, too large,
// chunked) is answered 400 and never handed out.

#include "runtime/shared_future.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace korvane {

struct LoopbackRequest {
    std::uint64_t id = 0;
    std::string method;
    std::string path;   // without the query, not decoded
    std::string query;  // after "?", not decoded; empty when none
    QByteArray body;
};

class LoopbackListener : public QObject {
public:
    static constexpr std::size_t maxHeaderSize = 16 * 1024;
    static constexpr std::size_t maxBodySize = 64 * 1024;
    static constexpr std::size_t maxConnections = 16;

    // Bound to 127.0.0.1:`port`, or none with the reason in `error`.
    static std::unique_ptr<LoopbackListener> bind(std::uint16_t port, QString* error);
    ~LoopbackListener() override;

    std::uint16_t port() const { return boundPort; }
    bool isClosed() const { return closed; }

    // The next whole request; none once the listener is closed.
    SharedFuture<std::optional<LoopbackRequest>> nextRequest();

    // Answers the request and closes its connection. Unknown ids are ignored.
    void respond(std::uint64_t id, int status, const std::vector<std::pair<std::string, std::string>>& headers = {});

    // Stops listening, drops every open connection and wakes a waiting
    // nextRequest() with none. Safe to call more than once.
    void close();

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool handedOut = false;
    };

    LoopbackListener();
    void accept();
    void readFrom(std::uint64_t id);
    void reject(std::uint64_t id, int status);
    void hand(LoopbackRequest request);
    static void wake(Completer<std::optional<LoopbackRequest>> completer, std::optional<LoopbackRequest> request);

    QTcpServer* server = nullptr;
    std::uint16_t boundPort = 0;
    bool closed = false;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, Connection> connections;
    std::deque<LoopbackRequest> ready;
    std::optional<Completer<std::optional<LoopbackRequest>>> waiting;
};

}  // namespace korvane
