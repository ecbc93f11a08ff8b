#include "shared/core/utils/call_queue.h"

#include "runtime/async.h"

namespace korvane {

CallQueue::CallQueue() : state(std::make_shared<State>()) {}

CallQueue::~CallQueue() {
    // The running task (if any) still completes its own caller; the waiting
    // ones are dropped, which breaks their callers' futures.
    state->closed = true;
    state->queue.clear();
}

void CallQueue::startNext(const std::shared_ptr<State>& state) {
    if (state->running || state->queue.empty()) {
        return;
    }
    state->running = true;
    detach(drain(state), "CallQueue.startNext");
}

QCoro::Task<> CallQueue::drain(std::shared_ptr<State> state) {
    while (!state->closed && !state->queue.empty()) {
        auto next = std::move(state->queue.front());
        state->queue.pop_front();
        co_await next();
    }
    state->running = false;
}

}  // namespace korvane
