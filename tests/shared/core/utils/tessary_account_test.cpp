#include "shared/core/utils/tessary_account.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(TessaryAccount, AnOnPremisesSpaceIsNamedAfterTheFirstNonEmptyUserField) {
    using Text = std::optional<std::string>;
    struct Case {
        Text fullName, display, email, userID;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Ann Smith", "ann", "ann@example.com", "42", "Ann Smith"},
        {"", "ann", "ann@example.com", "42", "ann"},
        {std::nullopt, "", "ann@example.com", "42", "ann@example.com"},
        {std::nullopt, std::nullopt, "", "42", "42"},
        {"", "", std::nullopt, std::nullopt, ""},
        {" ", "ann", std::nullopt, std::nullopt, " "},  // a blank is not empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const ZarvixSpaceSummary space{"zarvix-1", c.fullName, c.display, c.email, c.userID, std::nullopt};
        const TessaryAccount account = TessaryAccount::fromZarvix(space, 3);
        EXPECT_EQ(account.displayName, c.expected);
        EXPECT_EQ(account.email, c.email);
    }
}

TEST(TessaryAccount, KeepsTheRecordItsKindPriorityAndIcon) {
    const ZarvixSpaceSummary zarvix{"zarvix-1",   "Ann",
                                    std::nullopt, "ann@example.com",
                                    "42",         R"({"style": "initials", "color": "#112233", "monogram": "AS"})"};
    const TessaryAccount onPremises = TessaryAccount::fromZarvix(zarvix, 2);
    EXPECT_EQ(onPremises.spaceId, "zarvix-1");
    EXPECT_EQ(onPremises.kind(), TessaryKind::zarvix);
    EXPECT_EQ(onPremises.priority, 2);
    EXPECT_EQ(onPremises.space, TessarySpaceRecord(zarvix));
    ASSERT_TRUE(onPremises.icon);
    EXPECT_EQ(onPremises.icon->style, TessaryIconStyle::color);
    EXPECT_EQ(onPremises.icon->monogram, "AS");

    const CloudSpaceSummary cloud{std::nullopt, "bob@example.com", "not json"};
    const TessaryAccount business = TessaryAccount::fromCloud(cloud, "Acme", 0);
    EXPECT_EQ(business.spaceId, "");  // no id
    EXPECT_EQ(business.displayName, "Acme");
    EXPECT_EQ(business.email, "bob@example.com");
    EXPECT_EQ(business.kind(), TessaryKind::cloud);
    EXPECT_EQ(business.space, TessarySpaceRecord(cloud));
    EXPECT_EQ(business.icon, std::nullopt);  // an unreadable icon is none
}

}  // namespace
}  // namespace korvane
