#pragma once

// Providers: named recipes for the objects (mostly notifiers) of one window,
// made on first use inside that window's ProviderContainer.
//
//     inline const Provider<LockNotifier> lockProvider("lock", [](ProviderRef&) {
//         return std::make_unique<LockNotifier>();
//     });
//     inline const Family<VaultNotifier, QString> vaultProvider("vault",
//         [](ProviderRef& ref, const QString& vaultId) { ... }, Disposal::AutoDispose);
//
//     auto vault = container.watch(vaultProvider(id));     // kept while watched
//     auto sub = container.select(lockProvider, &LockState::locked, onLockedChanged);
//
// Auto-dispose objects go once nothing watches, listens to or pins them: the
// check runs from the event loop (or disposeUnused()), so a view that lets go
// and takes hold again in the same turn keeps its object. A reference from read()
// of an auto-dispose provider is valid until the event loop runs again; hold a
// pin across co_await.

#include "runtime/notifier.h"
#include "runtime/subscription.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace korvane {

class ProviderContainer;
class ProviderRef;

enum class Disposal { KeepAlive, AutoDispose };

class ProviderBase {
public:
    ProviderBase(std::string_view name, Disposal disposal) : providerName(name), providerDisposal(disposal) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;

    const std::string& name() const { return providerName; }
    Disposal disposal() const { return providerDisposal; }

private:
    std::string providerName;
    Disposal providerDisposal;
};

// Replaces a provider's recipe inside one container (and its children).
struct ProviderOverride {
    const ProviderBase* target = nullptr;
    std::shared_ptr<const void> factory;
};

template <typename T, typename Arg>
class ProviderDef : public ProviderBase {
public:
    using Factory = std::function<std::unique_ptr<T>(ProviderRef&, const Arg&)>;

    ProviderDef(std::string_view name, Factory f, Disposal disposal)
        : ProviderBase(name, disposal), factory(std::move(f)) {}

    const Factory& recipe() const { return factory; }

protected:
    ProviderOverride makeOverride(Factory replacement) const {
        return ProviderOverride{this, std::make_shared<const Factory>(std::move(replacement))};
    }

private:
    Factory factory;
};

// One provider and (for families) its argument: what the container looks up.
template <typename T, typename Arg>
struct ProviderKey {
    using value_type = T;
    const ProviderDef<T, Arg>* def;
    Arg arg;
};

template <typename T>
class Provider : public ProviderDef<T, std::monostate> {
public:
    using Factory = std::function<std::unique_ptr<T>(ProviderRef&)>;

    Provider(std::string_view name, Factory f, Disposal disposal = Disposal::KeepAlive)
        : ProviderDef<T, std::monostate>(name, adapt(std::move(f)), disposal) {}

    ProviderKey<T, std::monostate> key() const { return {this, {}}; }
    ProviderOverride overrideWith(Factory replacement) const {
        return this->makeOverride(adapt(std::move(replacement)));
    }

private:
    static typename ProviderDef<T, std::monostate>::Factory adapt(Factory f) {
        return [f = std::move(f)](ProviderRef& ref, const std::monostate&) { return f(ref); };
    }
};

// Providers keyed by an argument (a space id, a vault id): one object per
// argument. Arg needs operator<.
template <typename T, typename Arg>
class Family : public ProviderDef<T, Arg> {
public:
    using typename ProviderDef<T, Arg>::Factory;

    Family(std::string_view name, Factory f, Disposal disposal = Disposal::KeepAlive)
        : ProviderDef<T, Arg>(name, std::move(f), disposal) {}

    ProviderKey<T, Arg> operator()(Arg arg) const { return {this, std::move(arg)}; }
    ProviderOverride overrideWith(Factory replacement) const { return this->makeOverride(std::move(replacement)); }
};

namespace detail {

template <typename T, typename Arg>
ProviderKey<T, Arg> keyOf(const ProviderKey<T, Arg>& key) {
    return key;
}

template <typename T>
ProviderKey<T, std::monostate> keyOf(const Provider<T>& provider) {
    return provider.key();
}

template <typename P>
using ValueOf = typename decltype(keyOf(std::declval<const P&>()))::value_type;

// One made object with its bookkeeping. Destroying it runs the onDispose
// callbacks, then destroys the object, then lets go of its dependencies.
class Element {
public:
    Element(ProviderContainer& owner, bool autoDispose, std::uint64_t order);
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element();

