#include "host/system_events.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>

namespace korvane {

namespace {
const QString login1Service = QStringLiteral("org.freedesktop.login1");
}  // namespace

void ScreenStateFilter::reportLocked(bool value) {
    if (value == locked) {
        return;
    }
    locked = value;
    if (onLockChanged) {
        onLockChanged(value);
    }
}

void ScreenStateFilter::reportSleeping(bool value) {
    if (value == sleeping) {
        return;
    }
    sleeping = value;
    if (onSleepChanged) {
        onSleepChanged(value);
    }
}

SystemEventWatcher::SystemEventWatcher(ScreenStateFilter& filter, QObject* parent) : QObject(parent), states(filter) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Any sender and path: screen savers register under either name.
        const bool freedesktop =
            session.connect(QString(), QString(), QStringLiteral("org.freedesktop.ScreenSaver"),
                            QStringLiteral("ActiveChanged"), this, SLOT(onScreenSaverActiveChanged(bool)));
        const bool gnome =
            session.connect(QString(), QString(), QStringLiteral("org.gnome.ScreenSaver"),
                            QStringLiteral("ActiveChanged"), this, SLOT(onScreenSaverActiveChanged(bool)));
        sessionWatched = freedesktop || gnome;
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        systemWatched = system.connect(login1Service, QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        watchLoginSession();
    }
}

SystemEventWatcher::~SystemEventWatcher() = default;

// Lock and Unlock of this process's own login session only: another user's
// session unlocking must not unlock this one.
void SystemEventWatcher::watchLoginSession() {
    QDBusMessage request = QDBusMessage::createMethodCall(login1Service, QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("GetSessionByPID"));
    request << quint32(QCoreApplication::applicationPid());
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            return;
        }
        const QString path = reply.value().path();
        QDBusConnection bus = QDBusConnection::systemBus();
        const QString interface = QStringLiteral("org.freedesktop.login1.Session");
        bus.connect(login1Service, path, interface, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
        bus.connect(login1Service, path, interface, QStringLiteral("Unlock"), this, SLOT(onSessionUnlock()));
    });
}

void SystemEventWatcher::onScreenSaverActiveChanged(bool active) {
    states.reportLocked(active);
}

void SystemEventWatcher::onSessionLock() {
    states.reportLocked(true);
}

void SystemEventWatcher::onSessionUnlock() {
    states.reportLocked(false);
}

void SystemEventWatcher::onPrepareForSleep(bool start) {
    states.reportSleeping(start);
}

}  // namespace korvane
