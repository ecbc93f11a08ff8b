#include "shared/core/business/enforcement/user_vault_export_policy.h"

namespace korvane::business {

UserVaultExportPolicy UserVaultExportPolicy::cloud(const SystemSettings* settings) {
    if (settings == nullptr || settings->allowUserVault == false) {
        return UserVaultExportPolicy(true);
    }
    return UserVaultExportPolicy(settings->disableUserVaultExport);
}

}  // namespace korvane::business
