#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"

#include "schema/records.h"
#include "shared/core/models/resolved_entry/entry_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::models {
namespace {

class FakeSetting final : public ResolveVariablesSetting {
public:
    explicit FakeSetting(bool enabled) : on(enabled) {}
    bool resolveVariablesForCurrentTessary() const override { return on; }

private:
    bool on;
};

DecryptedEntry makeEntry(std::string id, std::optional<std::string> name, std::optional<std::string> description,
                         std::optional<std::string> parentId, std::optional<std::string> record = std::nullopt) {
    DecryptedEntry entry;
    entry.id = std::move(id);
    business::EntryMetaData metadata;
    metadata.name = std::move(name);
    metadata.description = std::move(description);
    metadata.parentId = std::move(parentId);
    metadata.version = 7;
    metadata.passwordKey = "cGFzc3dvcmQta2V5";
    entry.metadata = std::move(metadata);
    if (record) {
        entry.connection = schema::Connection::fromJsonText(*record);
    }
    return entry;
}

// A folder "Paris" holding an RDP entry whose texts use variables.
class ResolvedEntryTest : public ::testing::Test {
protected:
    ResolvedEntryTest() {
        auto list = std::make_shared<std::vector<DecryptedEntry>>();
        list->push_back(makeEntry("folder", "Paris", std::nullopt, std::nullopt));
        list->push_back(makeEntry("srv", "$PARENT_NAME$ gateway", "Host $HOST$", "folder",
                                  R"({"ConnectionType": 1, "Name": "$HOST$ desktop", "Url": "srv01:3390",
                                      "Credentials": {"Password": "pa$HOST$ss"}})"));
        entries = std::move(list);
        auto v = std::make_shared<business::Vault>();
        v->id = "v1";
        v->name = "Main";
        vault = std::move(v);
    }

    const DecryptedEntry& source() const { return (*entries)[1]; }

