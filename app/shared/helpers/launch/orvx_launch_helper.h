#pragma once

// Hands session entries to Orvelon, the desktop remote-connection manager,
// through its URL scheme: builds the launch URL, checks that the system has a
// handler for it, optionally shows the countdown, checks the entry and its
// linked entries out first when the space requires it, opens the URL and
// reports a failure in a warning dialog.
//
// Every value placed into the launch URL is percent-encoded, so an id holding
// "&", "=", "#" or a quote stays one parameter value and cannot add or change
// parameters of the command Orvelon runs.
//
// The platform's URL service, the dialogs and the check-out feature are
// reached through the narrow interfaces below; the desktop views and the
// check-out feature implement them.

#include "shared/core/models/entry/decrypted_entry.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::helpers {

enum class OrvxLaunchAction { open = 0, edit = 1, view = 2 };
enum class OrvxLaunchOutcome { launched, notInstalled, error };

// "Open", "Edit", "View".
std::string_view orvxActionName(OrvxLaunchAction action);

// A failure reported by the platform's URL service with its code.
class PlatformUrlError : public std::runtime_error {
public:
    PlatformUrlError(std::string errorCode, const std::string& message)
        : std::runtime_error(message), code(std::move(errorCode)) {}
    std::string code;
};

// The platform's URL-opening service.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether a handler exists for the URL; throws when the question fails.
    virtual QCoro::Task<bool> canLaunchUrl(QUrl url) = 0;
    // Opens the URL: false when the platform refused; throws
    // PlatformUrlError or any other error when the attempt failed.
    virtual QCoro::Task<bool> launchUrl(QUrl url) = 0;
};

// The dialogs of a launch (the standard dialog and the launch countdown).
class OrvxLaunchDialogs {
public:
    using LaunchAction = std::function<QCoro::Task<bool>()>;
    virtual ~OrvxLaunchDialogs() = default;
    // The warning dialog: title and message are translation keys; only OK.
    virtual QCoro::Task<> showWarning(std::string titleKey, std::string messageKey) = 0;
    // The three-second countdown; runs `launch` when it ends, nothing when the
    // user cancels. Answers once the dialog has closed and the launch it
    // started (if any) has ended: whether a launch was started.
    virtual QCoro::Task<bool> showLaunchCountdown(LaunchAction launch) = 0;
};

// The check-out of an entry's linked chain before an action.
class OrvxCheckout {
public:
    using Action = std::function<QCoro::Task<>()>;
    virtual ~OrvxCheckout() = default;
    virtual bool isOffline() const = 0;
    // The ids of the entry's linked chain over all entries (every kind of
    // link); empty when the entry has no chain.
    virtual std::vector<std::string> linkedChainIds(const std::vector<models::DecryptedEntry>& allEntries,
                                                    const models::DecryptedEntry& entry) const = 0;
    // Checks out what needs it, asks what it must, refuses blocked entries
    // with its own dialog, then runs the action.
    virtual QCoro::Task<> doAction(std::vector<std::string> linkedChainIds, Action action) = 0;
    // The same, holding the check-outs under `sessionKey` until the session
    // ends.
    virtual QCoro::Task<> doActionDeferredCheckIn(std::vector<std::string> linkedChainIds, std::string sessionKey,
                                                  Action action) = 0;
};

class OrvxLaunchHelper {
public:
    OrvxLaunchHelper(UrlLauncher& launcher, OrvxLaunchDialogs& dialogs, OrvxCheckout& checkout);

    // "orvx://<Action>?DataSource=<id>&Repository=<vault>&Session=<entry>",
    // every value percent-encoded.
    static QUrl buildUri(OrvxLaunchAction action, std::string_view dataSourceId, std::string_view entryId,
                         std::string_view vaultId);
    // Open for a session entry, view for any other.
    static OrvxLaunchAction defaultAction(const models::DecryptedEntry& entry);

    struct LaunchOptions {
        std::optional<OrvxLaunchAction> action = std::nullopt;
        std::vector<models::DecryptedEntry> allEntries = {};
        bool withCheckout = true;
        bool withCountdown = false;
    };
    // Returns when the launch, or its refusal, is over; nothing without an entry.
    QCoro::Task<> launchToOrvx(std::string dataSourceId, const models::DecryptedEntry* entry, std::string vaultId,
                               LaunchOptions options);
    QCoro::Task<> runWithCheckout(const std::vector<models::DecryptedEntry>& allEntries,
                                  const models::DecryptedEntry& entry, OrvxCheckout::Action action);
    // The check-in waits for the end of the session, held under the record's
    // "ID" (the entry id when it has none).
    QCoro::Task<> runInAppSessionWithCheckout(const models::DecryptedEntry& entry, OrvxCheckout::Action action,
                                              const std::vector<models::DecryptedEntry>& allEntries = {});

    QCoro::Task<OrvxLaunchOutcome> canLaunch(QUrl url);
    QCoro::Task<OrvxLaunchOutcome> launch(QUrl url);
    QCoro::Task<bool> preflight(QUrl url);
    QCoro::Task<bool> launchAndReport(QUrl url);
    QCoro::Task<> showLaunchFailure(OrvxLaunchOutcome outcome);

private:
    QCoro::Task<> countdownThenLaunch(QUrl url, bool withCountdown);

    UrlLauncher& launcher;
    OrvxLaunchDialogs& dialogs;
    OrvxCheckout& checkout;
};

}  // namespace korvane::helpers
