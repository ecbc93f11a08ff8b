#include "shared/core/business/api/entry.h"

#include "shared/core/business/api/record_time.h"
#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

constexpr auto omit = WhenAbsent::omit;

constexpr std::array<RecordField<EntryMetaData>, 12> metadataFields{{
    field<&EntryMetaData::description>("description", omit),
    field<&EntryMetaData::name>("name", omit),
    field<&EntryMetaData::version>("version", omit),
    field<&EntryMetaData::sensitiveKey>("sensitiveKey", omit),
    field<&EntryMetaData::passwordKey>("passwordKey", omit),
    field<&EntryMetaData::passwordChanged>("passwordChanged", omit),
    field<&EntryMetaData::type>("type", omit),
    field<&EntryMetaData::permissions>("permissions", omit),
    field<&EntryMetaData::parentId>("parentId", omit),
    field<&EntryMetaData::vaultVersion>("vaultVersion", omit),
    field<&EntryMetaData::connectionType>("connectionType", omit),
    field<&EntryMetaData::targetEntryId>("targetEntryId", omit),
}};

constexpr std::array<RecordField<Entry>, 10> entryFields{{
    field<&Entry::id>("id", omit),
    field<&Entry::audit>("audit", omit),
    field<&Entry::data>("data", omit),
    field<&Entry::metadata>("metadata", omit),
    field<&Entry::sensitiveKey>("sensitiveKey", omit),
    field<&Entry::passwordKey>("passwordKey", omit),
    field<&Entry::attachments>("attachments", omit),
    field<&Entry::version>("version", omit),
    field<&Entry::aggregatedUserPermissions>("aggregatedUserPermissions", omit),
    field<&Entry::aggregatedUserTemporaryPermissions>("aggregatedUserTemporaryPermissions", omit),
}};

constexpr std::array<RecordField<CheckoutRecord>, 5> checkoutFields{{
    field<&CheckoutRecord::userId>("userId"),
    field<&CheckoutRecord::checkedOutAt>("checkedOutAt"),
    field<&CheckoutRecord::expirationDate>("expirationDate"),
    field<&CheckoutRecord::comment>("comment"),
    field<&CheckoutRecord::machineName>("machineName"),
}};

}  // namespace

EntryMetaData EntryMetaData::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, metadataFields, "EntryMetaData.fromJson");
}

nlohmann::ordered_json EntryMetaData::toJson() const {
    return record_json::writeRecord(*this, metadataFields);
}

schema::Timestamp Entry::creationStamp(const Clock& clock) {
    return schema::Timestamp::utc(utcMicroseconds(clock.now()));
}

bool Entry::isRootEntry() const {
    if (!metadata) {
        return false;
    }
    return metadata->type == rootEntryType || metadata->connectionType == rootConnectionType ||
           metadata->name == rootEntryName;
}

bool Entry::isPamEntry() const {
    return metadata &&
           (metadata->connectionType == pamConnectionType || metadata->connectionType == pamAccountConnectionType);
}

Entry Entry::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, entryFields, "Entry.fromJson");
}

nlohmann::ordered_json Entry::toJson() const {
    return record_json::writeRecord(*this, entryFields);
}

bool CheckoutRecord::isExpired(const Clock& clock) const {
    if (!expirationDate) {
        return false;
    }
    return utcMicroseconds(clock.now()) >= utcMicroseconds(*expirationDate);
}

CheckoutRecord CheckoutRecord::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, checkoutFields, "CheckoutRecord.fromJson");
}

nlohmann::ordered_json CheckoutRecord::toJson() const {
    return record_json::writeRecord(*this, checkoutFields);
}

}  // namespace korvane::business
