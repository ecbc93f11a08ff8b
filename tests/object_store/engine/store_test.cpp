#include "object_store/engine/store.h"

#include "test_entities.h"

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace korvane::store {
namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::Folder_;
using test::Item;
using test::Item_;
using test::testModel;
using testing::ElementsAre;
using testing::HasSubstr;

Timestamp at(std::int64_t ms) {
    return Timestamp(std::chrono::milliseconds(ms));
}

std::vector<std::string> keysOf(const std::vector<Item>& items) {
    std::vector<std::string> keys;
    for (const Item& item : items) {
        keys.push_back(item.key);
    }
    return keys;
}

Item item(std::string key, std::int64_t count = 0) {
    Item value;
    value.key = std::move(key);
    value.count = count;
    return value;
}

class StoreTest : public testing::Test {
protected:
    fs::path folder(const char* name = "store") const { return fs::path(dir.path().toStdString()) / name; }
    std::unique_ptr<Store> open(const char* name = "store", std::int64_t maxKB = 0) {
        return Store::open(folder(name), maxKB, testModel());
    }
    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    QTemporaryDir dir;
};

TEST_F(StoreTest, CreatesAPrivateFolderAndFiles) {
    auto store = open();
    Item first = item("a");
    store->box<Item>().put(first);
    EXPECT_EQ(modeOf(folder()), 0700u);
    for (const fs::directory_entry& file : fs::directory_iterator(folder())) {
        EXPECT_EQ(modeOf(file.path()), 0600u) << file.path();
    }
    EXPECT_TRUE(fs::exists(folder() / "data.db-wal")) << "the store runs with a write-ahead log";
}

TEST_F(StoreTest, OneOpenStorePerFolder) {
    auto store = open();
    EXPECT_THROW(open(), StoreError);
    EXPECT_THROW(Store::open(folder() / "." / "", 0, testModel()), StoreError) << "the same folder spelt otherwise";
    fs::create_directory_symlink(folder(), folder("link"));
    EXPECT_THROW(Store::open(folder("link"), 0, testModel()), StoreError) << "the same folder through a link";
    auto other = open("other");
    store->close();
    EXPECT_THROW(store->box<Item>(), StoreError);
    EXPECT_NO_THROW(open());
    EXPECT_THROW(Store::open("", 0, testModel()), StoreError);
}

TEST_F(StoreTest, ValuesRoundTrip) {
    auto store = open();
    auto box = store->box<Item>();
    Item full = item("full", -7);
    full.note = "";  // present though empty
    full.flag = true;
    full.when = at(-1);
    full.created = at(1'700'000'000'123);
    full.tags = {"b", "", std::string("x\0y", 3)};
    Item bare = item("");

    EXPECT_EQ(box.put(full), 1);
    EXPECT_EQ(full.id, 1);
    EXPECT_EQ(box.put(bare), 2);

    const auto readFull = box.get(1);
    ASSERT_TRUE(readFull);
    EXPECT_EQ(readFull->key, "full");
    EXPECT_EQ(readFull->note, std::optional<std::string>(""));
    EXPECT_EQ(readFull->count, -7);
    EXPECT_TRUE(readFull->flag);
    EXPECT_EQ(readFull->when, at(-1));
    EXPECT_EQ(readFull->created, at(1'700'000'000'123));
    EXPECT_EQ(readFull->tags, full.tags);
    const auto readBare = box.get(2);
    ASSERT_TRUE(readBare);
    EXPECT_EQ(readBare->note, std::nullopt);
    EXPECT_EQ(readBare->when, std::nullopt);
    EXPECT_TRUE(readBare->tags.empty());
    EXPECT_FALSE(readBare->folder.hasTarget());
    EXPECT_FALSE(box.get(3));

    // A put of a stored object updates it in place.
    full.count = 8;
    EXPECT_EQ(box.put(full), 1);
    EXPECT_EQ(box.get(1)->count, 8);
    EXPECT_EQ(box.count(), 2);
}

TEST_F(StoreTest, BoxOperations) {
    auto store = open();
    auto box = store->box<Item>();
    std::vector<Item> items{item("c"), item("a"), item("b")};
    EXPECT_THAT(box.putMany(items), ElementsAre(1, 2, 3));
    EXPECT_THAT(keysOf(box.getAll()), ElementsAre("c", "a", "b"));
    EXPECT_THAT(keysOf(box.getMany({3, 9, 1})), ElementsAre("b", "c"));
    EXPECT_TRUE(box.remove(2));
    EXPECT_FALSE(box.remove(2));
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.removeAll(), 2);
    EXPECT_TRUE(box.isEmpty());

    // Ids are never given twice, also after removal.
    Item again = item("again");
    EXPECT_EQ(box.put(again), 4);
}

