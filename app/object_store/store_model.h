// The object-store model as data: every entity with its properties, indexes,
// relations and backlinks, with the ids and uids the stored databases carry.
// The tables are generated at build time from model/store_model.json; the
// store engine derives its tables and bindings from them and the store
// inspector reads them to show what a store holds.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvane::store {

struct IdUid {
    std::uint32_t id = 0;
    std::uint64_t uid = 0;
    friend constexpr bool operator==(const IdUid&, const IdUid&) = default;
};

// Property type codes as the stored model records them.
enum class PropertyType : std::uint8_t { Bool = 1, Long = 6, String = 9, Date = 10, Relation = 11, StringVector = 30 };

namespace property_flags {
inline constexpr std::uint32_t ObjectId = 1;
inline constexpr std::uint32_t IndexedRelation = 520;  // value index, zero values left out
inline constexpr std::uint32_t UniqueReplace = 34848;  // unique hashed index, replace on conflict
}  // namespace property_flags

struct ModelProperty {
    IdUid id;
    std::string_view name;
    PropertyType type;
    std::uint32_t flags = 0;
    std::optional<IdUid> index;       // present exactly on indexed properties
    std::string_view relationField;   // to-one member stored by a Relation property ("audit" for "auditId")
    std::string_view relationTarget;  // target entity name of a Relation property
};

struct ModelRelation {  // standalone to-many relation owned by the entity
    IdUid id;
    std::string_view name;  // the owner's to-many member
    IdUid target;           // target entity id:uid
};

struct ModelBacklink {
    std::string_view name;  // the owner's to-many member it fills
    std::string_view sourceEntity;
    std::string_view sourceField;  // the source's to-one member pointing at the owner
};

struct ModelEntity {
    IdUid id;
    std::string_view name;
    IdUid lastProperty;
    std::span<const ModelProperty> properties;  // in model order; properties[0] is "id"
    std::span<const ModelRelation> relations;
    std::span<const ModelBacklink> backlinks;

    const ModelProperty* property(std::string_view propertyName) const;  // nullptr when absent
};

struct Model {
    std::span<const ModelEntity> entities;  // ascending entity id
    IdUid lastEntity;
    IdUid lastIndex;
    IdUid lastRelation;

    const ModelEntity* entity(std::string_view entityName) const;  // nullptr when absent
};

// The one model every store of the application is opened with (generated from committed data).
const Model& storeModel();

}  // namespace korvane::store
