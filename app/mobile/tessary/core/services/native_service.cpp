#include "mobile/tessary/core/services/native_service.h"

#include "providers/shared/application_notifier.h"
#include "runtime/async.h"
#include "runtime/binary_messenger.h"
#include "shared/core/database/app_database.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/secure_storage/tessary_secure_storage.h"

#include <QtGlobal>

namespace korvane {

namespace {

constexpr char kDeviceKey[] = "deviceKey";

std::string kindOf(const ChannelValue& value) {
    if (value.isNull()) {
        return "null";
    }
    if (value.isBool()) {
        return "bool";
    }
    if (value.isInt()) {
        return "int";
    }
    if (value.isDouble()) {
        return "double";
    }
    if (value.isString()) {
        return "string";
    }
    return value.isList() ? "list" : "map";
}

const ChannelValue& at(const ChannelValue::List& list, std::size_t position) {
    if (position >= list.size()) {
        throw ChannelArgumentError("argument " + std::to_string(position) + " is missing");
    }
    return list[position];
}

[[noreturn]] void wrongType(std::size_t position, const ChannelValue& value, const char* wanted) {
    throw ChannelArgumentError("argument " + std::to_string(position) + " is " + kindOf(value) + ", not " + wanted);
}

}  // namespace

// ---- Positional arguments

namespace channel_args {

const ChannelValue::List& list(const ChannelValue& arguments, std::size_t minimumSize) {
    const auto* items = arguments.asList();
    if (items == nullptr) {
        throw ChannelArgumentError("arguments are " + kindOf(arguments) + ", not a list");
    }
    if (items->size() < minimumSize) {
        throw ChannelArgumentError("arguments hold " + std::to_string(items->size()) + " items, not " +
                                   std::to_string(minimumSize));
    }
    return *items;
}

std::string text(const ChannelValue::List& items, std::size_t position) {
    const auto& value = at(items, position);
    if (!value.isString()) {
        wrongType(position, value, "a text");
    }
    return *value.asString();
}

std::optional<std::string> optionalText(const ChannelValue::List& items, std::size_t position) {
    const auto& value = at(items, position);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        wrongType(position, value, "a text or null");
    }
    return *value.asString();
}

std::int64_t integer(const ChannelValue::List& items, std::size_t position) {
    const auto& value = at(items, position);
    if (!value.isInt()) {
        wrongType(position, value, "an integer");
    }
    return *value.asInt();
}

std::optional<bool> optionalBool(const ChannelValue::List& items, std::size_t position) {
    const auto& value = at(items, position);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isBool()) {
        wrongType(position, value, "a boolean or null");
    }
    return value.asBool();
}

std::optional<std::int64_t> optionalInteger(const ChannelValue::List& items, std::size_t position) {
    const auto& value = at(items, position);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isInt()) {
        wrongType(position, value, "an integer or null");
    }
    return value.asInt();
}

std::optional<std::string> optionalText(const ChannelValue& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw ChannelArgumentError("argument is " + kindOf(value) + ", not a text or null");
    }
    return *value.asString();
}

}  // namespace channel_args

// ---- Set-up

NativeService::NativeService(Dependencies dependencies)
    : deps(std::move(dependencies)),
      credentialsExchangeChannel(deps.app, channel::credentialsExchange),
      pushChannel(deps.app, channel::push),
      ombrixChannel(deps.app, channel::ombrix),
      applicationChannel(deps.app, channel::application),
      settingsChannel(deps.app, channel::pellixSettings),
      lifecycleChannel(deps.app, channel::lifecycle),
      storageChannel(deps.app, channel::storage) {}

NativeService::~NativeService() = default;

void NativeService::setupNativeListener() {
    credentialsExchangeChannel.setMethodCallHandler(this, &NativeService::handleCredentialsExchange);
    pushChannel.setMethodCallHandler(this, &NativeService::handlePush);
    ombrixChannel.setMethodCallHandler(this, &NativeService::handleOmbrix);
    applicationChannel.setMethodCallHandler(this, &NativeService::handleApplication);
    settingsChannel.setMethodCallHandler(this, &NativeService::handleSettings);
}

// ---- Handlers

QCoro::Task<MethodResponse> NativeService::handleCredentialsExchange(const MethodCall& call) {
    if (call.method == "onImportedCredentials") {
        co_await showImportCredentialsView(call.arguments);
    }
    co_return MethodResponse::success();
}

