#include "shared/core/models/state/small_models.h"

#include <string>

namespace korvane::models {

PasswordTemplateModel::PasswordTemplateModel(PasswordTemplateServices& templateServices, QObject* parent)
    : QObject(parent), services(templateServices) {}

PasswordTemplateModel::~PasswordTemplateModel() = default;

ReportsModel::ReportsModel(QObject* parent) : QObject(parent) {}

ReportsModel::~ReportsModel() = default;

EntrySecurityRoleModel::EntrySecurityRoleModel(const std::vector<business::Group>& groups,
                                               const std::vector<business::User>& users, business::EntryRole entryRole)
    : role(std::move(entryRole)) {
    candidates.reserve(groups.size() + users.size());
    for (const business::Group& group : groups) {
        candidates.emplace_back(group);
    }
    for (const business::User& user : users) {
        candidates.emplace_back(user);
    }
}

EntrySecurityRoleModel EntrySecurityRoleModel::customs(const std::vector<business::Group>& groups,
                                                       const std::vector<business::User>& users) {
    business::EntryPermission viewOnly;  // every right false
    viewOnly.viewEntries = true;
    business::EntryRole custom;
    custom.name = std::string(customRoleName);
    custom.permission = viewOnly;
    return EntrySecurityRoleModel(groups, users, std::move(custom));
}

}  // namespace korvane::models
