#include "mobile/tessary/core/services/native_service.h"

#include "providers/shared/application_notifier.h"
#include "runtime/binary_messenger.h"
#include "services_fixture.h"

namespace korvane {
namespace {

using test::waitForResult;
using List = ChannelValue::List;
using Map = ChannelValue::Map;

class NativeServiceTest : public test::RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        service.setupNativeListener();
    }

    // Calls App on `channel` as the host would, letting the fake clock run
    // through the flows' pauses.
    MethodResponse call(const std::string& channel, const std::string& method, ChannelValue arguments = {}) {
        MethodChannel host(messenger.host(), channel);
        auto task = host.invokeMethod(method, std::move(arguments));
        clock.advance(std::chrono::seconds(60));
        return waitForResult(task);
    }

    void seedSpaces() {
        registry::BusinessApplication pellix;
        pellix.id = "p1";
        pellix.url = "https://acme.pellixvault.com";
        ASSERT_TRUE(waitForResult(registry::AppDatabase().createBusinessApplication(pellix)));
        registry::ZarvixApplication zarvix;
        zarvix.id = "z1";
        zarvix.uid = "uid-1";
        zarvix.serverUrl = "https://zarvix.example";
        ASSERT_TRUE(waitForResult(registry::AppDatabase::createZarvixApplication(zarvix)));
    }

    BinaryMessenger messenger;
    test::FakeNativeEnvironment environment;
    ApplicationNotifier notifier;
    NativeService service{{messenger.app(), notifier, environment, preferences, clock, store}};
};

TEST_F(NativeServiceTest, MethodsAChannelDoesNotNameAreAnsweredWithNull) {
    for (const auto* channel :
         {channel::credentialsExchange, channel::push, channel::application, channel::pellixSettings}) {
        const auto answer = call(channel, "somethingElse", List{1, 2});
        EXPECT_TRUE(answer.isSuccess()) << channel;
        EXPECT_TRUE(answer.value().isNull()) << channel;
    }
    // The approval channel answers the integer one.
    EXPECT_EQ(call(channel::ombrix, "somethingElse").value(), ChannelValue(1));
}

TEST_F(NativeServiceTest, WrongArgumentTypesFailWithAnErrorReply) {
    const std::vector<std::pair<std::string, ChannelValue>> cases{
        {"showZarvixNotification", List{"t", "b", 7, "m", "u"}},  // position 2 is unused but typed
        {"showZarvixNotification", List{"t", "b"}},
        {"showMessageFromNotification", List{ChannelValue(), "u"}},
        {"openSavedEntry", List{"e", "v", "", "1", "s", ""}},
        {"openSavedEntry", Map{}},
    };
    for (const auto& [method, arguments] : cases) {
        const auto answer = call(channel::push, method, arguments);
        EXPECT_TRUE(answer.isError()) << method << " " << arguments;
    }
    EXPECT_TRUE(environment.banners.empty());
    EXPECT_TRUE(call(channel::credentialsExchange, "onImportedCredentials", List{}).isError());
}

TEST_F(NativeServiceTest, NotificationBannerOpensTheMessageWhenTapped) {
    seedSpaces();
    const auto answer =
        call(channel::push, "showZarvixNotification", List{ChannelValue(), ChannelValue(), "", "message-9", "uid-1"});
    EXPECT_TRUE(answer.isSuccess());
    EXPECT_TRUE(answer.value().isNull());
    ASSERT_EQ(environment.banners.size(), 1U);
    EXPECT_EQ(environment.banners[0].first, "You received a new message");
    EXPECT_EQ(environment.banners[0].second, "Click on this notification to see it.");

    environment.bannerTaps[0]();  // waits for the ready signal
    EXPECT_TRUE(environment.opened.empty());
    notifier.complete();
    QCoreApplication::processEvents();
    EXPECT_EQ(environment.opened, std::vector<std::string>{"message message-9 in z1"});
}

TEST_F(NativeServiceTest, MessageFromNotificationWaitsForTheNavigatorAtMostTenSeconds) {
    seedSpaces();
    notifier.complete();
    environment.navigatorMounted = false;
    MethodChannel host(messenger.host(), channel::push);
    auto task = host.invokeMethod("showMessageFromNotification", List{"m1", "uid-1"});
    clock.advance(std::chrono::milliseconds(9500));
    EXPECT_TRUE(environment.opened.empty());
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(waitForResult(task).value().isNull());
    EXPECT_EQ(environment.opened, std::vector<std::string>{"message m1 in z1"});

    // Without a navigator context nothing opens.
    environment.navigatorContext = false;
    call(channel::push, "showMessageFromNotification", List{"m2", "uid-1"});
    EXPECT_EQ(environment.opened.size(), 1U);
}