QCoro::Task<MethodResponse> NativeService::handlePush(const MethodCall& call) {
    using namespace channel_args;
    if (call.method == "showZarvixNotification") {
        const auto& items = list(call.arguments, 5);
        auto title = optionalText(items, 0);
        auto body = optionalText(items, 1);
        text(items, 2);
        auto messageId = optionalText(items, 3);
        auto uid = optionalText(items, 4);
        co_await showZarvixPush(std::move(title), std::move(body), std::move(messageId), std::move(uid));
    } else if (call.method == "showMessageFromNotification") {
        const auto& items = list(call.arguments, 2);
        std::optional<std::string> messageId = text(items, 0);
        auto uid = optionalText(items, 1);
        co_await showMessage(std::move(messageId), std::move(uid));
    } else if (call.method == "openSavedEntry") {
        const auto& items = list(call.arguments, 6);
        auto entryId = text(items, 0);
        auto vaultId = text(items, 1);
        text(items, 2);
        const auto kind = integer(items, 3);
        auto spaceId = text(items, 4);
        text(items, 5);
        co_await openSavedEntry(std::move(entryId), std::move(vaultId), kind, std::move(spaceId));
    }
    co_return MethodResponse::success();
}

QCoro::Task<MethodResponse> NativeService::handleApplication(const MethodCall& call) {
    if (call.method == "onDockClicked") {
        co_await deps.environment.showMainWindow();
    } else if (call.method == "onWindowClose") {
        deps.environment.exitApp();
    }
    co_return MethodResponse::success();
}

QCoro::Task<MethodResponse> NativeService::handleSettings(const MethodCall& call) {
    using namespace channel_args;
    if (call.method == "showZarvixNotification") {
        const auto& items = list(call.arguments, 5);
        auto title = optionalText(items, 0);
        auto body = optionalText(items, 1);
        text(items, 2);
        auto messageId = optionalText(items, 3);
        auto uid = optionalText(items, 4);
        co_await showZarvixPush(std::move(title), std::move(body), std::move(messageId), std::move(uid));
    }
    co_return MethodResponse::success();
}

QCoro::Task<MethodResponse> NativeService::handlePermissionChange(const MethodCall& call) {
    if (call.method == "notifyPermissionChange" && permissionCallback) {
        const auto callback = permissionCallback;
        co_await callback();
    }
    co_return MethodResponse::success();
}

// ---- App calls the host

QCoro::Task<> NativeService::signalNativeReady() {
    const Outcome<MethodResponse> answer = co_await capture(lifecycleChannel.invokeMethod("native_ready"));
    if (answer.hasError()) {
        qWarning("signalNativeReady: native_ready channel call failed: %s",
                 describe(answer.error(), "unknown error").c_str());
    } else if (!answer.get().isSuccess()) {
        qWarning("signalNativeReady: native_ready channel call failed: %s",
                 answer.get().isError() ? answer.get().error()->code.c_str() : "no handler");
    }
}

QCoro::Task<bool> NativeService::replaceMacOsCredentialIdentities(ChannelValue::List identities) {
    const MethodResponse answer =
        co_await storageChannel.invokeMethod("replaceCredentialIdentities", ChannelValue(std::move(identities)));
    if (answer.isError()) {
        throw std::runtime_error("replaceCredentialIdentities failed: " + answer.error()->code);
    }
    if (answer.isNotImplemented()) {
        throw std::runtime_error("replaceCredentialIdentities: the host has no handler");
    }
    co_return answer.value().asBool().value_or(false);
}

QCoro::Task<bool> NativeService::exportCredentials(ChannelValue::Map document) {
    constexpr auto sixSeconds = std::chrono::seconds(6);
    const Outcome<MethodResponse> outcome = co_await capture(
        credentialsExchangeChannel.invokeMethod("export_credentials", ChannelValue(std::move(document))));
    std::string unexpected;
    if (outcome.hasError()) {
        unexpected = describe(outcome.error(), "unknown error");
    } else {
        const MethodResponse& answer = outcome.get();
        if (answer.isSuccess()) {
            co_return answer.value().asBool().value_or(false);
        }
        if (answer.isError()) {
            const auto& error = *answer.error();
            const std::string message = error.message.value_or("null");
            if (error.code == "EXPORT_ERROR") {
                co_return false;
            }
            const std::string bar = error.code == "NO_VALID_CREDENTIALS"
                                        ? "Unable to export. None of the selected credentials are valid."
                                        : "Credential export failed: " + message;
            deps.environment.showMessageBar(bar, MessageBarColour::Error, sixSeconds);
            LogHelper::writeInLog("Credential export failed: " + error.code + " - " + message);
            co_return false;
        }
        unexpected = "the host has no handler for export_credentials";
    }
    const std::string text = "Credential export failed with unexpected error: " + unexpected;
    deps.environment.showMessageBar(text, MessageBarColour::Error, sixSeconds);
    LogHelper::writeInLog(text);
    co_return false;
}

QCoro::Task<std::optional<bool>> NativeService::openAppPermissions() {
    const MethodResponse answer = co_await settingsChannel.invokeMethod("openAppPermissions");
    if (answer.isError()) {
        throw std::runtime_error("openAppPermissions failed: " + answer.error()->code);
    }
    if (answer.isNotImplemented()) {
        throw std::runtime_error("openAppPermissions: the host has no handler");
    }
    co_return answer.value().asBool();
}

void NativeService::registerPermissionListener(std::function<QCoro::Task<>()> callback) {
    permissionCallback = std::move(callback);
    settingsChannel.setMethodCallHandler(this, &NativeService::handlePermissionChange);
}

