#include "shared/core/utils/app_enums.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(AppEnumsTest, TextFormIsTheEnumerationNameADotAndTheMemberName) {
    EXPECT_EQ(toString(ToolsType::Import), "ToolsType.Import");
    EXPECT_EQ(toString(ApplicationType::DeprecatedAuthenticator), "ApplicationType.DeprecatedAuthenticator");
    EXPECT_EQ(toString(ApplicationType::Send), "ApplicationType.Send");
    EXPECT_EQ(toString(DesktopSurfaceType::addTessary), "DesktopSurfaceType.addTessary");
    EXPECT_EQ(toString(MenuIndex::noVaultsAccessible), "MenuIndex.noVaultsAccessible");
    EXPECT_EQ(toString(MessageType::SSHKey), "MessageType.SSHKey");
    EXPECT_EQ(toString(AppActions::delete_), "AppActions.delete");
    EXPECT_EQ(toString(AppActions::open_with_orvx), "AppActions.open_with_orvx");
    EXPECT_EQ(toString(OnboardingFlowStep::ConnectPellixBusiness_Connected_SelectPellix),
              "OnboardingFlowStep.ConnectPellixBusiness_Connected_SelectPellix");
    EXPECT_EQ(toString(RecoveryKeySaveResult::none), "RecoveryKeySaveResult.none");
}

TEST(AppEnumsTest, AValueOutsideTheEnumerationGivesItsNumber) {
    EXPECT_EQ(toString(static_cast<ToolsType>(42)), "ToolsType.42");
    EXPECT_EQ(toString(static_cast<RevealTimer>(-1)), "RevealTimer.-1");
}

// Positions that stored values and index tables rely on.
TEST(AppEnumsTest, OrderedEnumerationsKeepTheirPositions) {
    EXPECT_EQ(static_cast<int>(ApplicationType::Cloud), 2);
    EXPECT_EQ(static_cast<int>(ApplicationType::Send), 8);
    EXPECT_EQ(static_cast<int>(RevealTimer::ThirtySeconds), 3);
    EXPECT_EQ(static_cast<int>(ExportType::OrvxXml), 3);
    EXPECT_EQ(static_cast<int>(SaveTotpStep::Form), 2);
    EXPECT_EQ(static_cast<int>(OnboardingFlowStep::ConnectZARVIX_EnterUrl), 12);
    EXPECT_EQ(static_cast<int>(OnboardingFlowStep::QRCode_Display), 14);
}

}  // namespace
}  // namespace korvane
