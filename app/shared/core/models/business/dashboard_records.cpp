#include "shared/core/models/business/dashboard_records.h"

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/schema_errors.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <QUuid>

#include <array>

namespace korvane {

template <>
struct record_json::EnumCodes<business::DashboardWidgetVisibility> {
    static constexpr std::string_view name = "DashboardWidgetVisibility";
    static constexpr std::array members{
        business::DashboardWidgetVisibility::Default, business::DashboardWidgetVisibility::Always,
        business::DashboardWidgetVisibility::Never, business::DashboardWidgetVisibility::IfNotEmpty};
};

template <>
struct record_json::EnumCodes<business::DashboardWidgetType> {
    static constexpr std::string_view name = "DashboardWidgetType";
    static constexpr std::array members{business::DashboardWidgetType::Counter, business::DashboardWidgetType::List,
                                        business::DashboardWidgetType::Graph};
};

template <>
struct record_json::EnumCodes<business::CustomWidgetAvailabilityType> {
    static constexpr std::string_view name = "CustomWidgetAvailabilityType";
    static constexpr std::array members{business::CustomWidgetAvailabilityType::DataSource,
                                        business::CustomWidgetAvailabilityType::User};
};

}  // namespace korvane

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;

constexpr auto omit = WhenAbsent::omit;

constexpr auto kMetadataFields = std::to_array<RecordField<UserDashboardMetadata>>({
    field<&UserDashboardMetadata::userId>("userId", omit),
    field<&UserDashboardMetadata::vaultId>("vaultId", omit),
    field<&UserDashboardMetadata::name>("name", omit),
    field<&UserDashboardMetadata::description>("description", omit),
});

constexpr auto kDashboardFields = std::to_array<RecordField<UserDashboard>>({
    field<&UserDashboard::data>("data", omit),
    field<&UserDashboard::id>("id", omit),
    field<&UserDashboard::isConfiguredDashboard>("isConfiguredDashboard", omit),
    field<&UserDashboard::metadata>("metadata", omit),
});

using W = DashboardWidgetConfigurationModel;
constexpr auto kConfigurationFields = std::to_array<RecordField<W>>({
    field<&W::BeginGroup>("BeginGroup"),
    field<&W::ID>("ID"),
    field<&W::Position>("Position"),
    field<&W::Version>("Version"),
    field<&W::Visibility>("Visibility"),
    field<&W::label>("label"),
    field<&W::type>("type"),
    field<&W::defaultVisibilityLabelKey>("defaultVisibilityLabelKey"),
    field<&W::isCustom>("isCustom"),
});

using D = DashboardWidget;
constexpr auto kWidgetFields = std::to_array<RecordField<D>>({
    field<&D::availabilityType>("availabilityType", omit),
    field<&D::dashboardWidgetType>("dashboardWidgetType", omit),
    field<&D::defaultVisibility>("defaultVisibility", omit),
    field<&D::description>("description", omit),
    field<&D::filters>("filters", omit),
    field<&D::id>("id", omit),
    field<&D::isCustomWidget>("isCustomWidget", omit),
    field<&D::isModified>("isModified", omit),
    field<&D::svgName>("svgName", omit),
    field<&D::title>("title", omit),
    field<&D::version>("version", omit),
});

// The fixed id of every space's system vault.
constexpr std::string_view kSystemVaultId = "00000000-0000-0000-0000-000000910ba1";

std::string newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string enumText(const char* enumName, std::size_t index, std::initializer_list<const char*> names) {
    return std::string(enumName) + "." + (index < names.size() ? names.begin()[index] : std::to_string(index));
}

}  // namespace

std::string toString(DashboardWidgetVisibility value) {
    return enumText("DashboardWidgetVisibility", static_cast<std::size_t>(value),
                    {"Default", "Always", "Never", "IfNotEmpty"});
}

std::string toString(DashboardWidgetType value) {
    return enumText("DashboardWidgetType", static_cast<std::size_t>(value), {"Counter", "List", "Graph"});
}

std::string toString(CustomWidgetAvailabilityType value) {
    return enumText("CustomWidgetAvailabilityType", static_cast<std::size_t>(value), {"DataSource", "User"});
}

