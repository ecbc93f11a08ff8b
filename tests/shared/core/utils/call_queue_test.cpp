#include "shared/core/utils/call_queue.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A task that logs its start, waits for its gate and logs its end; its
// result is the gate's value.
QCoro::Task<int> gatedTask(std::string name, SharedFuture<int> gate, std::vector<std::string>* log) {
    log->push_back("start " + name);
    const int value = co_await gate;
    log->push_back("end " + name);
    co_return value;
}

QCoro::Task<int> failingTask(std::string name, SharedFuture<int> gate, std::vector<std::string>* log) {
    log->push_back("start " + name);
    const int value = co_await gate;
    log->push_back("fail " + name);
    throw std::runtime_error("task " + name + " failed with " + std::to_string(value));
}

QCoro::Task<> voidTask(std::vector<std::string>* log) {
    log->push_back("void task");
    co_return;
}

QCoro::Task<int> immediateTask(int value) {
    co_return value;
}

template <typename T>
QCoro::Task<T> awaitFuture(SharedFuture<T> future) {
    T value = co_await future;
    co_return value;
}

template <typename E, typename T>
void expectError(const SharedFuture<T>& future) {
    ASSERT_TRUE(future.isReady());
    const Outcome<T> outcome = QCoro::waitFor(capture(future));
    ASSERT_TRUE(outcome.hasError());
    EXPECT_THROW(std::rethrow_exception(outcome.error()), E);
}

int resultOf(const SharedFuture<int>& future) {
    EXPECT_TRUE(future.isReady());
    return QCoro::waitFor(awaitFuture(future));
}

struct Gates {
    Completer<int> a, b, c;
};

TEST(CallQueueTest, TasksAddedWhileOneRunsStartInOrderEachAfterThePreviousFinished) {
    CallQueue queue;
    Gates gates;
    std::vector<std::string> log;

    auto first = queue.add([&] { return gatedTask("a", gates.a.future(), &log); });
    auto second = queue.add([&] { return gatedTask("b", gates.b.future(), &log); });
    auto third = queue.add([&] { return gatedTask("c", gates.c.future(), &log); });

    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
    EXPECT_TRUE(queue.isRunning());
    EXPECT_EQ(queue.pendingCount(), 2u);

    // Finishing a later task's gate early does not let it jump the queue.
    gates.c.complete(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));

    gates.a.complete(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a", "start b"}));
    EXPECT_EQ(resultOf(first), 1);
    EXPECT_FALSE(second.isReady());

    gates.b.complete(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a", "start b", "end b", "start c", "end c"}));
    EXPECT_EQ(resultOf(second), 2);
    EXPECT_EQ(resultOf(third), 3);
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(CallQueueTest, AFailingTaskFailsOnlyItsOwnCallerAndTheNextStillRuns) {
    CallQueue queue;
    Gates gates;
    std::vector<std::string> log;

    auto failing = queue.add([&] { return failingTask("a", gates.a.future(), &log); });
    auto throwingStart = queue.add([]() -> QCoro::Task<int> { throw std::logic_error("could not start"); });
    auto next = queue.add([&] { return gatedTask("b", gates.b.future(), &log); });

    gates.a.complete(7);
    expectError<std::runtime_error>(failing);
    expectError<std::logic_error>(throwingStart);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "fail a", "start b"}));

    gates.b.complete(8);
    EXPECT_EQ(resultOf(next), 8);
}

TEST(CallQueueTest, VoidTasksAndTasksThatFinishAtOnceAreServedInOrder) {
    CallQueue queue;
    std::vector<SharedFuture<int>> results;
    // Many tasks that never suspend must not deepen the stack task by task.
    for (int i = 0; i < 20000; ++i) {
        results.push_back(queue.add([i] { return immediateTask(i); }));
    }
    for (int i = 0; i < 20000; i += 4999) {
        EXPECT_EQ(resultOf(results[static_cast<std::size_t>(i)]), i);
    }

    Completer<int> gate;
    std::vector<std::string> log;
    auto gated = queue.add([&] { return gatedTask("a", gate.future(), &log); });
    auto done = queue.add([&] { return voidTask(&log); });
    EXPECT_FALSE(done.isReady());
    gate.complete(1);
    EXPECT_TRUE(done.isReady());
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a", "void task"}));
    EXPECT_EQ(resultOf(gated), 1);
}

QCoro::Task<int> addsAnotherTask(CallQueue* queue, SharedFuture<int> gate, SharedFuture<int> innerGate,
                                 std::vector<std::string>* log, std::vector<SharedFuture<int>>* added) {
    log->push_back("start outer");
    added->push_back(queue->add([log, innerGate] { return gatedTask("inner", innerGate, log); }));
    const int value = co_await gate;
    log->push_back("end outer");
    co_return value;
}

TEST(CallQueueTest, ATaskAddedFromInsideARunningTaskWaitsForItsTurn) {
    CallQueue queue;
    Completer<int> outerGate;
    Completer<int> innerGate;
    std::vector<std::string> log;
    std::vector<SharedFuture<int>> added;

    auto outer =
        queue.add([&] { return addsAnotherTask(&queue, outerGate.future(), innerGate.future(), &log, &added); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"start outer"}));
    outerGate.complete(5);
    EXPECT_EQ(resultOf(outer), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"start outer", "end outer", "start inner"}));
    innerGate.complete(6);
    EXPECT_EQ(resultOf(added.front()), 6);
}

TEST(CallQueueTest, DestroyingTheQueueBreaksTheWaitingCallersButLetsTheRunningTaskFinish) {
    auto queue = std::make_unique<CallQueue>();
    Gates gates;
    std::vector<std::string> log;

    auto running = queue->add([&] { return gatedTask("a", gates.a.future(), &log); });
    auto waiting = queue->add([&] { return gatedTask("b", gates.b.future(), &log); });
    queue.reset();

    expectError<BrokenPromise>(waiting);
    gates.a.complete(1);
    EXPECT_EQ(resultOf(running), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a"}));
}

TEST(CallQueueTest, EachInstanceContainerHasOneQueueForItsWholeLife) {
    ProviderContainer first;
    ProviderContainer second;
    auto* queue = &first.read(callQueueProvider);
    first.disposeUnused();
    EXPECT_EQ(&first.read(callQueueProvider), queue);
    EXPECT_NE(&second.read(callQueueProvider), queue);
}

}  // namespace
}  // namespace korvane
