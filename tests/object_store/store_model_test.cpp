#include "object_store/store_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::store {
namespace {

const ModelEntity& entityNamed(std::string_view name) {
    const ModelEntity* entity = storeModel().entity(name);
    if (entity == nullptr) {
        ADD_FAILURE() << "no entity " << name;
        static const ModelEntity none{};
        return none;
    }
    return *entity;
}

const ModelProperty& propertyNamed(std::string_view entity, std::string_view name) {
    const ModelProperty* property = entityNamed(entity).property(name);
    if (property == nullptr) {
        ADD_FAILURE() << "no property " << entity << "." << name;
        static const ModelProperty none{{}, {}, PropertyType::Long, 0, std::nullopt, {}, {}};
        return none;
    }
    return *property;
}

TEST(StoreModel, LooksUpEntitiesAndPropertiesByName) {
    const Model& model = storeModel();
    EXPECT_EQ(&model, &storeModel());
    ASSERT_EQ(model.entities.size(), 53u);
    EXPECT_EQ(model.entities.front().name, "OBAudit");
    EXPECT_EQ(model.entities.back().name, "OBUserWebSettings");

    const ModelEntity* entry = model.entity("OBEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, (IdUid{8, 4462585740265678310ULL}));
    const ModelProperty* key = entry->property("entryId");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->id.id, 2u);

    // Names are matched whole and with their case.
    for (std::string_view absent : {"", "OBEntr", "obentry", "OBEntry ", "OBEntries"}) {
        EXPECT_EQ(model.entity(absent), nullptr) << absent;
    }
    for (std::string_view absent : {"", "entryid", "entryIdx", "audit", "users"}) {
        EXPECT_EQ(entry->property(absent), nullptr) << absent;
    }
}

TEST(StoreModel, LastIdsAreThoseOfTheNewestElements) {
    const Model& model = storeModel();
    EXPECT_EQ(model.lastEntity, (IdUid{55, 6784677590452052804ULL}));
    EXPECT_EQ(model.lastIndex, (IdUid{201, 6123281316692801965ULL}));
    EXPECT_EQ(model.lastRelation, (IdUid{11, 5821520703561762055ULL}));

    EXPECT_EQ(entityNamed("OBUserWebSettings").id, model.lastEntity);
    EXPECT_EQ(propertyNamed("OBAuthenticatedUser", "settingsId").index, model.lastIndex);
    const auto relations = entityNamed("OBVaultPermissions").relations;
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_EQ(relations[1].name, "groups");
    EXPECT_EQ(relations[1].id, model.lastRelation);
}

// OBEntry as its table gives it, property by property.
TEST(StoreModel, EntryEntityMatchesItsTable) {
    struct Expected {
        std::uint32_t id;
        std::string_view name;
        PropertyType type;
        std::uint32_t flags;
        std::optional<std::uint32_t> index;
        std::string_view field;
        std::string_view target;
    };
    const std::vector<Expected> expected = {
        {1, "id", PropertyType::Long, 1, {}, {}, {}},
        {2, "entryId", PropertyType::String, 34848, 8, {}, {}},
        {3, "vaultId", PropertyType::String, 0, {}, {}, {}},
        {4, "auditId", PropertyType::Relation, 520, 9, "audit", "OBAudit"},
        {5, "metadataId", PropertyType::Relation, 520, 10, "metadata", "OBEntryMetaData"},
        {6, "data", PropertyType::String, 0, {}, {}, {}},
        {7, "sensitiveKey", PropertyType::String, 0, {}, {}, {}},
        {8, "passwordKey", PropertyType::String, 0, {}, {}, {}},
        {9, "attachments", PropertyType::StringVector, 0, {}, {}, {}},
        {10, "version", PropertyType::String, 0, {}, {}, {}},
        {11, "aggregatedUserPermissionsId", PropertyType::Relation, 520, 11, "aggregatedUserPermissions",
         "OBEntryPermission"},
        {12, "aggregatedUserTemporaryPermissionsId", PropertyType::Relation, 520, 12,
         "aggregatedUserTemporaryPermissions", "OBEntryTemporaryPermission"},
        {13, "offlineCreationDate", PropertyType::Date, 0, {}, {}, {}},
    };

    const ModelEntity& entry = entityNamed("OBEntry");
    EXPECT_EQ(entry.id, (IdUid{8, 4462585740265678310ULL}));
    EXPECT_EQ(entry.lastProperty, (IdUid{13, 980150076864633474ULL}));
    EXPECT_TRUE(entry.relations.empty());
    EXPECT_TRUE(entry.backlinks.empty());
    ASSERT_EQ(entry.properties.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ModelProperty& actual = entry.properties[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(std::string(want.name));
        EXPECT_EQ(actual.id.id, want.id);
        EXPECT_EQ(actual.name, want.name);
        EXPECT_EQ(actual.type, want.type);
        EXPECT_EQ(actual.flags, want.flags);
        EXPECT_EQ(actual.index.has_value(), want.index.has_value());
        if (actual.index && want.index) {
            EXPECT_EQ(actual.index->id, *want.index);
        }
        EXPECT_EQ(actual.relationField, want.field);
        EXPECT_EQ(actual.relationTarget, want.target);
    }
    EXPECT_EQ(entry.property("entryId")->id, (IdUid{2, 5879536670458136489ULL}));
    EXPECT_EQ(entry.property("entryId")->index, (IdUid{8, 1751475354289880220ULL}));
    EXPECT_EQ(entry.property("offlineCreationDate")->id, entry.lastProperty);
}

// A few entities whose tables have gaps, standalone relations or backlinks.
TEST(StoreModel, EntitiesWithGapsRelationsAndBacklinks) {
    struct Shape {
        std::string_view entity;
        std::uint32_t id;
        std::uint32_t lastProperty;
        std::size_t properties;
        std::vector<std::uint32_t> unusedBelowLast;
    };
    const std::vector<Shape> shapes = {
        {"OBGlobalRecentEntry", 51, 10, 9, {9}},
        {"OBSystemSettings", 32, 72, 67, {55, 62, 63, 69, 72}},
        {"OBAuthenticatedUser", 2, 26, 22, {23, 24, 25, 26}},
        {"OBZarvixVault", 7, 25, 24, {21}},
        {"OBPartialConnectionModel", 22, 110, 109, {109}},
        {"OBEntryPermissions", 13, 1, 1, {}},
        {"OBPellixNotification", 17, 8, 6, {6, 7}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::string(shape.entity));
        const ModelEntity& entity = entityNamed(shape.entity);
        EXPECT_EQ(entity.id.id, shape.id);
        EXPECT_EQ(entity.lastProperty.id, shape.lastProperty);
        EXPECT_EQ(entity.properties.size(), shape.properties);
        for (std::uint32_t unused : shape.unusedBelowLast) {
            for (const ModelProperty& property : entity.properties) {
                EXPECT_NE(property.id.id, unused) << property.name;
            }
        }
    }

    // Standalone relations: owner, member, relation id, target entity.
    struct Relation {
        std::string_view owner;
        std::string_view name;
        std::uint32_t id;
        std::string_view target;
    };
    const std::vector<Relation> relations = {
        {"OBAuthenticatedUser", "groups", 1, "OBGroup"},
        {"OBDataSourceSettings", "userTemplates", 3, "OBUserInfoTemplate"},
        {"OBEntryPermissions", "users", 4, "OBEntryPermissionAssignment"},
        {"OBEntryPermissions", "groups", 5, "OBEntryPermissionAssignment"},
        {"OBPartialConnectionModelCollection", "partialConnections", 6, "OBPartialConnectionModel"},
        {"OBSystemPermissions", "users", 7, "OBSystemPermissionAssignment"},
        {"OBSystemPermissions", "groups", 8, "OBSystemPermissionAssignment"},
        {"OBUserProfileEntity", "sharedSettingEntities", 9, "OBSharedSetting"},
        {"OBVaultPermissions", "users", 10, "OBVaultPermissionAssignment"},
        {"OBVaultPermissions", "groups", 11, "OBVaultPermissionAssignment"},
    };
    std::size_t inModel = 0;
    for (const ModelEntity& entity : storeModel().entities) {
        inModel += entity.relations.size();
    }
    EXPECT_EQ(inModel, relations.size());
    for (const Relation& want : relations) {
        SCOPED_TRACE(std::string(want.owner) + "." + std::string(want.name));
        bool found = false;
        for (const ModelRelation& relation : entityNamed(want.owner).relations) {
            if (relation.name == want.name) {
                found = true;
                EXPECT_EQ(relation.id.id, want.id);
                EXPECT_EQ(relation.target, entityNamed(want.target).id);
            }
        }
        EXPECT_TRUE(found);
    }

    // The two backlinks of an entry summary, answered from the sources' relation properties.
    const auto backlinks = entityNamed("OBPartialConnectionModel").backlinks;
    ASSERT_EQ(backlinks.size(), 2u);
    EXPECT_EQ(backlinks[0].name, "partialConnections");
    EXPECT_EQ(backlinks[0].sourceEntity, "OBPartialConnectionModel");
    EXPECT_EQ(backlinks[0].sourceField, "parent");
    EXPECT_EQ(backlinks[1].name, "connectionStateInformationDetail");
    EXPECT_EQ(backlinks[1].sourceEntity, "OBConnectionStateInformationDetail");
    EXPECT_EQ(backlinks[1].sourceField, "linkedPartial");
    const ModelProperty& parent = propertyNamed("OBPartialConnectionModel", "parentId");
    EXPECT_EQ(parent.id.id, 38u);
    EXPECT_EQ(parent.index->id, 199u);
    EXPECT_EQ(parent.relationTarget, "OBPartialConnectionModel");
    const ModelProperty& linked = propertyNamed("OBConnectionStateInformationDetail", "linkedPartialId");
    EXPECT_EQ(linked.id.id, 2u);
    EXPECT_EQ(linked.index->id, 77u);
}

// The natural keys as the tables give them: exactly these carry 34848.
TEST(StoreModel, NaturalKeysAreExactlyTheFifteenOfTheTables) {
    const std::map<std::string_view, std::pair<std::string_view, std::uint32_t>> keys = {
        {"OBAuthenticatedUser", {"userId", 1}},
        {"OBDataSourceSettings", {"dbid", 4}},
        {"OBZarvixAccountInfoEntity", {"userId", 5}},
        {"OBZarvixVault", {"vaultId", 7}},
        {"OBEntry", {"entryId", 8}},
        {"OBGroup", {"groupId", 33}},
        {"OBPartialConnectionModel", {"connectionId", 35}},
        {"OBPartialConnectionModelCollection", {"partialConnectionId", 39}},
        {"OBRecentlyViewedVault", {"vaultId", 43}},
        {"OBSystemSettings", {"systemSettingsId", 47}},
        {"OBUserAccountEntity", {"accountId", 54}},
        {"OBUserEntity", {"userId", 55}},
        {"OBUserProfileEntity", {"userProfileId", 59}},
        {"OBUserSecurityEntity", {"userSecurityEntityId", 60}},
        {"OBVault", {"vaultId", 62}},
    };
    ASSERT_EQ(keys.size(), 15u);
    std::size_t found = 0;
    for (const ModelEntity& entity : storeModel().entities) {
        for (const ModelProperty& property : entity.properties) {
            if (property.flags != property_flags::UniqueReplace) {
                continue;
            }
            ++found;
            const auto key = keys.find(entity.name);
            ASSERT_NE(key, keys.end()) << entity.name << "." << property.name;
            EXPECT_EQ(property.name, key->second.first);
            EXPECT_EQ(property.type, PropertyType::String);
            ASSERT_TRUE(property.index.has_value());
            EXPECT_EQ(property.index->id, key->second.second);
        }
    }
    EXPECT_EQ(found, keys.size());
}

// The rules every stored model obeys, checked on the generated tables (the
// validator checks the same on the data they come from).
TEST(StoreModel, GeneratedTablesKeepTheModelRules) {
    const Model& model = storeModel();
    std::set<std::uint64_t> uids;
    std::set<std::uint32_t> indexIds;
    std::set<std::uint32_t> relationIds;
    auto uniqueUid = [&uids](std::uint64_t uid) {
        return uid > 0 && uid < (std::uint64_t{1} << 63) && uids.insert(uid).second;
    };
    std::uint32_t previousEntity = 0;
    for (const ModelEntity& entity : model.entities) {
        SCOPED_TRACE(std::string(entity.name));
        EXPECT_GT(entity.id.id, previousEntity);
        EXPECT_LE(entity.id.id, model.lastEntity.id);
        previousEntity = entity.id.id;
        EXPECT_TRUE(uniqueUid(entity.id.uid));
        EXPECT_EQ(model.entity(entity.name), &entity);

        ASSERT_FALSE(entity.properties.empty());
        const ModelProperty& first = entity.properties.front();
        EXPECT_EQ(first.id.id, 1u);
        EXPECT_EQ(first.name, "id");
        EXPECT_EQ(first.type, PropertyType::Long);
        EXPECT_EQ(first.flags, property_flags::ObjectId);

        std::set<std::uint32_t> propertyIds;
        bool carriesLast = false;
        for (const ModelProperty& property : entity.properties) {
            SCOPED_TRACE(std::string(property.name));
            EXPECT_TRUE(propertyIds.insert(property.id.id).second);
            EXPECT_LE(property.id.id, entity.lastProperty.id);
            EXPECT_TRUE(uniqueUid(property.id.uid));
            EXPECT_EQ(entity.property(property.name), &property);
            if (property.id.id == entity.lastProperty.id) {
                carriesLast = true;
                EXPECT_EQ(property.id, entity.lastProperty);
            }
            EXPECT_EQ(property.flags == property_flags::ObjectId, &property == &first);
            const bool relation = property.type == PropertyType::Relation;
            EXPECT_EQ(relation, property.flags == property_flags::IndexedRelation);
            EXPECT_EQ(property.index.has_value(), property.flags == property_flags::IndexedRelation ||
                                                      property.flags == property_flags::UniqueReplace);
            if (property.index) {
                EXPECT_TRUE(indexIds.insert(property.index->id).second);
                EXPECT_LE(property.index->id, model.lastIndex.id);
                EXPECT_TRUE(uniqueUid(property.index->uid));
            }
            if (relation) {
                EXPECT_EQ(std::string(property.relationField) + "Id", property.name);
                EXPECT_NE(model.entity(property.relationTarget), nullptr);
            } else {
                EXPECT_TRUE(property.relationField.empty());
                EXPECT_TRUE(property.relationTarget.empty());
            }
        }
        if (!carriesLast) {
            EXPECT_TRUE(uniqueUid(entity.lastProperty.uid)) << "retired last property";
        }
        for (const ModelRelation& relation : entity.relations) {
            EXPECT_TRUE(relationIds.insert(relation.id.id).second);
            EXPECT_LE(relation.id.id, model.lastRelation.id);
            EXPECT_TRUE(uniqueUid(relation.id.uid));
            bool targetFound = false;
            for (const ModelEntity& target : model.entities) {
                targetFound = targetFound || target.id == relation.target;
            }
            EXPECT_TRUE(targetFound) << relation.name;
        }
        for (const ModelBacklink& backlink : entity.backlinks) {
            const ModelEntity* source = model.entity(backlink.sourceEntity);
            ASSERT_NE(source, nullptr);
            const ModelProperty* pointing = source->property(std::string(backlink.sourceField) + "Id");
            ASSERT_NE(pointing, nullptr) << backlink.name;
            EXPECT_EQ(pointing->relationTarget, entity.name);
        }
    }
    EXPECT_EQ(model.entities.back().id, model.lastEntity);
    EXPECT_TRUE(indexIds.contains(model.lastIndex.id));
    EXPECT_TRUE(relationIds.contains(model.lastRelation.id));
}

}  // namespace
}  // namespace korvane::store
