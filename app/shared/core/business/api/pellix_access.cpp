#include "shared/core/business/api/pellix_access.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

// The members before and after createdOn, which has its own text form.
constexpr std::array<RecordField<PellixAccess>, 4> accessHeadFields{{
    field<&PellixAccess::id>("id"),
    field<&PellixAccess::email>("email"),
    field<&PellixAccess::type>("type"),
    field<&PellixAccess::name>("name"),
}};

constexpr std::array<RecordField<PellixAccess>, 3> accessTailFields{{
    field<&PellixAccess::version>("version"),
    field<&PellixAccess::url>("url"),
    field<&PellixAccess::subdomain>("subdomain"),
}};

constexpr std::array<RecordField<TrelvikUserProvisionResponse>, 2> provisionFields{{
    field<&TrelvikUserProvisionResponse::userId>("userId"),
    field<&TrelvikUserProvisionResponse::pubkey>("pubkey"),
}};

}  // namespace

std::string CustomDateTimeConverter::toJson(const std::optional<schema::Timestamp>& date) {
    if (!date) {
        return {};
    }
    std::string text = date->toIsoString();
    if (const auto separator = text.find('T'); separator != std::string::npos) {
        text[separator] = ' ';
    }
    return text;
}

std::optional<schema::Timestamp> CustomDateTimeConverter::fromJson(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    const auto date = schema::Timestamp::tryParse(*text);
    if (!date) {
        throw RecordValueError("\"createdOn\": not an ISO-8601 date-time");
    }
    return date;
}

PellixAccess PellixAccess::fromJson(const nlohmann::json& json) {
    constexpr std::string_view where = "PellixAccess.fromJson";
    PellixAccess access = record_json::readRecord(json, accessHeadFields, where);
    record_json::readRecordInto(json, access, accessTailFields, where);
    access.createdOn = CustomDateTimeConverter::fromJson(record_json::optionalText(json, "createdOn"));
    return access;
}

nlohmann::ordered_json PellixAccess::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(*this, accessHeadFields);
    json["createdOn"] = CustomDateTimeConverter::toJson(createdOn);
    record_json::writeRecordInto(json, *this, accessTailFields);
    return json;
}

std::string TrelvikUserProvisionResponse::toString() const {
    return "User id: " + userId.value_or("null") + " pubKey: " + pubkey.value_or("null");
}

TrelvikUserProvisionResponse TrelvikUserProvisionResponse::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, provisionFields, "TrelvikUserProvisionResponse.fromJson");
}

nlohmann::ordered_json TrelvikUserProvisionResponse::toJson() const {
    return record_json::writeRecord(*this, provisionFields);
}

}  // namespace korvane::business