TEST_F(NativeServiceTest, OpenSavedEntryFindsTheSpaceOfItsKind) {
    seedSpaces();
    notifier.complete();
    const std::vector<std::pair<List, std::vector<std::string>>> cases{
        {List{"e1", "v1", "", 1, "p1", ""}, {"pellix p1/v1/e1"}},
        {List{"e2", "v2", "", 2, "z1", ""}, {"zarvix z1/v2/e2"}},
        {List{"e3", "v3", "", 3, "p1", ""}, {}},
        // An unknown Zarvix id opens nothing, not the first Zarvix space.
        {List{"e4", "v4", "", 2, "z-unknown", ""}, {}},
    };
    for (const auto& [arguments, expected] : cases) {
        environment.opened.clear();
        const auto answer = call(channel::push, "openSavedEntry", arguments);
        EXPECT_TRUE(answer.isSuccess());
        EXPECT_TRUE(answer.value().isNull());
        EXPECT_EQ(environment.opened, expected) << ChannelValue(arguments);
    }
}

TEST_F(NativeServiceTest, OnTheDesktopTheFlowsStayIdle) {
    seedSpaces();
    NativeEnvironment desktop;
    BinaryMessenger desktopMessenger;
    ApplicationNotifier desktopNotifier;
    NativeService desktopService{{desktopMessenger.app(), desktopNotifier, desktop, preferences, clock, store}};
    desktopService.setupNativeListener();
    MethodChannel host(desktopMessenger.host(), channel::ombrix);
    auto prompt = host.invokeMethod("signPrompt", List{"handle", "t", "m", "en"});
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(waitForResult(prompt).value(), ChannelValue(List{}));
    MethodChannel application(desktopMessenger.host(), channel::application);
    EXPECT_TRUE(waitForResult(application.invokeMethod("onDockClicked")).value().isNull());
}

TEST_F(NativeServiceTest, ApplicationChannel) {
    EXPECT_TRUE(call(channel::application, "onDockClicked").value().isNull());
    EXPECT_EQ(environment.mainWindowShown, 1);
    EXPECT_TRUE(call(channel::application, "onWindowClose").value().isNull());
    EXPECT_EQ(environment.exits, 1);
}

TEST_F(NativeServiceTest, ImportedCredentialsAreNotImportedYet) {
    environment.offline = true;
    EXPECT_TRUE(call(channel::credentialsExchange, "onImportedCredentials", Map{{"items", List{}}}).value().isNull());
    ASSERT_EQ(environment.bars.size(), 1U);
    EXPECT_EQ(environment.bars[0].text, "Please go online to import data.");
    EXPECT_EQ(environment.bars[0].duration, std::chrono::seconds(3));

    environment.offline = false;
    notifier.complete();
    call(channel::credentialsExchange, "onImportedCredentials", Map{});
    ASSERT_EQ(environment.bars.size(), 2U);
    EXPECT_EQ(environment.bars[1].text, "Please add a tessary before importing data.");
}

TEST_F(NativeServiceTest, PermissionListenerReplacesTheSettingsHandler) {
    int permissionChanges = 0;
    service.registerPermissionListener([&permissionChanges]() -> QCoro::Task<> {
        ++permissionChanges;
        return []() -> QCoro::Task<> { co_return; }();
    });
    EXPECT_TRUE(call(channel::pellixSettings, "showZarvixNotification", List{"t", "b", "", "m", "u"}).value().isNull());
    EXPECT_TRUE(environment.banners.empty());
    EXPECT_TRUE(call(channel::pellixSettings, "notifyPermissionChange").value().isNull());
    EXPECT_EQ(permissionChanges, 1);
}

TEST_F(NativeServiceTest, SettingsChannelShowsTheBannerUntilReplaced) {
    EXPECT_TRUE(call(channel::pellixSettings, "showZarvixNotification", List{"T", "B", "", "m", "u"}).value().isNull());
    ASSERT_EQ(environment.banners.size(), 1U);
    EXPECT_EQ(environment.banners[0], (std::pair<std::string, std::string>{"T", "B"}));
}

