#include "shared/widgets/ui/buttons/kit_button.h"

#include <QEvent>

namespace korvane {

KitButton::KitButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

KitButton::~KitButton() = default;

Interaction KitButton::interaction() const {
    if (pin) {
        Interaction pinned = *pin;
        pinned.hovered = pinned.hovered && isEnabled();
        return pinned;
    }
    return {hovered && isEnabled(), isDown() && isEnabled(), hasFocus()};
}

void KitButton::pinInteraction(std::optional<Interaction> pinned) {
    pin = pinned;
    update();
}

void KitButton::enterEvent(QEnterEvent* event) {
    if (isEnabled() && tracksHover()) {
        setHovered(true);
    }
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            setHovered(false);
        }
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QAbstractButton::changeEvent(event);
}

void KitButton::setHovered(bool value) {
    if (value != hovered) {
        hovered = value;
        update();
        Q_EMIT hoveredChanged(hovered);
    }
}

}  // namespace korvane
