#include "shared/core/models/state/small_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::models {
namespace {

std::vector<std::string> namesOf(const std::vector<SecurityPrincipal>& principals) {
    std::vector<std::string> names;
    for (const SecurityPrincipal& principal : principals) {
        names.push_back(std::visit([](const auto& p) { return p.name.value_or("?"); }, principal));
    }
    return names;
}

TEST(EntrySecurityRoleModelTest, GroupsComeBeforeUsersAndTheCustomRowGrantsOnlyViewing) {
    business::Group admins;
    admins.name = "Admins";
    business::User zoe;
    zoe.name = "Zoe";
    business::User adam;
    adam.name = "Adam";

    const EntrySecurityRoleModel custom = EntrySecurityRoleModel::customs({admins}, {zoe, adam});
    EXPECT_EQ(namesOf(custom.candidates), (std::vector<std::string>{"Admins", "Zoe", "Adam"}));
    EXPECT_TRUE(std::holds_alternative<business::Group>(custom.candidates[0]));
    EXPECT_TRUE(custom.members.empty());
    EXPECT_EQ(custom.role.name, std::optional<std::string>("lblPermissionRoleCustoms"));
    business::EntryPermission viewOnly;
    viewOnly.viewEntries = true;
    EXPECT_EQ(custom.role.permission, viewOnly);
    EXPECT_FALSE(custom.role.permission->viewPassword.value_or(true));
}

}  // namespace
}  // namespace korvane::models
