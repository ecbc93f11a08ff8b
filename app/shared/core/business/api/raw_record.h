#pragma once

// A sub-record of the Pellix API that is carried here without being modelled:
// any JSON object, kept as received and written back unchanged (member order
// aside). Its owner's typed record replaces it where it is declared.

#include "shared/core/models/record_json.h"

#include <nlohmann/json.hpp>

namespace korvane::business {

struct RawRecord {
    nlohmann::json value = nlohmann::json::object();

    // RecordTypeError when the value is no object.
    static RawRecord fromJson(const nlohmann::json& json) {
        return RawRecord{record_json::requireObject(json, "RawRecord")};
    }
    nlohmann::ordered_json toJson() const { return nlohmann::ordered_json(value); }

    friend bool operator==(const RawRecord&, const RawRecord&) = default;
};

}  // namespace korvane::business
