#include "shared/helpers/system_message/system_message_dialog_helper.h"

#include "support/async_support.h"

#include <gtest/gtest.h>

namespace korvane::helpers {
namespace {

using test::waitForResult;

// A registry of one space of each kind, the dialog's answer and a log of
// what was written and sent.
class FakeServices final : public SystemMessageServices {
public:
    registry::ZarvixApplication zarvix;
    registry::BusinessApplication business;
    bool zarvixCurrent = true;
    std::optional<std::string> businessMessage;
    std::optional<std::int64_t> dialogChoice;
    int dialogs = 0;
    std::vector<std::string> log;

    QCoro::Task<std::optional<registry::ZarvixApplication>> getZarvixApplication(std::optional<std::string>) override {
        std::optional<registry::ZarvixApplication> copy = zarvix;  // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<std::optional<registry::BusinessApplication>> getBusinessApplication(
        std::optional<std::string>) override {
        std::optional<registry::BusinessApplication> copy = business;
        co_return copy;
    }
    QCoro::Task<bool> updateZarvixSystemMessagePref(std::string id, std::int64_t skip,
                                                    std::optional<std::string> hash) override {
        log.push_back("zarvix " + id + " " + std::to_string(skip));
        zarvix.skipSystemMessage = skip;
        zarvix.systemMessageHashToHide = hash;
        co_return true;
    }
    QCoro::Task<bool> updateBusinessSystemMessagePref(std::string id, std::int64_t skip,
                                                      std::optional<std::string> hash) override {
        log.push_back("business " + id + " " + std::to_string(skip));
        business.skipSystemMessage = skip;
        business.systemMessageHashToHide = hash;
        co_return true;
    }
    bool currentSpaceIsZarvix() const override { return zarvixCurrent; }
    std::optional<std::string> businessSystemMessage() const override { return businessMessage; }
    void zarvixPreferenceChanged(const std::string& id) override { log.push_back("refresh " + id); }
    void businessPreferenceChanged(const std::string& id) override { log.push_back("refresh " + id); }
    void sendHiddenMessageHash(std::string hash) override { log.push_back("cloud " + hash); }
    QCoro::Task<std::optional<std::int64_t>> showSystemMessageDialog(std::string) override {
        ++dialogs;
        std::optional<std::int64_t> choice = dialogChoice;
        co_return choice;
    }
};

TEST(SystemMessageDialogHelperTest, Hashes) {
    EXPECT_EQ(SystemMessageDialogHelper::encodeSystemMessageLocal("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(SystemMessageDialogHelper::encodeSystemMessageCloud("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

struct ZarvixSystemMessageTest : ::testing::Test {
    FakeServices services;
    SystemMessageDialogHelper helper{services};
    std::vector<bool> visible;

    void load() {
        waitForResult(helper.checkSystemMessageZarvix(services.zarvix, [this](bool v) { visible.push_back(v); }));
    }
    void SetUp() override {
        services.zarvix.id = "z1";
        services.zarvix.systemMessage = "Maintenance tonight";
    }
};

TEST_F(ZarvixSystemMessageTest, HiddenTextStaysHiddenUntilItChanges) {
    load();
    EXPECT_EQ(visible, std::vector<bool>{true});
    services.dialogChoice = 1;
    waitForResult(helper.show());
    EXPECT_EQ(services.dialogs, 1);
    EXPECT_EQ(services.zarvix.skipSystemMessage, 1);

    // Same text: not due, nothing written, no dialog.
    services.log.clear();
    load();
    waitForResult(helper.show());
    EXPECT_EQ(visible, (std::vector<bool>{true, false}));
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(services.dialogs, 1);

    // One character changed: due again, choice back to 0.
    services.zarvix.systemMessage = "Maintenance tonight!";
    load();
    EXPECT_EQ(visible.back(), true);
    EXPECT_EQ(services.zarvix.skipSystemMessage, 0);
    EXPECT_EQ(services.zarvix.systemMessageHashToHide,
              SystemMessageDialogHelper::encodeSystemMessageLocal("Maintenance tonight!"));
    // Nothing goes to a server for a Zarvix space.
    for (const auto& line : services.log) {
        EXPECT_NE(line.rfind("cloud", 0), 0u);
    }
}

TEST_F(ZarvixSystemMessageTest, ClosingWithoutTheBoxShowsItAgain) {
    services.dialogChoice = 0;
    load();
    waitForResult(helper.show());
    waitForResult(helper.show());
    EXPECT_EQ(services.dialogs, 2);
    // The header's close button stores nothing.
    services.log.clear();
    services.dialogChoice = std::nullopt;
    waitForResult(helper.show());
    EXPECT_TRUE(services.log.empty());
}

TEST_F(ZarvixSystemMessageTest, AnEmptyMessageDoesNothing) {
    for (const std::optional<std::string>& message : {std::optional<std::string>(), std::optional<std::string>("")}) {
        services.zarvix.systemMessage = message;
        load();
        waitForResult(helper.show());
    }
    EXPECT_TRUE(visible.empty());
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(services.dialogs, 0);
}

TEST(PellixSystemMessageTest, HidingSendsTheCloudHash) {
    FakeServices services;
    services.zarvixCurrent = false;
    services.business.id = "b1";
    services.businessMessage = "Hello";
    SystemMessageDialogHelper helper(services);
    bool shown = false;
    waitForResult(
        helper.checkSystemMessageBusiness(services.business, services.businessMessage, [&](bool v) { shown = v; }));
    EXPECT_TRUE(shown);
    services.dialogChoice = 1;
    waitForResult(helper.show());
    const std::string cloud = SystemMessageDialogHelper::encodeSystemMessageCloud("Hello");
    ASSERT_EQ(cloud.size(), 40u);
    EXPECT_EQ(services.log.back(), "cloud " + cloud);
    waitForResult(helper.show());
    EXPECT_EQ(services.dialogs, 1);
}

}  // namespace
}  // namespace korvane::helpers
