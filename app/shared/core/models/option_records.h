#pragma once

// Small records the application stores or exchanges: the offline switch, a
// dashboard item, an answer item of the icon service, the secure-send request
// records and a country of the country list.

#include "schema/schema_enums_fwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// The user's switch that forces offline mode ("offlineOptions").
struct OfflineOptions {
    bool forceOffline = false;

    static OfflineOptions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const OfflineOptions&, const OfflineOptions&) = default;
};

// The dashboard enumerations are the entry schema's; they travel as codes.
using schema::CustomWidgetAvailabilityType;
using schema::DashboardWidgetType;
using schema::DashboardWidgetVisibility;

// One item of a Pellix dashboard layout. Absent fields are left out when
// written.
struct DashboardWidget {
    std::optional<CustomWidgetAvailabilityType> availabilityType;
    std::optional<DashboardWidgetType> dashboardWidgetType;
    std::optional<DashboardWidgetVisibility> defaultVisibility;
    std::optional<std::string> description;
    // CustomWidgetFilters, carried as its JSON object.
    std::optional<nlohmann::json> filters;
    std::optional<std::string> id;
    std::optional<bool> isCustomWidget;
    std::optional<bool> isModified;
    std::optional<std::string> svgName;
    std::optional<std::string> title;
    std::optional<std::int64_t> version;

    // Absent "dashboardWidgetType" reads as Counter, "defaultVisibility" as
    // Always, "isCustomWidget" as false. Raises schema::SchemaValueError for
    // an unknown code and RecordTypeError for a member of the wrong kind.
    static DashboardWidget fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const DashboardWidget&, const DashboardWidget&) = default;
};

// One item of the icon service's answer to a domain search.
struct DomainQualityScore {
    std::string name;
    std::string brandName;
    double qualityScore = 0.0;

    // All three members are required; RecordTypeError otherwise.
    static DomainQualityScore fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct PayloadOptions {
    bool canDeleteNow = false;
    std::optional<std::int64_t> viewLimit;
    bool sendReadConfirmationEmail = false;

    nlohmann::ordered_json toJson() const;
};

struct PayloadFileInfo {
    std::string name;
    std::int64_t size = 0;
    std::optional<std::int64_t> encryptionChunkSize;

    nlohmann::ordered_json toJson() const;
};

struct KorvaneSendEmailModel {
    std::string content;
    std::optional<std::string> passphrase;
    std::string sender;
    std::optional<std::string> recipientEmail;
    std::optional<nlohmann::json> recipientKeys;
    std::optional<std::int64_t> expiration;

    nlohmann::ordered_json toJson() const;
};

struct KorvaneSendLogs {
    std::string senderId;
    std::string senderName;
    std::optional<std::string> recipientEmail;
    std::optional<std::string> recipientName;
    // 1: sent by e-mail, 2: shared as a link.
    std::int64_t shareMethod = 1;
    std::optional<std::string> vaultId;
    std::optional<std::string> entryId;

    nlohmann::ordered_json toJson() const;
};

// One country of the country list of address and passport fields.
struct Country {
    std::string code;  // ISO 3166-1 alpha-2, "DE"
    std::string name;  // English name, "Germany"
};

}  // namespace korvane
