// The cached entry of a Pellix space and the Pellix entry records: the plain
// sources the shared entities convert from (OBEntry::from and its
// sub-entities), filled from an Entry, and the way back from the stored
// entities to the records.
#pragma once

#include "object_store/entities/shared_entities.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_permission.h"

namespace korvane::store::pellix {

AuditSource auditSource(const business::Audit& audit);
EntryPermissionSource entryPermissionSource(const business::EntryPermission& permission);
EntryPermissionRoleSource entryPermissionRoleSource(const business::EntryPermissionRole& role);
EntryPermissionsSource entryPermissionsSource(const business::EntryPermissions& permissions);
EntryTemporaryPermissionSource entryTemporaryPermissionSource(const business::EntryTemporaryPermission& permission);
EntryMetaDataSource entryMetaDataSource(const business::EntryMetaData& metadata);
// Dates become instants (a local date in the system's time zone).
EntrySource entrySource(const business::Entry& entry);

// The sixteen stored rights; viewRecordings, editVPNSSHGatewayConfiguration
// and editSessionRecordingConfiguration come back false.
business::EntryPermission fromOB(const OBEntryPermission& permission);
business::EntryPermissionRole fromOB(const OBEntryPermissionRole& role);
business::EntryPermissions fromOB(const OBEntryPermissions& permissions);
// The sixteen stored grants; the three that the aggregated rights do not keep
// stay absent. A right whose relation has no target stays absent too.
business::EntryTemporaryPermission fromOB(const OBEntryTemporaryPermission& permission);
// The cached metadata comes back without its permissions.
business::EntryMetaData fromOB(const OBEntryMetaData& metadata);
// An entry cached without a creation time comes back with the epoch.
business::Entry fromOB(const OBEntry& entry);

}  // namespace korvane::store::pellix
