#include "shared/core/utils/debouncer.h"

#include <utility>

namespace korvane {

Debouncer::Debouncer(std::chrono::milliseconds delay, Clock& clockToUse) : wait(delay), clock(clockToUse) {}

Debouncer::~Debouncer() = default;

void Debouncer::run(std::function<void()> action) {
    cancel();
    // The action travels inside the timer's callback, not in this object, so an
    // action that destroys its owner (and this debouncer) is still safe to run.
    pending = clock.singleShot(wait, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void Debouncer::cancel() {
    if (pending) {
        pending->cancel();
        pending.reset();
    }
}

void Debouncer::dispose() {
    cancel();
}

bool Debouncer::isPending() const {
    return pending && pending->isActive();
}

}  // namespace korvane