UserDashboardMetadata UserDashboardMetadata::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kMetadataFields, "UserDashboardMetadata.fromJson");
}
nlohmann::ordered_json UserDashboardMetadata::toJson() const {
    return record_json::writeRecord(*this, kMetadataFields);
}

UserDashboard UserDashboard::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kDashboardFields, "UserDashboard.fromJson");
}
nlohmann::ordered_json UserDashboard::toJson() const {
    return record_json::writeRecord(*this, kDashboardFields);
}

DashboardWidgetConfigurationModel DashboardWidgetConfigurationModel::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kConfigurationFields, "DashboardWidgetConfigurationModel.fromJson");
}
nlohmann::ordered_json DashboardWidgetConfigurationModel::toJson() const {
    return record_json::writeRecord(*this, kConfigurationFields);
}

DashboardWidgetConfigurationModel DashboardWidgetConfigurationModel::copyWith(const Changes& changes) const {
    DashboardWidgetConfigurationModel copy = *this;
    copy.BeginGroup = changes.BeginGroup;
    if (changes.ID) {
        copy.ID = changes.ID;
    }
    if (changes.Position) {
        copy.Position = changes.Position;
    }
    if (changes.Version) {
        copy.Version = changes.Version;
    }
    if (changes.Visibility) {
        copy.Visibility = changes.Visibility;
    }
    if (changes.type) {
        copy.type = changes.type;
    }
    if (changes.defaultVisibilityLabelKey) {
        copy.defaultVisibilityLabelKey = changes.defaultVisibilityLabelKey;
    }
    if (changes.isCustom) {
        copy.isCustom = changes.isCustom;
    }
    return copy;
}

DecryptedUserDashboard::DecryptedUserDashboard(const UserDashboard& dashboard,
                                               std::vector<DashboardWidgetConfigurationModel> configurations)
    : data(dashboard.data),
      id(dashboard.id),
      isConfiguredDashboard(dashboard.isConfiguredDashboard),
      metadata(dashboard.metadata),
      dashboardWidgetConfigurations(std::move(configurations)) {}

DecryptedUserDashboard DecryptedUserDashboard::newEmpty(std::optional<std::string> userId, std::string vaultId,
                                                        std::vector<DashboardWidgetConfigurationModel> defaults) {
    UserDashboard dashboard;
    dashboard.id = newId();
    dashboard.isConfiguredDashboard = false;
    dashboard.metadata = UserDashboardMetadata{std::move(userId), std::move(vaultId), std::nullopt, std::nullopt};
    return DecryptedUserDashboard(dashboard, std::move(defaults));
}

DecryptedUserDashboard DecryptedUserDashboard::newConfiguredDashboard(
    std::vector<DashboardWidgetConfigurationModel> defaults, bool isUserDashboard, std::optional<std::string> userId) {
    UserDashboard dashboard;
    dashboard.id = newId();
    dashboard.isConfiguredDashboard = !isUserDashboard;
    if (isUserDashboard) {
        dashboard.metadata =
            UserDashboardMetadata{std::move(userId), std::string(kSystemVaultId), std::nullopt, std::nullopt};
    } else {
        dashboard.metadata =
            UserDashboardMetadata{std::nullopt, std::nullopt, Translate("lblSystemDashboard"), std::nullopt};
    }
    return DecryptedUserDashboard(dashboard, std::move(defaults));
}

DashboardWidget DashboardWidget::fromJson(const nlohmann::json& json) {
    // The filters are an entry-schema record, whose reader has its own errors;
    // callers of the Pellix records handle RecordTypeError alone.
    try {
        return record_json::readRecord(json, kWidgetFields, "DashboardWidget.fromJson");
    } catch (const schema::SchemaTypeError& error) {
        throw RecordTypeError(std::string("DashboardWidget.fromJson - ") + error.what());
    } catch (const schema::SchemaFormatError& error) {
        throw RecordTypeError(std::string("DashboardWidget.fromJson - ") + error.what());
    } catch (const schema::SchemaValueError& error) {
        throw RecordTypeError(std::string("DashboardWidget.fromJson - ") + error.what());
    }
}
nlohmann::ordered_json DashboardWidget::toJson() const {
    return record_json::writeRecord(*this, kWidgetFields);
}

}  // namespace korvane::business
