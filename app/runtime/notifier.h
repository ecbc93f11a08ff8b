#pragma once

#include "runtime/subscription.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvane {

// The signal half of every notifier, so that views can connect with Qt.
class NotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotifierBase() override;

Q_SIGNALS:
    // Emitted after the state was replaced by an unequal one.
    void changed();
};

// Owns one immutable state value and replaces it whole. Listeners hear of each
// replacement as (previous, next); a state equal to the current one is not
// published. Lives on the UI thread.
template <typename State>
class Notifier : public NotifierBase {
public:
    using StateType = State;
    using Listener = std::function<void(const State& previous, const State& next)>;

    explicit Notifier(State initial = State{}) : current(std::move(initial)) {}

    const State& state() const { return current; }

    // Returns whether the state changed.
    bool setState(State next) {
        if (next == current) {
            return false;
        }
        State previous = std::exchange(current, std::move(next));
        // Listeners may add or cancel listeners (their own included) while we
        // walk; the snapshot of ids plus the lookup keeps that safe.
        const auto live = listeners;
        std::vector<std::uint64_t> ids;
        ids.reserve(live->size());
        for (const auto& entry : *live) {
            ids.push_back(entry.first);
        }
        for (const auto id : ids) {
            const auto found = live->find(id);
            if (found != live->end()) {
                auto listener = found->second;
                listener(previous, current);
            }
        }
        Q_EMIT changed();
        return true;
    }

    // Calls `listener` on every change; with fireImmediately also once now, with
    // the current state as both previous and next.
    [[nodiscard]] Subscription listen(Listener listener, bool fireImmediately = false) {
        if (fireImmediately) {
            listener(current, current);
        }
        const auto id = nextId++;
        listeners->emplace(id, std::move(listener));
        return Subscription([weak = std::weak_ptr<ListenerMap>(listeners), id] {
            if (const auto live = weak.lock()) {
                live->erase(id);
            }
        });
    }

    // Listens to one field (a data member pointer or any projection of the
    // state): `onChange` fires only when that field's value changes.
    // `onChange` is called as onChange(const Field& previous, const Field& next).
    template <typename Selector, typename OnChange>
    [[nodiscard]] Subscription select(Selector selector, OnChange onChange, bool fireImmediately = false) {
        using Field = std::decay_t<std::invoke_result_t<Selector, const State&>>;
        auto last = std::make_shared<Field>(std::invoke(selector, current));
        if (fireImmediately) {
            onChange(*last, *last);
        }
        return listen(
            [selector = std::move(selector), onChange = std::move(onChange), last](const State&, const State& next) {
                Field value = std::invoke(selector, next);
                if (value == *last) {
                    return;
                }
                Field previous = std::exchange(*last, std::move(value));
                onChange(previous, *last);
            });
    }

private:
    using ListenerMap = std::map<std::uint64_t, Listener>;

    State current;
    std::shared_ptr<ListenerMap> listeners = std::make_shared<ListenerMap>();
    std::uint64_t nextId = 1;
};

}  // namespace korvane
