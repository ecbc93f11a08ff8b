// The way back from the stored Pellix entities to the REST records. A to-one
// relation without a target leaves the record's member null; stored dates come
// back as local wall-clock times of the same instant; stored positions of
// enumerations come back as their members (a position that names no member
// gives null, or the member's default where the record has no null).
#pragma once

#include "object_store/pellix/ob_authenticated_user.h"
#include "object_store/pellix/ob_system_settings.h"
#include "object_store/pellix/ob_vault.h"
#include "shared/core/business/api/system_settings.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"

namespace korvane::store::pellix {

business::VaultPermission fromOB(const OBVaultPermission& permission);
business::VaultPermissionRole fromOB(const OBVaultPermissionRole& role);
// Assignments whose role has no target map to a null role.
business::VaultPermissions fromOB(const OBVaultPermissions& permissions);
business::Vault fromOB(const OBVault& vault);

business::SystemPermission fromOB(const OBSystemPermission& permission);
business::SystemPermissions fromOB(const OBSystemPermissions& permissions);
business::PellixNotification fromOB(const OBPellixNotification& notification);
business::MaxMindSettings fromOB(const OBMaxMindSettings& settings);
business::PamHeartbeat fromOB(const OBPamHeartbeat& heartbeat);
business::PamConfigurations fromOB(const OBPamConfigurations& configurations);
business::DefaultStatus fromOB(const OBDefaultStatus& status);
business::TessarySettings fromOB(const OBTessarySettings& settings);
business::OfflineSettings fromOB(const OBOfflineSettings& settings);
// The network filters and webhooks are not kept: they come back absent.
business::SystemSettings fromOB(const OBSystemSettings& settings);

business::UserSettings fromOB(const OBUserSettings& settings);
business::Group fromOB(const OBGroup& group);
business::AuthenticatedUser fromOB(const OBAuthenticatedUser& user);

}  // namespace korvane::store::pellix
