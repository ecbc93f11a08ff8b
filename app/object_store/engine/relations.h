// To-one and to-many members of store entities, with their values kept as
// plain data: a to-one holds its target's id (and the target object once set
// or loaded), a to-many its members. Members read from a store load their
// targets from that store on first use.
#pragma once

#include "object_store/engine/store_error.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::store {

// A date as the store keeps it: milliseconds since 1970-01-01T00:00:00Z.
using Timestamp = std::chrono::sys_time<std::chrono::milliseconds>;

class StoreConnection;

// One member of an entity's field list: its name (the model's property name,
// the to-one member name of a relation property, or the name of a standalone
// relation or backlink) and the member it is kept in.
template <class Owner, class Member>
struct Field {
    std::string_view name;
    Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(std::string_view name, Member Owner::*member) {
    return {name, member};
}

template <class T>
class ToOne {
public:
    ToOne() = default;

    // The target's object id; 0 when there is no target or it has not been stored.
    std::int64_t targetId() const {
        if (object) {
            return object->id;
        }
        if (const auto owner = backTarget.lock()) {
            return owner->id;
        }
        return id;
    }
    bool hasTarget() const { return object != nullptr || !backTarget.expired() || id != 0; }

    // Points at a stored object by its id.
    void setTargetId(std::int64_t targetId) {
        id = targetId;
        object.reset();
        backTarget.reset();
    }
    // Points at an object; one with id 0 is stored together with the owner.
    void setTarget(T target) { setTarget(std::make_shared<T>(std::move(target))); }
    void setTarget(std::shared_ptr<T> target) {
        setTargetId(target ? target->id : 0);
        object = std::move(target);
    }
    // Points back at the object that holds this one in a to-many list. It is
    // held weakly (the two would otherwise keep each other alive) and gets its
    // id when that object is put, before this one.
    void setBackTarget(const std::shared_ptr<T>& owner) {
        setTargetId(owner->id);
        backTarget = owner;
    }
    void clear() { setTargetId(0); }

    // The target, loaded from the owner's store on first use; null when there
    // is none or it no longer exists.
    std::shared_ptr<T> target() const;

    // Store internals.
    std::shared_ptr<T> pendingTarget() const { return object ? object : backTarget.lock(); }
    void attach(std::weak_ptr<StoreConnection> store) { connection = std::move(store); }

private:
    std::int64_t id = 0;
    mutable std::shared_ptr<T> object;
    std::weak_ptr<T> backTarget;
    std::weak_ptr<StoreConnection> connection;
};

template <class T>
class ToMany {
public:
    ToMany() = default;

    // The members, loaded from the owner's store on first use.
    const std::vector<T>& items() const {
        load();
        return members;
    }
    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

    // Changes are written when the owner is put: new members (id 0) are stored
    // and the links (or the members' back relations) follow the list.
    void add(T member) {
        load();
        members.push_back(std::move(member));
        modified = true;
    }
    void assign(std::vector<T> newMembers) {
        members = std::move(newMembers);
        loaded = true;
        modified = true;
    }
    void clear() { assign({}); }

    // Store internals.
    bool isModified() const { return modified; }
    std::vector<T>& membersForPut() { return members; }
    void markStored() { modified = false; }
    void attach(std::function<std::vector<T>()> reader) {
        loader = std::move(reader);
        loaded = false;
        members.clear();
    }

private:
    void load() const {
        if (!loaded) {
            if (loader) {
                members = loader();
            }
            loaded = true;
        }
    }

    mutable std::vector<T> members;
    mutable bool loaded = true;
    bool modified = false;
    std::function<std::vector<T>()> loader;
};

}  // namespace korvane::store
