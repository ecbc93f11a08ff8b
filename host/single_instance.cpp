#include "host/single_instance.h"

#include "runtime/bounded_json.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace korvane {

namespace {

// The uid of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("korvane-password-manager.socket"));
}

std::optional<QString> SingleInstance::linkIn(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("tessary://"), Qt::CaseInsensitive)) {
            return argument;
        }
    }
    return std::nullopt;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), path(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const QString& argument : arguments) {
        list.push_back(argument.toStdString());
    }
    const std::string line = json::dump(list) + "\n";
    if (qint64(line.size()) > maxMessageSize) {
        return false;
    }
    socket.write(line.data(), qint64(line.size()));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The running instance closes the connection once it has read the line.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (server == nullptr) {
        server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    }
    if (server->listen(path)) {
        return true;
    }
    // Nobody answered on it (handOver failed): a socket left by a crash.
    QLocalServer::removeServer(path);
    return server->listen(path);
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const std::optional<uid_t> uid = peerUid(socket);
        if (!uid || *uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessageSize) {
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(maxMessageSize + 1);
    socket->disconnectFromServer();
    const std::optional<nlohmann::json> parsed = json::parse(std::string_view(line.constData(), line.size()));
    if (!parsed || !parsed->is_array()) {
        return;
    }
    QStringList arguments;
    for (const nlohmann::json& item : *parsed) {
        if (!item.is_string()) {
            return;
        }
        arguments.append(QString::fromStdString(item.get<std::string>()));
    }
    if (!delivering) {
        pending.append(arguments);
        return;
    }
    Q_EMIT argumentsReceived(arguments);
}

void SingleInstance::startDelivering() {
    delivering = true;
    const QList<QStringList> waiting = std::exchange(pending, {});
    for (const QStringList& arguments : waiting) {
        Q_EMIT argumentsReceived(arguments);
    }
}

}  // namespace korvane
