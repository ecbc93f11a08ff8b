#pragma once

// The small models the application root makes beside the user and group
// models: PasswordTemplateModel and ReportsModel (which no view reads; the
// template list is filled by no operation), and EntrySecurityRoleModel, the
// plain record of one role row of an entry's security editor.

#include "shared/core/business/api/entry_permission.h"
#include "shared/core/business/api/group.h"
#include "shared/core/business/api/password_template.h"
#include "shared/core/business/api/user.h"

#include <QObject>

#include <string_view>
#include <variant>
#include <vector>

namespace korvane::models {

// The password-template service ("/password-templates"). Nothing of the
// model calls it yet; it is held for the template views to come.
class PasswordTemplateServices {
public:
    virtual ~PasswordTemplateServices() = default;

protected:
    PasswordTemplateServices() = default;
    PasswordTemplateServices(const PasswordTemplateServices&) = default;
    PasswordTemplateServices& operator=(const PasswordTemplateServices&) = default;
};

class PasswordTemplateModel : public QObject {
    Q_OBJECT

public:
    explicit PasswordTemplateModel(PasswordTemplateServices& services, QObject* parent = nullptr);
    ~PasswordTemplateModel() override;

    PasswordTemplateServices& service() const { return services; }
    const std::vector<business::PasswordTemplate>& templates() const { return templateList; }

Q_SIGNALS:
    void changed();

private:
    PasswordTemplateServices& services;
    std::vector<business::PasswordTemplate> templateList;
};

// No state.
class ReportsModel : public QObject {
    Q_OBJECT

public:
    explicit ReportsModel(QObject* parent = nullptr);
    ~ReportsModel() override;

Q_SIGNALS:
    void changed();
};

// A principal that can hold a role: a group or a user.
using SecurityPrincipal = std::variant<business::Group, business::User>;

// One role as the entry security editors (desktop and phone) show it.
struct EntrySecurityRoleModel {
    // The key of the editor's row of custom rights.
    static constexpr std::string_view customRoleName = "lblPermissionRoleCustoms";

    // Who can receive the role: the space's groups first, then its users.
    std::vector<SecurityPrincipal> candidates;
    // Who holds it; filled by the editor from the entry's permissions.
    std::vector<SecurityPrincipal> members;
    business::EntryRole role;

    EntrySecurityRoleModel(const std::vector<business::Group>& groups, const std::vector<business::User>& users,
                           business::EntryRole entryRole);

    // The row of custom rights: a role named "lblPermissionRoleCustoms"
    // whose permission grants viewing entries and nothing else.
    static EntrySecurityRoleModel customs(const std::vector<business::Group>& groups,
                                          const std::vector<business::User>& users);
};

}  // namespace korvane::models
