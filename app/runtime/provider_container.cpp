#include "runtime/provider_container.h"

#include <algorithm>

namespace korvane {
namespace detail {

Element::Element(ProviderContainer& owner, bool autoDisposeFlag, std::uint64_t order)
    : container(owner), autoDispose(autoDisposeFlag), creationOrder(order) {}

Element::~Element() = default;

void Element::runDisposeCallbacks() {
    auto callbacks = std::exchange(disposeCallbacks, {});
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
        (*it)();
    }
}

Hold::Hold(Element* e, std::weak_ptr<void> containerAlive) : element(e), alive(std::move(containerAlive)) {
    ++element->holds;
}

Hold::~Hold() {
    if (!alive.expired()) {
        element->container.release(element);
    }
}

}  // namespace detail

KeepAliveLink ProviderRef::keepAlive() {
    ++element.keepAliveLinks;
    return KeepAliveLink([element = &element, alive = std::weak_ptr<void>(owner.alive)] {
        if (alive.expired()) {
            return;
        }
        --element->keepAliveLinks;
        element->container.scheduleCheck(element);
    });
}

void ProviderRef::onDispose(std::function<void()> callback) {
    element.disposeCallbacks.push_back(std::move(callback));
}

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> list, ProviderContainer* parent)
    : parentContainer(parent) {
    for (auto& item : list) {
        overrides[item.target] = std::move(item.factory);
    }
}

ProviderContainer::~ProviderContainer() {
    tearingDown = true;
    // Newest first: an object made later may depend on one made earlier.
    std::vector<std::pair<std::uint64_t, detail::Element*>> all;
    for (auto& [def, group] : groups) {
        group->collect(all);
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [order, element] : all) {
        for (auto& [def, group] : groups) {
            if (group->erase(element)) {
                break;
            }
        }
    }
    // Holds that outlive the container must not reach back into it.
    alive.reset();
}

ProviderContainer& ProviderContainer::ownerOf(const ProviderBase* def) {
    return const_cast<ProviderContainer&>(std::as_const(*this).ownerOf(def));
}

const ProviderContainer& ProviderContainer::ownerOf(const ProviderBase* def) const {
    // The nearest container that overrides the provider answers for it; the
    // root answers for everything else.
    const ProviderContainer* current = this;
    for (; current->parentContainer; current = current->parentContainer) {
        if (current->overrides.contains(def)) {
            return *current;
        }
    }
    return *current;
}

void ProviderContainer::release(detail::Element* element) {
    --element->holds;
    scheduleCheck(element);
}

void ProviderContainer::scheduleCheck(detail::Element* element) {
    if (tearingDown || checkPosted || !element->unused()) {
        return;
    }
    checkPosted = true;
    QMetaObject::invokeMethod(this, &ProviderContainer::disposeUnused, Qt::QueuedConnection);
}

void ProviderContainer::disposeUnused() {
    checkPosted = false;
    if (tearingDown) {
        return;
    }
    // Disposing one object releases what it depended on, which may free more.
    for (bool disposed = true; disposed;) {
        disposed = false;
        for (auto& [def, group] : groups) {
            std::vector<std::pair<std::uint64_t, detail::Element*>> elements;
            group->collect(elements);
            for (auto& [order, element] : elements) {
                if (element->unused()) {
                    group->erase(element);
                    disposed = true;
                }
            }
        }
    }
}

}  // namespace korvane
