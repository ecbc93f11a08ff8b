#include "shared/core/models/business/dashboard_records.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::business {
namespace {

nlohmann::json parsed(std::string_view text) {
    return json::parse(text).value();
}

template <typename R>
std::string writtenFrom(std::string_view text) {
    return json::dump(R::fromJson(parsed(text)).toJson());
}

std::string compact(std::string_view text) {
    return json::dump(json::parseOrdered(text).value());
}

TEST(DashboardRecordsJson, RecordsWriteBackWhatTheyRead) {
    struct Case {
        const char* name;
        std::string (*written)(std::string_view);
        const char* json;
    };
    const std::vector<Case> cases{
        {"dashboard", writtenFrom<UserDashboard>,
         R"({"data":"c2VjcmV0","id":"d-1","isConfiguredDashboard":false,)"
         R"("metadata":{"userId":"u-1","vaultId":"v-1","name":"Mine","description":"desc"}})"},
        {"dashboard with only an id", writtenFrom<UserDashboard>, R"({"id":"d-2"})"},
        {"metadata without a name", writtenFrom<UserDashboardMetadata>, R"({"userId":"u-1","vaultId":"v-1"})"},
        {"widget placement", writtenFrom<DashboardWidgetConfigurationModel>,
         R"({"BeginGroup":true,"ID":"w-1","Position":2,"Version":0,"Visibility":3,"label":"lblEntries","type":1,)"
         R"("defaultVisibilityLabelKey":"lblAlways","isCustom":false})"},
        {"custom widget", writtenFrom<DashboardWidget>,
         R"({"availabilityType":1,"dashboardWidgetType":2,"defaultVisibility":0,"description":"d",)"
         R"("filters":{"EntryStatus":"Expired","NameToSearch":"db","RequireAllTags":true,)"
         R"("ShowSubConnections":false,"TagsToSearch":"prod","UseRegexForName":false},)"
         R"("id":"w-9","isCustomWidget":true,"isModified":false,"svgName":"chart","title":"DBs","version":4})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written(c.json), compact(c.json));
    }
}

TEST(DashboardRecordsJson, AbsentMembersTakeTheirDefaults) {
    EXPECT_EQ(writtenFrom<DashboardWidgetConfigurationModel>("{}"),
              R"({"BeginGroup":false,"ID":null,"Position":null,"Version":null,"Visibility":null,"label":null,)"
              R"("type":null,"defaultVisibilityLabelKey":null,"isCustom":null})");
    const DashboardWidget widget = DashboardWidget::fromJson(parsed(R"({"id": "w"})"));
    EXPECT_EQ(widget.dashboardWidgetType, DashboardWidgetType::Counter);
    EXPECT_EQ(widget.defaultVisibility, DashboardWidgetVisibility::Always);
    EXPECT_EQ(json::dump(widget.toJson()),
              R"({"dashboardWidgetType":0,"defaultVisibility":1,"id":"w","isCustomWidget":false})");
    // Filters accept the lower-case spelling too.
    const DashboardWidget lowerCase = DashboardWidget::fromJson(parsed(R"({"filters": {"nameToSearch": "db"}})"));
    ASSERT_TRUE(lowerCase.filters);
    EXPECT_EQ(lowerCase.filters->nameToSearch(), "db");
}

TEST(DashboardRecordsJson, AWrongMemberOrAnUnknownCodeFailsTheReading) {
    EXPECT_THROW(DashboardWidget::fromJson(parsed(R"({"dashboardWidgetType": 7})")), RecordTypeError);
    EXPECT_THROW(DashboardWidgetConfigurationModel::fromJson(parsed(R"({"Visibility": "Always"})")), RecordTypeError);
    EXPECT_THROW(UserDashboard::fromJson(parsed(R"({"metadata": "m"})")), RecordTypeError);
    EXPECT_THROW(DashboardWidget::fromJson(parsed(R"({"filters": {"RequireAllTags": "yes"}})")), RecordTypeError);
}

TEST(DashboardWidgetConfigurationModel, CopyWithLaysGivenValuesOverTheDefault) {
    const DashboardWidgetConfigurationModel base{
        true,        "w-1", 1, 0, DashboardWidgetVisibility::Always, "lblEntries", DashboardWidgetType::Counter,
        "lblAlways", false};
    DashboardWidgetConfigurationModel::Changes changes;
    changes.Position = 5;
    changes.Visibility = DashboardWidgetVisibility::Never;
    const auto copy = base.copyWith(changes);
    EXPECT_FALSE(copy.BeginGroup);
    EXPECT_EQ(copy.Position, 5);
    EXPECT_EQ(copy.Visibility, DashboardWidgetVisibility::Never);
    EXPECT_EQ(copy.ID, "w-1");
    EXPECT_EQ(copy.label, "lblEntries");
    EXPECT_EQ(copy.type, DashboardWidgetType::Counter);
}

TEST(DecryptedUserDashboard, NewDashboardsGetAFreshIdTheDefaultsAndTheirOwner) {
    const std::vector<DashboardWidgetConfigurationModel> defaults{{false, "w-1", 0, 0, {}, "lblEntries", {}, {}, {}}};
    const auto first = DecryptedUserDashboard::newEmpty("u-1", "v-1", defaults);
    const auto second = DecryptedUserDashboard::newEmpty("u-1", "v-1", defaults);
    ASSERT_TRUE(first.id && second.id);
    EXPECT_NE(*first.id, *second.id);
    EXPECT_EQ(first.id->size(), 36u);
    EXPECT_EQ(first.data, std::nullopt);
    EXPECT_EQ(first.isConfiguredDashboard, false);
    EXPECT_EQ(first.metadata, (UserDashboardMetadata{"u-1", "v-1", std::nullopt, std::nullopt}));
    EXPECT_EQ(first.dashboardWidgetConfigurations, defaults);

    const auto personal = DecryptedUserDashboard::newConfiguredDashboard(defaults, true, "u-2");
    EXPECT_EQ(personal.isConfiguredDashboard, false);
    EXPECT_EQ(personal.metadata,
              (UserDashboardMetadata{"u-2", "00000000-0000-0000-0000-000000910ba1", std::nullopt, std::nullopt}));

    AppLocalizations::setCurrent(AppLocalizations::load({"en", "US"}));
    const auto organisation = DecryptedUserDashboard::newConfiguredDashboard(defaults);
    AppLocalizations::setCurrent(nullptr);
    EXPECT_EQ(organisation.isConfiguredDashboard, true);
    EXPECT_EQ(organisation.metadata,
              (UserDashboardMetadata{std::nullopt, std::nullopt, "System dashboard", std::nullopt}));
}

TEST(DashboardEnumerations, TextForms) {
    EXPECT_EQ(toString(DashboardWidgetVisibility::IfNotEmpty), "DashboardWidgetVisibility.IfNotEmpty");
    EXPECT_EQ(toString(DashboardWidgetType::Graph), "DashboardWidgetType.Graph");
    EXPECT_EQ(toString(CustomWidgetAvailabilityType::DataSource), "CustomWidgetAvailabilityType.DataSource");
}

}  // namespace
}  // namespace korvane::business
