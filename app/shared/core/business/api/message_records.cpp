#include "shared/core/business/api/message_records.h"

#include "shared/core/models/record_json.h"

#include <array>

namespace korvane::business {

namespace {

using record_json::BadElement;
using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

constexpr auto omit = WhenAbsent::omit;

// The members before and after the clear emergency key, which is read and
// written on its own so that it stays in a self-wiping buffer.
constexpr auto kEmergencyKeyHead = std::to_array<RecordField<EmergencyKey>>({
    field<&EmergencyKey::audit>("audit", omit),
    field<&EmergencyKey::emergencyKeyVersion>("emergencyKeyVersion", omit),
    field<&EmergencyKey::encryptedEmergencyKey>("encryptedEmergencyKey", omit),
    field<&EmergencyKey::isTemporary>("isTemporary", omit),
});

constexpr auto kEmergencyKeyTail = std::to_array<RecordField<EmergencyKey>>({
    field<&EmergencyKey::lastDownloadDate>("lastDownloadDate", omit),
    field<&EmergencyKey::lastDownloadPlatform>("lastDownloadPlatform", omit),
    field<&EmergencyKey::lastDownloadAppVersion>("lastDownloadAppVersion", omit),
    field<&EmergencyKey::lastDownloadFilePath>("lastDownloadFilePath", omit),
});

constexpr auto kDownloadRequestFields = std::to_array<RecordField<EmergencyKeyDownloadRequest>>({
    field<&EmergencyKeyDownloadRequest::filePath>("filePath", omit),
});

constexpr auto kPortableEntryFields = std::to_array<RecordField<PortableEntry>>({
    field<&PortableEntry::entry>("entry"),
    field<&PortableEntry::sourceEntryId>("sourceEntryId"),
    field<&PortableEntry::sourceVaultId>("sourceVaultId"),
});

constexpr auto kMessageFields = std::to_array<RecordField<Message>>({
    field<&Message::audit>("audit"),
    field<&Message::content>("content"),
    field<&Message::entries>("entries", BadElement::skipAndLog),
    field<&Message::brokenEntryMetadata>("brokenEntryMetadata"),
    field<&Message::expirationDate>("expirationDate"),
    field<&Message::id>("id"),
    field<&Message::isExpired>("isExpired"),
    field<&Message::isRead>("isRead"),
    field<&Message::isTemporary>("isTemporary"),
    field<&Message::isTrusted>("isTrusted"),
    field<&Message::title>("title"),
    field<&Message::toUserId>("toUserId"),
    field<&Message::isHighPriority>("isHighPriority"),
    field<&Message::hasBeenPrompted>("hasBeenPrompted"),
});

}  // namespace

EmergencyKey EmergencyKey::fromJson(const nlohmann::json& json) {
    constexpr std::string_view where = "EmergencyKey.fromJson";
    EmergencyKey key;
    record_json::readRecordInto(json, key, kEmergencyKeyHead, where);
    if (const nlohmann::json* clear = record_json::member(json, "clearValue")) {
        if (!clear->is_string()) {
            record_json::detail::throwWrongKind("clearValue", "a text", *clear);
        }
        key.clearValue.emplace(std::string_view(clear->get_ref<const std::string&>()));
    }
    record_json::readRecordInto(json, key, kEmergencyKeyTail, where);
    return key;
}

nlohmann::ordered_json EmergencyKey::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(*this, kEmergencyKeyHead);
    if (clearValue) {
        json["clearValue"] = std::string(clearValue->view());
    }
    record_json::writeRecordInto(json, *this, kEmergencyKeyTail);
    return json;
}

nlohmann::ordered_json EmergencyKeyDownloadRequest::toJson() const {
    return record_json::writeRecord(*this, kDownloadRequestFields);
}

PortableEntry PortableEntry::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPortableEntryFields, "PortableEntry.fromJson");
}
nlohmann::ordered_json PortableEntry::toJson() const {
    return record_json::writeRecord(*this, kPortableEntryFields);
}

Message Message::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kMessageFields, "Message.fromJson");
}
nlohmann::ordered_json Message::toJson() const {
    return record_json::writeRecord(*this, kMessageFields);
}

}  // namespace korvane::business
