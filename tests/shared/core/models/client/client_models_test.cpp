#include "shared/core/models/client/info_data_entity.h"
#include "shared/core/models/client/status_enums.h"
#include "shared/core/models/record_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace korvane::models {
namespace {

TEST(InfoDataEntity, StatusDropsItsFractionAndMustBeANumber) {
    const InfoDataEntity read = InfoDataEntity::fromJson(nlohmann::json::parse(
        R"({"status": 2.9, "repositoryID": "v1", "requestedDate": "2024-03-05T10:00:00", "x": 1})"));
    EXPECT_EQ(read.status, 2);
    EXPECT_EQ(read.repositoryID, "v1");
    EXPECT_EQ(read.requestedDate, "2024-03-05T10:00:00");
    EXPECT_THROW(InfoDataEntity::fromJson(nlohmann::json::parse(R"({"status": "2"})")), RecordTypeError);
    EXPECT_THROW(InfoDataEntity::fromJson(nlohmann::json::parse(R"({"id": 5})")), RecordTypeError);
}

TEST(InfoDataEntity, EmptyObjectWritesTwentyFiveNulls) {
    const nlohmann::ordered_json written = InfoDataEntity::fromJson(nlohmann::json::object()).toJson();
    ASSERT_EQ(written.size(), 25U);
    EXPECT_EQ(written.begin().key(), "authorizationDate");
    EXPECT_EQ((--written.end()).key(), "vaultName");
    for (const auto& item : written.items()) {
        EXPECT_TRUE(item.value().is_null()) << item.key();
    }
    InfoDataEntity record;
    record.status = 3;
    record.lockedByID = "u";
    EXPECT_EQ(InfoDataEntity::fromJson(nlohmann::json(record.toJson())), record);
}

TEST(StatusEnums, ForbidReasonsByCode) {
    EXPECT_EQ(forbidResultReasonFromCode(28), ForbidResultReason::PromptLoginRequired);
    EXPECT_EQ(forbidResultReasonFromCode(2), ForbidResultReason::TwoFactorRequired);
    EXPECT_EQ(forbidResultReasonFromCode(36), ForbidResultReason::InvalidPellixHash);
    EXPECT_EQ(forbidResultReasonFromCode(9), std::nullopt);
    EXPECT_EQ(forbidResultReasonFromCode(-1), std::nullopt);
    EXPECT_EQ(toString(ForbidResultReason::PromptLoginRequired), "ForbidResultReason.PromptLoginRequired");
    EXPECT_EQ(codeOf(ForbidResultReason::TessaryVersionTooLow), 38);
}

TEST(StatusEnums, DashboardWidgetInfoCodes) {
    EXPECT_EQ(dashboardWidgetInfoFromCode(12), DashboardWidgetInfo::RecentActivitesList);
    EXPECT_EQ(dashboardWidgetInfoFromCode(34), DashboardWidgetInfo::PendingApprovalStatusList);
    EXPECT_EQ(codeOf(DashboardWidgetInfo::SecurityChart), 28);
    try {
        dashboardWidgetInfoFromCode(35);
        FAIL() << "35 was accepted";
    } catch (const std::invalid_argument& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("`35` is not one of the supported values: 0, 1, 2, ", 0), 0U) << message;
        EXPECT_EQ(message.substr(message.size() - 6), "33, 34");
    }
}

TEST(StatusEnums, TextForms) {
    EXPECT_EQ(toString(PellixVersionError::TooLow), "PellixVersionError.TooLow");
    EXPECT_EQ(toString(PellixKeyFailure::recovery), "PellixKeyFailure.recovery");
    EXPECT_EQ(toString(GatewayHealthState::ConfigurationNotInSync), "GatewayHealthState.ConfigurationNotInSync");
    EXPECT_EQ(toString(FolderOperationType::DELETE), "FolderOperationType.DELETE");
    EXPECT_EQ(toString(DocumentationPageIntent::view), "DocumentationPageIntent.view");
    EXPECT_EQ(toString(ApplicationStatus::Pending), "ApplicationStatus.Pending");
    EXPECT_EQ(toString(UserDisabledReason::UserExpiration), "UserDisabledReason.UserExpiration");
    EXPECT_EQ(toString(PellixRecoveryResult::invalidRecoveryKey), "PellixRecoveryResult.invalidRecoveryKey");
    EXPECT_EQ(toString(DashboardWidgetInfo::VaultCounter), "DashboardWidgetInfo.VaultCounter");
}

}  // namespace
}  // namespace korvane::models
