#pragma once

// The automatic updater: reads the update feed on a schedule or on demand and
// tells which version is the newest. It only informs the user; it never
// downloads, installs or runs anything.
//
// Every check reports its progress as updater events, by name:
//   "checking-for-update"   a check started
//   "update-available"      the feed announces a newer version (terminal)
//   "update-not-available"  the application is up to date (terminal)
//   "error"                 the feed could not be read (terminal)

#include "runtime/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

// What the main view and the start-up ask of the platform's updater.
class AutoUpdater {
public:
    virtual ~AutoUpdater() = default;
    virtual void setFeedUrl(const QUrl& feed) = 0;
    // Checks in the background every `interval`; zero stops the schedule.
    virtual void setScheduledCheckInterval(std::chrono::seconds interval) = 0;
    // Starts a check unless one runs (that one then answers). A foreground check
    // is one the user asked for: when it finds an update, the updater's own
    // window shows it.
    virtual void checkForUpdates(bool inBackground) = 0;
};

struct UpdateInfo {
    std::string version;
    std::string displayVersion;
    std::string title;

    bool operator==(const UpdateInfo&) const = default;
};

enum class UpdateCheckOutcome { updateAvailable, upToDate, failed };

struct UpdateCheckResult {
    UpdateCheckOutcome outcome = UpdateCheckOutcome::failed;
    std::optional<UpdateInfo> update;  // with updateAvailable only
};

// The updater of this platform, on the appcast feed (see appcast.h), fetched
// through the plain HTTP helper. The feed must be https; plain http is taken
// only for a loopback host (a developer's or a test's server).
class AppcastUpdater : public QObject, public AutoUpdater {
    Q_OBJECT

public:
    // Larger answers are no feed of ours.
    static constexpr qsizetype kMaxFeedSize = 4 * 1024 * 1024;

    // `currentVersion` is the application's version text without the build
    // number ("2025.3.4").
    AppcastUpdater(std::string currentVersion, Clock& clock, QObject* parent = nullptr);
    ~AppcastUpdater() override;

    void setFeedUrl(const QUrl& feed) override;
    void setScheduledCheckInterval(std::chrono::seconds interval) override;
    void checkForUpdates(bool inBackground) override;

    QUrl feedUrl() const { return feed; }
    bool isChecking() const { return checking; }

    // One check now, with its events; never raises. While another check runs
    // it answers failed without reading the feed (use checkForUpdates to join).
    QCoro::Task<UpdateCheckResult> check(bool inBackground);

Q_SIGNALS:
    void updaterEvent(const QString& name);
    // A newer version exists; `inBackground` false when the user is waiting for
    // the answer (the view then shows the update's window).
    void updateAvailable(const korvane::UpdateInfo& update, bool inBackground);

private:
    QCoro::Task<UpdateCheckResult> readFeed(QUrl address);
    void finish(const UpdateCheckResult& result);

    std::string currentVersion;
    Clock& clock;
    QUrl feed;
    std::unique_ptr<ClockTimer> schedule;
    bool checking = false;
    bool foregroundAsked = false;
};

}  // namespace korvane
