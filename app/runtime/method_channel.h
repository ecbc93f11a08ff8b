#pragma once

// Named method channels over the BinaryMessenger: a call is a method name plus
// a ChannelValue argument, encoded with StandardMethodCodec; the answer is a
// MethodResponse.
//
// Error codes this layer produces itself (the handlers' own codes pass through):
//   "malformed_call"    the receiving side could not decode the call's bytes;
//                       the message says why.
//   "malformed_reply"   the caller could not decode the answer's bytes.
//   "handler_exception" the handler threw; the message is the exception's text.

#include "runtime/binary_messenger.h"
#include "runtime/channel_value.h"
#include "runtime/host_api.h"
#include "runtime/standard_codec.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

namespace channel_error {
inline constexpr char malformedCall[] = "malformed_call";
inline constexpr char malformedReply[] = "malformed_reply";
inline constexpr char handlerException[] = "handler_exception";
}  // namespace channel_error

// The one answer to one method call. Copies share it: the first answer wins and
// later ones are ignored (each returns whether it was taken). When every copy is
// gone unanswered, the caller receives notImplemented and the dropped result is
// reported to the error sink.
class KORVANE_HOST_API MethodResult {
public:
    using Sink = std::function<void(MethodResponse response)>;

    // `sink` receives the answer once; `context` names the call in the report
    // of a result dropped unanswered.
    MethodResult(Sink sink, std::string context);

    bool success(ChannelValue value = {}) const;
    bool error(std::string code, std::optional<std::string> message = std::nullopt, ChannelValue details = {}) const;
    bool notImplemented() const;
    bool respond(MethodResponse response) const;
    bool isAnswered() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

// A plain callable (no coroutine lambdas). It answers through `result`, at once
// or later; a method it does not know is answered with notImplemented().
using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;

namespace detail {

using MethodCoroutine = std::function<QCoro::Task<MethodResponse>(const MethodCall& call)>;

// Runs `start(call)` to its end and answers `result` with its response. The
// call lives in this coroutine's frame for as long as the handler runs. An
// exception becomes a "handler_exception" answer and is reported as
// "<context> - ...".
// Calls `run`, which hands the call to a handler; an exception escaping it is
// reported as "<context> - <what>" and answered as "handler_exception".
void guardHandler(const MethodResult& result, const std::string& context, const std::function<void()>& run);

KORVANE_HOST_API QCoro::Task<> runMethodCoroutine(MethodCoroutine start, MethodCall call, MethodResult result,
                                                  std::string context);

}  // namespace detail

class KORVANE_HOST_API MethodChannel {
public:
    MethodChannel(MessengerEndpoint& endpoint, std::string name);
    // Calls that arrive after the channel is gone are answered notImplemented;
    // answers already in flight still reach their callers.
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const;

    // Calls `method` on the other side. The task does not refer to this
    // channel, so it may outlive it.
    QCoro::Task<MethodResponse> invokeMethod(const std::string& method, ChannelValue arguments = {});

    // Handles the other side's calls on this channel; an empty handler removes it.
    void setMethodCallHandler(MethodCallHandler handler);

    // Handles calls with a member coroutine returning the response:
    //     channel.setMethodCallHandler(this, &HostWindow::handle);
    // `object` must outlive the channel and each call it is running, and check
    // its own lifetime after every co_await as the house rules say.
    template <typename Object>
    void setMethodCallHandler(Object* object, QCoro::Task<MethodResponse> (Object::*handle)(const MethodCall&)) {
        auto context = "MethodChannel.handle - channel \"" + name() + "\"";
        setMethodCallHandler(
            [object, handle, context = std::move(context)](const MethodCall& call, MethodResult result) {
                detail::runMethodCoroutine([object, handle](const MethodCall& c) { return (object->*handle)(c); }, call,
                                           std::move(result), context);
            });
    }

private:
    struct State;
    static void dispatch(const std::weak_ptr<State>& weakState, const QByteArray& message, BinaryReply reply);

    MessengerEndpoint& endpoint;
    std::shared_ptr<State> state;
};

}  // namespace korvane
