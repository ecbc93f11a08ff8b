#include "shared/widgets/measure_size.h"

#include <QEvent>
#include <QMetaObject>
#include <QResizeEvent>

#include <utility>

namespace korvane {

MeasureSize::MeasureSize(QWidget* watched, OnChange callback)
    : QObject(watched), child(watched), onChange(std::move(callback)) {
    if (!watched) {
        return;
    }
    watched->installEventFilter(this);
    // A widget already on screen has had its layout; report that size now
    // instead of waiting for a change.
    if (watched->isVisible()) {
        sizeLaidOut(watched->size());
    }
}

void MeasureSize::setOnChange(OnChange callback) {
    onChange = std::move(callback);
}

bool MeasureSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child && event->type() == QEvent::Resize) {
        sizeLaidOut(static_cast<QResizeEvent*>(event)->size());
    }
    return QObject::eventFilter(watched, event);
}

void MeasureSize::sizeLaidOut(const QSize& size) {
    if (last == size) {
        return;
    }
    last = size;
    // Queued on this object, so a report still posted when it is destroyed is
    // dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, size] {
            if (onChange) {
                onChange(size);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace korvane
