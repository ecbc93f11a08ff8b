#pragma once

// One running program per user. The first launch listens on a local socket in
// the user's XDG runtime folder; a later launch hands its arguments over and
// ends. Connections from other users are refused (their uid is read from the
// socket itself, SO_PEERCRED).
//
// On the socket a launch writes one line: its arguments as a JSON array of
// texts.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace korvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageSize = 64 * 1024;

    // "<XDG runtime folder>/korvane-password-manager.socket".
    static QString defaultSocketPath();

    // The link among a launch's arguments ("tessary://..."), if any.
    static std::optional<QString> linkIn(const QStringList& arguments);

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the arguments to the running instance; false when none answers.
    bool handOver(const QStringList& arguments, int timeoutMs = 3000) const;
    // Becomes the running instance (a socket left by a dead one is replaced).
    // Launches that arrive before startDelivering() are kept until then.
    bool listen();
    void startDelivering();

Q_SIGNALS:
    void argumentsReceived(const QStringList& arguments);

private:
    void onNewConnection();
    void readFrom(QLocalSocket* socket);

    QString path;
    QLocalServer* server = nullptr;
    bool delivering = false;
    QList<QStringList> pending;
};

}  // namespace korvane
