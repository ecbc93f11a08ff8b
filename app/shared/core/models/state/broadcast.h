#pragma once

// A broadcast channel whose events reach their listeners on a later turn of
// the owning thread's event loop, never inside the call that raised them.
// An event goes to the listeners registered when it was raised and still
// registered when it is delivered: one that listens later receives nothing
// of it, one that cancels in between receives nothing more.

#include "runtime/subscription.h"

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace korvane::models {

template <typename... Args>
class Broadcast {
public:
    using Listener = std::function<void(const Args&...)>;

    // `context` is the object on whose thread and event loop events arrive;
    // no event arrives after it is destroyed.
    explicit Broadcast(QObject* owner) : context(owner), state(std::make_shared<State>()) {}
    Broadcast(const Broadcast&) = delete;
    Broadcast& operator=(const Broadcast&) = delete;

    [[nodiscard]] Subscription listen(Listener listener) {
        const std::uint64_t id = state->nextId++;
        state->listeners.emplace(id, std::move(listener));
        return Subscription([weak = std::weak_ptr<State>(state), id] {
            if (const auto held = weak.lock()) {
                held->listeners.erase(id);
            }
        });
    }

    std::size_t listenerCount() const { return state->listeners.size(); }

    void dispatch(Args... args) {
        std::vector<std::uint64_t> audience;
        audience.reserve(state->listeners.size());
        for (const auto& [id, listener] : state->listeners) {
            audience.push_back(id);
        }
        if (audience.empty()) {
            return;
        }
        QMetaObject::invokeMethod(
            context,
            [weak = std::weak_ptr<State>(state), audience = std::move(audience),
             payload = std::make_tuple(std::move(args)...)] {
                for (const std::uint64_t id : audience) {
                    const auto held = weak.lock();
                    if (!held) {
                        return;
                    }
                    const auto found = held->listeners.find(id);
                    if (found == held->listeners.end()) {
                        continue;
                    }
                    // A copy: the listener may cancel itself while it runs.
                    const Listener listener = found->second;
                    std::apply(listener, payload);
                }
            },
            Qt::QueuedConnection);
    }

private:
    struct State {
        std::map<std::uint64_t, Listener> listeners;
        std::uint64_t nextId = 0;
    };

    QObject* context;
    std::shared_ptr<State> state;
};

}  // namespace korvane::models
