#include "object_store/pellix/ob_vault.h"

#include "object_store/pellix/pellix_audit.h"
#include "object_store/pellix/pellix_time.h"

namespace korvane::store {

OBVaultPermission OBVaultPermission::from(const business::VaultPermission& permission) {
    OBVaultPermission stored;
    stored.viewVault = permission.viewVault.value_or(false);
    stored.manageVault = permission.manageVault.value_or(false);
    stored.addEntries = permission.addEntries.value_or(false);
    stored.editEntries = permission.editEntries.value_or(false);
    stored.deleteEntries = permission.deleteEntries.value_or(false);
    stored.restoreEntries = permission.restoreEntries.value_or(false);
    stored.executeEntries = permission.executeEntries.value_or(false);
    stored.viewPassword = permission.viewPassword.value_or(false);
    stored.viewPasswordHistory = permission.viewPasswordHistory.value_or(false);
    stored.clearHistory = permission.clearHistory.value_or(false);
    stored.manageAttachments = permission.manageAttachments.value_or(false);
    stored.manageDocumentation = permission.manageDocumentation.value_or(false);
    stored.viewEntryLogs = permission.viewEntryLogs.value_or(false);
    stored.viewEntryHistory = permission.viewEntryHistory.value_or(false);
    stored.viewActivityLogs = permission.viewActivityLogs.value_or(false);
    stored.viewDeletedEntries = permission.viewDeletedEntries.value_or(false);
    stored.exportEntries = permission.exportEntries.value_or(false);
    stored.temporaryAccessApprover = permission.temporaryAccessApprover.value_or(false);
    stored.viewSensitiveHistory = permission.viewSensitiveHistory.value_or(false);
    stored.viewSensitive = permission.viewSensitive.value_or(false);
    stored.forceCheckin = permission.forceCheckin.value_or(false);
    stored.approveCheckout = permission.approveCheckout.value_or(false);
    stored.viewEntries = permission.viewEntries.value_or(false);
    stored.viewRecordings = permission.viewRecordings.value_or(false);
    stored.editVPNSSHGatewayConfiguration = permission.editVPNSSHGatewayConfiguration.value_or(false);
    stored.editSessionRecordingConfiguration = permission.editSessionRecordingConfiguration.value_or(false);
    return stored;
}

OBVaultPermissionRole OBVaultPermissionRole::from(const business::VaultPermissionRole& role) {
    OBVaultPermissionRole stored;
    stored.roleId = role.roleId;
    stored.viewVault = role.viewVault.value_or(false);
    stored.manageVault = role.manageVault.value_or(false);
    stored.addEntries = role.addEntries.value_or(false);
    stored.editEntries = role.editEntries.value_or(false);
    stored.deleteEntries = role.deleteEntries.value_or(false);
    stored.restoreEntries = role.restoreEntries.value_or(false);
    stored.executeEntries = role.executeEntries.value_or(false);
    stored.viewPassword = role.viewPassword.value_or(false);
    stored.viewPasswordHistory = role.viewPasswordHistory.value_or(false);
    stored.clearHistory = role.clearHistory.value_or(false);
    stored.manageAttachments = role.manageAttachments.value_or(false);
    stored.manageDocumentation = role.manageDocumentation.value_or(false);
    stored.viewEntryLogs = role.viewEntryLogs.value_or(false);
    stored.viewEntryHistory = role.viewEntryHistory.value_or(false);
    stored.viewActivityLogs = role.viewActivityLogs.value_or(false);
    stored.viewDeletedEntries = role.viewDeletedEntries.value_or(false);
    stored.exportEntries = role.exportEntries.value_or(false);
    stored.temporaryAccessApprover = role.temporaryAccessApprover.value_or(false);
    stored.viewSensitiveHistory = role.viewSensitiveHistory.value_or(false);
    stored.viewSensitive = role.viewSensitive.value_or(false);
    stored.forceCheckin = role.forceCheckin.value_or(false);
    stored.approveCheckout = role.approveCheckout.value_or(false);
    stored.viewEntries = role.viewEntries.value_or(false);
    stored.viewRecordings = role.viewRecordings.value_or(false);
    stored.editVPNSSHGatewayConfiguration = role.editVPNSSHGatewayConfiguration.value_or(false);
    stored.editSessionRecordingConfiguration = role.editSessionRecordingConfiguration.value_or(false);
    return stored;
}

std::shared_ptr<OBVaultPermissions> OBVaultPermissions::from(const business::VaultPermissions& permissions) {
    auto stored = std::make_shared<OBVaultPermissions>();
    auto assign = [&stored](const auto& holders, ToMany<OBVaultPermissionAssignment>& list, bool users) {
        if (!holders) {
            return;
        }
        for (const auto& [key, role] : *holders) {
            if (!role) {
                continue;
            }
            OBVaultPermissionAssignment assignment;
            assignment.key = key;
            assignment.role.setTarget(OBVaultPermissionRole::from(*role));
            (users ? assignment.vaultPermissionsUser : assignment.vaultPermissionsGroup).setBackTarget(stored);
            list.add(std::move(assignment));
        }
    };
    assign(permissions.users, stored->users, true);
    assign(permissions.groups, stored->groups, false);
    return stored;
}

OBVault OBVault::from(const business::Vault& vault) {
    OBVault stored;
    stored.vaultId = vault.id.value_or(std::string());
    stored.name = vault.name;
    stored.description = vault.description;
    stored.type = vault.type.value_or(business::sharedVaultType);
    stored.state = vault.state.value_or(0);
    stored.version = vault.version.value_or(1);
    stored.visibility = vault.visibility.value_or(0);
    stored.sortPriority = vault.sortPriority.value_or(0);
    stored.vaultContentType = static_cast<std::int64_t>(vault.vaultContentType);
    stored.offlineEntriesLoaded = vault.offlineEntriesLoaded;
    stored.isAllowedOffline = vault.isAllowedOffline;

    stored.vaultPermissions.setTarget(vault.vaultPermissions ? OBVaultPermissions::from(*vault.vaultPermissions)
                                                             : std::make_shared<OBVaultPermissions>());
    stored.aggregatedUserPermissions.setTarget(vault.aggregatedUserPermissions
                                                   ? OBVaultPermission::from(*vault.aggregatedUserPermissions)
                                                   : OBVaultPermission{});
    stored.audit.setTarget(pellix::auditFrom(vault.audit));

    OBPAMVaultConfigurations pam;
    if (vault.pamConfigurations) {
        pam.usePasswordTemplateFromProvider = vault.pamConfigurations->usePasswordTemplateFromProvider.value_or(false);
        pam.passwordTemplateId = vault.pamConfigurations->passwordTemplateId;
    }
    stored.pamConfigurations.setTarget(std::move(pam));

    OBVaultTransactionState transactionState;
    if (vault.vaultTransactionStates) {
        transactionState.vaultId = vault.vaultTransactionStates->vaultId;
        transactionState.transactionId = vault.vaultTransactionStates->id;
        transactionState.tick = vault.vaultTransactionStates->tick;
    }
    stored.vaultTransactionStates.setTarget(std::move(transactionState));

    stored.recentlyViewedDate = pellix::toStoredTime(vault.recentlyViewedDate);
    return stored;
}

}  // namespace korvane::store
