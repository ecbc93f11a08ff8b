#pragma once

// Drives the automatic updater: the feed and the daily schedule at start-up,
// manual checks from the application menu, and which updater events end a
// check, so that a manual check that finds nothing is answered with a message
// that the application is up to date (background checks stay silent).

#include <QUrl>

#include <chrono>
#include <string_view>

namespace korvane {

class AutoUpdater;
class Configuration;

class AutoUpdaterCheckHelper {
public:
    AutoUpdaterCheckHelper() = delete;

    static constexpr std::string_view kFeedPath = "/download/tessary.xml";
    // The maker's download server; the configuration key "update_feed_base_url"
    // (scheme, host and port, e.g. "http://127.0.0.1:8080") replaces it.
    static constexpr std::string_view kDefaultFeedBase = "https://download.korvane.com";
    static constexpr std::string_view kFeedBaseKey = "update_feed_base_url";
    static constexpr std::chrono::seconds kScheduledCheckInterval{86'400};
    // Translation key of the message shown when a manual check finds nothing.
    static constexpr std::string_view kUpToDateMessageKey = "YourAppIsUpToDate";
    static constexpr std::chrono::seconds kUpToDateMessageDuration{4};

    // The feed address: the configured (or default) base with kFeedPath.
    static QUrl feedUrl(Configuration& configuration);

    // Start-up, unless the policy disableAutoUpdater is on: sets the feed, then
    // the daily schedule. The start-up then asks for one background check.
    static void startScheduledChecks(AutoUpdater& updater, Configuration& configuration);
    // The menu's update item: sets the manual-check flag, then asks for a
    // foreground check.
    static void checkForUpdatesManually(AutoUpdater& updater);

    // Whether the event ends a check: "update-available",
    // "update-not-available", "error", "didFindUpdate", "didNotFindUpdate".
    static bool isTerminalEvent(std::string_view event);

    // The main view's handling of one updater event: a terminal event clears the
    // manual-check flag. Returns true when the message kUpToDateMessageKey is to
    // be shown (for kUpToDateMessageDuration): the flag was set and the event is
    // "update-not-available" or "didNotFindUpdate".
    static bool handleUpdaterEvent(std::string_view event);

    // The process-wide manual-check flag, false at start.
    static bool isManualCheck();
    static void resetForTesting();
};

}  // namespace korvane