    ResolvedDecryptedEntry::EntryList entries;
    ResolvedDecryptedEntry::VaultRef vault;
};

TEST_F(ResolvedEntryTest, PublicConstructorFollowsTheSpaceSetting) {
    struct Case {
        const char* name;
        bool setting;
        bool resolveConnection;
        bool hasMetadata;
        bool hasConnection;
    };
    const Case cases[] = {
        {"on, content", true, true, true, true},
        {"on, metadata only", true, false, true, false},
        {"off", false, true, false, false},
        {"off, metadata only", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolvedDecryptedEntry resolved(source(), vault, entries, FakeSetting(c.setting), c.resolveConnection);
        EXPECT_EQ(resolved.resolveVariables(), c.setting);
        EXPECT_EQ(resolved.resolveConnection(), c.resolveConnection);
        ASSERT_EQ(resolved.resolvedMetadata().has_value(), c.hasMetadata);
        ASSERT_EQ(resolved.resolvedConnection().has_value(), c.hasConnection);
        if (c.hasMetadata) {
            EXPECT_EQ(resolved.resolvedMetadata()->name, "Paris gateway");
            EXPECT_EQ(resolved.resolvedMetadata()->description, "Host srv01");
            EXPECT_EQ(resolved.resolvedMetadata()->version, 7);
        }
        if (c.hasConnection) {
            EXPECT_EQ(resolved.resolvedConnection()->name(), "srv01 desktop");
        }
        // The decrypted-entry side always shows the source's values.
        EXPECT_EQ(resolved.metadata->name, "$PARENT_NAME$ gateway");
        EXPECT_EQ(resolved.connection->name(), "$HOST$ desktop");
        EXPECT_EQ(resolved.raw().metadata->name, "$PARENT_NAME$ gateway");
    }
}

TEST_F(ResolvedEntryTest, CopiesTheShownFieldsAndKeepsAnIndependentRawCopy) {
    DecryptedEntry changing = source();
    changing.data = "cipher";
    changing.sensitiveKey = "a2V5";
    changing.vaultId = "v1";
    changing.isFavoriteEntry = true;
    changing.isFromTemplate = true;
    changing.hasResolvablePassword = true;
    changing.unhealthyFlags = 2;
    changing.parentVaultName = "Main";

    const ResolvedDecryptedEntry resolved(changing, vault, entries, FakeSetting(true));
    EXPECT_EQ(resolved.id, "srv");
    EXPECT_TRUE(resolved.isFavoriteEntry);
    EXPECT_EQ(resolved.unhealthyFlags, 2);
    EXPECT_EQ(resolved.parentVaultName, "Main");
    EXPECT_EQ(resolved.metadata, changing.metadata);
    EXPECT_FALSE(resolved.data);
    EXPECT_FALSE(resolved.sensitiveKey);
    EXPECT_FALSE(resolved.vaultId);
    EXPECT_FALSE(resolved.isFromTemplate);
    EXPECT_FALSE(resolved.hasResolvablePassword);

    changing.metadata->name = "renamed";
    changing.connection->setName("renamed");
    EXPECT_EQ(resolved.raw().metadata->name, "$PARENT_NAME$ gateway");
    EXPECT_EQ(resolved.raw().connection->name(), "$HOST$ desktop");
    // Clipboard and auto-type read the raw record: the password keeps its text.
    const schema::EntryRecords records(*resolved.raw().connection, &*resolved.resolvedConnection());
    EXPECT_EQ(records.forCopy().credentials()->password(), "pa$HOST$ss");
    EXPECT_EQ(records.forDisplay().name(), "srv01 desktop");
}

TEST_F(ResolvedEntryTest, CreateResolvesWhateverTheSetting) {
    for (const bool resolveConnection : {true, false}) {
        SCOPED_TRACE(resolveConnection);
        const auto resolved = ResolvedDecryptedEntry::create(source(), vault, entries, resolveConnection);
        EXPECT_FALSE(resolved->resolveVariables());
        EXPECT_FALSE(resolved->resolveConnection());
        ASSERT_TRUE(resolved->resolvedMetadata());
        EXPECT_EQ(resolved->resolvedMetadata()->name, "Paris gateway");
        ASSERT_TRUE(resolved->resolvedConnection());
        // Without content resolution the copy keeps its variables.
        EXPECT_EQ(resolved->resolvedConnection()->name(), resolveConnection ? "srv01 desktop" : "$HOST$ desktop");
    }
}

TEST_F(ResolvedEntryTest, LightEntryUsesTheSourceItself) {
    const auto shared = std::make_shared<const DecryptedEntry>(source().clone());
    const auto light = ResolvedDecryptedEntry::light(shared, vault);
    EXPECT_EQ(&light->raw(), shared.get());
    EXPECT_TRUE(light->resolveVariables());
    EXPECT_FALSE(light->resolveConnection());
    EXPECT_FALSE(light->entries());
    EXPECT_FALSE(light->resolvedConnection());
    ASSERT_TRUE(light->resolvedMetadata());
    // Without a list the parent is unknown.
    EXPECT_EQ(light->resolvedMetadata()->name, " gateway");
    EXPECT_EQ(light->resolvedMetadata()->description, "Host srv01");
    EXPECT_FALSE(light->getResolvedEntryById("folder"));
    EXPECT_FALSE(ResolvedDecryptedEntry::light(nullptr, vault));
}

TEST_F(ResolvedEntryTest, LooksUpEntriesOfTheList) {
    const ResolvedDecryptedEntry resolved(source(), vault, entries, FakeSetting(true));
    const auto parent = resolved.parent();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->id, "folder");
    EXPECT_TRUE(parent->resolveVariables());
    EXPECT_FALSE(parent->resolveConnection());
    EXPECT_FALSE(parent->resolvedConnection());
    EXPECT_EQ(parent->resolvedMetadata()->name, "Paris");
    EXPECT_EQ(parent->vault(), vault);
    EXPECT_EQ(parent->entries(), entries);

    struct Case {
        const char* id;
        bool found;
    };
    for (const Case& c : {Case{"", false}, Case{"missing", false}, Case{"srv", true}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(resolved.getResolvedEntryById(c.id) != nullptr, c.found);
    }
    // The folder has no parent; neither has an entry resolved without a list.
    EXPECT_FALSE(parent->parent());
    const ResolvedDecryptedEntry alone(source(), vault, nullptr, FakeSetting(true));
    EXPECT_FALSE(alone.parent());
}

TEST(ResolvedEntryMetadataTest, CopiesAndResolvesNameAndDescription) {
    business::EntryMetaData metadata;
    metadata.name = "Plain name";
    metadata.description = "No variables, 100$ and $UNKNOWN$";
    metadata.parentId = "p";
    metadata.type = 3;
    metadata.connectionType = 1;
    metadata.targetEntryId = "t";

    const ResolvedEntryMetadata copied(metadata, nullptr);
    EXPECT_EQ(static_cast<const business::EntryMetaData&>(copied), metadata);

    auto entry = std::make_shared<const DecryptedEntry>([&] {
        DecryptedEntry e;
        e.id = "e";
        e.metadata = metadata;
        return e;
    }());
    const auto light = ResolvedDecryptedEntry::light(entry, nullptr);
    const ResolvedEntryMetadata resolved(metadata, &light->resolverEntry());
    EXPECT_EQ(static_cast<const business::EntryMetaData&>(resolved), metadata);

    const ResolvedEntryMetadata empty(std::nullopt, &light->resolverEntry());
    EXPECT_EQ(static_cast<const business::EntryMetaData&>(empty), business::EntryMetaData{});
}

TEST_F(ResolvedEntryTest, WipeLeavesTheSourceAlone) {
    const auto shared = std::make_shared<const DecryptedEntry>(source().clone());
    {
        const auto light = ResolvedDecryptedEntry::light(shared, vault);
        auto resolved = ResolvedDecryptedEntry::create(*shared, vault, entries);
        resolved->wipeSecrets();
        EXPECT_FALSE(resolved->raw().connection);
        EXPECT_FALSE(resolved->connection);
        EXPECT_FALSE(resolved->resolvedConnection());
        EXPECT_FALSE(resolved->resolvedMetadata()->passwordKey);
        EXPECT_FALSE(resolved->raw().metadata->passwordKey);
    }
    ASSERT_TRUE(shared->connection);
    EXPECT_EQ(shared->connection->credentials()->password(), "pa$HOST$ss");
    EXPECT_EQ(shared->metadata->passwordKey, "cGFzc3dvcmQta2V5");
}

TEST_F(ResolvedEntryTest, SearchRowCarriesTheLightEntry) {
    const CustomEntry row{
        .vault = {"v1", "Main"},
        .applicationName = "Space",
        .applicationId = "space-1",
        .applicationUrl = "https://space.example",
        .entry = ResolvedDecryptedEntry::light(std::make_shared<const DecryptedEntry>(source().clone()), vault),
        .searchResult = std::nullopt,
        .applicationType = ApplicationType::Cloud,
        .source = EntrySource::Remote,
    };
    ASSERT_TRUE(row.entry);
    EXPECT_EQ(row.entry->resolvedMetadata()->description, "Host srv01");

    const CustomDecryptedEntry listRow{.entry = std::make_shared<const DecryptedEntry>(source().clone()),
                                       .vault = vault};
    EXPECT_TRUE(listRow.enabled);
    EXPECT_FALSE(listRow.favoriteFolder);
}

}  // namespace
}  // namespace korvane::models
