#include "shared/core/business/api/entry_requests.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<EntryRequest>, 2> entryRequestFields{{
    field<&EntryRequest::originalId>("originalId"),
    field<&EntryRequest::entry>("entry"),
}};

constexpr std::array<RecordField<CopyRequest>, 4> copyFields{{
    field<&CopyRequest::destinationVaultId>("destinationVaultId"),
    field<&CopyRequest::sourceVaultId>("sourceVaultId"),
    field<&CopyRequest::mainEntryRequest>("mainEntryRequest"),
    field<&CopyRequest::destinationEntryRequests>("destinationEntryRequests"),
}};

constexpr std::array<RecordField<EntryPassword>, 3> entryPasswordFields{{
    field<&EntryPassword::passwordKey>("passwordKey"),
    field<&EntryPassword::sensitiveKey>("sensitiveKey"),
    field<&EntryPassword::version>("version"),
}};

constexpr std::array<RecordField<LogIpAddress>, 2> ipFields{{
    field<&LogIpAddress::ipv4>("ipv4"),
    field<&LogIpAddress::ipv6>("ipv6"),
}};

constexpr std::array<RecordField<Log>, 10> logFields{{
    field<&Log::arguments>("arguments"),
    field<&Log::dateTime>("dateTime"),
    field<&Log::id>("id"),
    field<&Log::message>("message"),
    field<&Log::userId>("userId"),
    field<&Log::platform>("platform"),
    field<&Log::userIpAddress>("userIpAddress"),
    field<&Log::data>("data"),
    field<&Log::batchId>("batchId"),
    field<&Log::sessionId>("sessionId"),
}};

constexpr std::array<RecordField<BrokenEntryMetadata>, 6> brokenEntryFields{{
    field<&BrokenEntryMetadata::vaultName>("vaultName"),
    field<&BrokenEntryMetadata::vaultId>("vaultId"),
    field<&BrokenEntryMetadata::entryName>("entryName"),
    field<&BrokenEntryMetadata::entryId>("entryId"),
    field<&BrokenEntryMetadata::entryIcon>("entryIcon"),
    field<&BrokenEntryMetadata::entryColor>("entryColor"),
}};

constexpr std::array<RecordField<UserFavorites>, 4> favoritesFields{{
    field<&UserFavorites::audit>("audit"),
    field<&UserFavorites::data>("data"),
    field<&UserFavorites::isTrusted>("isTrusted"),
    field<&UserFavorites::rawData>("rawData"),
}};

}  // namespace

nlohmann::ordered_json EntryRequest::toJson() const {
    return record_json::writeRecord(*this, entryRequestFields);
}

bool CopyRequest::isSameVault() const {
    return sourceVaultId == destinationVaultId;
}

nlohmann::ordered_json CopyRequest::toJson() const {
    return record_json::writeRecord(*this, copyFields);
}

nlohmann::ordered_json MoveRequest::toJson() const {
    return CopyRequest::toJson();
}

EntryPassword EntryPassword::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, entryPasswordFields, "EntryPassword.fromJson");
}

nlohmann::ordered_json EntryPassword::toJson() const {
    return record_json::writeRecord(*this, entryPasswordFields);
}

LogIpAddress LogIpAddress::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, ipFields, "LogIpAddress.fromJson");
}

nlohmann::ordered_json LogIpAddress::toJson() const {
    return record_json::writeRecord(*this, ipFields);
}

std::string Log::sessionIdFormatted() const {
    if (!sessionId || sessionId->empty()) {
        return {};
    }
    const std::size_t end = sessionId->size() - 1;
    const std::size_t start = end > 6 ? end - 6 : 0;
    return "#" + sessionId->substr(start, end - start);
}

Log Log::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, logFields, "Log.fromJson");
}

nlohmann::ordered_json Log::toJson() const {
    return record_json::writeRecord(*this, logFields);
}

BrokenEntryMetadata BrokenEntryMetadata::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, brokenEntryFields, "BrokenEntryMetadata.fromJson");
}

nlohmann::ordered_json BrokenEntryMetadata::toJson() const {
    return record_json::writeRecord(*this, brokenEntryFields);
}

nlohmann::ordered_json UserFavorites::toJson() const {
    return record_json::writeRecord(*this, favoritesFields);
}

}  // namespace korvane::business
