#include "shared/helpers/launch/orvx_launch_helper.h"

#include "schema/records/connection.h"
#include "shared/helpers/log/log_helper.h"

#include <QByteArray>

#include <utility>

namespace korvane::helpers {
namespace {

QByteArray encoded(std::string_view value) {
    return QByteArray::fromRawData(value.data(), static_cast<qsizetype>(value.size())).toPercentEncoding();
}

std::string urlText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

std::string_view orvxActionName(OrvxLaunchAction action) {
    switch (action) {
        case OrvxLaunchAction::edit:
            return "Edit";
        case OrvxLaunchAction::view:
            return "View";
        case OrvxLaunchAction::open:
            break;
    }
    return "Open";
}

OrvxLaunchHelper::OrvxLaunchHelper(UrlLauncher& urlLauncher, OrvxLaunchDialogs& launchDialogs,
                                   OrvxCheckout& entryCheckout)
    : launcher(urlLauncher), dialogs(launchDialogs), checkout(entryCheckout) {}

QUrl OrvxLaunchHelper::buildUri(OrvxLaunchAction action, std::string_view dataSourceId, std::string_view entryId,
                                std::string_view vaultId) {
    QByteArray text = "orvx://";
    const std::string_view name = orvxActionName(action);
    text.append(name.data(), static_cast<qsizetype>(name.size()));
    text += "?DataSource=" + encoded(dataSourceId);
    text += "&Repository=" + encoded(vaultId);
    text += "&Session=" + encoded(entryId);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

OrvxLaunchAction OrvxLaunchHelper::defaultAction(const models::DecryptedEntry& entry) {
    return entry.isSession() ? OrvxLaunchAction::open : OrvxLaunchAction::view;
}

QCoro::Task<> OrvxLaunchHelper::launchToOrvx(std::string dataSourceId, const models::DecryptedEntry* entry,
                                             std::string vaultId, LaunchOptions options) {
    if (!entry) {
        co_return;
    }
    // The entry is read before the first suspension; the caller need not keep it.
    const OrvxLaunchAction action = options.action.value_or(defaultAction(*entry));
    const QUrl url = buildUri(action, dataSourceId, entry->id.value_or(std::string()), vaultId);
    const bool withCountdown = options.withCountdown;
    if (!options.withCheckout) {
        co_await countdownThenLaunch(url, withCountdown);
        co_return;
    }
    OrvxCheckout::Action launchAction = [this, url, withCountdown]() {
        return countdownThenLaunch(url, withCountdown);
    };
    co_await runWithCheckout(options.allEntries, *entry, std::move(launchAction));
}

QCoro::Task<> OrvxLaunchHelper::runWithCheckout(const std::vector<models::DecryptedEntry>& allEntries,
                                                const models::DecryptedEntry& entry, OrvxCheckout::Action action) {
    if (checkout.isOffline()) {
        co_await action();
        co_return;
    }
    std::vector<std::string> ids = checkout.linkedChainIds(allEntries, entry);
    co_await checkout.doAction(std::move(ids), std::move(action));
}

QCoro::Task<> OrvxLaunchHelper::runInAppSessionWithCheckout(const models::DecryptedEntry& entry,
                                                            OrvxCheckout::Action action,
                                                            const std::vector<models::DecryptedEntry>& allEntries) {
    if (checkout.isOffline()) {
        co_await action();
        co_return;
    }
    std::string sessionKey;
    if (entry.connection && entry.connection->id()) {
        sessionKey = std::string(*entry.connection->id());
    } else {
        sessionKey = entry.id.value_or(std::string());
    }
    std::vector<std::string> ids = checkout.linkedChainIds(allEntries, entry);
    if (sessionKey.empty()) {
        co_await checkout.doAction(std::move(ids), std::move(action));
        co_return;
    }
    co_await checkout.doActionDeferredCheckIn(std::move(ids), std::move(sessionKey), std::move(action));
}

QCoro::Task<OrvxLaunchOutcome> OrvxLaunchHelper::canLaunch(QUrl url) {
    std::string failure;
    try {
        const bool handled = co_await launcher.canLaunchUrl(url);
        co_return handled ? OrvxLaunchOutcome::launched : OrvxLaunchOutcome::notInstalled;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    LogHelper::writeInLog("ORVX launch error (canLaunchUrl " + urlText(url) + "): " + failure);
    co_return OrvxLaunchOutcome::error;
}

QCoro::Task<OrvxLaunchOutcome> OrvxLaunchHelper::launch(QUrl url) {
    std::string failure;
    try {
        const bool opened = co_await launcher.launchUrl(url);
        if (opened) {
            co_return OrvxLaunchOutcome::launched;
        }
        LogHelper::writeInLog("ORVX launch refused by the platform: " + urlText(url));
        co_return OrvxLaunchOutcome::notInstalled;
    } catch (const PlatformUrlError& error) {
        failure = error.code + " " + error.what();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    LogHelper::writeInLog("ORVX launch error (" + urlText(url) + "): " + failure);
    co_return OrvxLaunchOutcome::error;
}

QCoro::Task<bool> OrvxLaunchHelper::preflight(QUrl url) {
    const OrvxLaunchOutcome outcome = co_await canLaunch(std::move(url));
    if (outcome == OrvxLaunchOutcome::launched) {
        co_return true;
    }
    co_await showLaunchFailure(outcome);
    co_return false;
}

QCoro::Task<bool> OrvxLaunchHelper::launchAndReport(QUrl url) {
    const OrvxLaunchOutcome outcome = co_await launch(std::move(url));
    if (outcome == OrvxLaunchOutcome::launched) {
        co_return true;
    }
    co_await showLaunchFailure(outcome);
    co_return false;
}

QCoro::Task<> OrvxLaunchHelper::showLaunchFailure(OrvxLaunchOutcome outcome) {
    if (outcome == OrvxLaunchOutcome::launched) {
        co_return;
    }
    std::string message = outcome == OrvxLaunchOutcome::notInstalled
                              ? "OrvxIsNotInstalled"
                              : "AnErrorOccuredOpeningTheEntryPleaseCheckTheApplicationLogs";
    std::string title = "lblWarning";
    co_await dialogs.showWarning(std::move(title), std::move(message));
}

QCoro::Task<> OrvxLaunchHelper::countdownThenLaunch(QUrl url, bool withCountdown) {
    const bool ready = co_await preflight(url);
    if (!ready) {
        co_return;
    }
    if (withCountdown) {
        OrvxLaunchDialogs::LaunchAction launchAction = [this, url]() { return launchAndReport(url); };
        const bool started = co_await dialogs.showLaunchCountdown(std::move(launchAction));
        (void)started;
        co_return;
    }
    const bool launched = co_await launchAndReport(url);
    (void)launched;
}

}  // namespace korvane::helpers
