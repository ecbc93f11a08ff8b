#pragma once

#include "runtime/provider_container.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace korvane {

// Applies a state update to a view only while the view still exists: for
// continuations (a co_await, a queued call) that may outlive the view they
// were started from. Returns whether the update ran.
//
//     QPointer<EntryView> self(this);
//     const auto entries = co_await service.fetch();
//     safeSetState(self, [&] { self->showEntries(entries); });
template <typename View, typename Update>
bool safeSetState(const QPointer<View>& view, Update&& update) {
    if (view.isNull()) {
        return false;
    }
    std::invoke(std::forward<Update>(update));
    return true;
}

namespace detail {

struct MountState {
    bool mounted = true;
    QPointer<ProviderContainer> container;
    std::string viewTypeName;
};

// Writes the debug line of an update that came too late.
void reportUpdateAfterUnmount(const std::string& viewTypeName);

}  // namespace detail

// A weak hold on a SafeConsumerMixin view that a continuation can keep: it
// answers for the view after the view has gone.
class SafeViewHandle {
public:
    bool mounted() const { return state && state->mounted; }
    // The view's provider container while the view is mounted, else null.
    ProviderContainer* safeRef() const { return mounted() ? state->container.data() : nullptr; }

    // Runs the update while the view is mounted; otherwise drops it and writes
    // "⚠️ Attempted to call `setState()` after unmounting: <view type>" to the
    // debug log.
    template <typename Update>
    bool safeSetState(Update&& update) const {
        if (!mounted()) {
            detail::reportUpdateAfterUnmount(state ? state->viewTypeName : std::string());
            return false;
        }
        std::invoke(std::forward<Update>(update));
        return true;
    }

private:
    friend class SafeConsumerMixin;
    explicit SafeViewHandle(std::shared_ptr<const detail::MountState> s) : state(std::move(s)) {}

    std::shared_ptr<const detail::MountState> state;
};

// For views that read the instance's providers. The view is mounted from
// construction until it calls unmount() (when it is closed for good) or is
// destroyed; code that resumes later takes safeHandle() first and goes through
// it, since the view itself may be gone by then.
class SafeConsumerMixin {
public:
    SafeConsumerMixin(const SafeConsumerMixin&) = delete;
    SafeConsumerMixin& operator=(const SafeConsumerMixin&) = delete;

    bool mounted() const { return state->mounted; }
    ProviderContainer* safeRef() const { return handle().safeRef(); }
    template <typename Update>
    bool safeSetState(Update&& update) const {
        return handle().safeSetState(std::forward<Update>(update));
    }
    SafeViewHandle safeHandle() const { return handle(); }

protected:
    // The type name appears in the debug line of a late update.
    SafeConsumerMixin(ProviderContainer* container, std::string viewTypeName);
    ~SafeConsumerMixin();

    void unmount() { state->mounted = false; }

private:
    SafeViewHandle handle() const { return SafeViewHandle(state); }

    std::shared_ptr<detail::MountState> state;
};

}  // namespace korvane
