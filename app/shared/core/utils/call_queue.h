#pragma once

#include "runtime/async.h"
#include "runtime/provider_container.h"
#include "runtime/shared_future.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace korvane {

// Runs asynchronous tasks one at a time, in order of arrival: a task starts
// only after the previous one has finished, whatever its outcome, so two task
// bodies never interleave at their suspension points. A failing task fails
// only its own caller's future; the queue goes on with the next.
//
// Tasks are given as functions that start the work when called (QCoro tasks
// start eagerly, so the queue must not receive one already running):
//
//     auto copied = queue.add([this, id] { return copyEntry(id); });
//     const auto result = co_await copied;
class CallQueue {
public:
    CallQueue();
    ~CallQueue();
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // Queues the task and returns at once a future of its result. When the
    // queue is destroyed first, tasks that have not started never start and
    // their callers receive BrokenPromise.
    template <typename Start>
    auto add(Start start) {
        using TaskType = std::invoke_result_t<Start&>;
        using T = typename TaskTraits<TaskType>::Result;
        Completer<T> completer;
        auto future = completer.future();
        state->queue.push_back(
            [start = std::function<TaskType()>(std::move(start)), completer = std::move(completer)]() mutable {
                return execute<T>(std::move(start), std::move(completer));
            });
        startNext(state);
        return future;
    }

    bool isRunning() const { return state->running; }
    // Tasks waiting for their turn (not counting the running one).
    std::size_t pendingCount() const { return state->queue.size(); }

private:
    template <typename>
    struct TaskTraits;
    template <typename T>
    struct TaskTraits<QCoro::Task<T>> {
        using Result = T;
    };

    struct State {
        std::deque<std::function<QCoro::Task<>()>> queue;
        bool running = false;
        bool closed = false;
    };

    static void startNext(const std::shared_ptr<State>& state);
    static QCoro::Task<> drain(std::shared_ptr<State> state);

    // Never throws: the outcome goes to the caller's future.
    template <typename T>
    static QCoro::Task<> execute(std::function<QCoro::Task<T>()> start, Completer<T> completer) {
        Outcome<T> outcome = co_await captureCall(std::move(start));
        completer.settle(std::move(outcome));
    }

    std::shared_ptr<State> state;
};

// The queue of one application instance, made on first use and kept for the
// instance's whole life.
inline const Provider<CallQueue> callQueueProvider("callQueueProvider",
                                                   [](ProviderRef&) { return std::make_unique<CallQueue>(); });

}  // namespace korvane
