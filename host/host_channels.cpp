#include "host/host_channels.h"

#include "runtime/async.h"
#include "runtime/binary_messenger.h"
#include "shared/services/secure_storage/secure_store.h"

#include <utility>

namespace korvane {

namespace {

constexpr char invalidArgument[] = "INVALID_ARGUMENT";

// The key and value of the keychain writes: a list of exactly two texts.
std::optional<std::pair<std::string, std::string>> keyAndValue(const ChannelValue& arguments) {
    const ChannelValue::List* items = arguments.asList();
    if (items == nullptr || items->size() != 2 || !(*items)[0].isString() || !(*items)[1].isString()) {
        return std::nullopt;
    }
    return std::make_pair(*(*items)[0].asString(), *(*items)[1].asString());
}

MethodResponse expectedKeyAndValue() {
    return MethodResponse::error(invalidArgument, "Expected a list of two strings (key, value)");
}

MethodResponse expectedString() {
    return MethodResponse::error(invalidArgument, "Expected string argument");
}

// The stored text, or null when there is none or the store cannot be read.
QCoro::Task<ChannelValue> readText(std::shared_ptr<SecureStore> store, std::string key) {
    const SecureReadResult read = co_await store->read(std::move(key));
    if (!read.isFound()) {
        co_return ChannelValue();
    }
    co_return ChannelValue(read.value());
}

QCoro::Task<bool> writeText(std::shared_ptr<SecureStore> store, std::string key, std::string value) {
    const SecureWriteResult written = co_await store->write(std::move(key), std::move(value));
    co_return written.ok();
}

}  // namespace

HostChannels::HostChannels(MessengerEndpoint& host, HostPlatform& hostPlatform)
    : platform(hostPlatform),
      settingsChannel(host, channel::settings),
      pellixSettingsChannel(host, channel::pellixSettings),
      storageChannel(host, channel::storage),
      applicationChannel(host, channel::application),
      desktopMultiWindowChannel(host, channel::desktopMultiWindow),
      desktopAutotypeChannel(host, channel::autoType),
      screenLockChannel(host, channel::screenLock),
      autofillChannel(host, channel::autofill),
      configurationChannel(host, channel::configuration),
      appLinksChannel(host, channel::appLinks) {
    // The screen-lock and link channels only carry messages to App.
    autofillChannel.setMethodCallHandler(this, &HostChannels::handleAutofill);
    desktopAutotypeChannel.setMethodCallHandler(this, &HostChannels::handleAutoType);
    settingsChannel.setMethodCallHandler(this, &HostChannels::handleSettings);
    configurationChannel.setMethodCallHandler(this, &HostChannels::handleConfiguration);
    pellixSettingsChannel.setMethodCallHandler(this, &HostChannels::handlePellixSettings);
    storageChannel.setMethodCallHandler(this, &HostChannels::handleStorage);
    desktopMultiWindowChannel.setMethodCallHandler(this, &HostChannels::handleMultiWindow);
    applicationChannel.setMethodCallHandler(this, &HostChannels::handleApplication);
}

HostChannels::~HostChannels() = default;

QCoro::Task<MethodResponse> HostChannels::handleAutofill(const MethodCall& call) {
    const std::string& method = call.method;
    if (method == "getSharedDirectoryPath" || method == "getContainerDirectory") {
        const std::optional<std::string> folder = platform.sharedDirectory();
        co_return MethodResponse::success(folder ? ChannelValue(*folder) : ChannelValue());
    }
    // Quarantine attributes, the system's autofill store and its settings pane
    // exist on macOS only.
    if (method == "clearQuarantine" || method == "updateIosStore" || method == "addEntryToStore" ||
        method == "deleteEntryFromStore" || method == "openAutofillSettings") {
        co_return MethodResponse::success();
    }
    if (method == "activateApp") {
        platform.activateApp();
        co_return MethodResponse::success();
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleAutoType(const MethodCall& call) {
    if (call.method == "autoType" && !call.arguments.isMap()) {
        co_return MethodResponse::error(invalidArgument, "arguments are required");
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleSettings(const MethodCall& call) {
    if (call.method == "getUserInterfaceStyle") {
        co_return MethodResponse::success(platform.prefersDarkAppearance() ? "0" : "1");
    }
    // No biometric or watch authentication on this platform.
    if (call.method == "getLocalAuthState" || call.method == "validateBiometricLock") {
        co_return MethodResponse::success(0);
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleConfiguration(const MethodCall& call) {
    if (call.method == "getManagedConfiguration") {
        const std::optional<std::string> text = platform.managedConfiguration();
        co_return MethodResponse::success(text ? ChannelValue(*text) : ChannelValue());
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handlePellixSettings(const MethodCall& call) {
    if (call.method == "storeStringKeyInKeystore") {
        auto pair = keyAndValue(call.arguments);
        if (!pair) {
            co_return expectedKeyAndValue();
        }
        const bool written = co_await writeText(platform.keychain(), std::move(pair->first), std::move(pair->second));
        co_return MethodResponse::success(written);
    }
    if (call.method == "getStringValueInKeystore" || call.method == "getBoolValueInKeystore") {
        const std::string* key = call.arguments.asString();
        if (key == nullptr) {
            co_return expectedString();
        }
        const bool wantsBool = call.method == "getBoolValueInKeystore";
        const ChannelValue stored = co_await readText(platform.keychain(), *key);
        if (!wantsBool) {
            co_return MethodResponse::success(stored);
        }
        // Booleans are kept as the texts "true" and "false"; anything else
        // reads as no value.
        const std::string* text = stored.asString();
        if (text != nullptr && (*text == "true" || *text == "false")) {
            co_return MethodResponse::success(*text == "true");
        }
        co_return MethodResponse::success();
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleStorage(const MethodCall& call) {
    if (call.method == "storeKeyInSecureStorage") {
        auto pair = keyAndValue(call.arguments);
        if (!pair) {
            co_return expectedKeyAndValue();
        }
        // The answer is null whatever the write gave.
        const bool written = co_await writeText(platform.keychain(), std::move(pair->first), std::move(pair->second));
        static_cast<void>(written);
        co_return MethodResponse::success();
    }
    if (call.method == "getKeyInSecureStorage") {
        const std::string* key = call.arguments.asString();
        if (key == nullptr) {
            co_return expectedString();
        }
        const ChannelValue stored = co_await readText(platform.keychain(), *key);
        co_return MethodResponse::success(stored);
    }
    if (call.method == "updateStore") {
        co_return MethodResponse::success();
    }
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleMultiWindow(const MethodCall& /*call*/) {
    co_return MethodResponse::notImplemented();
}

QCoro::Task<MethodResponse> HostChannels::handleApplication(const MethodCall& call) {
    if (call.method == "clearClipboard") {
        platform.clearClipboard();
        co_return MethodResponse::success();
    }
    if (call.method == "copySensitive") {
        const std::string* text = call.arguments.asString();
        if (text == nullptr) {
            co_return expectedString();
        }
        platform.copyConcealed(QString::fromStdString(*text));
        co_return MethodResponse::success();
    }
    co_return MethodResponse::notImplemented();
}

void HostChannels::send(MethodChannel& channel, const std::string& method, ChannelValue arguments) {
    detach(channel.invokeMethod(method, std::move(arguments)), "HostChannels.send - " + method);
}

void HostChannels::sendLockState(bool locked) {
    send(screenLockChannel, "onLockStateChanged", ChannelValue::Map{{"locked", locked}});
}

void HostChannels::sendSleepState(bool sleeping) {
    send(screenLockChannel, "onSleepStateChanged", ChannelValue::Map{{"sleeping", sleeping}});
}

void HostChannels::sendDockClicked() {
    send(applicationChannel, "onDockClicked", ChannelValue());
}

void HostChannels::sendLink(const std::string& link) {
    send(appLinksChannel, "onLink", ChannelValue(link));
}

}  // namespace korvane