TEST_F(StoreTest, UniqueKeyReplacesTheStoredObjectWithWhatOnlyItOwned) {
    auto store = open();
    auto items = store->box<Item>();
    auto folders = store->box<Folder>();

    Folder shared;
    shared.title = "shared";
    folders.put(shared);

    Item first = item("k", 1);
    Folder own;
    own.title = "own";
    first.folder.setTarget(own);
    first.parent.setTargetId(0);
    items.put(first);
    Item keeper = item("keeper");
    keeper.folder.setTargetId(shared.id);
    items.put(keeper);
    Item second = item("k", 2);
    second.folder.setTargetId(shared.id);
    items.put(second);
    // The stored "k" went with the folder that only it used.
    EXPECT_THAT(keysOf(items.getAll()), ElementsAre("keeper", "k"));
    EXPECT_EQ(items.query(Item_::key.equals("k")).findFirst()->count, 2);
    EXPECT_EQ(folders.count(), 1);

    // Replacing again: the shared folder stays, still used by "keeper".
    Item third = item("k", 3);
    items.put(third);
    EXPECT_EQ(folders.count(), 1);
    EXPECT_EQ(items.count(), 2);

    // A related object that only the replaced object and the new one use stays.
    Folder kept;
    kept.title = "kept";
    folders.put(kept);
    Item fourth = item("solo");
    fourth.folder.setTargetId(kept.id);
    items.put(fourth);
    Item fifth = item("solo", 5);
    fifth.folder.setTargetId(kept.id);
    items.put(fifth);
    EXPECT_TRUE(folders.get(kept.id)) << "the new object still points at it";
    EXPECT_EQ(items.get(fifth.id)->folder.target()->title, "kept");
}

TEST_F(StoreTest, ToOneStoresNewTargetsAndLoadsLazily) {
    auto store = open();
    auto items = store->box<Item>();
    Item child = item("child");
    Folder folder;
    folder.title = "inbox";
    child.folder.setTarget(folder);
    Item parent = item("parent");
    child.parent.setTarget(parent);
    items.put(child);
    EXPECT_NE(child.folder.targetId(), 0);
    EXPECT_EQ(store->box<Folder>().count(), 1);
    EXPECT_EQ(items.count(), 2);

    const auto read = items.get(child.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folder.targetId(), child.folder.targetId());
    ASSERT_TRUE(read->folder.target());
    EXPECT_EQ(read->folder.target()->title, "inbox");
    EXPECT_EQ(read->parent.target()->key, "parent");

    // A target that is gone reads as none.
    store->box<Folder>().removeAll();
    const auto again = items.get(child.id);
    EXPECT_EQ(again->folder.target(), nullptr);
}

TEST_F(StoreTest, StandaloneToManyKeepsItsMembersInOrder) {
    auto store = open();
    auto folders = store->box<Folder>();
    Folder folder;
    folder.title = "f";
    Item stored = item("stored");
    store->box<Item>().put(stored);
    folder.items.add(item("new1"));
    folder.items.add(stored);
    folder.items.add(item("new2"));
    folders.put(folder);

    auto read = folders.get(folder.id);
    ASSERT_TRUE(read);
    EXPECT_THAT(keysOf(read->items.items()), ElementsAre("new1", "stored", "new2"));

    // Dropping a member and putting the owner rewrites its links only.
    std::vector<Item> remaining{read->items.items()[0], read->items.items()[2]};
    read->items.assign(remaining);
    folders.put(*read);
    EXPECT_THAT(keysOf(folders.get(folder.id)->items.items()), ElementsAre("new1", "new2"));
    EXPECT_EQ(store->box<Item>().count(), 3);

    // Removing a member object removes its links.
    store->box<Item>().remove(remaining[0].id);
    EXPECT_THAT(keysOf(folders.get(folder.id)->items.items()), ElementsAre("new2"));
}