// The host's side of the calls App makes.
class HostAnswers {
public:
    HostAnswers(MessengerEndpoint& host, const std::string& channel, MethodResponse answer)
        : methodChannel(host, channel), response(std::move(answer)) {
        methodChannel.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            calls.push_back(call);
            result.respond(response);
        });
    }
    MethodChannel methodChannel;
    MethodResponse response;
    std::vector<MethodCall> calls;
};

TEST_F(NativeServiceTest, ExportCredentialsAnswersTrueOnlyForTrue) {
    struct Case {
        const char* name;
        std::optional<MethodResponse> answer;  // none: the host has no handler
        bool shown;
        std::string bar;
    };
    const std::vector<Case> cases{
        {"true", MethodResponse::success(true), false, ""},
        {"null", MethodResponse::success(), false, ""},
        {"false", MethodResponse::success(false), false, ""},
        {"export error", MethodResponse::error("EXPORT_ERROR", "cancelled"), false, ""},
        {"no valid", MethodResponse::error("NO_VALID_CREDENTIALS", "none"), true,
         "Unable to export. None of the selected credentials are valid."},
        {"other", MethodResponse::error("IO", "disk full"), true, "Credential export failed: disk full"},
        {"no handler", std::nullopt, true,
         "Credential export failed with unexpected error: the host has no handler for export_credentials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment.bars.clear();
        std::optional<HostAnswers> host;
        if (c.answer) {
            host.emplace(messenger.host(), channel::credentialsExchange, *c.answer);
        }
        const bool exported = waitForResult(service.exportCredentials(Map{{"format", "cxf"}}));
        EXPECT_EQ(exported, std::string(c.name) == "true");
        ASSERT_EQ(environment.bars.size(), c.shown ? 1U : 0U);
        if (c.shown) {
            EXPECT_EQ(environment.bars[0].text, c.bar);
            EXPECT_EQ(environment.bars[0].duration, std::chrono::seconds(6));
        }
        if (host) {
            ASSERT_EQ(host->calls.size(), 1U);
            EXPECT_EQ(host->calls[0].method, "export_credentials");
            EXPECT_EQ(host->calls[0].arguments, ChannelValue(Map{{"format", "cxf"}}));
        }
    }
    EXPECT_NE(test::logText().find("Credential export failed: NO_VALID_CREDENTIALS - none"), std::string::npos);
}

TEST_F(NativeServiceTest, CallsToTheHost) {
    // Without host handlers: native_ready is swallowed, the others fail.
    waitForResult(service.signalNativeReady());
    EXPECT_THROW(waitForResult(service.openAppPermissions()), std::runtime_error);
    EXPECT_THROW(waitForResult(service.replaceMacOsCredentialIdentities({})), std::runtime_error);

    HostAnswers lifecycle(messenger.host(), channel::lifecycle, MethodResponse::success());
    HostAnswers storage(messenger.host(), channel::storage, MethodResponse::success());
    HostAnswers settings(messenger.host(), channel::pellixSettings, MethodResponse::success(true));
    waitForResult(service.signalNativeReady());
    ASSERT_EQ(lifecycle.calls.size(), 1U);
    EXPECT_EQ(lifecycle.calls[0], (MethodCall{"native_ready", {}}));

    const List identities{Map{{"serviceIdentifier", "acme.example"}, {"user", "ann"}}};
    EXPECT_FALSE(waitForResult(service.replaceMacOsCredentialIdentities(identities)));  // null counts as false
    EXPECT_EQ(storage.calls[0], (MethodCall{"replaceCredentialIdentities", identities}));
    storage.response = MethodResponse::success(true);
    EXPECT_TRUE(waitForResult(service.replaceMacOsCredentialIdentities(identities)));

    EXPECT_EQ(waitForResult(service.openAppPermissions()), true);
    EXPECT_EQ(settings.calls[0], (MethodCall{"openAppPermissions", {}}));
}

TEST_F(NativeServiceTest, DeviceKeyLivesInTheSecureStore) {
    EXPECT_FALSE(waitForResult(service.getKeyInSecureStorage()));
    waitForResult(service.storeKeyInSecureStorage("first"));
    waitForResult(service.storeKeyInSecureStorage("second"));
    EXPECT_EQ(waitForResult(service.getKeyInSecureStorage()), "second");
    EXPECT_EQ(store->item("deviceKey"), "second");
    store->setFailReads(true);
    EXPECT_FALSE(waitForResult(service.getKeyInSecureStorage()));
}

}  // namespace
}  // namespace korvane
