#pragma once

// The dashboards of a Pellix vault: the stored layouts ("/user-dashboards",
// "/system-dashboards"), whose layout text is encrypted with the space key,
// their decrypted form, and the organisation's widget definitions
// ("/dashboard-widgets"). A member of the wrong JSON kind, or a code that
// names no member of its enumeration, fails the record's reading.

#include "schema/records/custom_widget_filters.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::business {

enum class DashboardWidgetVisibility : std::int32_t { Default = 0, Always = 1, Never = 2, IfNotEmpty = 3 };
enum class DashboardWidgetType : std::int32_t { Counter = 0, List = 1, Graph = 2 };
enum class CustomWidgetAvailabilityType : std::int32_t { DataSource = 0, User = 1 };

std::string toString(DashboardWidgetVisibility value);
std::string toString(DashboardWidgetType value);
std::string toString(CustomWidgetAvailabilityType value);

// Owner and naming of a dashboard; null members are left out on writing.
struct UserDashboardMetadata {
    std::optional<std::string> userId;
    std::optional<std::string> vaultId;
    std::optional<std::string> name;
    std::optional<std::string> description;

    static UserDashboardMetadata fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const UserDashboardMetadata&, const UserDashboardMetadata&) = default;
};

// One stored dashboard; null members are left out on writing.
struct UserDashboard {
    // The layout, encrypted with the space key; in clear a JSON object whose
    // "DashboardWidgetConfigurations" lists the widget placements.
    std::optional<std::string> data;
    std::optional<std::string> id;
    std::optional<bool> isConfiguredDashboard;
    std::optional<UserDashboardMetadata> metadata;

    static UserDashboard fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const UserDashboard&, const UserDashboard&) = default;
};

// The placement of one widget in a layout. The first five keys are
// PascalCase; the writer writes all nine, nulls included.
struct DashboardWidgetConfigurationModel {
    bool BeginGroup = false;
    std::optional<std::string> ID;
    std::optional<std::int64_t> Position;
    std::optional<std::int64_t> Version;
    std::optional<DashboardWidgetVisibility> Visibility;
    std::optional<std::string> label;
    std::optional<DashboardWidgetType> type;
    std::optional<std::string> defaultVisibilityLabelKey;
    std::optional<bool> isCustom;

    // The values a stored placement lays over a default one; `label` is never
    // replaced.
    struct Changes {
        bool BeginGroup = false;
        std::optional<std::string> ID;
        std::optional<std::int64_t> Position;
        std::optional<std::int64_t> Version;
        std::optional<DashboardWidgetVisibility> Visibility;
        std::optional<DashboardWidgetType> type;
        std::optional<std::string> defaultVisibilityLabelKey;
        std::optional<bool> isCustom;
    };

    static DashboardWidgetConfigurationModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    // A copy with `BeginGroup` from the changes and every other given value.
    DashboardWidgetConfigurationModel copyWith(const Changes& changes) const;

    friend bool operator==(const DashboardWidgetConfigurationModel&,
                           const DashboardWidgetConfigurationModel&) = default;
};

// A dashboard with its layout decrypted.
struct DecryptedUserDashboard {
    std::optional<std::string> data;
    std::optional<std::string> id;
    std::optional<bool> isConfiguredDashboard;
    std::optional<UserDashboardMetadata> metadata;
    std::vector<DashboardWidgetConfigurationModel> dashboardWidgetConfigurations;

    DecryptedUserDashboard() = default;
    DecryptedUserDashboard(const UserDashboard& dashboard,
                           std::vector<DashboardWidgetConfigurationModel> configurations);

    // A new personal dashboard of that vault, with a fresh random id, no layout
    // text and the given default placements (the dashboard feature's defaults).
    static DecryptedUserDashboard newEmpty(std::optional<std::string> userId, std::string vaultId,
                                           std::vector<DashboardWidgetConfigurationModel> defaults);
    // A new dashboard for the system vault: the user's own one, or the
    // organisation's configured one, named by the text of "lblSystemDashboard".
    static DecryptedUserDashboard newConfiguredDashboard(std::vector<DashboardWidgetConfigurationModel> defaults,
                                                         bool isUserDashboard = false,
                                                         std::optional<std::string> userId = std::nullopt);

    friend bool operator==(const DecryptedUserDashboard&, const DecryptedUserDashboard&) = default;
};

// A widget definition of the organisation; null members are left out on writing.
struct DashboardWidget {
    std::optional<CustomWidgetAvailabilityType> availabilityType;
    DashboardWidgetType dashboardWidgetType = DashboardWidgetType::Counter;
    DashboardWidgetVisibility defaultVisibility = DashboardWidgetVisibility::Always;
    std::optional<std::string> description;
    std::optional<schema::CustomWidgetFilters> filters;
    std::optional<std::string> id;
    bool isCustomWidget = false;
    std::optional<bool> isModified;
    std::optional<std::string> svgName;
    std::optional<std::string> title;
    std::optional<std::int64_t> version;

    static DashboardWidget fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::business
