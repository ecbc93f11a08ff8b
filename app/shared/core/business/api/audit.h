#pragma once

#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::business {

// Who created and last changed a Pellix record. Every member is optional; the
// writer leaves out the absent ones.
struct Audit {
    std::optional<std::string> createdBy;  // user id
    std::optional<std::string> createdByUsername;
    std::optional<schema::Timestamp> createdDate;
    std::optional<std::int64_t> createdOn;
    std::optional<std::string> modifiedBy;  // user id
    std::optional<std::string> modifiedByUsername;
    std::optional<schema::Timestamp> modifiedDate;
    std::optional<std::int64_t> modifiedOn;

    static Audit fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const Audit&, const Audit&) = default;
};

}  // namespace korvane::business
