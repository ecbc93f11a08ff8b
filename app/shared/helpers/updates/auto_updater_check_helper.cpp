#include "shared/helpers/updates/auto_updater_check_helper.h"

#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/updates/auto_updater.h"

#include <QString>

#include <array>
#include <atomic>
#include <string>

namespace korvane {

namespace {

std::atomic<bool> manualCheck{false};

constexpr std::array<std::string_view, 5> kTerminalEvents = {
    "update-available", "update-not-available", "error", "didFindUpdate", "didNotFindUpdate",
};

}  // namespace

QUrl AutoUpdaterCheckHelper::feedUrl(Configuration& configuration) {
    std::string base(kDefaultFeedBase);
    if (const auto configured = configurationText(configuration, kFeedBaseKey); configured && !configured->empty()) {
        base = *configured;
    }
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return QUrl(QString::fromStdString(base + std::string(kFeedPath)), QUrl::StrictMode);
}

void AutoUpdaterCheckHelper::startScheduledChecks(AutoUpdater& updater, Configuration& configuration) {
    updater.setFeedUrl(feedUrl(configuration));
    updater.setScheduledCheckInterval(kScheduledCheckInterval);
}

void AutoUpdaterCheckHelper::checkForUpdatesManually(AutoUpdater& updater) {
    manualCheck = true;
    updater.checkForUpdates(false);
}

bool AutoUpdaterCheckHelper::isTerminalEvent(std::string_view event) {
    for (const auto terminal : kTerminalEvents) {
        if (event == terminal) {
            return true;
        }
    }
    return false;
}

bool AutoUpdaterCheckHelper::handleUpdaterEvent(std::string_view event) {
    if (!isTerminalEvent(event)) {
        return false;
    }
    const bool wasManual = manualCheck.exchange(false);
    return wasManual && (event == "update-not-available" || event == "didNotFindUpdate");
}

bool AutoUpdaterCheckHelper::isManualCheck() {
    return manualCheck;
}

void AutoUpdaterCheckHelper::resetForTesting() {
    manualCheck = false;
}

}  // namespace korvane