    ProviderContainer& container;
    const bool autoDispose;
    std::uint64_t creationOrder;  // set once made, so dependencies come first
    int holds = 0;                // watchers, listeners and pins
    int keepAliveLinks = 0;
    std::vector<std::function<void()>> disposeCallbacks;
    std::vector<std::shared_ptr<void>> dependencies;

    bool unused() const { return autoDispose && holds == 0 && keepAliveLinks == 0; }

protected:
    void runDisposeCallbacks();
};

template <typename T>
class TypedElement final : public Element {
public:
    using Element::Element;
    ~TypedElement() override {
        runDisposeCallbacks();
        object.reset();
    }
    std::unique_ptr<T> object;
};

// All elements of one provider in one container, by argument.
class ElementGroup {
public:
    virtual ~ElementGroup() = default;
    virtual void collect(std::vector<std::pair<std::uint64_t, Element*>>& out) = 0;
    virtual bool erase(Element* element) = 0;
};

template <typename T, typename Arg>
class TypedGroup final : public ElementGroup {
public:
    std::map<Arg, std::unique_ptr<TypedElement<T>>> elements;

    void collect(std::vector<std::pair<std::uint64_t, Element*>>& out) override {
        for (auto& [arg, element] : elements) {
            out.emplace_back(element->creationOrder, element.get());
        }
    }
    bool erase(Element* element) override {
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            if (it->second.get() == element) {
                auto doomed = std::move(it->second);
                elements.erase(it);
                doomed.reset();
                return true;
            }
        }
        return false;
    }
};

// A counted hold on one element; releasing the last hold of an auto-dispose
// element schedules its disposal.
class Hold {
public:
    Hold(Element* element, std::weak_ptr<void> containerAlive);
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

    Element* element;

private:
    std::weak_ptr<void> alive;
};

}  // namespace detail

// Access to one made object that keeps it alive; move-only.
template <typename T>
class ProviderHandle {
public:
    ProviderHandle() = default;

    T& get() const { return *object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    void reset() {
        hold.reset();
        object = nullptr;
    }

private:
    friend class ProviderContainer;
    ProviderHandle(std::shared_ptr<detail::Hold> h, T* o) : hold(std::move(h)), object(o) {}

    std::shared_ptr<detail::Hold> hold;
    T* object = nullptr;
};

// While it exists, an auto-dispose element stays even without watchers.
class KeepAliveLink {
public:
    KeepAliveLink() = default;
    explicit KeepAliveLink(std::function<void()> release) : closer(std::move(release)) {}
    void close() { closer.cancel(); }

private:
    Subscription closer;
};

// What a recipe gets while it makes its object.
class ProviderRef {
public:
    ProviderContainer& container() const { return owner; }

    // Another provider's object, created if needed; not held.
    template <typename P>
    auto& read(const P& provider) const;

    // Another provider's object, held for as long as this one lives.
    template <typename P>
    auto& watch(const P& provider);

    // Keeps this auto-dispose object after its last watcher leaves, until the
    // link is closed.
    [[nodiscard]] KeepAliveLink keepAlive();

    // Runs when this object is disposed, before it is destroyed.
    void onDispose(std::function<void()> callback);

private:
    friend class ProviderContainer;
    ProviderRef(ProviderContainer& c, detail::Element& e) : owner(c), element(e) {}

