#pragma once

// Helpers for tests that drive an http::HttpClient: the outcome of one call as
// a value, calls watched while a FakeClock moves, and an address nobody
// listens on. Link korvane-http to use them.

#include "runtime/clock.h"
#include "shared/core/http/http_client.h"
#include "support/async_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace korvane::test {

// What a call ended with: a response or a transport error.
struct Outcome {
    std::optional<http::HttpResponse> response;
    std::optional<http::TransportError> error;
};

// A response, or the TransportError the call failed with; any other
// exception escapes.
inline Outcome outcomeOf(korvane::Outcome<http::HttpResponse> captured) {
    Outcome outcome;
    try {
        outcome.response = std::move(captured).take();
    } catch (const http::TransportError& error) {
        outcome.error = error;
    }
    return outcome;
}

// Runs the call to its end; any exception other than a TransportError escapes.
inline Outcome runFetch(QCoro::Task<http::HttpResponse>&& task) {
    return outcomeOf(QCoro::waitFor(capture(std::move(task))));
}

// A call that runs on while the test moves a clock.
struct WatchedCall {
    bool done = false;
    Outcome outcome;
    Clock::Instant started;
    std::chrono::milliseconds elapsed{0};  // on the clock, from start to end
};

namespace detail {
inline QCoro::Task<> follow(QCoro::Task<http::HttpResponse> task, std::shared_ptr<WatchedCall> call, Clock& clock) {
    korvane::Outcome<http::HttpResponse> captured = co_await capture(std::move(task));
    call->outcome = outcomeOf(std::move(captured));
    call->elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - call->started);
    call->done = true;
}
}  // namespace detail

inline std::shared_ptr<WatchedCall> watch(QCoro::Task<http::HttpResponse>&& task, Clock& clock) {
    auto call = std::make_shared<WatchedCall>();
    call->started = clock.monotonicNow();
    detail::follow(std::move(task), call, clock);
    return call;
}

// Lets the event loop run for up to `wait` of real time, or until the call ends.
inline void spinUntilDone(const std::shared_ptr<WatchedCall>& call,
                          std::chrono::milliseconds wait = std::chrono::milliseconds(50)) {
    QDeadlineTimer deadline(wait);
    while (!call->done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Moves the clock `step` at a time (at most `steps` times), letting the
// network and queued work catch up after each step, until the call ends.
inline void advanceUntilDone(FakeClock& clock, const std::shared_ptr<WatchedCall>& call, std::chrono::milliseconds step,
                             int steps) {
    spinUntilDone(call);
    for (int i = 0; i < steps && !call->done; ++i) {
        clock.advance(step);
        spinUntilDone(call);
    }
}

// An http://127.0.0.1 address on a port that was free a moment ago and that
// nothing listens on now: connecting is refused.
inline QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const auto port = probe.serverPort();
    probe.close();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    return url;
}

}  // namespace korvane::test
