#include "shared/managers/login_manager/loopback_listener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace korvane {

namespace {

std::string reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 413:
            return "Payload Too Large";
        default:
            return "Status";
    }
}

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (c <= ' ' || c >= 127) {
            return false;
        }
    }
    return true;
}

}  // namespace

LoopbackListener::LoopbackListener() = default;

LoopbackListener::~LoopbackListener() {
    close();
}

std::unique_ptr<LoopbackListener> LoopbackListener::bind(std::uint16_t port, QString* error) {
    std::unique_ptr<LoopbackListener> listener(new LoopbackListener());
    listener->server = new QTcpServer(listener.get());
    if (!listener->server->listen(QHostAddress(QHostAddress::LocalHost), port)) {
        if (error != nullptr) {
            *error = listener->server->errorString();
        }
        return nullptr;
    }
    listener->boundPort = listener->server->serverPort();
    QObject::connect(listener->server, &QTcpServer::newConnection, listener.get(),
                     [raw = listener.get()] { raw->accept(); });
    return listener;
}

void LoopbackListener::accept() {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // A browser needs a few connections at most; more is someone else.
        if (closed || connections.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::uint64_t id = nextId++;
        socket->setParent(this);
        connections[id] = Connection{socket, {}, false};
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] {
            const auto found = connections.find(id);
            if (found != connections.end() && !found->second.handedOut) {
                found->second.socket->deleteLater();
                connections.erase(found);
            }
        });
        readFrom(id);
    }
}

void LoopbackListener::readFrom(std::uint64_t id) {
    const auto found = connections.find(id);
    if (found == connections.end() || found->second.handedOut) {
        return;
    }
    Connection& connection = found->second;
    connection.buffer += connection.socket->readAll();
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (std::size_t(connection.buffer.size()) > maxHeaderSize) {
            reject(id, 400);
        }
        return;
    }
    if (std::size_t(headerEnd) > maxHeaderSize) {
        reject(id, 400);
        return;
    }
    const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/') ||
        !requestLine[2].startsWith("HTTP/1.")) {
        reject(id, 400);
        return;
    }
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            reject(id, 400);
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            reject(id, 400);
            return;
        }
        if (name == "content-length") {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                reject(id, 400);
                return;
            }
            if (std::size_t(contentLength) > maxBodySize) {
                reject(id, 413);
                return;
            }
        }
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (connection.buffer.size() - bodyStart < contentLength) {
        return;  // wait for the rest of the body
    }
    LoopbackRequest request;
    request.id = id;
    request.method = requestLine[0].toStdString();
    const QByteArray target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    request.path = (question < 0 ? target : target.left(question)).toStdString();
    request.query = question < 0 ? std::string() : target.mid(question + 1).toStdString();
    request.body = connection.buffer.mid(bodyStart, contentLength);
    connection.handedOut = true;
    connection.buffer.clear();
    hand(std::move(request));
}

// Readers resume from the event loop, never inside a listener method, so a
// reader may close or drop the listener at once.
void LoopbackListener::wake(Completer<std::optional<LoopbackRequest>> completer,
                            std::optional<LoopbackRequest> request) {
    QTimer::singleShot(0, [completer = std::move(completer), request = std::move(request)]() mutable {
        completer.complete(std::move(request));
    });
}

void LoopbackListener::hand(LoopbackRequest request) {
    if (waiting) {
        auto completer = std::move(*waiting);
        waiting.reset();
        wake(std::move(completer), std::move(request));
        return;
    }
    ready.push_back(std::move(request));
}

void LoopbackListener::reject(std::uint64_t id, int status) {
    const auto found = connections.find(id);
    if (found == connections.end()) {
        return;
    }
    found->second.handedOut = true;
    respond(id, status);
}

SharedFuture<std::optional<LoopbackRequest>> LoopbackListener::nextRequest() {
    Completer<std::optional<LoopbackRequest>> completer;
    auto future = completer.future();
    if (!ready.empty()) {
        LoopbackRequest request = std::move(ready.front());
        ready.pop_front();
        completer.complete(std::optional<LoopbackRequest>(std::move(request)));
    } else if (closed) {
        completer.complete(std::optional<LoopbackRequest>());
    } else {
        // One reader at a time; an earlier reader that is replaced gets none.
        if (waiting) {
            wake(std::move(*waiting), std::nullopt);
        }
        waiting = completer;
    }
    return future;
}

void LoopbackListener::respond(std::uint64_t id, int status,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
    const auto found = connections.find(id);
    if (found == connections.end()) {
        return;
    }
    QTcpSocket* socket = found->second.socket;
    connections.erase(found);
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        answer += name + ": " + value + "\r\n";
    }
    answer += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    // The connection outlives the listener until the answer has left.
    socket->disconnect(this);
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(std::chrono::seconds(10), socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->write(answer.data(), qint64(answer.size()));
    // Sent at once: the browser gets its answer even when the sign-in ends in
    // this same turn of the event loop.
    socket->flush();
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    }
}

void LoopbackListener::close() {
    if (closed) {
        return;
    }
    closed = true;
    if (server != nullptr) {
        server->close();
    }
    for (auto& [id, connection] : connections) {
        connection.socket->abort();
        connection.socket->deleteLater();
    }
    connections.clear();
    ready.clear();
    if (waiting) {
        auto completer = std::move(*waiting);
        waiting.reset();
        wake(std::move(completer), std::nullopt);
    }
}

}  // namespace korvane
