#include "runtime/window_bus.h"

#include "runtime/error_sink.h"
#include "runtime/shared_future.h"

#include <QMetaObject>
#include <QObject>

#include <exception>
#include <map>

namespace korvane {

struct WindowBus::State {
    struct Registration {
        std::uint64_t token;
        Handler handler;
    };
    std::map<WindowId, Registration> windows;
    std::uint64_t nextToken = 1;
};

namespace {

// One queued call. If it is destroyed undelivered (the bus ended first), the
// caller hears that the window is gone rather than waiting for the time-out.
struct Delivery {
    Delivery(WindowBus::WindowId from, WindowBus::WindowId to, MethodCall c, Completer<MethodResponse> done)
        : sender(from), target(to), call(std::move(c)), completer(std::move(done)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() {
        if (!delivered) {
            completer.complete(windowNotFound());
        }
    }

    MethodResponse windowNotFound() const {
        return MethodResponse::error(WindowBus::windowNotFoundCode, "no window with id " + std::to_string(target));
    }

    WindowBus::WindowId sender;
    WindowBus::WindowId target;
    MethodCall call;
    Completer<MethodResponse> completer;
    bool delivered = false;
};

void deliver(WindowBus::State& state, Delivery& delivery) {
    delivery.delivered = true;
    const auto found = state.windows.find(delivery.target);
    if (found == state.windows.end()) {
        delivery.completer.complete(delivery.windowNotFound());
        return;
    }
    // A copy, so that the handler may unregister its window while it runs.
    const WindowBus::Handler handler = found->second.handler;
    const std::string context =
        "WindowBus.invoke - window " + std::to_string(delivery.target) + " method \"" + delivery.call.method + "\"";
    MethodResult result(
        [completer = delivery.completer](MethodResponse response) { completer.complete(std::move(response)); },
        context);
    detail::guardHandler(result, context, [&] { handler(delivery.sender, delivery.call, result); });
}

// Holds the time-out timer until the answer (or the time-out) arrives.
QCoro::Task<MethodResponse> awaitWindowAnswer(SharedFuture<MethodResponse> future, std::unique_ptr<ClockTimer> timer,
                                              WindowBus::WindowId target) {
    bool broken = false;
    std::optional<MethodResponse> response;
    try {
        MethodResponse answer = co_await future;
        response = std::move(answer);
    } catch (const BrokenPromise&) {
        broken = true;
    }
    timer.reset();
    if (broken) {
        co_return MethodResponse::error(WindowBus::windowNotFoundCode, "no window with id " + std::to_string(target));
    }
    co_return std::move(*response);
}

}  // namespace

WindowBus::WindowBus() : state(std::make_shared<State>()), dispatcher(std::make_unique<QObject>()) {}

WindowBus::~WindowBus() = default;

Subscription WindowBus::registerWindow(WindowId id, Handler handler) {
    const auto token = state->nextToken++;
    state->windows.insert_or_assign(id, State::Registration{token, std::move(handler)});
    return Subscription([weak = std::weak_ptr<State>(state), id, token] {
        const auto live = weak.lock();
        if (!live) {
            return;
        }
        const auto found = live->windows.find(id);
        if (found != live->windows.end() && found->second.token == token) {
            live->windows.erase(found);
        }
    });
}

bool WindowBus::hasWindow(WindowId id) const {
    return state->windows.contains(id);
}

QCoro::Task<MethodResponse> WindowBus::invoke(WindowId from, WindowId to, std::string method, ChannelValue arguments,
                                              std::chrono::milliseconds timeout, Clock& clock) {
    Completer<MethodResponse> completer;
    auto future = completer.future();
    auto timer = clock.singleShot(timeout, [completer, to, timeout] {
        completer.complete(MethodResponse::error(
            timeoutCode,
            "no answer from window " + std::to_string(to) + " within " + std::to_string(timeout.count()) + " ms"));
    });
    auto delivery =
        std::make_shared<Delivery>(from, to, MethodCall{std::move(method), std::move(arguments)}, completer);
    // The dispatcher is owned by the bus, so the bus state is alive whenever
    // the queued call runs.
    QMetaObject::invokeMethod(
        dispatcher.get(), [busState = state.get(), delivery] { deliver(*busState, *delivery); }, Qt::QueuedConnection);
    return awaitWindowAnswer(std::move(future), std::move(timer), to);
}

}  // namespace korvane
