#include "mobile/tessary/core/services/native_service.h"
#include "mobile/tessary/core/services/push_repair_bridge.h"

#include "providers/shared/application_notifier.h"
#include "runtime/binary_messenger.h"
#include "services_fixture.h"

#include <QSignalSpy>

namespace korvane {
namespace {

using test::waitForResult;
using List = ChannelValue::List;

class PushApprovalTest : public test::RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        service.setupNativeListener();
        notifier.complete();
    }

    QCoro::Task<MethodResponse> start(const std::string& method, ChannelValue arguments = {}) {
        return host.invokeMethod(method, std::move(arguments));
    }

    MethodResponse call(const std::string& method, ChannelValue arguments = {}) {
        auto task = start(method, std::move(arguments));
        clock.advance(std::chrono::seconds(60));
        return waitForResult(task);
    }

    void seedPushEntry(const std::string& pushValue = "handle-1.payload") {
        registry::TwoFactorEntry entry;
        entry.id = "e1";
        entry.name = "Korvane";
        entry.type = registry::TwoFactorEntryType::totp;
        entry.push = 1;
        entry.pushValue = pushValue;
        ASSERT_TRUE(waitForResult(registry::AppDatabase::insertPushNotificationEntry(entry)));
    }

    void seedSsoEntry() {
        registry::TwoFactorEntry entry;
        entry.id = "sso-1";
        entry.type = registry::TwoFactorEntryType::sso;
        entry.account = "ann@example.com";
        ASSERT_TRUE(waitForResult(registry::AppDatabase::insertPushNotificationEntry(entry)));
    }

    BinaryMessenger messenger;
    test::FakeNativeEnvironment environment;
    ApplicationNotifier notifier;
    NativeService service{{messenger.app(), notifier, environment, preferences, clock, store}};
    MethodChannel host{messenger.host(), channel::ombrix};
};

TEST_F(PushApprovalTest, PlainPromptAsksWithTheRequestLanguage) {
    seedPushEntry();
    environment.dialogAnswer = true;
    const auto answer = call("signPrompt", List{"handle-1", "Sign in?", "From Paris", "fr"});
    EXPECT_EQ(answer.value(), ChannelValue(List{"handle-1.payload", true}));
    ASSERT_EQ(environment.dialogs.size(), 1U);
    EXPECT_EQ(environment.dialogs[0],
              (DialogRequest{"Sign in?", "From Paris", "lblApprove@fr", "lblDecline@fr", true, false}));
    EXPECT_EQ(environment.numberDialogs, 0);

    environment.dialogAnswer = false;
    EXPECT_EQ(call("signPrompt", List{"handle-1", "t", "m", ChannelValue()}).value(),
              ChannelValue(List{"handle-1.payload", false}));
    EXPECT_EQ(environment.dialogs[1].okButtonTitle, "lblApprove@en");
    EXPECT_TRUE(notifier.isPromptFree());
}

TEST_F(PushApprovalTest, NumberMatchingNeedsSixItems) {
    seedPushEntry();
    environment.numberAnswer = "42";
    EXPECT_EQ(call("signPrompt", List{"handle-1", "t", "m", "en", true, ChannelValue()}).value(),
              ChannelValue(List{"handle-1.payload", true, "42"}));
    environment.numberAnswer.reset();
    EXPECT_EQ(call("signPrompt", List{"handle-1", "t", "m", "en", true, 3}).value(),
              ChannelValue(List{"handle-1.payload", false}));
    EXPECT_EQ(environment.numberDialogs, 2);
    EXPECT_TRUE(call("signPrompt", List{"handle-1", "t", "m", "en", true}).isError());
    EXPECT_TRUE(call("signPrompt", List{"handle-1", "t", "m", "en", "yes", 1}).isError());
    // Number matching for an unknown key handle answers the empty list.
    EXPECT_EQ(call("signPrompt", List{"other", "t", "m", "en", true, 1}).value(), ChannelValue(List{}));
}

TEST_F(PushApprovalTest, OnlyOnePlainPromptAtATime) {
    seedPushEntry();
    Completer<bool> firstAnswer;
    environment.pendingDialogAnswers.push_back(firstAnswer.future());
    auto first = start("signPrompt", List{"handle-1", "t", "m", "en"});
    clock.advance(std::chrono::seconds(2));
    EXPECT_FALSE(notifier.isPromptFree());
    EXPECT_EQ(call("signPrompt", List{"handle-1", "t", "m", "en"}).value(), ChannelValue(List{}));
    firstAnswer.complete(true);
    EXPECT_EQ(waitForResult(first).value(), ChannelValue(List{"handle-1.payload", true}));
    EXPECT_TRUE(notifier.isPromptFree());
}

