#include "shared/core/models/zarvix/partial_connection_parts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(SummaryModelTest, ReaderGivesZeroCountsWhileANewSummaryWritesNulls) {
    const ordered_json read = SummaryModel::fromJson(json::object()).toJson();
    ASSERT_EQ(read.size(), 13U);
    for (const auto& item : read.items()) {
        EXPECT_EQ(item.value(), 0) << item.key();
    }
    const ordered_json fresh = SummaryModel{}.toJson();
    ASSERT_EQ(fresh.size(), 13U);
    for (const auto& item : fresh.items()) {
        EXPECT_TRUE(item.value().is_null()) << item.key();
    }
    EXPECT_EQ(SummaryModel::fromJson(json{{"vpnCount", 2.9}}).vpnCount, 2);
    EXPECT_THROW((void)SummaryModel::fromJson(json{{"vpnCount", "2"}}), RecordTypeError);
}

TEST(ZarvixRecordingConnectionTest, ModeDefaultsAndUnknownCodesFail) {
    EXPECT_EQ(ZarvixRecordingConnection::fromJson(json::object()).toJson()["mode"], 0);
    try {
        (void)ZarvixRecordingConnection::fromJson(json{{"mode", 7}});
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), "`7` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6");
    }
}

TEST(ConnectionStateInformationDetailTest, DefaultsAndKeyOrder) {
    const ConnectionStateInformationDetail detail =
        ConnectionStateInformationDetail::fromJson(json{{"machineName", nullptr}});
    EXPECT_EQ(detail.state, ConnectionStateType::CheckOut);
    const ordered_json written = detail.toJson();
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"connectionID", "expirationDate", "machineName", "state",
                                              "unknownProperties", "userID", "comment", "creationDate",
                                              "creationLoggedUserName", "creationUsername", "repositoryID"}));
    EXPECT_EQ(written["machineName"], "");
    EXPECT_EQ(written["state"], 0);
}

TEST(ConnectionStateInformationDetailTest, ReportRecordsKeepTheirExtraKeysInsideADetailList) {
    const json reportJson = {{"state", 1}, {"imageBytes", {1.0, 255}}, {"unknownProperties", {{{"a", 1}}}}};
    const ConnectionStateInformationDetail report = ConnectionStateInformationDetail::fromReportJson(reportJson);
    ASSERT_TRUE(report.report);
    EXPECT_EQ(report.report->imageBytes, (std::vector<std::int64_t>{1, 255}));
    const std::vector<ConnectionStateInformationDetail> list{ConnectionStateInformationDetail{}, report};
    const ordered_json written = record_json::writeValue(list);
    EXPECT_EQ(written[0].size(), 11U);
    ASSERT_EQ(written[1].size(), 17U);
    EXPECT_TRUE(written[1]["connectionType"].is_null());
    EXPECT_EQ(written[1]["state"], 1);
    EXPECT_EQ(json(written[1]["unknownProperties"]), reportJson["unknownProperties"]);
    // Read back as a list of details, the extra keys are not read.
    EXPECT_FALSE(ConnectionStateInformationDetail::fromJson(json(written[1])).report);
    EXPECT_THROW((void)ConnectionStateInformationDetail::fromReportJson(json{{"imageBytes", {"x"}}}), RecordTypeError);
}

TEST(PartialConnectionMetaInformationDataTest, WritesEmptyUserNameAndNullRecords) {
    const ordered_json written = PartialConnectionMetaInformationData::fromJson(json::object()).toJson();
    EXPECT_EQ(
        written,
        (ordered_json{{"metaInformation", nullptr}, {"contactPasswordItem", nullptr}, {"vendorLinkUsername", ""}}));
    const PartialConnectionMetaInformationData read = PartialConnectionMetaInformationData::fromJson(
        json{{"contactPasswordItem", {{"hasSensitiveData", true}, {"sensitiveData", "pw"}}}});
    EXPECT_EQ(read.contactPasswordItem, (SensitiveItem{true, "pw"}));
}

