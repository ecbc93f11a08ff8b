#pragma once

// Screen lock and sleep, as the session and the system report them, passed on
// to App once per change:
//   lock:  ActiveChanged of org.freedesktop.ScreenSaver and org.gnome.ScreenSaver
//          (session bus), Lock and Unlock of this login session (logind, system bus);
//   sleep: PrepareForSleep of org.freedesktop.login1.Manager (system bus).
// Several sources report the same lock; App hears of it once. A bus that is not
// there is passed over.

#include <QObject>

#include <functional>
#include <optional>

namespace korvane {

// Keeps the last state told and tells only changes.
class ScreenStateFilter {
public:
    std::function<void(bool locked)> onLockChanged;
    std::function<void(bool sleeping)> onSleepChanged;

    void reportLocked(bool locked);
    void reportSleeping(bool sleeping);

private:
    bool locked = false;
    bool sleeping = false;
};

class SystemEventWatcher : public QObject {
    Q_OBJECT
public:
    explicit SystemEventWatcher(ScreenStateFilter& filter, QObject* parent = nullptr);
    ~SystemEventWatcher() override;

    // Whether the session and the system bus could be watched.
    bool watchesSession() const { return sessionWatched; }
    bool watchesSystem() const { return systemWatched; }

private Q_SLOTS:
    void onScreenSaverActiveChanged(bool active);
    void onSessionLock();
    void onSessionUnlock();
    void onPrepareForSleep(bool start);

private:
    void watchLoginSession();

    ScreenStateFilter& states;
    bool sessionWatched = false;
    bool systemWatched = false;
};

}  // namespace korvane
