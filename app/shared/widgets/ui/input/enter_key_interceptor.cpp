#include "shared/widgets/ui/input/enter_key_interceptor.h"

#include "runtime/async.h"
#include "shared/widgets/kit/dialog_layer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korvane {

EnterKeyInterceptor::EnterKeyInterceptor(Settings s, QObject* parent) : QObject(parent), settings(std::move(s)) {
    listen(settings.enabled);
}

EnterKeyInterceptor::~EnterKeyInterceptor() {
    listen(false);
}

void EnterKeyInterceptor::setEnabled(bool enabled) {
    settings.enabled = enabled;
    listen(enabled);
}

void EnterKeyInterceptor::listen(bool on) {
    if (on == listening || QCoreApplication::instance() == nullptr) {
        return;
    }
    listening = on;
    if (on) {
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool EnterKeyInterceptor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    // A key the focused widget ignores travels on to its parents with the
    // same event; that is still the one press.
    const auto* widget = static_cast<QWidget*>(watched);
    if (event == lastEvent && lastReceiver && lastReceiver != watched && lastReceiver->isWidgetType() &&
        widget->isAncestorOf(static_cast<QWidget*>(lastReceiver.data()))) {
        lastReceiver = watched;
        return false;
    }
    lastEvent = event;
    lastReceiver = watched;
    // Right after the key's own handling; the key itself goes on untouched.
    QMetaObject::invokeMethod(
        this, [this] { detach(handleEnter(), "EnterKeyInterceptor.handleEnter"); }, Qt::QueuedConnection);
    return false;
}

QCoro::Task<> EnterKeyInterceptor::handleEnter() {
    if (!settings.onEnter) {
        co_return;
    }
    QPointer<EnterKeyInterceptor> self(this);
    const auto onEnter = settings.onEnter;
    co_await onEnter();
    if (!self) {
        co_return;
    }
    const bool allowed = self->settings.canClose == nullptr || self->settings.canClose->state();
    DialogLayer* dialogs = self->settings.dialogs;
    if (allowed && self->settings.closeDialog && dialogs != nullptr && dialogs->isDialogOpen()) {
        dialogs->closeDialog(self->settings.dialogTag);
    }
}

}  // namespace korvane
