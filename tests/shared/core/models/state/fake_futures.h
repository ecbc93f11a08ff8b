#pragma once

// Service answers whose moment the test chooses: a task that waits for a
// completer the test holds.

#include "runtime/shared_future.h"

#include <QCoro/QCoroTask>

namespace korvane::test {

template <typename T>
QCoro::Task<T> awaitFuture(SharedFuture<T> future) {
    T value = co_await future;
    co_return value;
}

template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

}  // namespace korvane::test
