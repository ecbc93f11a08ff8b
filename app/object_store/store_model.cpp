#include "object_store/store_model.h"

#include <algorithm>

namespace korvane::store {

const ModelProperty* ModelEntity::property(std::string_view propertyName) const {
    const auto found = std::ranges::find(properties, propertyName, &ModelProperty::name);
    return found == properties.end() ? nullptr : &*found;
}

const ModelEntity* Model::entity(std::string_view entityName) const {
    const auto found = std::ranges::find(entities, entityName, &ModelEntity::name);
    return found == entities.end() ? nullptr : &*found;
}

}  // namespace korvane::store
