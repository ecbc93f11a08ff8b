#include "shared/helpers/login/flows/korvane_account_login_helper.h"

#include "runtime/bounded_json.h"
#include "shared/core/database/app_database.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/login_hint_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QString>

namespace korvane {

namespace {

KorvaneAccountLoginResult failed(std::string message) {
    KorvaneAccountLoginResult result;
    result.errorMessage = std::move(message);
    return result;
}

nlohmann::ordered_json optionalText(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

}  // namespace

KorvaneAccountLoginHelper::KorvaneAccountLoginHelper(PreferenceStore* preferences_, TokenStorageHelper storage_,
                                                     std::unique_ptr<DesktopLoginManager> loginManager, Clock& clock_)
    : preferences(preferences_), storage(std::move(storage_)), manager(std::move(loginManager)), clock(clock_) {}

KorvaneAccountLoginHelper::~KorvaneAccountLoginHelper() {
    complete(failed("Login cancelled"));
}

void KorvaneAccountLoginHelper::setUriLauncher(UriLauncher launcher) {
    manager->uriLauncher = std::move(launcher);
}

std::optional<QUrl> KorvaneAccountLoginHelper::launchedAuthUri() const {
    return manager->launchedAuthUri();
}

void KorvaneAccountLoginHelper::complete(KorvaneAccountLoginResult result) {
    if (pendingResult && !pendingResult->isCompleted()) {
        const auto done = *pendingResult;
        done.complete(std::move(result));
    }
}

QCoro::Task<std::string> KorvaneAccountLoginHelper::resolveLoginHint(std::string hint, bool useStaging) {
    try {
        const std::string wanted = QString::fromStdString(hint).trimmed().toLower().toStdString();
        const auto accounts = co_await registry::AppDatabase::getAllKorvaneAccounts();
        for (const auto& account : accounts) {
            if (account.isStaging == (useStaging ? 1 : 0) &&
                QString::fromStdString(account.email).trimmed().toLower().toStdString() == wanted) {
                std::string resolved = co_await LoginHintHelper::resolve(storage, account.tokenStorageKey(), hint);
                co_return resolved;
            }
        }
        LogHelper::writeInLog("KorvaneAccountLoginHelper - no stored account for the hint; sending it as typed");
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("KorvaneAccountLoginHelper - could not resolve the login hint: ") +
                              error.what());
    }
    co_return hint;
}

QCoro::Task<KorvaneAccountLoginResult> KorvaneAccountLoginHelper::login(std::optional<std::string> loginHint,
                                                                        bool signUp) {
    const auto alive = lifetime.guard();
    std::string failure;
    try {
        const bool useDev = preferences != nullptr && preferences->getBool("useDev").value_or(false);
        pendingResult.emplace();
        const SharedFuture<KorvaneAccountLoginResult> result = pendingResult->future();
        manager->initialize(useDev);
        std::string params;
        if (signUp) {
            params += "&prompt=create";
        }
        if (loginHint && !loginHint->empty()) {
            std::string hint = *loginHint;
            if (!signUp) {
                hint = co_await resolveLoginHint(hint, useDev);
                if (!alive) {
                    co_return failed("Login cancelled");
                }
            }
            params += "&login_hint=" + hint;
        }
        if (disposed) {
            co_return failed("Login cancelled");
        }
        params += "&embedded_tessary=true";
        if (preferences != nullptr && preferences->getBool("pellixEmbeddedBrowser") == false) {
            manager->uriLauncher = nullptr;
        }
        LoginCallback callback = [this](LoginReport report) { return getTokens(std::move(report)); };
        co_await manager->login(std::move(callback), params);
        if (!alive) {
            co_return failed("Login cancelled");
        }
        bool timedOut = false;
        const auto timer = clock.singleShot(signInTimeout, [&timedOut, done = *pendingResult] {
            if (!done.isCompleted()) {
                timedOut = true;
                // Wakes the wait below; the pending result stays open for a late callback.
                done.complete(failed("Authentication timed out. Please try again."));
            }
        });
        KorvaneAccountLoginResult outcome = co_await result;
        if (timedOut) {
            LogHelper::writeInLog("KorvaneAccountLoginHelper - OAuth flow timed out after 120 seconds");
        }
        co_return outcome;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    LogHelper::writeInLog("KorvaneAccountLoginHelper.login: " + failure);
    co_return failed(failure);
}

QCoro::Task<> KorvaneAccountLoginHelper::endManager() {
    if (!disposed) {
        co_await manager->deinit();
    }
}

QCoro::Task<> KorvaneAccountLoginHelper::getTokens(LoginReport report) {
    if (disposed) {
        complete(failed("Login cancelled"));
        co_return;
    }
    if (!report.success || !report.credentials) {
        complete(failed("Login cancelled or failed"));
        co_await endManager();
        co_return;
    }
    std::string failure;
    try {
        const SignInCredentials& credentials = *report.credentials;
        const std::optional<std::string> info = DesktopLoginManager::getUserInfo(credentials);
        // Our own text: its member order is kept.
        std::optional<nlohmann::ordered_json> parsed = json::parseOrdered(info.value_or("{}"));
        nlohmann::ordered_json userInfo =
            parsed && parsed->is_object() ? std::move(*parsed) : nlohmann::ordered_json::object();
        nlohmann::ordered_json tokens = nlohmann::ordered_json::object();
        tokens["accessToken"] = credentials.accessToken;
        tokens["refreshToken"] = optionalText(credentials.refreshToken);
        tokens["idToken"] = optionalText(credentials.idToken);
        userInfo["tokens"] = std::move(tokens);
        KorvaneAccountLoginResult result;
        result.success = true;
        result.userInfo = std::move(userInfo);
        result.credentials = credentials;
        complete(std::move(result));
        co_await endManager();
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    LogHelper::writeInLog("KorvaneAccountLoginHelper._getTokens error: " + failure);
    complete(failed(failure));
    co_await endManager();
}

QCoro::Task<> KorvaneAccountLoginHelper::dispose() {
    disposed = true;
    complete(failed("Login cancelled"));
    co_await manager->deinit();
}

void HavingTroubleLoginDialogHelper::openInBrowser(const std::optional<QUrl>& launchedUri, bool alwaysExternal,
                                                   PreferenceStore& preferences, const ExternalUrlOpener& openUrl,
                                                   const std::function<void()>& onOpenedInBrowser) {
    if (launchedUri && openUrl) {
        openUrl(*launchedUri);
    }
    if (alwaysExternal) {
        preferences.setBool("pellixEmbeddedBrowser", false);
    }
    if (onOpenedInBrowser) {
        onOpenedInBrowser();
    }
}

bool HavingTroubleLoginDialogHelper::isExternalBrowserLogin(const PreferenceStore* preferences) {
    return preferences != nullptr && preferences->getBool("pellixEmbeddedBrowser") == false;
}

}  // namespace korvane
