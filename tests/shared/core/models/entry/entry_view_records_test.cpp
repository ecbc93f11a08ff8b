#include "shared/core/models/entry/entry_view_records.h"

#include "runtime/clock.h"
#include "schema/records/credentials_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::models {
namespace {

TEST(SecurityQuestions, OnlyPairsWithBothMembersShowTheQuestionAlone) {
    const auto dataEntry = schema::DataEntryConnection::fromJson(nlohmann::json{
        {"SecurityQuestion1", "First pet?"},
        {"SafeSecurityAnswer1", "Rex"},
        {"SecurityQuestion2", "No answer stored"},
        {"SafeSecurityAnswer3", "an answer without its question"},
        {"SecurityQuestion5", "Last?"},
        {"SafeSecurityAnswer5", ""},
    });
    EXPECT_EQ(SecurityQuestionsItems::overviewItems(&dataEntry),
              (std::vector<SecurityQuestionsItems>{{"First pet?", std::nullopt}, {"Last?", std::nullopt}}));
    EXPECT_TRUE(SecurityQuestionsItems::overviewItems(nullptr).empty());
}

TEST(PasswordListRows, OneRowPerItemWithItsPassword) {
    const auto credentials = schema::CredentialsConnection::fromJson(
        nlohmann::json{{"PasswordList", {{{"SafePassword", "one"}, {"User", "a"}}, nullptr, {{"User", "c"}}}}});
    const auto rows = PasswordListItemVm::rowsOf(&credentials);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].safePassword, std::optional<std::string>("one"));
    EXPECT_EQ(rows[0].item.user(), std::optional<std::string_view>("a"));
    EXPECT_FALSE(rows[1].safePassword);
    EXPECT_FALSE(rows[2].safePassword);
    EXPECT_EQ(rows[2].item.user(), std::optional<std::string_view>("c"));
    EXPECT_TRUE(PasswordListItemVm::rowsOf(nullptr).empty());

    const PasswordListItemVm added = PasswordListItemVm::empty();
    EXPECT_FALSE(added.safePassword);
    EXPECT_TRUE(added.item.setMembers().empty());
}

TEST(PasswordListRows, ACopyMarksItsRowForOneSecondWhateverHappensMeanwhile) {
    FakeClock clock;
    std::vector<CloudPasswordListRowVm> initial(2);
    PasswordListRows<CloudPasswordListRowVm> list(clock, std::move(initial));
    int changes = 0;
    list.onChanged = [&changes] { ++changes; };

    list.markCopied(0);
    EXPECT_TRUE(list.rows()[0].isCopied);
    clock.advance(std::chrono::milliseconds(600));
    // Revealing and copying again in between do not move the end of the mark.
    list.toggleRevealed(0);
    list.markCopied(0);
    clock.advance(std::chrono::milliseconds(399));
    EXPECT_TRUE(list.rows()[0].isCopied);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(list.rows()[0].isCopied);
    EXPECT_TRUE(list.rows()[0].isRevealed);
    EXPECT_FALSE(list.rows()[1].isCopied);
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(list.rows()[0].isCopied);
    EXPECT_EQ(changes, 5);

    // A row past the end is ignored.
    list.markCopied(7);
    EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace korvane::models
