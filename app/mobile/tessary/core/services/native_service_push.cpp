// Push sign-in approval: the "net.korvane.authenticator/ombrix" channel.

#include "mobile/tessary/core/services/native_service.h"
#include "mobile/tessary/core/services/push_notifications_helper.h"
#include "mobile/tessary/core/services/push_repair_bridge.h"
#include "providers/shared/application_notifier.h"
#include "runtime/async.h"
#include "shared/core/database/app_database.h"
#include "shared/core/utils/otp/otp_utils.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

namespace korvane {

namespace {

const ChannelValue kOne{1};

// A list of four items, or of six whose items 4 and 5 are a boolean and an
// integer (each or null).
const ChannelValue::List& promptArguments(const ChannelValue& arguments) {
    const auto& items = channel_args::list(arguments, 4);
    if (items.size() > 4) {
        if (items.size() != 6) {
            throw ChannelArgumentError("a prompt takes four or six arguments, not " + std::to_string(items.size()));
        }
        channel_args::optionalBool(items, 4);
        channel_args::optionalInteger(items, 5);
    }
    return items;
}

ChannelValue textOrNull(const std::optional<std::string>& text) {
    return text ? ChannelValue(*text) : ChannelValue();
}

// The standard dialog showing one text.
DialogRequest textDialog(std::string content, bool showCancel = true) {
    DialogRequest request;
    request.content = std::move(content);
    request.showCancel = showCancel;
    return request;
}

DialogRequest approvalDialog(const std::optional<std::string>& title, const std::optional<std::string>& message,
                             const std::string& decline, const std::string& approve) {
    return {title, message, approve, decline, true, false};
}

}  // namespace

QCoro::Task<MethodResponse> NativeService::handleOmbrix(const MethodCall& call) {
    using namespace channel_args;
    const auto& method = call.method;
    const auto& args = call.arguments;
    if (method == "registrationFinished") {
        const auto& items = list(args, 1);
        detach(registerNewPushEntry(items[0]), "NativeService.registerNewPushEntry");
        co_return MethodResponse::success(kOne);
    }
    if (method == "registrationSsoFinished") {
        detach(registerNewPushSsoEntry(optionalText(args)), "NativeService.registerNewPushSsoEntry");
        co_return MethodResponse::success(kOne);
    }
    if (method == "ssoUnlockFailed") {
        const std::string reason = args.isNull()     ? std::string("unknown reason")
                                   : args.isString() ? *args.asString()
                                                     : args.toDebugString();
        co_await showPushApprovalError("SSO unlock approval failed natively: " + reason);
        co_return MethodResponse::success(kOne);
    }
    if (method == "signPrompt") {
        const auto& items = promptArguments(args);
        auto keyHandle = text(items, 0);
        auto title = optionalText(items, 1);
        auto message = optionalText(items, 2);
        auto language = optionalText(items, 3);
        const std::optional<bool> numberMatching = items.size() > 4 ? optionalBool(items, 4) : std::nullopt;
        const auto alive = lifetime.guard();
        co_await deps.clock.sleep(std::chrono::seconds(1));
        if (!alive) {
            co_return MethodResponse::success(ChannelValue(ChannelValue::List()));
        }
        ChannelValue::List reply = co_await showPrompt(std::move(keyHandle), std::move(title), std::move(message),
                                                       std::move(language), numberMatching);
        co_return MethodResponse::success(std::move(reply));
    }
    if (method == "signPromptSso") {
        const auto& items = promptArguments(args);
        auto account = optionalText(items, 0);
        auto title = optionalText(items, 1);
        auto message = optionalText(items, 2);
        auto language = optionalText(items, 3);
        LogHelper::writeInLog("Sign in SSO push. Account: " + account.value_or("null"));
        const auto alive = lifetime.guard();
        co_await deps.clock.sleep(std::chrono::seconds(1));
        if (!alive) {
            co_return MethodResponse::success(false);
        }
        const bool approved =
            co_await showSsoPrompt(std::move(account), std::move(title), std::move(message), std::move(language));
        co_return MethodResponse::success(approved);
    }
    if (method == "deleteAccountPrompt") {
        const auto& items = list(args, 4);
        const bool approved = co_await deleteAccountPrompt(optionalText(items, 0), optionalText(items, 1),
                                                           optionalText(items, 2), optionalText(items, 3));
        co_return MethodResponse::success(approved);
    }
    if (method == "biometricsPrompt") {
        const auto& items = list(args, 1);
        ChannelValue::List reply = co_await showBiometricsPrompt(text(items, 0));
        co_return MethodResponse::success(std::move(reply));
    }
    if (method == "biometricsPromptSso") {
        const std::optional<bool> result = co_await showBiometricsPromptSso(optionalText(args));
        co_return MethodResponse::success(result ? ChannelValue(*result) : ChannelValue());
    }
    if (method == "biometricsPromptDeleteAccount") {
        const bool result = co_await authenticatePushApproval();
        co_return MethodResponse::success(result);
    }
    if (method == "signinFinished") {
        ChannelValue::List outcome = args.isList() ? *args.asList() : ChannelValue::List{args};
        co_await onSigninFinished(std::move(outcome));
        co_return MethodResponse::success(kOne);
    }
    if (method == "upgradeFinished") {
        const auto& items = list(args, 1);
        const auto success = items[0].asBool();
        if (!success) {
            throw ChannelArgumentError("upgradeFinished: argument 0 is not a boolean");
        }
        PushRepairBridge::complete(*success);
        co_return MethodResponse::success(kOne);
    }
    if (method == "getSigninEntryValue") {
        const auto& items = list(args, 1);
        const std::optional<registry::TwoFactorEntry> entry = co_await getSigninEntry(text(items, 0));
        if (!entry) {
            throw std::runtime_error("getSigninEntryValue: no push entry for the key handle");
        }
        co_return MethodResponse::success(textOrNull(entry->replyValue()));
    }
    if (method == "getSsoEntry") {
        const std::optional<registry::TwoFactorEntry> entry =
            co_await registry::AppDatabase::getSsoEntry(optionalText(args));
        co_return MethodResponse::success(entry.has_value());
    }
    if (method == "writeInLogs") {
        const auto& items = list(args, 1);
        LogHelper::writeInLog(text(items, 0));
        co_return MethodResponse::success(kOne);
    }
    co_return MethodResponse::success(kOne);
}

QCoro::Task<std::optional<registry::TwoFactorEntry>> NativeService::getSigninEntry(std::string keyHandle) {
    std::optional<registry::TwoFactorEntry> entry =
        co_await registry::AppDatabase::getPushEntryFromKeyHandle(keyHandle);
    co_return entry;
}

QCoro::Task<ChannelValue::List> NativeService::showPrompt(std::string keyHandle, std::optional<std::string> title,
                                                          std::optional<std::string> message,
                                                          std::optional<std::string> language,
                                                          std::optional<bool> numberMatching) {
    ChannelValue::List reply;
    const auto alive = lifetime.guard();
    try {
        const std::optional<registry::TwoFactorEntry> entry = co_await getSigninEntry(keyHandle);
        if (!alive) {
            co_return reply;
        }
        auto& env = deps.environment;
        const std::string lang = language.value_or("en");
        const std::string approve = env.translateTo("lblApprove", lang);
        const std::string decline = env.translateTo("lblDecline", lang);
        if (!env.hasNavigatorContext()) {
            co_return reply;
        }
        const bool ready = co_await readyIsTrue();
        if (!alive || !ready || !deps.applicationNotifier.isPromptFree()) {
            co_return reply;
        }
        if (numberMatching != true) {
            if (entry) {
                deps.applicationNotifier.setPromptFree(false);
                DialogRequest request = approvalDialog(title, message, decline, approve);
                const bool approved = co_await env.showDialog(std::move(request));
                if (!alive) {
                    co_return reply;
                }
                reply = {textOrNull(entry->replyValue()), approved};
                deps.applicationNotifier.setPromptFree(true);
            } else {
                DialogRequest notice = textDialog(
                    "You just received a remote request but it seems that you've "
                    "deleted the entry in this App. Please use another way to sign in.");
                detach(env.showDialog(std::move(notice)), "NativeService.showPrompt");
                reply = {std::string(), false};
            }
        } else if (entry) {
            const std::optional<std::string> typed =
                co_await env.showNumberMatchingDialog(title, message, decline, approve);
            if (!alive) {
                co_return reply;
            }
            if (typed) {
                reply = {textOrNull(entry->replyValue()), true, *typed};
            } else {
                reply = {textOrNull(entry->replyValue()), false};
            }
        }
    } catch (const std::exception& error) {
        if (alive) {
            deps.applicationNotifier.setPromptFree(true);
        }
        LogHelper::writeInLog(std::string("showPrompt() exception: ") + error.what() + "\n");
    }
    co_return reply;
}

QCoro::Task<bool> NativeService::showSsoPrompt(std::optional<std::string> account, std::optional<std::string> title,
                                               std::optional<std::string> message,
                                               std::optional<std::string> language) {
    const auto alive = lifetime.guard();
    const std::optional<registry::TwoFactorEntry> entry = co_await registry::AppDatabase::getSsoEntry(account);
    if (!alive) {
        co_return false;
    }
    auto& env = deps.environment;
    const std::string lang = language.value_or("en");
    const std::string approve = env.translateTo("lblApprove", lang);
    const std::string decline = env.translateTo("lblDecline", lang);
    if (!env.hasNavigatorContext()) {
        co_return false;
    }
    const bool ready = co_await readyIsTrue();
    if (!alive || !ready) {
        co_return false;
    }
    if (!entry) {
        DialogRequest notice = textDialog("YouJustReceivedASignInRequestButItSeemsThatYouveDeletedTheEntryInThisApp");
        detach(env.showDialog(std::move(notice)), "NativeService.showSsoPrompt");
        co_return false;
    }
    DialogRequest request = approvalDialog(title, message, decline, approve);
    const bool approved = co_await env.showDialog(std::move(request));
    co_return approved;
}

QCoro::Task<> NativeService::getSelectedView() {
    const std::optional<registry::SelectedApplicationContext> selected =
        co_await registry::AppDatabase().getSelectedApplicationContext();
    if (selected && (!selected->type || *selected->type < 0 || *selected->type > 8)) {
        throw std::runtime_error("NativeService.getSelectedView - the selected space has no application type");
    }
}

QCoro::Task<bool> NativeService::deleteAccountPrompt(std::optional<std::string> account,
                                                     std::optional<std::string> title,
                                                     std::optional<std::string> message,
                                                     std::optional<std::string> language) {
    const auto alive = lifetime.guard();
    co_await getSelectedView();
    co_await deps.clock.sleep(std::chrono::seconds(1));
    if (!alive) {
        co_return false;
    }
    auto& env = deps.environment;
    env.showStartupRoot();
    const std::string lang = language.value_or("en");
    const std::string approve = env.translateTo("lblApprove", lang);
    const std::string decline = env.translateTo("lblDecline", lang);
    if (env.isAppLocked()) {
        co_return false;
    }
    const std::optional<registry::TwoFactorEntry> entry = co_await registry::AppDatabase::getSsoEntry(account);
    if (!alive) {
        co_return false;
    }
    if (!entry) {
        DialogRequest notice =
            textDialog("YouJustReceivedAnAccountDeletionRequestButItSeemsThatYouveDeletedTheEntryInThisApp");
        detach(env.showDialog(std::move(notice)), "NativeService.deleteAccountPrompt");
        co_return false;
    }
    DialogRequest request = approvalDialog(title, message, decline, approve);
    const bool approved = co_await env.showDialog(std::move(request));
    co_return approved;
}

QCoro::Task<bool> NativeService::waitForUnlockedForeground() {
    const auto alive = lifetime.guard();
    const auto deadline = deps.clock.now() + std::chrono::seconds(45);
    while (deps.clock.now() < deadline) {
        const auto& env = deps.environment;
        if (env.isForegroundResumed() && !env.isLockScreenShown() && env.isNavigatorMounted()) {
            co_return true;
        }
        co_await deps.clock.sleep(std::chrono::milliseconds(200));
        if (!alive) {
            co_return false;
        }
    }
    co_return false;
}

QCoro::Task<bool> NativeService::authenticatePushApproval() {
    const auto alive = lifetime.guard();
    const bool unlocked = co_await waitForUnlockedForeground();
    if (!alive) {
        co_return false;
    }
    if (!unlocked) {
        LogHelper::writeInLog("Push approval not authenticated: app still locked or in the background");
        co_return false;
    }
    if (deps.preferences.getBool("useBiometricForPushNotifications") != true) {
        co_return true;
    }
    const bool passed = co_await deps.environment.promptBiometric();
    co_return passed;
}

void NativeService::showDeletedPushEntryDialog() {
    if (deps.environment.isNavigatorMounted()) {
        DialogRequest notice = textDialog("YouJustReceivedASignInRequestButItSeemsThatYouveDeletedTheEntryInThisApp");
        detach(deps.environment.showDialog(std::move(notice)), "NativeService.showDeletedPushEntryDialog");
    }
}

QCoro::Task<ChannelValue::List> NativeService::showBiometricsPrompt(std::string keyHandle) {
    const auto alive = lifetime.guard();
    const std::optional<registry::TwoFactorEntry> entry = co_await getSigninEntry(keyHandle);
    if (!alive) {
        ChannelValue::List none{std::string(), false};
        co_return none;
    }
    if (!entry) {
        co_await waitForUnlockedForeground();
        if (alive) {
            showDeletedPushEntryDialog();
        }
        ChannelValue::List none{std::string(), false};
        co_return none;
    }
    const bool authenticated = co_await authenticatePushApproval();
    ChannelValue::List reply{textOrNull(entry->replyValue()), authenticated};
    co_return reply;
}

QCoro::Task<std::optional<bool>> NativeService::showBiometricsPromptSso(std::optional<std::string> account) {
    const auto alive = lifetime.guard();
    const std::optional<registry::TwoFactorEntry> entry = co_await registry::AppDatabase::getSsoEntry(account);
    if (!alive) {
        co_return std::nullopt;
    }
    if (entry) {
        const bool authenticated = co_await authenticatePushApproval();
        co_return authenticated;
    }
    co_await waitForUnlockedForeground();
    if (alive) {
        showDeletedPushEntryDialog();
    }
    co_return std::nullopt;
}

QCoro::Task<> NativeService::onSigninFinished(ChannelValue::List outcome) {
    const std::optional<bool> accepted = !outcome.empty() ? outcome[0].asBool() : std::nullopt;
    const std::optional<std::string> number = outcome.size() >= 2 && outcome[1].isString()
                                                  ? std::optional<std::string>(*outcome[1].asString())
                                                  : std::nullopt;
    const bool processed = outcome.size() >= 3 ? outcome[2] == ChannelValue(true) : accepted.has_value();
    if (!accepted) {
        co_await showPushApprovalError("signinFinished: unexpected payload " +
                                       ChannelValue(std::move(outcome)).toDebugString());
        co_return;
    }
    if (processed) {
        showSignedSuccess(*accepted);
    } else if (!number) {
        co_await showPushApprovalError(std::string("Push approval was not processed (accepted: ") +
                                       (*accepted ? "true" : "false") + ")");
    } else {
        showSignedSuccess(false, number);
    }
}

void NativeService::showSignedSuccess(bool approved, const std::optional<std::string>& number) {
    auto& env = deps.environment;
    if (approved) {
        env.showMessageBar(env.translate("lblApproved"), MessageBarColour::Success, std::chrono::seconds(1));
    } else if (number) {
        env.showMessageBar("The number is not matching.", MessageBarColour::Error, std::chrono::seconds(2));
    } else {
        env.showMessageBar(env.translate("lblDeclined"), MessageBarColour::Success, std::chrono::seconds(1));
    }
}

QCoro::Task<> NativeService::showPushApprovalError(std::string detail) {
    LogHelper::writeInLog(detail);
    if (deps.environment.hasNavigatorContext()) {
        DialogRequest error = textDialog("ErrorInTheProcess", false);
        co_await deps.environment.showDialog(std::move(error));
    }
}

QCoro::Task<> NativeService::registerNewPushEntry(ChannelValue payload) {
    const auto alive = lifetime.guard();
    nlohmann::json map;
    if (const auto* text = payload.asString(); text != nullptr && !text->empty()) {
        map = StringHelper::jsonDecodeSafe(*text);
    }
    const auto member = [&map](const char* key) -> std::optional<std::string> {
        if (map.is_object() && map.contains(key) && map[key].is_string()) {
            return map[key].get<std::string>();
        }
        return std::nullopt;
    };
    const auto url = member("url");
    if (!map.is_object() || !url || url->empty()) {
        co_await showPushApprovalError("Push registration failed: native returned no registration payload.");
        co_return;
    }
    const std::string code = OTPUtils::generateTotpFromUrl(*url, deps.clock);
    co_await PushNotificationsHelper::addPushNotificationEntry(deps.environment, *url, code, std::string(),
                                                               member("key"), std::nullopt, false, member("value"));
    if (!alive) {
        co_return;
    }
    LogHelper::writeInLog("Registering push");
    deps.preferences.setBool("update", true);
}

QCoro::Task<> NativeService::registerNewPushSsoEntry(std::optional<std::string> account) {
    const auto alive = lifetime.guard();
    deps.preferences.remove("isPairingSso");
    const std::string url = deps.environment.configurationValue("oidc_url").value_or(std::string());
    co_await PushNotificationsHelper::addPushNotificationEntry(
        deps.environment, url, "000000", "Korvane account validation", std::string(), account, true);
    if (!alive) {
        co_return;
    }
    LogHelper::writeInLog("Registering SSO push. Account: " + account.value_or("null"));
    deps.preferences.setBool("update", true);
}

}  // namespace korvane
