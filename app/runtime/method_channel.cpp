#include "runtime/method_channel.h"

#include "runtime/async.h"
#include "runtime/error_sink.h"
#include "runtime/errors.h"

#include <exception>

namespace korvane {

// --- MethodResult ------------------------------------------------------------

struct MethodResult::State {
    State(Sink s, std::string c) : sink(std::move(s)), context(std::move(c)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (!answered) {
            reportError(context + " - the call was dropped unanswered");
            answer(MethodResponse::notImplemented());
        }
    }

    bool answer(MethodResponse response) noexcept {
        if (answered) {
            return false;
        }
        answered = true;
        try {
            sink(std::move(response));
        } catch (const std::exception& error) {
            reportError(context + " - delivering the answer failed: " + error.what());
        } catch (...) {
            reportError(context + " - delivering the answer failed");
        }
        return true;
    }

    Sink sink;
    std::string context;
    bool answered = false;
};

MethodResult::MethodResult(Sink sink, std::string context)
    : state(std::make_shared<State>(std::move(sink), std::move(context))) {}

bool MethodResult::success(ChannelValue value) const {
    return state->answer(MethodResponse::success(std::move(value)));
}

bool MethodResult::error(std::string code, std::optional<std::string> message, ChannelValue details) const {
    return state->answer(MethodResponse::error(std::move(code), std::move(message), std::move(details)));
}

bool MethodResult::notImplemented() const {
    return state->answer(MethodResponse::notImplemented());
}

bool MethodResult::respond(MethodResponse response) const {
    return state->answer(std::move(response));
}

bool MethodResult::isAnswered() const {
    return state->answered;
}

// --- the member coroutine adapter --------------------------------------------

namespace detail {

void guardHandler(const MethodResult& result, const std::string& context, const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& error) {
        reportError(context + " - " + error.what());
        result.error(channel_error::handlerException, std::string(error.what()));
    } catch (...) {
        reportError(context + " - unknown exception");
        result.error(channel_error::handlerException, std::string("unknown exception"));
    }
}

QCoro::Task<> runMethodCoroutine(MethodCoroutine start, MethodCall call, MethodResult result, std::string context) {
    Outcome<MethodResponse> response = co_await captureCall([&start, &call] { return start(call); });
    if (response.hasValue()) {
        result.respond(std::move(response).take());
    } else {
        const std::string failure = describe(response.error(), "unknown exception");
        reportError(context + " method \"" + call.method + "\" - " + failure);
        result.error(channel_error::handlerException, failure);
    }
}

}  // namespace detail

// --- MethodChannel -----------------------------------------------------------

struct MethodChannel::State {
    std::string name;
    MethodCallHandler handler;
};

namespace {

QCoro::Task<MethodResponse> decodeReply(QCoro::Task<std::optional<QByteArray>> sending) {
    std::optional<QByteArray> reply = co_await sending;
    if (!reply) {
        co_return MethodResponse::notImplemented();
    }
    std::string error;
    auto response = StandardMethodCodec::decodeEnvelope(*reply, &error);
    if (!response) {
        co_return MethodResponse::error(channel_error::malformedReply, error);
    }
    co_return std::move(*response);
}

}  // namespace

void MethodChannel::dispatch(const std::weak_ptr<State>& weakState, const QByteArray& message, BinaryReply reply) {
    const auto live = weakState.lock();
    if (!live || !live->handler) {
        reply.notImplemented();
        return;
    }
    std::string decodeError;
    auto call = StandardMethodCodec::decodeMethodCall(message, &decodeError);
    if (!call) {
        reply.send(StandardMethodCodec::encodeErrorEnvelope(channel_error::malformedCall, decodeError, {}));
        return;
    }
    const std::string context = "MethodChannel.handle - channel \"" + live->name + "\" method \"" + call->method + "\"";
    MethodResult result([reply](MethodResponse response) { reply.send(StandardMethodCodec::encodeResponse(response)); },
                        context);
    // A copy, so that the handler may replace itself or end the channel.
    const MethodCallHandler handler = live->handler;
    detail::guardHandler(result, context, [&] { handler(*call, result); });
}

MethodChannel::MethodChannel(MessengerEndpoint& e, std::string name) : endpoint(e), state(std::make_shared<State>()) {
    state->name = std::move(name);
}

MethodChannel::~MethodChannel() = default;

const std::string& MethodChannel::name() const {
    return state->name;
}

QCoro::Task<MethodResponse> MethodChannel::invokeMethod(const std::string& method, ChannelValue arguments) {
    auto sending =
        endpoint.send(state->name, StandardMethodCodec::encodeMethodCall(MethodCall{method, std::move(arguments)}));
    return decodeReply(std::move(sending));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    state->handler = std::move(handler);
    if (!state->handler) {
        endpoint.setMessageHandler(state->name, {});
        return;
    }
    endpoint.setMessageHandler(state->name,
                               [weak = std::weak_ptr<State>(state)](const QByteArray& message, BinaryReply reply) {
                                   dispatch(weak, message, std::move(reply));
                               });
}

}  // namespace korvane
