#include "shared/helpers/status/status_banner_helper.h"

#include "support/async_support.h"

#include <gtest/gtest.h>

namespace korvane::helpers {
namespace {

using test::waitForResult;
using Json = nlohmann::json;

class FakeServices final : public StatusBannerServices {
public:
    // What the user does in the form: confirm with these fields, or close it.
    std::optional<std::string> typedExpiration;
    bool closeForm = false;
    std::vector<Form> forms;
    std::vector<std::pair<std::string, StatusParameter>> saved;
    bool answer = true;

    QCoro::Task<std::optional<Form>> showStatusForm(Form form) override {
        forms.push_back(form);
        if (closeForm) {
            co_return std::nullopt;
        }
        if (typedExpiration) {
            form.expiration = typedExpiration;
        }
        co_return form;
    }
    QCoro::Task<bool> saveEntryStatus(std::string entryId, StatusParameter parameter) override {
        saved.emplace_back(std::move(entryId), std::move(parameter));
        const bool result = answer;
        co_return result;
    }
    std::string translate(std::string_view key) override { return "<" + std::string(key) + ">"; }
};

const Json entry = {{"id", "e1"}, {"name", "Server"}, {"status", 3}, {"statusMessage", "Old message"}};

TEST(StatusBannerHelperTest, DefaultIsSavedWithoutAForm) {
    FakeServices services;
    EXPECT_TRUE(
        waitForResult(StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Default, entry, services)));
    EXPECT_TRUE(services.forms.empty());
    ASSERT_EQ(services.saved.size(), 1u);
    EXPECT_EQ(services.saved[0].first, "e1");
    EXPECT_EQ(services.saved[0].second.toJson().dump(), R"({"status":0,"message":null,"expirationDate":null})");
}

TEST(StatusBannerHelperTest, MessagesOfTheForm) {
    struct Case {
        StatusBannerHelper::Selection selection;
        std::string message;
        std::int64_t status;
    };
    const Case cases[] = {
        {ConnectionStatusBehavior::Warning, "<ThisEntryHasAWarningMessage>", 3},
        {ConnectionStatusBehavior::Locked, "<ThisEntryIsLockedAndCantBeOpened>", 1},
        {std::string("edit"), "Old message", 3},
        {ConnectionStatusBehavior::PendingApproval, "", 7},
    };
    for (const Case& c : cases) {
        FakeServices services;
        EXPECT_TRUE(waitForResult(StatusBannerHelper::handleStatusSelection(c.selection, entry, services)));
        ASSERT_EQ(services.forms.size(), 1u);
        EXPECT_EQ(services.forms[0].message, c.message);
        EXPECT_EQ(services.forms[0].name, "Server");
        EXPECT_FALSE(services.forms[0].expiration);
        ASSERT_EQ(services.saved.size(), 1u);
        EXPECT_EQ(services.saved[0].second.status, c.status);
        // An empty message is sent as null.
        EXPECT_EQ(services.saved[0].second.message,
                  c.message.empty() ? std::nullopt : std::optional<std::string>(c.message));
    }
}

TEST(StatusBannerHelperTest, ExpiredStatusCarriesItsDate) {
    FakeServices services;
    services.typedExpiration = "not a date";
    EXPECT_TRUE(
        waitForResult(StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Expired, entry, services)));
    ASSERT_TRUE(services.forms[0].expiration);
    EXPECT_EQ(services.saved[0].second.expirationDate, std::nullopt);

    services.typedExpiration = "2030-01-02T03:04:05Z";
    EXPECT_TRUE(
        waitForResult(StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Expired, entry, services)));
    ASSERT_TRUE(services.saved[1].second.expirationDate);
    EXPECT_EQ(services.saved[1].second.expirationDate->substr(0, 19), "2030-01-02T03:04:05");
}

TEST(StatusBannerHelperTest, NothingIsSentWhenTheFormClosesOrTheEntryHasNoId) {
    FakeServices services;
    services.closeForm = true;
    EXPECT_FALSE(
        waitForResult(StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Broken, entry, services)));
    EXPECT_TRUE(services.saved.empty());

    services.closeForm = false;
    EXPECT_FALSE(waitForResult(
        StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Default, Json{{"name", "x"}}, services)));
    EXPECT_TRUE(services.saved.empty());

    services.answer = false;
    EXPECT_FALSE(
        waitForResult(StatusBannerHelper::handleStatusSelection(ConnectionStatusBehavior::Default, entry, services)));
}

}  // namespace
}  // namespace korvane::helpers
