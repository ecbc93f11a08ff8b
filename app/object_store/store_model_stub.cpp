// Placeholder until the model tables are generated from model/store_model.json.
#include "object_store/store_model.h"

namespace korvane::store {

const Model& storeModel() {
    static constexpr Model model{};
    return model;
}

}  // namespace korvane::store