TEST_F(PushApprovalTest, DeletedEntryIsReported) {
    EXPECT_EQ(call("signPrompt", List{"gone", "t", "m", "en"}).value(), ChannelValue(List{"", false}));
    ASSERT_EQ(environment.dialogs.size(), 1U);
    EXPECT_NE(environment.dialogs[0].content->find("you've deleted the entry"), std::string::npos);
    EXPECT_TRUE(call("getSigninEntryValue", List{"gone"}).isError());
}

TEST_F(PushApprovalTest, PromptsWaitForTheReadySignal) {
    seedPushEntry();
    notifier.resetCompleter();
    auto pending = start("signPrompt", List{"handle-1", "t", "m", "en"});
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(environment.dialogs.empty());
    notifier.complete();
    EXPECT_EQ(waitForResult(pending).value(), ChannelValue(List{"handle-1.payload", true}));
}

TEST_F(PushApprovalTest, SsoPromptsAndLookups) {
    EXPECT_EQ(call("signPromptSso", List{"ann@example.com", "t", "m", "en"}).value(), ChannelValue(false));
    EXPECT_EQ(environment.dialogs.back().content,
              "YouJustReceivedASignInRequestButItSeemsThatYouveDeletedTheEntryInThisApp");
    EXPECT_EQ(call("getSsoEntry", "ann@example.com").value(), ChannelValue(false));
    seedSsoEntry();
    EXPECT_EQ(call("getSsoEntry", "ann@example.com").value(), ChannelValue(true));
    EXPECT_EQ(call("getSsoEntry").value(), ChannelValue(false));
    EXPECT_EQ(call("signPromptSso", List{"ann@example.com", "t", "m", "en"}).value(), ChannelValue(true));
    EXPECT_NE(test::logText().find("Sign in SSO push. Account: ann@example.com"), std::string::npos);
}

TEST_F(PushApprovalTest, DeleteAccountPrompt) {
    seedSsoEntry();
    environment.appLocked = true;
    EXPECT_EQ(call("deleteAccountPrompt", List{"ann@example.com", "t", "m", "en"}).value(), ChannelValue(false));
    EXPECT_EQ(environment.startupRoots, 1);
    environment.appLocked = false;
    EXPECT_EQ(call("deleteAccountPrompt", List{"ann@example.com", "t", "m", "en"}).value(), ChannelValue(true));
    EXPECT_EQ(call("deleteAccountPrompt", List{"bob@example.com", "t", "m", "en"}).value(), ChannelValue(false));
    // A selected-space row whose type names no application kind fails the call.
    ASSERT_TRUE(waitForResult(registry::AppDatabase().setSelectedApplicationContext("s", "u", "id", 9)));
    EXPECT_TRUE(call("deleteAccountPrompt", List{"ann@example.com", "t", "m", "en"}).isError());
}

TEST_F(PushApprovalTest, BiometricPrompts) {
    seedPushEntry();
    seedSsoEntry();
    // Preference missing: approval needs no biometrics once unlocked.
    EXPECT_EQ(call("biometricsPromptDeleteAccount").value(), ChannelValue(true));
    EXPECT_EQ(call("biometricsPrompt", List{"handle-1"}).value(), ChannelValue(List{"handle-1.payload", true}));
    preferences.setBool("useBiometricForPushNotifications", true);
    environment.biometricAnswer = false;
    EXPECT_EQ(call("biometricsPrompt", List{"handle-1"}).value(), ChannelValue(List{"handle-1.payload", false}));
    EXPECT_EQ(call("biometricsPromptSso", "ann@example.com").value(), ChannelValue(false));

    // Locked for longer than 45 s: false, logged.
    environment.lockScreen = true;
    EXPECT_EQ(call("biometricsPromptDeleteAccount").value(), ChannelValue(false));
    EXPECT_NE(test::logText().find("Push approval not authenticated: app still locked or in the background"),
              std::string::npos);

    // No entry: the deleted-entry dialog after the foreground wait.
    environment.lockScreen = false;
    environment.dialogs.clear();
    EXPECT_EQ(call("biometricsPrompt", List{"gone"}).value(), ChannelValue(List{"", false}));
    EXPECT_EQ(call("biometricsPromptSso", "nobody").value(), ChannelValue());
    EXPECT_EQ(environment.dialogs.size(), 2U);
}