    ProviderContainer& owner;
    detail::Element& element;
};

// The objects of one window. A child container made with overrides answers for
// the overridden providers itself and asks its parent for all others.
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {}, ProviderContainer* parent = nullptr);
    ~ProviderContainer() override;

    // The object, created if needed. Not held: see the note at the top.
    template <typename P>
    auto& read(const P& provider) {
        return *entry(detail::keyOf(provider)).first;
    }

    // The object, held for the handle's life.
    template <typename P>
    ProviderHandle<detail::ValueOf<P>> watch(const P& provider) {
        auto [object, hold] = entry(detail::keyOf(provider));
        return ProviderHandle<detail::ValueOf<P>>(std::move(hold), object);
    }

    // Same as watch, named for the use: keep an object alive while a task runs.
    template <typename P>
    ProviderHandle<detail::ValueOf<P>> pin(const P& provider) {
        return watch(provider);
    }

    // Hears every state change of a notifier provider (and holds it).
    template <typename P, typename Listener>
    [[nodiscard]] Subscription listen(const P& provider, Listener listener, bool fireImmediately = false) {
        auto handle = watch(provider);
        auto inner = handle->listen(std::move(listener), fireImmediately);
        return combine(std::move(handle), std::move(inner));
    }

    // Hears changes of one field of a notifier provider's state (and holds it).
    template <typename P, typename Selector, typename OnChange>
    [[nodiscard]] Subscription select(const P& provider, Selector selector, OnChange onChange,
                                      bool fireImmediately = false) {
        auto handle = watch(provider);
        auto inner = handle->select(std::move(selector), std::move(onChange), fireImmediately);
        return combine(std::move(handle), std::move(inner));
    }

    // Whether the object exists right now (in the container that answers for it).
    template <typename P>
    bool exists(const P& provider) const {
        const auto key = detail::keyOf(provider);
        const auto& owner = ownerOf(key.def);
        const auto group = owner.groups.find(key.def);
        if (group == owner.groups.end()) {
            return false;
        }
        using T = detail::ValueOf<P>;
        using Arg = std::remove_cvref_t<decltype(key.arg)>;
        const auto& typed = static_cast<const detail::TypedGroup<T, Arg>&>(*group->second);
        return typed.elements.contains(key.arg);
    }

    // Disposes every auto-dispose object nothing holds any more (also done from
    // the event loop after the last hold goes).
    void disposeUnused();

private:
    friend class ProviderRef;
    friend class detail::Hold;

    template <typename T, typename Arg>
    std::pair<T*, std::shared_ptr<detail::Hold>> entry(const ProviderKey<T, Arg>& key) {
        auto& owner = ownerOf(key.def);
        auto& slot = owner.groups[key.def];
        if (!slot) {
            slot = std::make_unique<detail::TypedGroup<T, Arg>>();
        }
        auto& group = static_cast<detail::TypedGroup<T, Arg>&>(*slot);
        auto found = group.elements.find(key.arg);
        if (found == group.elements.end()) {
            auto element =
                std::make_unique<detail::TypedElement<T>>(owner, key.def->disposal() == Disposal::AutoDispose, 0);
            ProviderRef ref(owner, *element);
            element->object = owner.recipeFor(key.def)(ref, key.arg);
            element->creationOrder = owner.nextOrder++;
            found = group.elements.emplace(key.arg, std::move(element)).first;
            owner.scheduleCheck(found->second.get());
        }
        auto* element = found->second.get();
        return {element->object.get(), std::make_shared<detail::Hold>(element, owner.alive)};
    }

    template <typename T, typename Arg>
    const typename ProviderDef<T, Arg>::Factory& recipeFor(const ProviderDef<T, Arg>* def) const {
        if (const auto found = overrides.find(def); found != overrides.end()) {
            return *static_cast<const typename ProviderDef<T, Arg>::Factory*>(found->second.get());
        }
        return def->recipe();
    }

    ProviderContainer& ownerOf(const ProviderBase* def);
    const ProviderContainer& ownerOf(const ProviderBase* def) const;
    void scheduleCheck(detail::Element* element);
    void release(detail::Element* element);

    template <typename T>
    static Subscription combine(ProviderHandle<T> handle, Subscription inner) {
        auto state = std::make_shared<std::pair<Subscription, ProviderHandle<T>>>(std::move(inner), std::move(handle));
        return Subscription([state] {
            state->first.cancel();
            state->second.reset();
        });
    }

    ProviderContainer* parentContainer;
    std::map<const ProviderBase*, std::shared_ptr<const void>> overrides;
    std::map<const ProviderBase*, std::unique_ptr<detail::ElementGroup>> groups;
    std::uint64_t nextOrder = 1;
    bool checkPosted = false;
    bool tearingDown = false;
    std::shared_ptr<void> alive = std::make_shared<char>();
};

template <typename P>
auto& ProviderRef::read(const P& provider) const {
    return owner.read(provider);
}

template <typename P>
auto& ProviderRef::watch(const P& provider) {
    auto handle = owner.watch(provider);
    auto& object = *handle;
    element.dependencies.push_back(std::make_shared<decltype(handle)>(std::move(handle)));
    return object;
}

}  // namespace korvane