TEST_F(StoreTest, BacklinkListsTheSourcesPointingAtTheOwner) {
    auto store = open();
    auto folders = store->box<Folder>();
    Folder folder;
    folder.title = "f";
    folders.put(folder);
    Item loose = item("loose");
    Item inside = item("inside");
    inside.folder.setTargetId(folder.id);
    std::vector<Item> all{loose, inside};
    store->box<Item>().putMany(all);
    EXPECT_THAT(keysOf(folders.get(folder.id)->children.items()), ElementsAre("inside"));

    // Filling the backlink points the members at the owner (and lets go of the others).
    auto read = folders.get(folder.id);
    read->children.assign({store->box<Item>().get(all[0].id).value(), item("new")});
    folders.put(*read);
    EXPECT_THAT(keysOf(folders.get(folder.id)->children.items()), ElementsAre("loose", "new"));
    EXPECT_FALSE(store->box<Item>().get(all[1].id)->folder.hasTarget());
}

TEST_F(StoreTest, Queries) {
    auto store = open();
    auto items = store->box<Item>();
    Folder red;
    red.title = "red";
    Folder blue;
    blue.title = "blue";
    store->box<Folder>().put(red);
    store->box<Folder>().put(blue);
    std::vector<Item> all;
    for (int i = 0; i < 6; ++i) {
        Item value = item("k" + std::to_string(i), i);
        value.flag = i % 2 == 0;
        value.created = at(100 - i);
        value.folder.setTargetId(i < 3 ? red.id : blue.id);
        all.push_back(value);
    }
    items.putMany(all);

    EXPECT_THAT(keysOf(items.query(Item_::count.greaterThan(3)).find()), ElementsAre("k4", "k5"));
    EXPECT_THAT(keysOf(items.query(Item_::count.lessThan(2) && Item_::flag.equals(true)).find()), ElementsAre("k0"));
    EXPECT_THAT(keysOf(items.query(Item_::key.oneOf({"k5", "k1", "x"})).find()), ElementsAre("k1", "k5"));
    EXPECT_THAT(keysOf(items.query(Item_::key.oneOf({})).find()), ElementsAre());
    EXPECT_THAT(keysOf(items.query().order(Item_::created, Order::Descending).limit(2).find()),
                ElementsAre("k0", "k1"));
    EXPECT_THAT(keysOf(items.query().order(Item_::created).find()), ElementsAre("k5", "k4", "k3", "k2", "k1", "k0"));
    EXPECT_THAT(
        keysOf(items.query(Item_::flag.equals(false)).link(Item_::folder, Folder_::title.equals("blue")).find()),
        ElementsAre("k3", "k5"));
    EXPECT_THAT(keysOf(items.query(Item_::folder.equals(blue.id)).find()), ElementsAre("k3", "k4", "k5"));
    EXPECT_EQ(items.query(Item_::folder.equals(0)).count(), 0);
    EXPECT_EQ(items.query(Item_::key.equals("k2")).findFirst()->count, 2);
    EXPECT_FALSE(items.query(Item_::key.equals("nothing")).findFirst());
    EXPECT_THAT(items.query(Item_::flag.equals(true)).findIds(), ElementsAre(1, 3, 5));
    EXPECT_EQ(items.query(Item_::flag.equals(true)).count(), 3);
    EXPECT_EQ(items.query().count(), 6);
    // A text with SQL in it is a value like any other.
    EXPECT_EQ(items.query(Item_::key.equals("k1' OR '1'='1")).count(), 0);

    EXPECT_EQ(items.query(Item_::count.lessThan(2)).remove(), 2);
    EXPECT_EQ(items.count(), 4);

    const Property<Item, std::string> unknown{"nope"};
    EXPECT_THROW(items.query(unknown.equals("x")), StoreError);
}

TEST_F(StoreTest, RelationLookupsUseTheirPartialIndex) {
    open();
    auto db = sqlite::Database::open(folder() / "data.db", sqlite::OpenMode::ReadOnly);
    auto plan = db.prepare("EXPLAIN QUERY PLAN SELECT \"id\" FROM \"Item\" WHERE " + sql::relationEquals("folderId"));
    std::string detail;
    while (plan.step()) {
        detail += plan.columnString(3) + "; ";
    }
    EXPECT_THAT(detail, HasSubstr("index_2")) << "objects pointing at a target are found without a scan";
}

