#include "shared/core/models/option_records.h"

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/enum_runtime.h"

#include "schema/enums/custom_widget_availability_type.h"
#include "schema/enums/dashboard_widget_type.h"
#include "schema/enums/dashboard_widget_visibility.h"

namespace korvane {

using record_json::orNull;

OfflineOptions OfflineOptions::fromJson(const nlohmann::json& json) {
    const auto& object = record_json::requireObject(json, "OfflineOptions");
    return OfflineOptions{record_json::optionalBool(object, "forceOffline").value_or(false)};
}

nlohmann::ordered_json OfflineOptions::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["forceOffline"] = forceOffline;
    return json;
}

namespace {

// The member whose code the JSON value is (1.0 counts as 1); none when absent
// or null.
template <typename Enum>
std::optional<Enum> enumFromCode(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    return schema::readEnum<Enum>(*found);
}

template <typename Enum>
void putCode(nlohmann::ordered_json& json, const char* key, const std::optional<Enum>& value) {
    if (value) {
        json[key] = schema::enumCode(*value);
    }
}

template <typename T>
void putPresent(nlohmann::ordered_json& json, const char* key, const std::optional<T>& value) {
    if (value) {
        json[key] = *value;
    }
}

}  // namespace

DashboardWidget DashboardWidget::fromJson(const nlohmann::json& json) {
    using namespace record_json;
    const auto& o = requireObject(json, "DashboardWidget");
    DashboardWidget widget;
    widget.availabilityType = enumFromCode<CustomWidgetAvailabilityType>(o, "availabilityType");
    widget.dashboardWidgetType =
        enumFromCode<DashboardWidgetType>(o, "dashboardWidgetType").value_or(DashboardWidgetType::Counter);
    widget.defaultVisibility =
        enumFromCode<DashboardWidgetVisibility>(o, "defaultVisibility").value_or(DashboardWidgetVisibility::Always);
    widget.description = optionalText(o, "description");
    widget.filters = optionalObject(o, "filters");
    widget.id = optionalText(o, "id");
    widget.isCustomWidget = optionalBool(o, "isCustomWidget").value_or(false);
    widget.isModified = optionalBool(o, "isModified");
    widget.svgName = optionalText(o, "svgName");
    widget.title = optionalText(o, "title");
    widget.version = optionalInteger(o, "version");
    return widget;
}

nlohmann::ordered_json DashboardWidget::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    putCode(json, "availabilityType", availabilityType);
    putCode(json, "dashboardWidgetType", dashboardWidgetType);
    putCode(json, "defaultVisibility", defaultVisibility);
    putPresent(json, "description", description);
    if (filters) {
        json["filters"] = nlohmann::ordered_json(*filters);
    }
    putPresent(json, "id", id);
    putPresent(json, "isCustomWidget", isCustomWidget);
    putPresent(json, "isModified", isModified);
    putPresent(json, "svgName", svgName);
    putPresent(json, "title", title);
    putPresent(json, "version", version);
    return json;
}

DomainQualityScore DomainQualityScore::fromJson(const nlohmann::json& json) {
    const auto& o = record_json::requireObject(json, "DomainQualityScore");
    const auto name = record_json::optionalText(o, "name");
    const auto brandName = record_json::optionalText(o, "brandName");
    const auto score = record_json::optionalReal(o, "qualityScore");
    if (!name || !brandName || !score) {
        throw RecordTypeError("DomainQualityScore: \"name\", \"brandName\" and \"qualityScore\" are required");
    }
    return DomainQualityScore{*name, *brandName, *score};
}

nlohmann::ordered_json DomainQualityScore::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = name;
    json["brandName"] = brandName;
    json["qualityScore"] = qualityScore;
    return json;
}

nlohmann::ordered_json PayloadOptions::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["canDeleteNow"] = canDeleteNow;
    json["viewLimit"] = orNull(viewLimit);
    json["sendReadConfirmationEmail"] = sendReadConfirmationEmail;
    return json;
}

nlohmann::ordered_json PayloadFileInfo::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = name;
    json["size"] = size;
    json["encryptionChunkSize"] = orNull(encryptionChunkSize);
    return json;
}

nlohmann::ordered_json KorvaneSendEmailModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["content"] = content;
    json["passphrase"] = orNull(passphrase);
    json["sender"] = sender;
    json["recipientEmail"] = orNull(recipientEmail);
    json["recipientKeys"] = recipientKeys ? nlohmann::ordered_json(*recipientKeys) : nlohmann::ordered_json(nullptr);
    json["expiration"] = orNull(expiration);
    return json;
}

nlohmann::ordered_json KorvaneSendLogs::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["senderId"] = senderId;
    json["senderName"] = senderName;
    json["recipientEmail"] = orNull(recipientEmail);
    json["recipientName"] = orNull(recipientName);
    json["shareMethod"] = shareMethod;
    json["vaultId"] = orNull(vaultId);
    json["entryId"] = orNull(entryId);
    return json;
}

}  // namespace korvane
