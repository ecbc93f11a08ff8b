#include "shared/core/models/entry/decrypted_entry.h"

#include <nlohmann/json.hpp>

namespace korvane::models {

namespace {

using OrderedJson = nlohmann::ordered_json;

// A's members in A's order with B's non-null values over them, then the
// members only B has, in B's order. Two objects merge member by member; any
// other non-null value of B (lists included) replaces A's whole.
OrderedJson preferNonNull(const OrderedJson& a, const OrderedJson& b) {
    OrderedJson merged = OrderedJson::object();
    for (const auto& [key, x] : a.items()) {
        const auto found = b.find(key);
        if (found == b.end() || found->is_null()) {
            merged[key] = x;
        } else if (x.is_object() && found->is_object()) {
            merged[key] = preferNonNull(x, *found);
        } else {
            merged[key] = *found;
        }
    }
    for (const auto& [key, y] : b.items()) {
        if (!a.contains(key)) {
            merged[key] = y;
        }
    }
    return merged;
}

OrderedJson asObject(OrderedJson value) {
    return value.is_object() ? std::move(value) : OrderedJson::object();
}

}  // namespace

schema::Connection mergedWithNonNullFrom(const schema::Connection& a, const schema::Connection& b) {
    return schema::Connection::fromJson(preferNonNull(asObject(a.toJson()), asObject(b.toJson())));
}

business::EntryMetaData mergedWithNonNullFrom(const business::EntryMetaData& a, const business::EntryMetaData& b) {
    const OrderedJson merged = preferNonNull(asObject(a.toJson()), asObject(b.toJson()));
    return business::EntryMetaData::fromJson(nlohmann::json(merged));
}

}  // namespace korvane::models
