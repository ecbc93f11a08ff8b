#include "shared/helpers/login/flows/zarvix_connection_helper.h"

#include "runtime/async.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QUrl>

namespace korvane {

namespace {

constexpr const char* unreachable = "ZARVIXIsUnreachableCheckYourConnectionAndMakeSureTheServerIsntOffline";
constexpr const char* connectionFailed = "AnErrorOccurredWhileConnectingToZARVIX";

std::string textMember(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

ZarvixConnectionHelper::ZarvixConnectionHelper(Dependencies dependencies, ZarvixConnectionParams params)
    : deps(std::move(dependencies)), callbacks(std::move(params)), poller(*deps.client, *deps.clock) {}

void ZarvixConnectionHelper::dispose() {
    disposed = true;
    poller.cancel();
}

void ZarvixConnectionHelper::showError(const std::string& message) {
    if (disposed) {
        return;
    }
    if (deps.preferences != nullptr) {
        deps.preferences->setBool("skipLockedView", false);
    }
    if (callbacks.onConnectionError) {
        callbacks.onConnectionError(message);
    }
}

QCoro::Task<bool> ZarvixConnectionHelper::connectZarvixFromUrl(std::string serverUrl) {
    const auto alive = lifetime.guard();
    if (disposed) {
        co_return false;
    }
    const QUrl parsed(QString::fromStdString(serverUrl), QUrl::StrictMode);
    if (parsed.isValid() && parsed.scheme().toLower() != QStringLiteral("https")) {
        const bool confirmed = co_await deps.environment->confirmInsecureAddress(serverUrl);
        if (!alive || disposed || !confirmed) {
            co_return false;
        }
    }
    const bool connected = co_await checkHealthiness(std::move(serverUrl));
    co_return connected;
}

QCoro::Task<bool> ZarvixConnectionHelper::checkHealthiness(std::string serverUrl) {
    const auto alive = lifetime.guard();
    if (serverUrl.ends_with('/')) {
        serverUrl.pop_back();
    }
    const QUrl url(QString::fromStdString(serverUrl), QUrl::StrictMode);
    if (serverUrl.empty() || !url.isValid() || url.isRelative() || url.hasFragment() || url.host().isEmpty()) {
        showError(unreachable);
        co_return false;
    }
    // Only a secure address, or one the user accepted as insecure above, gets here.
    std::optional<nlohmann::json> information = co_await deps.client->getServerInformation(serverUrl);
    if (!alive || disposed) {
        co_return false;
    }
    const bool mustComply = co_await deps.environment->enforcementRequired(information);
    if (!alive) {
        co_return false;
    }
    if (mustComply) {
        if (callbacks.onLockedSpace) {
            co_await callbacks.onLockedSpace(information, serverUrl);
        }
        co_return false;
    }
    if (!information) {
        showError(unreachable);
        co_return false;
    }
    if (!deps.environment->isVersionSupported(textMember(*information, "version"))) {
        showError("TheZARVIXServerIsTooOldToBeUsedWithKorvaneZovidizoVuvaror");
        co_return false;
    }
    if (callbacks.onServerReachable && !disposed) {
        co_await callbacks.onServerReachable(serverUrl);
        if (!alive) {
            co_return false;
        }
    }
    const bool connected = co_await deviceCall(serverUrl, std::move(*information));
    co_return connected;
}

QCoro::Task<bool> ZarvixConnectionHelper::deviceCall(std::string serverUrl, nlohmann::json information) {
    const auto alive = lifetime.guard();
    const std::optional<nlohmann::json> device = co_await deps.client->connectDevice(serverUrl);
    if (!alive) {
        co_return false;
    }
    if (!device) {
        showError(connectionFailed);
        co_return false;
    }
    const QUrl verification(QString::fromStdString(deps.client->verificationUrl(*device, deps.applicationVersion)));
    if (verification.isValid() && !verification.isEmpty() && deps.openUrl) {
        deps.openUrl(verification);
    }
    if (disposed) {
        co_return false;
    }
    const auto grant = poller.start(serverUrl, *device, pollInterval);
    std::optional<nlohmann::json> tokens = co_await grant;
    if (!alive || disposed) {
        co_return false;
    }
    if (!tokens) {
        if (poller.expired()) {
            showError("TheRequestHasExpiredOrHasBeenDenied");
        }
        co_return false;
    }
    deps.environment->bringToFront();
    const bool connected = co_await userConnectionSuccessful(serverUrl, std::move(information), std::move(*tokens));
    co_return connected;
}

QCoro::Task<bool> ZarvixConnectionHelper::userConnectionSuccessful(std::string serverUrl, nlohmann::json information,
                                                                   nlohmann::json tokens) {
    const auto alive = lifetime.guard();
    if (disposed) {
        co_return false;
    }
    std::string failure;
    try {
        const std::string accessToken = textMember(tokens, "access_token");
        const std::string idToken = textMember(tokens, "id_token");
        const std::string refreshToken = textMember(tokens, "refresh_token");
        const std::optional<std::string> spaceId =
            co_await deps.environment->registerSpace(serverUrl, std::move(information), accessToken, idToken);
        if (!alive || disposed) {
            co_return false;
        }
        if (!spaceId || spaceId->empty()) {
            showError(connectionFailed);
            co_return false;
        }
        nlohmann::json map = nlohmann::json::object();
        map["accessToken"] = accessToken;
        map["refreshToken"] = refreshToken;
        map["idToken"] = idToken;
        co_await deps.storage.saveTokens(*spaceId, std::move(map));
        if (!alive) {
            co_return false;
        }
        detach(deps.environment->syncAutofill(serverUrl, *spaceId), "ZarvixConnectionHelper.syncAutofill");
        if (!disposed && callbacks.onConnectionSuccess) {
            co_await callbacks.onConnectionSuccess();
        }
        co_return true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!alive) {
        co_return false;
    }
    LogHelper::writeInLog("ZarvixConnectionHelper._userConnectionSuccessful - failed after the grant: " + failure);
    showError(connectionFailed);
    co_return false;
}

}  // namespace korvane
