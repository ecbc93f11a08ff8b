#pragma once

// EnterKeyInterceptor: while enabled, hears every Enter (main or keypad) key
// press of the application without taking it from the focused control, and
// right after that key's own handling awaits its callback and then, when
// asked to, closes the open dialog with its tag.

#include "runtime/notifier.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvane {

class DialogLayer;

class EnterKeyInterceptor : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::function<QCoro::Task<>()> onEnter;  // optional
        bool closeDialog = false;
        QString dialogTag;
        bool enabled = true;
        // Must hold true for the dialog to close (absent: no condition).
        Notifier<bool>* canClose = nullptr;
        DialogLayer* dialogs = nullptr;
    };

    explicit EnterKeyInterceptor(Settings settings, QObject* parent = nullptr);
    ~EnterKeyInterceptor() override;

    void setEnabled(bool enabled);
    bool isListening() const { return listening; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listen(bool on);
    QCoro::Task<> handleEnter();

    Settings settings;
    bool listening = false;
    // The key event seen last and who got it, so that one press travelling
    // up to the parents counts once.
    const QEvent* lastEvent = nullptr;
    QPointer<QObject> lastReceiver;
};

}  // namespace korvane
