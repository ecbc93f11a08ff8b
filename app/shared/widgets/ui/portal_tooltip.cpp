#include "shared/widgets/ui/portal_tooltip.h"

#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

QPoint portalTooltipOffset(PortalDirection direction, int gap, QSize body, QSize target, const QRect& host) {
    QPoint at;
    switch (direction) {
        case PortalDirection::up:
            at = QPoint(target.width() / 2 - body.width() / 2, -gap - body.height());
            break;
        case PortalDirection::right:
            at = QPoint(target.width() + gap, target.height() / 2 - body.height() / 2);
            break;
        case PortalDirection::down:
            at = QPoint(target.width() / 2 - body.width() / 2, target.height() + gap);
            break;
        case PortalDirection::left:
            at = QPoint(-gap - body.width(), target.height() / 2 - body.height() / 2);
            break;
    }
    return slideInside(QRect(at, body), host).topLeft();
}

PortalTooltipBody::PortalTooltipBody(const AppTheme& theme, QWidget* content, std::optional<WColor> background,
                                     QWidget* parent)
    : ThemeScope(theme, parent), fill(background) {
    setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    const int m = shadowMargin;
    layout->setContentsMargins(m + 1, m + 1, m + 1, m + 1);
    if (content != nullptr) {
        layout->addWidget(content);
        content->show();
    }
}

PortalTooltipBody::~PortalTooltipBody() = default;

WColor PortalTooltipBody::background() const {
    return fill.value_or(theme().colors.surface);
}

void PortalTooltipBody::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int m = shadowMargin;
    const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    paintShadow(painter, shape, QColor(0, 0, 0, 38), 8);
    painter.fillPath(shape, toQColor(background()));
    painter.setPen(QPen(toQColor(theme().colors.borderSubtle), 1));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

PortalTooltip::PortalTooltip(QWidget* child, QWidget* body, Settings s, QWidget* parent)
    : QWidget(parent), target(child), content(body), settings(s), tapGroup(new ClickOutsideGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    if (content) {
        content->setParent(this);
        content->hide();
    }
    tapGroup->add(this);
    connect(tapGroup, &ClickOutsideGroup::clickedOutside, this, [this] {
        if (settings.trigger == PortalTooltipTrigger::tap) {
            hideTooltip();
        }
    });
    connect(tapGroup, &ClickOutsideGroup::clickedInside, this, [this](QWidget* member) {
        // The whole target area toggles; clicks inside the body do nothing.
        if (settings.trigger == PortalTooltipTrigger::tap && member == this) {
            if (visible) {
                hideTooltip();
            } else {
                showTooltip();
            }
        }
    });
}

PortalTooltip::~PortalTooltip() {
    hoverTimer.reset();
    delete shown;
}

void PortalTooltip::enterEvent(QEnterEvent* event) {
    if (settings.trigger == PortalTooltipTrigger::hover) {
        hoverTimer = kitClock().singleShot(settings.hoverDelay, [this] { showTooltip(); });
    }
    QWidget::enterEvent(event);
}

void PortalTooltip::leaveEvent(QEvent* event) {
    if (settings.trigger == PortalTooltipTrigger::hover) {
        hideTooltip();
    }
    QWidget::leaveEvent(event);
}

void PortalTooltip::showTooltip() {
    hoverTimer.reset();
    if (visible) {
        return;
    }
    OverlayHost* host = OverlayHost::of(this);
    if (host == nullptr) {
        return;
    }
    visible = true;
    if (!shown) {
        shown = new PortalTooltipBody(appTheme(this), content, settings.background, host);
        tapGroup->add(shown);
    }
    const PortalDirection direction = settings.direction;
    const int gap = settings.gap;
    host->attach(shown, this, [direction, gap](const OverlayGeometry& geometry) {
        const int m = PortalTooltipBody::shadowMargin;
        const QSize body = geometry.follower - QSize(2 * m, 2 * m);
        return portalTooltipOffset(direction, gap, body, geometry.target, geometry.host.adjusted(-m, -m, m, m)) -
               QPoint(m, m);
    });
}

void PortalTooltip::hideTooltip() {
    hoverTimer.reset();
    if (!visible) {
        return;
    }
    visible = false;
    if (shown) {
        if (OverlayHost* host = OverlayHost::existing(this)) {
            host->detach(shown);
        }
    }
}

}  // namespace korvane
