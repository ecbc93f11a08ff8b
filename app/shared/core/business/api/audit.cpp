#include "shared/core/business/api/audit.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

constexpr auto omit = WhenAbsent::omit;

constexpr std::array<RecordField<Audit>, 8> auditFields{{
    field<&Audit::createdBy>("createdBy", omit),
    field<&Audit::createdByUsername>("createdByUsername", omit),
    field<&Audit::createdDate>("createdDate", omit),
    field<&Audit::createdOn>("createdOn", omit),
    field<&Audit::modifiedBy>("modifiedBy", omit),
    field<&Audit::modifiedByUsername>("modifiedByUsername", omit),
    field<&Audit::modifiedDate>("modifiedDate", omit),
    field<&Audit::modifiedOn>("modifiedOn", omit),
}};

}  // namespace

Audit Audit::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, auditFields, "Audit.fromJson");
}

nlohmann::ordered_json Audit::toJson() const {
    return record_json::writeRecord(*this, auditFields);
}

}  // namespace korvane::business