TEST(PartialConnectionPermissionsTest, ReadWriteAndMerge) {
    const ordered_json none = PartialConnectionPermissions::fromJson(json::object()).toJson();
    ASSERT_EQ(none.size(), 29U);
    EXPECT_EQ((--none.end()).key(), "canEditSessionsRecoding");
    for (const auto& item : none.items()) {
        EXPECT_EQ(item.value(), false) << item.key();
    }
    EXPECT_THROW((void)PartialConnectionPermissions::fromJson(json{{"canView", "true"}}), RecordTypeError);

    PartialConnectionPermissions view;
    view.canView = true;
    PartialConnectionPermissions execute;
    execute.canExecute = true;
    PartialConnectionPermissions both;
    both.canView = true;
    both.canExecute = true;
    EXPECT_EQ(PartialConnectionPermissions::merge(view, execute), both);
    EXPECT_EQ(PartialConnectionPermissions::merge(view, std::nullopt), view);
    EXPECT_EQ(PartialConnectionPermissions::merge(std::nullopt, execute), execute);
    EXPECT_EQ(PartialConnectionPermissions::merge(std::nullopt, std::nullopt), PartialConnectionPermissions{});

    // Stored as JSON text in the cache and read back.
    EXPECT_EQ(PartialConnectionPermissions::fromJson(json::parse(both.toJson().dump())), both);
}

}  // namespace
}  // namespace korvane::zarvix

namespace korvane::zarvix {
namespace {

TEST(ZarvixEnumsTest, CodesTextsAndSearchDelay) {
    EXPECT_EQ(record_json::writeValue(NotificationStatus::Read), 1);
    std::optional<LogEventLevel> level;
    record_json::readValue(nlohmann::json(6), level, record_json::ReadContext{"level", "test"});
    EXPECT_EQ(level, LogEventLevel::Update);
    EXPECT_EQ(enumText(LogEventLevel::Update), "LogEventLevel.Update");
    EXPECT_EQ(enumText(ConnectionStateType::LockEdit), "ConnectionStateType.LockEdit");
    EXPECT_EQ(enumText(AccessRequestStatus::Pending), "AccessRequestStatus.Pending");

    EXPECT_EQ(searchDelay(std::nullopt), std::chrono::milliseconds(400));
    EXPECT_EQ(searchDelay("EightHundredMs"), std::chrono::milliseconds(800));
    EXPECT_EQ(searchDelay("TwoHundredMs"), std::chrono::milliseconds(200));
    EXPECT_EQ(searchDelay("eighthundredms"), std::chrono::milliseconds(400));
    EXPECT_EQ(searchDelayName(SearchDelayTime::SixHundredMs), "SixHundredMs");
}

TEST(ZarvixEnumsTest, EntryRoutesMatchTheirNamesAndAnUnknownNameOpensTheEntry) {
    const std::pair<std::string_view, ZarvixEntryRoutes> cases[] = {
        {"/mobileZarvixEntry", ZarvixEntryRoutes::entryView},
        {"/mobileZarvixEntry/attachments", ZarvixEntryRoutes::attachments},
        {"/mobileZarvixEntry/documentation", ZarvixEntryRoutes::documentation_pages},
        {"/mobileZarvixEntry/documentation/edit", ZarvixEntryRoutes::documentation_page},
        {"/mobileZarvixEntry/documentation/", ZarvixEntryRoutes::entryView},
        {"/mobilezarvixentry/attachments", ZarvixEntryRoutes::entryView},
        {"", ZarvixEntryRoutes::entryView},
    };
    for (const auto& [name, route] : cases) {
        EXPECT_EQ(entryRouteFor(name), route) << name;
    }
    EXPECT_EQ(routeName(ZarvixEntryRoutes::documentation_page), "/mobileZarvixEntry/documentation/edit");
    EXPECT_EQ(enumText(ZarvixEntryRoutes::documentation_pages), "ZarvixEntryRoutes.documentation_pages");
    EXPECT_EQ(enumText(RoleCategory::DOCUMENTATION), "RoleCategory.DOCUMENTATION");
    EXPECT_EQ(enumText(MobilePamTitleIconKind::temporaryAccess), "MobilePamTitleIconKind.temporaryAccess");
    EXPECT_EQ(enumText(PushEntryAction::Delete), "PushEntryAction.Delete");
}

}  // namespace
}  // namespace korvane::zarvix
