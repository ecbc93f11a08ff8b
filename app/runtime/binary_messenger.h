#pragma once

// The byte-level channels between the two sides of the process: the host
// (Linux backends, main window) and the App. Each side has an endpoint; a
// message sent on one endpoint reaches the handler the other endpoint set for
// that channel name.
//
// Delivery is direct: send() calls the other side's handler before it returns,
// on the caller's thread (all channels live on the UI thread). A handler may
// answer at once or keep its BinaryReply and answer later; the sender's task
// completes when the answer comes. Handlers must therefore not rely on the
// caller having finished its own work before they run; work that must not
// re-enter the sender can be queued by the handler itself.

#include "runtime/host_api.h"
#include "runtime/shared_future.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

// The one answer to one message. Copies share the answer: the first send() or
// notImplemented() wins and later ones are ignored. When every copy is gone
// unanswered, the sender receives "no value" (as for notImplemented) and the
// dropped reply is reported to the error sink.
class BinaryReply {
public:
    // Returns whether this call gave the answer.
    bool send(QByteArray reply) const;
    bool notImplemented() const;
    bool isAnswered() const;

private:
    friend class MessengerEndpoint;
    struct State;
    explicit BinaryReply(std::shared_ptr<State> s) : state(std::move(s)) {}
    std::shared_ptr<State> state;
};

// Handlers are plain callables (no coroutine lambdas); one that needs to await
// starts a free coroutine function and hands it the reply.
using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

class MessengerEndpoint {
public:
    MessengerEndpoint(const MessengerEndpoint&) = delete;
    MessengerEndpoint& operator=(const MessengerEndpoint&) = delete;

    // Sets the handler for messages the other side sends on `channel`; an empty
    // handler removes it. Replacing a handler does not affect replies in flight.
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler);
    bool hasMessageHandler(const std::string& channel) const;

    // Delivers `message` to the other side's handler for `channel`. The answer,
    // or no value when there is no handler, it answered notImplemented(), or it
    // dropped the reply unanswered. A handler that throws is reported to the
    // error sink and counts as having dropped the reply.
    // The returned task does not refer to this endpoint, so it may outlive it.
    QCoro::Task<std::optional<QByteArray>> send(const std::string& channel, QByteArray message);

private:
    friend class BinaryMessenger;
    MessengerEndpoint() = default;

    std::map<std::string, BinaryMessageHandler> handlers;
    MessengerEndpoint* peer = nullptr;
};

// Owns the host's and the App's endpoint of one process.
class KORVANE_HOST_API BinaryMessenger {
public:
    BinaryMessenger();
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;

    MessengerEndpoint& host() { return hostSide; }
    MessengerEndpoint& app() { return appSide; }

private:
    MessengerEndpoint hostSide;
    MessengerEndpoint appSide;
};

}  // namespace korvane
