#include "shared/widgets/custom_scroll_behavior.h"

#include <QAbstractScrollArea>

namespace korvane {

QInputDevice::DeviceTypes CustomScrollBehavior::dragDevices() const {
    QInputDevice::DeviceTypes devices =
        QInputDevice::DeviceType::TouchScreen | QInputDevice::DeviceType::Stylus | QInputDevice::DeviceType::TouchPad;
    if (mouseDrag) {
        devices |= QInputDevice::DeviceType::Mouse;
    }
    return devices;
}

QScroller::ScrollerGestureType CustomScrollBehavior::dragGesture() const {
    return mouseDrag ? QScroller::LeftMouseButtonGesture : QScroller::TouchGesture;
}

void CustomScrollBehavior::applyTo(QAbstractScrollArea* area) const {
    if (area == nullptr) {
        return;
    }
    QScroller::grabGesture(area->viewport(), dragGesture());
}

}  // namespace korvane
