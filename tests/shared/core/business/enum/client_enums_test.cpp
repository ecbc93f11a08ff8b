#include "shared/core/business/enum/client_enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::business {
namespace {

TEST(PasswordQualityEstimatorHelper, EveryLevelHasItsLabelKeyAndNumber) {
    struct Case {
        PasswordQualityEstimator level;
        const char* label;
        int number;
    };
    const std::vector<Case> cases{
        {PasswordQualityEstimator::none, "", 0},
        {PasswordQualityEstimator::popularPassword, "lblPopular", 1},
        {PasswordQualityEstimator::forbidden, "lblForbidden", 2},
        {PasswordQualityEstimator::veryWeak, "lblVeryWeak", 3},
        {PasswordQualityEstimator::weak, "lblWeak", 4},
        {PasswordQualityEstimator::good, "lblGood", 5},
        {PasswordQualityEstimator::strong, "lblStrong", 6},
        {PasswordQualityEstimator::veryStrong, "lblVeryStrong", 7},
        {PasswordQualityEstimator::perfect, "lblPerfect", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.level));
        EXPECT_EQ(PasswordQualityEstimatorHelper::getStringValue(c.level), c.label);
        EXPECT_EQ(PasswordQualityEstimatorHelper::getIntValue(c.level), c.number);
    }
}

TEST(BusinessEnums, PreferenceKeysAreTheMemberNamesButForTheFaviconSwitch) {
    EXPECT_EQ(preferencesServiceKey(PreferencesServiceValues::masterKeyLessKey), "masterKeyLessKey");
    EXPECT_EQ(preferencesServiceKey(PreferencesServiceValues::tokenIdTrelvik), "tokenIdTrelvik");
    EXPECT_EQ(preferencesServiceKey(PreferencesServiceValues::lblUseFavicons), "useRichIcons");
    EXPECT_EQ(preferencesServiceKey(PreferencesServiceValues::skipAutofillWarning), "skipAutofillWarning");
    EXPECT_EQ(toString(PreferencesServiceValues::lblUseFavicons), "PreferencesServiceValues.lblUseFavicons");
}

TEST(BusinessEnums, PlatformsTravelAsTheirIndex) {
    EXPECT_EQ(pellixPlatformAt(10), PellixPlatform::TessaryDesktop);
    EXPECT_EQ(pellixPlatformAt(9), PellixPlatform::TessaryMobile);
    EXPECT_EQ(pellixPlatformAt(12), PellixPlatform::ScimProvisioning);
    EXPECT_EQ(pellixPlatformAt(0), PellixPlatform::Unspecified);
    EXPECT_EQ(pellixPlatformAt(16), PellixPlatform::Other);
    EXPECT_EQ(pellixPlatformAt(17), std::nullopt);
    EXPECT_EQ(pellixPlatformAt(-1), std::nullopt);
}

TEST(BusinessEnums, TextFormsNameTheEnumerationAndTheMember) {
    EXPECT_EQ(toString(LockedSpaceReason::ForcePromptLogin), "LockedSpaceReason.ForcePromptLogin");
    EXPECT_EQ(toString(MasterPasswordAction::Creation), "MasterPasswordAction.Creation");
    EXPECT_EQ(toString(PellixPlatform::Scheduler), "PellixPlatform.Scheduler");
    EXPECT_EQ(toString(DateFilter::Last90Days), "DateFilter.Last90Days");
    EXPECT_EQ(static_cast<int>(DateFilter::Custom), 9);
    EXPECT_EQ(toString(MenuTabEditForm::Security), "MenuTabEditForm.Security");
    EXPECT_EQ(toString(VPNSection::Existing), "VPNSection.Existing");
    EXPECT_EQ(toString(PasswordQualityEstimator::veryStrong), "PasswordQualityEstimator.veryStrong");
}

}  // namespace
}  // namespace korvane::business