TEST_F(StoreTest, WriteTransactionIsAllOrNothing) {
    auto store = open();
    auto items = store->box<Item>();
    EXPECT_THROW(store->runInWriteTx([&] {
        Item a = item("a");
        items.put(a);
        EXPECT_EQ(items.count(), 1) << "visible inside the transaction";
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_EQ(items.count(), 0);

    const auto ids = store->runInWriteTx([&] {
        std::vector<Item> batch{item("a"), item("b")};
        return items.putMany(batch);
    });
    EXPECT_THAT(ids, ElementsAre(1, 2));
    EXPECT_EQ(store->runInReadTx([&] { return items.count(); }), 2);

    // A failing inner write is undone on its own; the outer transaction goes on.
    store->runInWriteTx([&] {
        EXPECT_THROW(store->runInWriteTx([&] {
            Item inner = item("inner");
            items.put(inner);
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
        Item outer = item("outer");
        items.put(outer);
    });
    EXPECT_THAT(keysOf(items.getAll()), ElementsAre("a", "b", "outer"));
    items.remove(items.query(Item_::key.equals("outer")).findIds().front());

    EXPECT_THROW(store->runInReadTx([&] {
        Item c = item("c");
        items.put(c);
    }),
                 StoreError);
    EXPECT_EQ(items.count(), 2);

    // A put with an explicit id updates that object; the key it takes from
    // another object replaces that one.
    Item clash = item("a");
    clash.id = 2;
    items.put(clash);
    EXPECT_THAT(keysOf(items.getAll()), ElementsAre("a"));
}

TEST_F(StoreTest, AsyncWriteRunsOnTheWorkerAndHandsBackValues) {
    auto store = open();
    QFuture<std::int64_t> future = store->runInWriteTxAsync([](StoreConnection& connection) {
        auto box = connection.box<Item>();
        std::vector<Item> batch{item("x"), item("y")};
        box.putMany(batch);
        return box.count();
    });
    EXPECT_EQ(future.result(), 2);
    EXPECT_EQ(store->box<Item>().count(), 2);

    QFuture<void> failing = store->runInWriteTxAsync([](StoreConnection& connection) {
        Item z = item("z");
        connection.box<Item>().put(z);
        throw std::runtime_error("worker failure");
    });
    try {
        failing.waitForFinished();
        FAIL() << "the failure was not handed back";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("worker failure"));
    }
    store->awaitAsyncCompletion();
    EXPECT_EQ(store->box<Item>().count(), 2);
}

TEST_F(StoreTest, DeletedValuesDoNotStayInTheFiles) {
    const std::string canary = "canary-7f3e9a1c-not-left-behind";
    auto fileHolds = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(canary) != std::string::npos;
    };
    auto store = open();
    Item secret = item("secret");
    secret.note = canary;
    store->box<Item>().put(secret);
    store->checkpoint();
    ASSERT_TRUE(fileHolds(folder() / "data.db")) << "the check must see the value while it is stored";
    store->box<Item>().remove(secret.id);
    store->checkpoint();
    for (const fs::directory_entry& file : fs::directory_iterator(folder())) {
        EXPECT_FALSE(fileHolds(file.path())) << file.path();
    }
}

struct WrongType {
    std::int64_t id = 0;
    bool key = false;
    static constexpr std::string_view storeEntityName = "Item";
    static constexpr auto storeFields() {
        return std::tuple{field("id", &WrongType::id), field("key", &WrongType::key)};
    }
};
struct Unknown {
    std::int64_t id = 0;
    static constexpr std::string_view storeEntityName = "Nothing";
    static constexpr auto storeFields() { return std::tuple{field("id", &Unknown::id)}; }
};

TEST_F(StoreTest, BindingsAreCheckedAgainstTheModel) {
    auto store = open();
    EXPECT_THROW(store->box<WrongType>().count(), StoreError);
    EXPECT_THROW(store->box<Unknown>().count(), StoreError);
}

}  // namespace
}  // namespace korvane::store
