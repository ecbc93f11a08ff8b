#pragma once

// In-process method calls between App instances (windows), each known by its
// window id. Calls are delivered queued: the target's handler runs from the
// event loop, never inside the caller's invoke(). Answers use the method
// channels' MethodResult / MethodResponse.
//
// Error codes the bus answers with itself:
//   "window_not_found"  no window is registered under the target id when the
//                       call is delivered (or the bus ended before delivery).
//   "timeout"           no answer within the call's time-out; an answer that
//                       comes later is dropped.
//   "handler_exception" the target's handler threw (as on method channels).
// A handler that drops its result unanswered answers notImplemented.

#include "runtime/clock.h"
#include "runtime/method_channel.h"
#include "runtime/subscription.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace korvane {

class WindowBus {
public:
    using WindowId = std::int64_t;
    // A plain callable (no coroutine lambdas); `from` is the calling window.
    using Handler = std::function<void(WindowId from, const MethodCall& call, MethodResult result)>;

    static constexpr char windowNotFoundCode[] = "window_not_found";
    static constexpr char timeoutCode[] = "timeout";

    WindowBus();
    ~WindowBus();
    WindowBus(const WindowBus&) = delete;
    WindowBus& operator=(const WindowBus&) = delete;

    // Registers the window's handler until the subscription ends. A second
    // registration under the same id replaces the first; ending the replaced
    // registration then leaves the newer one in place.
    [[nodiscard]] Subscription registerWindow(WindowId id, Handler handler);
    bool hasWindow(WindowId id) const;

    // Calls `method` on window `to` as window `from`. Completes with the
    // target's answer, or an error as listed above; the time-out runs on `clock`.
    // The task does not refer to the bus, so it may outlive it.
    QCoro::Task<MethodResponse> invoke(WindowId from, WindowId to, std::string method, ChannelValue arguments,
                                       std::chrono::milliseconds timeout, Clock& clock);

    struct State;

private:
    std::shared_ptr<State> state;
    // Context of the queued deliveries: those still queued when the bus ends
    // are dropped with it.
    std::unique_ptr<QObject> dispatcher;
};

}  // namespace korvane
