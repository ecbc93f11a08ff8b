#include "shared/core/business/api/group.h"

#include "shared/core/models/record_json.h"

#include <algorithm>

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<Group>, 7> groupFields{{
    field<&Group::name>("name"),
    field<&Group::id>("id"),
    field<&Group::description>("description"),
    field<&Group::userIds>("userIds"),
    field<&Group::audit>("audit"),
    field<&Group::isOrganizationMember>("isOrganizationMember"),
    field<&Group::isSynchronizedToOrganization>("isSynchronizedToOrganization"),
}};

}  // namespace

Group Group::empty() {
    Group group;
    group.id = std::string(emptyId);
    group.name = "";
    group.description = "";
    group.userIds.emplace();
    return group;
}

bool Group::hasMember(std::string_view userId) const {
    return userIds && std::any_of(userIds->begin(), userIds->end(), [&](const std::optional<std::string>& member) {
               return member && *member == userId;
           });
}

Group Group::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, groupFields, "Group.fromJson");
}

nlohmann::ordered_json Group::toJson() const {
    return record_json::writeRecord(*this, groupFields);
}

}  // namespace korvane::business
