#pragma once

// Runs a task to its end from a test, rethrowing its exception. QCoro's own
// waitFor never returns when the awaited task throws, so tests use this.

#include "runtime/async.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace korvane::test {

template <typename T>
T waitForResult(QCoro::Task<T>& task) {
    Outcome<T> outcome = QCoro::waitFor(captureCall([&task]() -> QCoro::Task<T>& { return task; }));
    return std::move(outcome).take();
}

template <typename T>
T waitForResult(QCoro::Task<T>&& task) {
    return waitForResult(task);
}

}  // namespace korvane::test
