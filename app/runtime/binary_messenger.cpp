#include "runtime/binary_messenger.h"

#include "runtime/error_sink.h"

#include <exception>

namespace korvane {

using Answer = std::optional<QByteArray>;

struct BinaryReply::State {
    State(Completer<Answer> c, std::string ch) : completer(std::move(c)), channel(std::move(ch)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (!completer.isCompleted()) {
            reportError("BinaryMessenger.send - the handler of channel \"" + channel +
                        "\" dropped its reply unanswered");
            completer.complete(std::nullopt);
        }
    }

    Completer<Answer> completer;
    std::string channel;
};

bool BinaryReply::send(QByteArray reply) const {
    return state->completer.complete(Answer(std::move(reply)));
}

bool BinaryReply::notImplemented() const {
    return state->completer.complete(std::nullopt);
}

bool BinaryReply::isAnswered() const {
    return state->completer.isCompleted();
}

namespace {

QCoro::Task<Answer> awaitAnswer(SharedFuture<Answer> future) {
    // The reply state answers "no value" itself when it is dropped, so the
    // future never breaks; it is awaited plainly.
    Answer answer = co_await future;
    co_return answer;
}

}  // namespace

void MessengerEndpoint::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    if (handler) {
        handlers[channel] = std::move(handler);
    } else {
        handlers.erase(channel);
    }
}

bool MessengerEndpoint::hasMessageHandler(const std::string& channel) const {
    return handlers.contains(channel);
}

QCoro::Task<std::optional<QByteArray>> MessengerEndpoint::send(const std::string& channel, QByteArray message) {
    Completer<Answer> completer;
    auto future = completer.future();
    const auto found = peer->handlers.find(channel);
    if (found == peer->handlers.end()) {
        completer.complete(std::nullopt);
    } else {
        // A copy, so that the handler may replace or remove itself (or destroy
        // the messenger) while it runs.
        const BinaryMessageHandler handler = found->second;
        const BinaryReply reply(std::make_shared<BinaryReply::State>(std::move(completer), channel));
        try {
            handler(message, reply);
        } catch (const std::exception& error) {
            reportError("BinaryMessenger.send - the handler of channel \"" + channel + "\" threw: " + error.what());
            reply.notImplemented();
        } catch (...) {
            reportError("BinaryMessenger.send - the handler of channel \"" + channel + "\" threw");
            reply.notImplemented();
        }
    }
    return awaitAnswer(std::move(future));
}

BinaryMessenger::BinaryMessenger() {
    hostSide.peer = &appSide;
    appSide.peer = &hostSide;
}

}  // namespace korvane
