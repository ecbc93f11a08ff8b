// A small model and its entities for the engine's own tests: every property
// type, a unique-replace key, to-one relations, a standalone to-many relation
// and a backlink.
#pragma once

#include "object_store/engine/store.h"

#include <array>

namespace korvane::store::test {

struct Item;

struct Folder {
    std::int64_t id = 0;
    std::string title;
    ToMany<Item> items;     // standalone relation
    ToMany<Item> children;  // backlink of Item.folder

    static constexpr std::string_view storeEntityName = "Folder";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &Folder::id), field("title", &Folder::title), field("items", &Folder::items),
                          field("children", &Folder::children)};
    }
};

struct Item {
    std::int64_t id = 0;
    std::string key;
    std::optional<std::string> note;
    std::int64_t count = 0;
    bool flag = false;
    std::optional<Timestamp> when;
    Timestamp created{};
    std::vector<std::string> tags;
    ToOne<Folder> folder;
    ToOne<Item> parent;

    static constexpr std::string_view storeEntityName = "Item";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &Item::id),           field("key", &Item::key),   field("note", &Item::note),
                          field("count", &Item::count),     field("flag", &Item::flag), field("when", &Item::when),
                          field("created", &Item::created), field("tags", &Item::tags), field("folder", &Item::folder),
                          field("parent", &Item::parent)};
    }
};

struct Item_ {
    static constexpr Property<Item, std::string> key{"key"};
    static constexpr Property<Item, std::int64_t> count{"count"};
    static constexpr Property<Item, bool> flag{"flag"};
    static constexpr Property<Item, Timestamp> created{"created"};
    static constexpr RelationProperty<Item, Folder> folder{"folderId"};
};
struct Folder_ {
    static constexpr Property<Folder, std::string> title{"title"};
};

// The test model; `changedUid` gives a copy with one property uid changed,
// `lastEntityId` one whose last entity id differs.
struct TestModel {
    std::array<ModelProperty, 2> folderProperties;
    std::array<ModelRelation, 1> folderRelations;
    std::array<ModelBacklink, 1> folderBacklinks;
    std::array<ModelProperty, 10> itemProperties;
    std::array<ModelEntity, 2> entities;
    Model model;

    TestModel();
    TestModel(const TestModel&) = delete;
    TestModel& operator=(const TestModel&) = delete;
};

const Model& testModel();

}  // namespace korvane::store::test
