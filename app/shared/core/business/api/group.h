#pragma once

#include "shared/core/business/api/audit.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::business {

// A user group of a Pellix space. Written with its seven members in this
// order, null ones as null. The object-store form (OBGroup) is read back by the
// store layer: id from groupId, the member ids copied into a new list.
struct Group {
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> description;
    std::optional<std::vector<std::optional<std::string>>> userIds;
    std::optional<Audit> audit;
    bool isOrganizationMember = false;
    bool isSynchronizedToOrganization = false;

    static constexpr std::string_view emptyId = "00000000-0000-0000-0000-000000000000";

    // The placeholder group: the zero id, empty name and description, no
    // members, no audit.
    static Group empty();

    // Whether `userId` is one of the members.
    bool hasMember(std::string_view userId) const;

    static Group fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const Group&, const Group&) = default;
};

}  // namespace korvane::business