TEST_F(PushApprovalTest, SigninFinishedTellsTheOutcome) {
    struct Case {
        ChannelValue outcome;
        std::string bar;
        std::string logged;
    };
    const std::vector<Case> cases{
        {true, "lblApproved", ""},
        {List{false}, "lblDeclined", ""},
        {List{false, "12", false}, "The number is not matching.", ""},
        {List{true, ChannelValue(), false}, "", "Push approval was not processed (accepted: true)"},
        {List{"yes"}, "", "signinFinished: unexpected payload [\"yes\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome.toDebugString());
        environment.bars.clear();
        environment.dialogs.clear();
        EXPECT_EQ(call("signinFinished", c.outcome).value(), ChannelValue(1));
        if (!c.bar.empty()) {
            ASSERT_EQ(environment.bars.size(), 1U);
            EXPECT_EQ(environment.bars[0].text, c.bar);
        } else {
            ASSERT_EQ(environment.dialogs.size(), 1U);
            EXPECT_EQ(environment.dialogs[0].content, "ErrorInTheProcess");
            EXPECT_FALSE(environment.dialogs[0].showCancel);
            EXPECT_NE(test::logText().find(c.logged), std::string::npos);
        }
    }
}

TEST_F(PushApprovalTest, RegistrationStoresTheEntryAfterAnswering) {
    EXPECT_EQ(call("registrationFinished", List{R"({"url":"","key":"k"})"}).value(), ChannelValue(1));
    ASSERT_EQ(environment.dialogs.size(), 1U);
    EXPECT_EQ(environment.dialogs[0].content, "ErrorInTheProcess");
    EXPECT_FALSE(preferences.getBool("update"));

    const std::string payload =
        R"({"url":"otpauth://totp/Korvane:ann?secret=JBSWY3DPEHPK3PXP&issuer=Korvane","key":"push-key","value":"handle-7.rest"})";
    EXPECT_EQ(call("registrationFinished", List{payload}).value(), ChannelValue(1));
    QCoreApplication::processEvents();
    const auto entry = waitForResult(registry::AppDatabase::getPushEntryFromKeyHandle("handle-7"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Korvane");
    EXPECT_EQ(entry->type, registry::TwoFactorEntryType::totp);
    EXPECT_EQ(entry->key, "push-key");
    EXPECT_EQ(entry->code->size(), 6U);
    EXPECT_EQ(preferences.getBool("update"), true);
    EXPECT_EQ(call("getSigninEntryValue", List{"handle-7"}).value(), ChannelValue("handle-7.rest"));

    preferences.setBool("isPairingSso", true);
    EXPECT_EQ(call("registrationSsoFinished", "ann@example.com").value(), ChannelValue(1));
    QCoreApplication::processEvents();
    const auto sso = waitForResult(registry::AppDatabase::getSsoEntry(std::string("ann@example.com")));
    ASSERT_TRUE(sso);
    EXPECT_EQ(sso->name, "Korvane account validation");
    EXPECT_EQ(sso->code, "000000");
    EXPECT_EQ(sso->url, "id.korvane.example");
    EXPECT_FALSE(preferences.contains("isPairingSso"));
}

TEST_F(PushApprovalTest, RegistrationOfflineStoresNothing) {
    environment.offline = true;
    call("registrationFinished", List{R"({"url":"otpauth://totp/x?secret=JBSWY3DPEHPK3PXP","value":"h.v"})"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitForResult(registry::AppDatabase::getPushNotificationEntries()).empty());
}

TEST_F(PushApprovalTest, UpgradeLogsAndUnlockFailures) {
    QSignalSpy upgrades(&PushRepairBridge::onCompleted(), &PushRepairBridge::completed);
    EXPECT_EQ(call("upgradeFinished", List{true}).value(), ChannelValue(1));
    ASSERT_EQ(upgrades.count(), 1);
    EXPECT_EQ(upgrades[0][0].toBool(), true);

    EXPECT_EQ(call("writeInLogs", List{"host says hello"}).value(), ChannelValue(1));
    EXPECT_EQ(call("ssoUnlockFailed").value(), ChannelValue(1));
    const auto log = test::logText();
    EXPECT_NE(log.find("host says hello"), std::string::npos);
    EXPECT_NE(log.find("SSO unlock approval failed natively: unknown reason"), std::string::npos);
}

}  // namespace
}  // namespace korvane