// ---- Device key

QCoro::Task<> NativeService::storeKeyInSecureStorage(std::string key) {
    const TessarySecureStorage storage(deps.secureStore);
    co_await storage.remove(kDeviceKey);
    co_await storage.write(kDeviceKey, std::move(key));
}

QCoro::Task<std::optional<std::string>> NativeService::getKeyInSecureStorage() {
    const TessarySecureStorage storage(deps.secureStore);
    std::optional<std::string> key = co_await storage.read(kDeviceKey);
    co_return key;
}

// ---- Imported credentials

QCoro::Task<> NativeService::showImportCredentialsView(ChannelValue arguments) {
    if (!arguments.isMap()) {
        throw ChannelArgumentError("onImportedCredentials: arguments are " + kindOf(arguments) + ", not a map");
    }
    if (deps.environment.isOffline()) {
        deps.environment.showMessageBar("Please go online to import data.", MessageBarColour::Error,
                                        std::chrono::seconds(3));
        co_return;
    }
    const auto alive = lifetime.guard();
    const bool ready = co_await readyIsTrue();
    if (!alive || !ready) {
        co_return;
    }
    // Nothing is imported yet: the spaces are read and the user is told to
    // add one first.
    const auto pellixSpaces = co_await registry::AppDatabase().getAllBusinessApplications();
    const auto zarvixSpaces = co_await registry::AppDatabase::getAllZarvixApplications();
    if (!alive) {
        co_return;
    }
    (void)pellixSpaces;
    (void)zarvixSpaces;
    deps.environment.showMessageBar("Please add a tessary before importing data.", MessageBarColour::Error,
                                    std::chrono::seconds(3));
}

// ---- Messages and saved entries

QCoro::Task<> NativeService::showZarvixPush(std::optional<std::string> title, std::optional<std::string> body,
                                            std::optional<std::string> messageId, std::optional<std::string> spaceUid) {
    const auto alive = lifetime.guard();
    deps.environment.showMessageBanner(
        title.value_or("You received a new message"), body.value_or("Click on this notification to see it."),
        [this, alive, messageId, spaceUid] {
            if (alive) {
                detach(loadDataForMessage(messageId, spaceUid), "NativeService.showZarvixPush");
            }
        });
    co_return;
}

QCoro::Task<> NativeService::showMessage(std::optional<std::string> messageId, std::optional<std::string> spaceUid) {
    const auto alive = lifetime.guard();
    co_await waitForNavigatorReady();
    if (!alive) {
        co_return;
    }
    co_await loadDataForMessage(std::move(messageId), std::move(spaceUid));
}

QCoro::Task<> NativeService::waitForNavigatorReady() {
    const auto alive = lifetime.guard();
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!alive || deps.environment.isNavigatorMounted()) {
            co_return;
        }
        co_await deps.clock.sleep(std::chrono::milliseconds(500));
    }
}

QCoro::Task<bool> NativeService::readyIsTrue() {
    const std::optional<bool> ready = co_await deps.applicationNotifier.waitForReady();
    co_return ready == true;
}

QCoro::Task<> NativeService::loadDataForMessage(std::optional<std::string> messageId,
                                                std::optional<std::string> spaceUid) {
    if (!deps.environment.hasNavigatorContext()) {
        co_return;
    }
    const auto alive = lifetime.guard();
    const bool ready = co_await readyIsTrue();
    if (!alive || !ready) {
        co_return;
    }
    if (!messageId) {
        DialogRequest notFound;
        notFound.content = "SorryThisMessageCannotBeFound";
        co_await deps.environment.showDialog(std::move(notFound));
        co_return;
    }
    const std::optional<registry::ZarvixApplication> space =
        co_await registry::AppDatabase::getZarvixApplicationFromUid(spaceUid);
    if (!alive || !space) {
        co_return;
    }
    co_await deps.environment.openZarvixMessage(*space, *messageId);
}

QCoro::Task<> NativeService::openSavedEntry(std::string entryId, std::string vaultId, std::int64_t spaceKind,
                                            std::string spaceId) {
    const auto alive = lifetime.guard();
    co_await deps.clock.sleep(std::chrono::seconds(1));
    if (!alive) {
        co_return;
    }
    const bool ready = co_await readyIsTrue();
    if (!alive || !ready || !deps.environment.isNavigatorMounted()) {
        co_return;
    }
    if (spaceKind == 1) {
        const std::optional<registry::BusinessApplication> space =
            co_await registry::AppDatabase().getBusinessApplication(spaceId);
        if (alive && space) {
            co_await deps.environment.openBusinessEntry(*space, std::move(entryId), std::move(vaultId));
        }
    } else if (spaceKind == 2) {
        const std::optional<registry::ZarvixApplication> space =
            co_await registry::AppDatabase::getZarvixApplication(spaceId);
        if (alive && space) {
            co_await deps.environment.openZarvixEntry(*space, std::move(entryId), std::move(vaultId));
        }
    }
}

}  // namespace korvane
