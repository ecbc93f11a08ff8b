// The audit stamp of a Pellix record in the store: every owner (vault, system
// settings, signed-in user, group) makes its own stamp from its record's
// `audit`, all eight members copied one for one.
#pragma once

#include "object_store/entities/shared_entities.h"
#include "shared/core/business/api/audit.h"

#include <optional>

namespace korvane::store::pellix {

// A new stamp (id 0); every member null when the record has no audit.
OBAudit auditFrom(const std::optional<business::Audit>& audit);
// The record of a stored stamp; dates come back as local wall-clock times.
business::Audit auditFromOB(const OBAudit& audit);

}  // namespace korvane::store::pellix
