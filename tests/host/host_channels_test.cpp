// The host's channels as App sees them: every method's answer shape, the
// argument errors and the not-implemented answers, against a fake platform.
#include "host/host_channels.h"

#include "runtime/binary_messenger.h"
#include "runtime/method_channel.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane {
namespace {

class FakePlatform final : public HostPlatform {
public:
    void clearClipboard() override { calls.push_back("clearClipboard"); }
    void copyConcealed(const QString& text) override { calls.push_back("copyConcealed " + text.toStdString()); }
    void activateApp() override { calls.push_back("activateApp"); }
    std::optional<std::string> sharedDirectory() override { return folder; }
    bool prefersDarkAppearance() override { return dark; }
    std::optional<std::string> managedConfiguration() override { return managed; }
    std::shared_ptr<SecureStore> keychain() override { return store; }

    std::vector<std::string> calls;
    std::optional<std::string> folder = "/home/u/.local/share/group.net.korvane.authenticator";
    bool dark = false;
    std::optional<std::string> managed;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
};

class HostChannelsTest : public testing::Test {
protected:
    MethodResponse call(const std::string& channel, const std::string& method, ChannelValue arguments = {}) {
        MethodChannel app(messenger.app(), channel);
        return test::waitForResult(app.invokeMethod(method, std::move(arguments)));
    }

    BinaryMessenger messenger;
    FakePlatform platform;
    HostChannels channels{messenger.host(), platform};
};

struct Case {
    const char* channel;
    const char* method;
    ChannelValue arguments;
    MethodResponse expected;
};

TEST_F(HostChannelsTest, AnswersEveryMethodInItsShape) {
    platform.store->setItem("k", "v");
    platform.store->setItem("flag", "true");
    platform.store->setItem("off", "false");
    platform.store->setItem("odd", "yes");
    platform.managed = R"({"clouds":[]})";
    const std::string folder = *platform.folder;
    const std::vector<Case> cases = {
        {channel::autofill, "getSharedDirectoryPath", {}, MethodResponse::success(folder)},
        {channel::autofill, "getContainerDirectory", {}, MethodResponse::success(folder)},
        {channel::autofill, "clearQuarantine", {}, MethodResponse::success()},
        {channel::autofill, "updateIosStore", ChannelValue::List{1}, MethodResponse::success()},
        {channel::autofill, "addEntryToStore", "x", MethodResponse::success()},
        {channel::autofill, "deleteEntryFromStore", {}, MethodResponse::success()},
        {channel::autofill, "openAutofillSettings", {}, MethodResponse::success()},
        {channel::autofill, "activateApp", {}, MethodResponse::success()},
        {channel::settings, "getUserInterfaceStyle", {}, MethodResponse::success("1")},
        {channel::settings, "getLocalAuthState", {}, MethodResponse::success(0)},
        {channel::settings, "validateBiometricLock", {}, MethodResponse::success(0)},
        {channel::configuration, "getManagedConfiguration", {}, MethodResponse::success(R"({"clouds":[]})")},
        {channel::pellixSettings, "getStringValueInKeystore", "k", MethodResponse::success("v")},
        {channel::pellixSettings, "getStringValueInKeystore", "never", MethodResponse::success()},
        {channel::pellixSettings, "getBoolValueInKeystore", "flag", MethodResponse::success(true)},
        {channel::pellixSettings, "getBoolValueInKeystore", "off", MethodResponse::success(false)},
        {channel::pellixSettings, "getBoolValueInKeystore", "odd", MethodResponse::success()},
        {channel::pellixSettings, "getBoolValueInKeystore", "never", MethodResponse::success()},
        {channel::storage, "getKeyInSecureStorage", "k", MethodResponse::success("v")},
        {channel::storage, "getKeyInSecureStorage", "never", MethodResponse::success()},
        {channel::storage, "updateStore", ChannelValue::Map{{"a", 1}}, MethodResponse::success()},
        {channel::application, "clearClipboard", {}, MethodResponse::success()},
        {channel::application, "copySensitive", "secret", MethodResponse::success()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.channel, c.method, c.arguments), c.expected) << c.channel << " " << c.method;
    }
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"activateApp", "clearClipboard", "copyConcealed secret"}));
}

