#include "object_store/pellix/pellix_audit.h"

#include "object_store/pellix/pellix_time.h"

namespace korvane::store::pellix {

OBAudit auditFrom(const std::optional<business::Audit>& audit) {
    OBAudit stored;
    if (!audit) {
        return stored;
    }
    stored.createdBy = audit->createdBy;
    stored.createdByUsername = audit->createdByUsername;
    stored.createdDate = toStoredTime(audit->createdDate);
    stored.createdOn = audit->createdOn;
    stored.modifiedBy = audit->modifiedBy;
    stored.modifiedByUsername = audit->modifiedByUsername;
    stored.modifiedDate = toStoredTime(audit->modifiedDate);
    stored.modifiedOn = audit->modifiedOn;
    return stored;
}

business::Audit auditFromOB(const OBAudit& audit) {
    business::Audit record;
    record.createdBy = audit.createdBy;
    record.createdByUsername = audit.createdByUsername;
    record.createdDate = fromStoredTime(audit.createdDate);
    record.createdOn = audit.createdOn;
    record.modifiedBy = audit.modifiedBy;
    record.modifiedByUsername = audit.modifiedByUsername;
    record.modifiedDate = fromStoredTime(audit.modifiedDate);
    record.modifiedOn = audit.modifiedOn;
    return record;
}

}  // namespace korvane::store::pellix
