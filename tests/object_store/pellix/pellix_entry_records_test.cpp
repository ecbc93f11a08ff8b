#include "object_store/pellix/entry_records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::store {
namespace {

namespace fs = std::filesystem;
using pellix::fromOB;

schema::Timestamp localDate(std::int64_t millis) {
    return schema::Timestamp::local(millis * 1000);
}

business::EntryPermissionRole editor() {
    business::EntryPermissionRole role;
    role.roleId = "editor";
    role.editEntries = true;
    role.viewRecordings = true;  // not stored
    return role;
}

business::Entry fullEntry() {
    business::Entry entry;
    entry.id = "entry-1";
    entry.vaultId = "vault-1";
    business::Audit audit;
    audit.createdBy = "ann";
    audit.createdDate = localDate(1'700'000'000'000);
    audit.modifiedOn = 0;
    entry.audit = audit;
    entry.data = "encrypted";
    business::EntryMetaData metadata;
    metadata.name = "Server";
    metadata.description = "";
    metadata.version = 3;
    metadata.sensitiveKey = "sk";
    metadata.passwordKey = "pk";
    metadata.passwordChanged = localDate(1'690'000'000'000);
    metadata.type = 1;
    metadata.parentId = "parent";
    metadata.vaultVersion = 9;
    metadata.connectionType = 124;
    metadata.targetEntryId = "target";
    metadata.permissions = business::EntryPermissions{business::EntryPermissions::Assignments{{"group-x", editor()}},
                                                      business::EntryPermissions::Assignments{{"user-a", editor()}}};
    entry.metadata = metadata;
    entry.sensitiveKey = "entry-sk";
    entry.passwordKey = "entry-pk";
    entry.attachments = std::vector<std::string>{"a1", "a2"};
    entry.version = "v7";
    business::EntryPermission rights = business::EntryPermission::admin();
    entry.aggregatedUserPermissions = rights;
    business::EntryTemporaryPermission temporary;
    temporary.viewPassword = business::ExpireBool{5, true};
    temporary.viewRecordings = business::ExpireBool{5, true};  // not given back
    entry.aggregatedUserTemporaryPermissions = temporary;
    entry.offlineCreationDate = localDate(1'710'000'000'000);
    return entry;
}

TEST(PellixEntryRecords, AnEntryRoundTripsThroughTheSharedEntities) {
    QTemporaryDir dir;
    auto store = Store::open(fs::path(dir.path().toStdString()) / "objectbox_space");
    const business::Entry entry = fullEntry();
    OBEntry entity = OBEntry::from(pellix::entrySource(entry));
    store->box<OBEntry>().put(entity);
    const auto read = store->box<OBEntry>().get(entity.id);
    ASSERT_TRUE(read);

    const auto metadata = read->metadata.target();
    ASSERT_TRUE(metadata);
    const auto permissions = metadata->permissions.target();
    ASSERT_TRUE(permissions);
    business::EntryPermissions expectedPermissions = *entry.metadata->permissions;
    for (auto* map : {&*expectedPermissions.users, &*expectedPermissions.groups}) {
        for (auto& [key, role] : *map) {
            role.viewRecordings = false;
        }
    }
    EXPECT_EQ(fromOB(*permissions), expectedPermissions);

    const business::Entry back = fromOB(*read);
    EXPECT_EQ(back.id, entry.id);
    EXPECT_EQ(back.vaultId, entry.vaultId);
    EXPECT_EQ(back.audit, entry.audit);
    EXPECT_EQ(back.data, entry.data);
    business::EntryMetaData expectedMetadata = *entry.metadata;
    expectedMetadata.permissions.reset();  // the cached metadata keeps none
    EXPECT_EQ(back.metadata, expectedMetadata);
    EXPECT_EQ(back.sensitiveKey, entry.sensitiveKey);
    EXPECT_EQ(back.passwordKey, entry.passwordKey);
    EXPECT_EQ(back.attachments, entry.attachments);
    EXPECT_EQ(back.version, entry.version);
    business::EntryPermission expectedRights = business::EntryPermission::admin();
    expectedRights.viewRecordings = false;
    expectedRights.editVPNSSHGatewayConfiguration = false;
    expectedRights.editSessionRecordingConfiguration = false;
    EXPECT_EQ(back.aggregatedUserPermissions, expectedRights);
    ASSERT_TRUE(back.aggregatedUserTemporaryPermissions);
    EXPECT_EQ(back.aggregatedUserTemporaryPermissions->viewPassword, (business::ExpireBool{5, true}));
    EXPECT_EQ(back.aggregatedUserTemporaryPermissions->addEntries, (business::ExpireBool{0, false}));
    EXPECT_EQ(back.aggregatedUserTemporaryPermissions->viewRecordings, std::nullopt);
    EXPECT_EQ(back.offlineCreationDate, entry.offlineCreationDate);
}

TEST(PellixEntryRecords, AnEntryWithoutOptionalPartsKeepsThemAbsent) {
    business::Entry entry;
    entry.id = "entry-2";
    entry.audit = business::Audit{};
    entry.metadata = business::EntryMetaData{};
    const EntrySource source = pellix::entrySource(entry);
    EXPECT_EQ(source.attachments, std::nullopt);
    EXPECT_FALSE(source.aggregatedUserPermissions);
    EXPECT_FALSE(source.aggregatedUserTemporaryPermissions);
    EXPECT_FALSE(source.metadata->permissions);

    const OBEntry entity = OBEntry::from(source);
    const business::Entry back = fromOB(entity);
    EXPECT_EQ(back.aggregatedUserPermissions, std::nullopt);
    EXPECT_EQ(back.aggregatedUserTemporaryPermissions, std::nullopt);
    EXPECT_EQ(back.attachments, std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane::store