TEST_F(HostChannelsTest, RejectsArgumentsOfTheWrongShape) {
    const MethodResponse required = MethodResponse::error("INVALID_ARGUMENT", "arguments are required");
    const MethodResponse string = MethodResponse::error("INVALID_ARGUMENT", "Expected string argument");
    const MethodResponse pair =
        MethodResponse::error("INVALID_ARGUMENT", "Expected a list of two strings (key, value)");
    const std::vector<Case> cases = {
        {channel::autoType, "autoType", {}, required},
        {channel::autoType, "autoType", ChannelValue::List{"a"}, required},
        {channel::application, "copySensitive", 42, string},
        {channel::application, "copySensitive", {}, string},
        {channel::pellixSettings, "getStringValueInKeystore", 1, string},
        {channel::pellixSettings, "getBoolValueInKeystore", ChannelValue::List{"k"}, string},
        {channel::storage, "getKeyInSecureStorage", {}, string},
        {channel::pellixSettings, "storeStringKeyInKeystore", ChannelValue::List{"k"}, pair},
        {channel::pellixSettings, "storeStringKeyInKeystore", ChannelValue::List{"k", 1}, pair},
        {channel::storage, "storeKeyInSecureStorage", ChannelValue::List{"k", "v", "w"}, pair},
        {channel::storage, "storeKeyInSecureStorage", "k", pair},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.channel, c.method, c.arguments), c.expected)
            << c.channel << " " << c.method << " " << c.arguments;
    }
    // Nothing was written or copied.
    EXPECT_EQ(platform.store->size(), 0u);
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(HostChannelsTest, AnswersNotImplementedToEveryOtherMethod) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {channel::autofill, "unknown"},
        {channel::autoType, "getAccessibilityPermission"},
        {channel::autoType, "saveCurrentApp"},
        {channel::settings, "unknown"},
        {channel::configuration, "unknown"},
        {channel::pellixSettings, "openAppPermissions"},
        {channel::storage, "replaceCredentialIdentities"},
        {channel::desktopMultiWindow, "presentQuickAccessWindowForMacOS"},
        {channel::application, "onDockClicked"},
        {channel::screenLock, "onLockStateChanged"},
    };
    for (const auto& [channel, method] : cases) {
        EXPECT_TRUE(call(channel, method).isNotImplemented()) << channel << " " << method;
    }
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(HostChannelsTest, KeychainWritesReadBackAndReplace) {
    EXPECT_EQ(call(channel::pellixSettings, "storeStringKeyInKeystore", ChannelValue::List{"k", "v"}),
              MethodResponse::success(true));
    EXPECT_EQ(call(channel::storage, "getKeyInSecureStorage", "k"), MethodResponse::success("v"));
    EXPECT_EQ(call(channel::storage, "storeKeyInSecureStorage", ChannelValue::List{"k", "w"}),
              MethodResponse::success());
    EXPECT_EQ(call(channel::pellixSettings, "getStringValueInKeystore", "k"), MethodResponse::success("w"));

    // A refused write: false on the one channel, null on the other; a refused
    // read is no value.
    platform.store->setFailWrites(true);
    EXPECT_EQ(call(channel::pellixSettings, "storeStringKeyInKeystore", ChannelValue::List{"k", "x"}),
              MethodResponse::success(false));
    EXPECT_EQ(call(channel::storage, "storeKeyInSecureStorage", ChannelValue::List{"k", "x"}),
              MethodResponse::success());
    platform.store->setFailReads(true);
    EXPECT_EQ(call(channel::pellixSettings, "getStringValueInKeystore", "k"), MethodResponse::success());
    EXPECT_EQ(platform.store->item("k"), "w");
}

TEST_F(HostChannelsTest, AnswersTheDarkAppearanceAndMissingFolderAndConfiguration) {
    platform.dark = true;
    platform.folder.reset();
    EXPECT_EQ(call(channel::settings, "getUserInterfaceStyle"), MethodResponse::success("0"));
    EXPECT_EQ(call(channel::autofill, "getSharedDirectoryPath"), MethodResponse::success());
    EXPECT_EQ(call(channel::autofill, "getContainerDirectory"), MethodResponse::success());
    EXPECT_EQ(call(channel::configuration, "getManagedConfiguration"), MethodResponse::success());
}

TEST_F(HostChannelsTest, SendsSystemEventsToApp) {
    std::vector<std::string> received;
    const auto record = [&received](const std::string& channel) {
        return [&received, channel](const MethodCall& c, MethodResult result) {
            received.push_back(channel + " " + c.method + " " + c.arguments.toDebugString());
            result.success();
        };
    };
    MethodChannel screenLock(messenger.app(), channel::screenLock);
    MethodChannel application(messenger.app(), channel::application);
    MethodChannel links(messenger.app(), channel::appLinks);
    screenLock.setMethodCallHandler(record("screen_lock"));
    application.setMethodCallHandler(record("application"));
    links.setMethodCallHandler(record("app_links"));

    channels.sendLockState(true);
    channels.sendSleepState(true);
    channels.sendLockState(false);
    channels.sendSleepState(false);
    channels.sendDockClicked();
    channels.sendLink("tessary://oauth/callback?code=x");
    EXPECT_EQ(received, (std::vector<std::string>{
                            R"(screen_lock onLockStateChanged {"locked": true})",
                            R"(screen_lock onSleepStateChanged {"sleeping": true})",
                            R"(screen_lock onLockStateChanged {"locked": false})",
                            R"(screen_lock onSleepStateChanged {"sleeping": false})",
                            "application onDockClicked null",
                            R"(app_links onLink "tessary://oauth/callback?code=x")",
                        }));
}

}  // namespace
}  // namespace korvane
