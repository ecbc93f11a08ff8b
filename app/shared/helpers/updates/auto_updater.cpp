#include "shared/helpers/updates/auto_updater.h"

#include "runtime/async.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/plain_http.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/updates/appcast.h"

#include <utility>

namespace korvane {

AppcastUpdater::AppcastUpdater(std::string version, Clock& timeSource, QObject* parent)
    : QObject(parent), currentVersion(std::move(version)), clock(timeSource) {}

AppcastUpdater::~AppcastUpdater() = default;

void AppcastUpdater::setFeedUrl(const QUrl& address) {
    feed = address;
}

void AppcastUpdater::setScheduledCheckInterval(std::chrono::seconds interval) {
    schedule.reset();
    if (interval <= std::chrono::seconds::zero()) {
        return;
    }
    const QPointer<AppcastUpdater> self(this);
    schedule = clock.periodic(interval, [self] {
        if (self) {
            self->checkForUpdates(true);
        }
    });
}

void AppcastUpdater::checkForUpdates(bool inBackground) {
    if (checking) {
        // The running check answers; a user who asks meanwhile sees its result.
        foregroundAsked = foregroundAsked || !inBackground;
        return;
    }
    detach(check(inBackground), "AppcastUpdater.checkForUpdates");
}

QCoro::Task<UpdateCheckResult> AppcastUpdater::check(bool inBackground) {
    if (checking) {
        co_return UpdateCheckResult{};
    }
    checking = true;
    foregroundAsked = !inBackground;
    Q_EMIT updaterEvent(QStringLiteral("checking-for-update"));
    const QPointer<AppcastUpdater> self(this);
    UpdateCheckResult result = co_await readFeed(feed);
    if (!self) {
        co_return result;
    }
    finish(result);
    co_return result;
}

QCoro::Task<UpdateCheckResult> AppcastUpdater::readFeed(QUrl address) {
    UpdateCheckResult failed;
    if (!http::isSecureOrLoopback(address)) {
        LogHelper::writeInLog("AppcastUpdater.check - the update feed is not an https address");
        co_return failed;
    }
    // Copied before the first suspension: the updater may be gone afterwards.
    const std::string version = currentVersion;
    http::HttpHeaders headers;
    const http::PlainHttpResponse response =
        co_await http::Http::get(address.toString(QUrl::FullyEncoded).toStdString(), headers);
    if (response.statusCode != 200) {
        co_return failed;
    }
    if (response.body.size() > kMaxFeedSize) {
        LogHelper::writeInLog("AppcastUpdater.check - the update feed is too large");
        co_return failed;
    }
    const auto items = parseAppcast(std::string_view(response.body.constData(), response.body.size()));
    if (!items) {
        LogHelper::writeInLog("AppcastUpdater.check - the update feed is no appcast");
        co_return failed;
    }
    UpdateCheckResult result;
    result.outcome = UpdateCheckOutcome::upToDate;
    const auto newest = newestAppcastItem(*items);
    if (newest && compareAppVersions(newest->version, version) > 0) {
        result.outcome = UpdateCheckOutcome::updateAvailable;
        result.update = UpdateInfo{newest->version, newest->displayVersion, newest->title};
    }
    co_return result;
}

void AppcastUpdater::finish(const UpdateCheckResult& result) {
    const bool inBackground = !foregroundAsked;
    checking = false;
    foregroundAsked = false;
    switch (result.outcome) {
        case UpdateCheckOutcome::updateAvailable:
            Q_EMIT updaterEvent(QStringLiteral("update-available"));
            Q_EMIT updateAvailable(*result.update, inBackground);
            break;
        case UpdateCheckOutcome::upToDate:
            Q_EMIT updaterEvent(QStringLiteral("update-not-available"));
            break;
        case UpdateCheckOutcome::failed:
            Q_EMIT updaterEvent(QStringLiteral("error"));
            break;
    }
}

}  // namespace korvane
