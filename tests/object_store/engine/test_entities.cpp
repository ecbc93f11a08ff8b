#include "test_entities.h"

namespace korvane::store::test {

using property_flags::IndexedRelation;
using property_flags::ObjectId;
using property_flags::UniqueReplace;

namespace {

// Property uids are the entity's uid plus the property id.
ModelProperty property(std::uint64_t entityUid, std::uint32_t id, std::string_view name, PropertyType type,
                       std::uint32_t flags = 0, std::optional<IdUid> index = std::nullopt,
                       std::string_view relationField = {}, std::string_view relationTarget = {}) {
    return ModelProperty{IdUid{id, entityUid + id}, name, type, flags, index, relationField, relationTarget};
}

ModelEntity entity(IdUid id, std::string_view name, IdUid lastProperty, std::span<const ModelProperty> properties,
                   std::span<const ModelRelation> relations, std::span<const ModelBacklink> backlinks) {
    return ModelEntity{id, name, lastProperty, properties, relations, backlinks};
}

}  // namespace

TestModel::TestModel()
    : folderProperties{{
          property(1000, 1, "id", PropertyType::Long, ObjectId),
          property(1000, 2, "title", PropertyType::String),
      }},
      folderRelations{{ModelRelation{{1, 3001}, "items", {2, 2000}}}},
      folderBacklinks{{ModelBacklink{"children", "Item", "folder"}}},
      itemProperties{{
          property(2000, 1, "id", PropertyType::Long, ObjectId),
          property(2000, 2, "key", PropertyType::String, UniqueReplace, IdUid{1, 4001}),
          property(2000, 3, "note", PropertyType::String),
          property(2000, 4, "count", PropertyType::Long),
          property(2000, 5, "flag", PropertyType::Bool),
          property(2000, 6, "when", PropertyType::Date),
          property(2000, 8, "created", PropertyType::Date),
          property(2000, 9, "tags", PropertyType::StringVector),
          property(2000, 10, "folderId", PropertyType::Relation, IndexedRelation, IdUid{2, 4002}, "folder", "Folder"),
          property(2000, 11, "parentId", PropertyType::Relation, IndexedRelation, IdUid{3, 4003}, "parent", "Item"),
      }},
      entities{{
          entity({1, 1000}, "Folder", {2, 1002}, folderProperties, folderRelations, folderBacklinks),
          entity({2, 2000}, "Item", {11, 2011}, itemProperties, {}, {}),
      }},
      model{entities, {2, 2000}, {3, 4003}, {1, 3001}} {}

const Model& testModel() {
    static const TestModel model;
    return model.model;
}

}  // namespace korvane::store::test
