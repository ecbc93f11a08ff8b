#pragma once

#include <QInputDevice>
#include <QScroller>

class QAbstractScrollArea;

namespace korvane {

// How the application's lists scroll by dragging. Touch screens, styluses and
// touchpads always scroll; the mouse only when mouse dragging is on (the main
// window keeps it off, so a mouse drag selects or drags items instead).
// Touchpad two-finger scrolling reaches Qt as wheel events and needs nothing
// here.
class CustomScrollBehavior {
public:
    explicit CustomScrollBehavior(bool mouseDragScrolls = false) : mouseDrag(mouseDragScrolls) {}

    bool mouseDragScrolls() const { return mouseDrag; }
    // The kinds of pointer that scroll by dragging.
    QInputDevice::DeviceTypes dragDevices() const;

    // The scroller gesture that matches: the left mouse button (touch then
    // arrives as synthesised mouse events) or touch alone.
    QScroller::ScrollerGestureType dragGesture() const;

    // Installs kinetic drag scrolling on the area's viewport: by touch only, or
    // by the left mouse button as well (touch then arrives as mouse events).
    void applyTo(QAbstractScrollArea* area) const;

private:
    bool mouseDrag;
};

}  // namespace korvane
