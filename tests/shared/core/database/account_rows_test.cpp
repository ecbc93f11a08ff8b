#include "shared/core/database/account_rows.h"
#include "shared/core/database/row_values.h"
#include "shared/core/http/space_records.h"

#include <gtest/gtest.h>

namespace korvane::registry {
namespace {

using Json = nlohmann::json;

TEST(KorvaneAccountTest, CopyWithKeepsIdentityAndSelects) {
    KorvaneAccount account;
    account.id = "acc";
    account.email = "ann@example.com";
    account.name = "Ann";
    account.picture = "https://pic";
    account.createdAt = "2025-01-01T00:00:00.000";
    account.lastAuthenticated = account.createdAt;
    const auto copy = account.copyWith("2025-02-02T00:00:00.000", std::nullopt, std::string("sub"));
    EXPECT_EQ(copy.id, "acc");
    EXPECT_EQ(copy.createdAt, account.createdAt);
    EXPECT_EQ(copy.lastAuthenticated, "2025-02-02T00:00:00.000");
    EXPECT_EQ(copy.name, "Ann");
    EXPECT_EQ(copy.subject, "sub");
    EXPECT_EQ(copy.isSelected, 1);
    EXPECT_EQ(copy.toString(),
              "KorvaneAccount(id: acc, email: ann@example.com, name: Ann, subject: sub, isSelected: 1, isStaging: 0)");
    EXPECT_EQ(copy.tokenStorageKey(), "korvane_account.acc");
    EXPECT_EQ(toHttpAccount(copy).tokenStorageKey(), copy.tokenStorageKey());
}

TEST(KorvaneAccountTest, RowNeedsAnEmailAndDefaultsItsFlags) {
    const auto account = KorvaneAccount::fromJson(Json{{"id", "a"}, {"email", "e"}, {"isSelected", nullptr}});
    EXPECT_EQ(account.isSelected, 0);
    EXPECT_EQ(account.isStaging, 0);
    EXPECT_THROW(KorvaneAccount::fromJson(Json{{"id", "a"}}), RowReadError);
    EXPECT_EQ(KorvaneAccount::fromJson(Json::parse(account.toJson().dump())), account);
}

TEST(TwoFactorEntryTest, WritesTwentyFiveKeysAndReadsThemBack) {
    TwoFactorEntry entry;
    entry.id = "e1";
    entry.name = "Korvane";
    entry.type = TwoFactorEntryType::sso;
    entry.imageType = AuthenticatorImageType::Custom;
    entry.imageCustom = std::vector<std::uint8_t>{0x00, 0xAB, 0xff};
    const auto json = entry.toJson();
    EXPECT_EQ(json.size(), 25U);
    EXPECT_EQ(json["type"], "sso");
    EXPECT_EQ(json["imageCustom"], "00ABFF");
    EXPECT_EQ(json["entryOrder"], "0");
    EXPECT_EQ(TwoFactorEntry::fromJson(Json::parse(json.dump())), entry);
}

TEST(TwoFactorEntryTest, RowReading) {
    const auto entry = TwoFactorEntry::fromJson(Json{{"name", nullptr}, {"pending", 1.7}, {"entryOrder", nullptr}});
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.pending, 1);
    EXPECT_EQ(entry.entryOrder, "0");
    for (const Json& bad :
         {Json{{"type", "push"}}, Json{{"imageType", "Emoji"}}, Json{{"value", 5}}, Json{{"imageCustom", "0G"}}}) {
        EXPECT_THROW(TwoFactorEntry::fromJson(bad), RowReadError) << bad.dump();
    }
}

TEST(TwoFactorEntryTest, ConverterAcceptsEitherCaseAndByteLists) {
    EXPECT_EQ(Uint8ListConverter::fromJson(Json("0aFf")), (std::vector<std::uint8_t>{0x0a, 0xff}));
    EXPECT_EQ(Uint8ListConverter::fromJson(Json::array({1, 2})), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(Uint8ListConverter::fromJson(Json(nullptr)));
    EXPECT_TRUE(Uint8ListConverter::toJson(std::nullopt).is_null());
}

TEST(TwoFactorEntryTest, OrdersByNameThenAccountIgnoringCase) {
    TwoFactorEntry beta;
    beta.name = "beta";
    TwoFactorEntry alpha;
    alpha.name = "Alpha";
    EXPECT_LT(alpha.compareTo(beta), 0);
    EXPECT_GT(beta.compareTo(alpha), 0);
    TwoFactorEntry one = alpha;
    one.account = "b@x";
    TwoFactorEntry two = alpha;
    two.account = "A@x";
    EXPECT_GT(one.compareTo(two), 0);
    EXPECT_EQ(one.compareTo(one), 0);
}

}  // namespace
}  // namespace korvane::registry
