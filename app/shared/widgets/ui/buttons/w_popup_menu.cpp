#include "shared/widgets/ui/buttons/w_popup_menu.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/ui/buttons/w_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korvane {

KitMenu::KitMenu(QWidget* parent) : QMenu(parent) {
    setFont(kitTextFont(14));
}

KitMenu::~KitMenu() = default;

void KitMenu::showEvent(QShowEvent* event) {
    // Opened from inside a scope: its palette and surface, not the window's.
    applyWindowPalette(this);
    QMenu::showEvent(event);
}

WPopupMenu::WPopupMenu(std::uint32_t glyph, QWidget* parent)
    : KitButton(parent),
      popup(new KitMenu(this)),
      fade(new KitAnimation(std::chrono::milliseconds(200), this)),
      code(glyph) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);  // left out of focus traversal
    setCursor(Qt::PointingHandCursor);
    // A press on this button while the menu is open only closes it.
    popup->setNoReplayFor(this);
    connect(this, &QAbstractButton::clicked, this, &WPopupMenu::toggle);
    connect(fade, &KitAnimation::valueChanged, this,
            [this] { popup->setWindowOpacity(std::clamp(curves::easeOutBack(fade->value()), 0.0, 1.0)); });
    // Closed by the menu itself (a choice, a click outside, Escape): no fade
    // back; the next opening starts from 0.
    connect(popup, &QMenu::aboutToHide, this, [this] { fade->setValue(0); });
}

WPopupMenu::~WPopupMenu() = default;

void WPopupMenu::setGlyph(std::uint32_t glyph) {
    code = glyph;
    updateGeometry();
    update();
}

void WPopupMenu::setIconSize(int size) {
    iconSize = size;
    updateGeometry();
    update();
}

void WPopupMenu::setIconWidget(QWidget* widget) {
    delete iconWidget;
    iconWidget = widget;
    delete layout();
    if (widget != nullptr) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(widget);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    updateGeometry();
    update();
}

void WPopupMenu::setIconColor(std::optional<WColor> color) {
    iconColor = color;
    update();
}

void WPopupMenu::setHoverable(bool value) {
    hoverable = value;
    if (!hoverable) {
        setHovered(false);
    }
    update();
}

void WPopupMenu::setCompact(bool value) {
    compact = value;
    updateGeometry();
    update();
}

void WPopupMenu::setOffset(QPoint value) {
    offset = value;
}

bool WPopupMenu::isOpen() const {
    return popup->isVisible();
}

double WPopupMenu::entriesOpacity() const {
    return std::clamp(curves::easeOutBack(fade->value()), 0.0, 1.0);
}

WColor WPopupMenu::glyphColor() const {
    const WSemanticColors& colors = appTheme(this).colors;
    if (!isEnabled()) {
        return colors.textDisabled;
    }
    if (interaction().hovered) {
        return colors.textStrong;
    }
    return iconColor.value_or(colors.textDefault);
}

std::optional<WColor> WPopupMenu::hoverColor() const {
    if (isEnabled() && hoverable && interaction().hovered) {
        return appTheme(this).colors.accentInformation200;
    }
    return std::nullopt;
}

QPoint WPopupMenu::menuPosition() const {
    return mapToGlobal(QPoint(0, height()) + offset);
}

QSize WPopupMenu::sizeHint() const {
    if (iconWidget) {
        return iconWidget->sizeHint();
    }
    if (compact) {
        // 7 above and below, none beside the glyph, 4 beside the button.
        return {iconSize + 8, iconSize + 14};
    }
    return {iconSize + 16, iconSize + 16};
}

void WPopupMenu::toggle() {
    if (!isEnabled()) {
        return;
    }
    if (isOpen()) {
        popup->close();
        fade->reverse();
        return;
    }
    fade->setValue(0);
    popup->popup(menuPosition());
    fade->forward(0);
}

void WPopupMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body = compact ? QRectF(rect()).adjusted(4, 0, -4, 0) : QRectF(rect());
    if (const auto hover = hoverColor()) {
        QPainterPath shape;
        if (compact) {
            shape.addRoundedRect(body, 2, 2);
        } else {
            shape.addEllipse(body.center(), 16, 16);
        }
        painter.fillPath(shape, toQColor(*hover));
    }
    if (!iconWidget) {
        drawGlyph(painter, body, code, iconSize, toQColor(glyphColor()));
    }
}

PlatformContextMenu::PlatformContextMenu(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        row->addWidget(child);
    }
}

PlatformContextMenu::~PlatformContextMenu() = default;

}  // namespace korvane
