#include "shared/widgets/ui/w_tooltip.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/kit/motion_effect.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace korvane {
namespace {

constexpr int gap = 8;

}  // namespace

WTooltipCard::WTooltipCard(const AppTheme& theme, const QString& message, QWidget* rich, QWidget* parent)
    : ThemeScope(theme, parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover, true);
    auto* layout = new QHBoxLayout(this);
    const int m = shadowMargin;
    if (rich != nullptr) {
        layout->setContentsMargins(m, m, m, m);
        scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto* padded = new QWidget;
        padded->setAutoFillBackground(false);
        auto* inner = new QHBoxLayout(padded);
        inner->setContentsMargins(12, 8, 12, 8);
        inner->addWidget(rich);
        scroll->setWidget(padded);
        layout->addWidget(scroll);
        content = scroll;
    } else {
        layout->setContentsMargins(m + 12, m + 8, m + 12, m + 8);
        auto* label = new QLabel(message, this);
        label->setWordWrap(true);
        label->setFont(kitTextFont(12));
        layout->addWidget(label);
        content = label;
    }
    setMaximumSize(maxSide + 2 * m, maxSide + 2 * m);
}

WTooltipCard::~WTooltipCard() = default;

QSize WTooltipCard::sizeHint() const {
    const int m = shadowMargin;
    const QMargins margins = layout()->contentsMargins();
    const int horizontal = margins.left() + margins.right();
    const int vertical = margins.top() + margins.bottom();
    int width = 0;
    int height = 0;
    if (scroll != nullptr) {
        const QSize inner = scroll->widget()->sizeHint();
        width = inner.width() + scroll->verticalScrollBar()->sizeHint().width();
        height = inner.height();
    } else {
        auto* label = static_cast<QLabel*>(content);
        const QFontMetrics metrics(label->font());
        width = std::min(metrics.horizontalAdvance(label->text()) + 1, maxSide - (horizontal - 2 * m));
        height = label->heightForWidth(width);
    }
    return QSize(std::min(width + horizontal, maxSide + 2 * m), std::min(height + vertical, maxSide + 2 * m));
}

QRect WTooltipCard::cardRect() const {
    const int m = shadowMargin;
    return rect().adjusted(m, m, -m, -m);
}

void WTooltipCard::enterEvent(QEnterEvent* event) {
    Q_EMIT hoverChanged(true);
    QWidget::enterEvent(event);
}

void WTooltipCard::leaveEvent(QEvent* event) {
    Q_EMIT hoverChanged(false);
    QWidget::leaveEvent(event);
}

void WTooltipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const WSemanticColors& roles = appTheme(this).colors;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(cardRect()), radius, radius);
    paintShadow(painter, shape, toQColor(roles.scrim), 8, QPointF(0, 3));
    painter.fillPath(shape, toQColor(roles.borderTooltip));
}

WTooltip::WTooltip(QWidget* child, const QString& text, QWidget* parent) : WTooltip(child, nullptr, text, parent) {}

WTooltip::WTooltip(QWidget* child, QWidget* richMessage, const QString& text, QWidget* parent)
    : QWidget(parent),
      target(child),
      message(text),
      rich(richMessage),
      hasCard(richMessage != nullptr || !text.isEmpty()),
      animation(new KitAnimation(animationDuration, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    if (rich) {
        // Kept hidden until a card takes it.
        rich->setParent(this);
        rich->hide();
    }
    connect(animation, &KitAnimation::valueChanged, this, &WTooltip::applyMotion);
    connect(animation, &KitAnimation::finished, this, [this] {
        if (animation->value() <= 0.0 && visible) {
            visible = false;
            if (shown) {
                if (OverlayHost* host = OverlayHost::existing(this)) {
                    host->detach(shown);
                }
                shown->deleteLater();
                // The rich view lives on in the card being deleted: take it back.
                if (rich) {
                    rich->setParent(this);
                    rich->hide();
                }
                shown = nullptr;
            }
        }
    });
}

WTooltip::~WTooltip() {
    showTimer.reset();
    hideTimer.reset();
    delete shown;
}

double WTooltip::animationValue() const {
    return animation->value();
}

WTooltip::Placement WTooltip::placement(const OverlayGeometry& geometry) {
    const int m = WTooltipCard::shadowMargin;
    const QSize card = geometry.follower - QSize(2 * m, 2 * m);
    const QSize target = geometry.target;
    // The host's right edge less the target's left edge and width.
    const int spaceRight = geometry.host.x() + geometry.host.width() - target.width();
    Placement result;
    if (spaceRight < 270) {
        result.onLeft = true;
        result.offset = QPoint(-gap - card.width(), target.height() / 2 - card.height() / 2);
    } else {
        result.offset = QPoint(target.width() + gap, 0);
    }
    result.zoomFromRight = spaceRight < 220;
    result.offset -= QPoint(m, m);
    return result;
}

void WTooltip::pointerEnteredTarget() {
    if (hasCard) {
        scheduleShow();
    }
}

void WTooltip::pointerLeftTarget() {
    if (hasCard) {
        scheduleHide();
    }
}

void WTooltip::enterEvent(QEnterEvent* event) {
    pointerEnteredTarget();
    QWidget::enterEvent(event);
}

void WTooltip::leaveEvent(QEvent* event) {
    pointerLeftTarget();
    QWidget::leaveEvent(event);
}

void WTooltip::scheduleShow() {
    hideTimer.reset();
    showTimer = kitClock().singleShot(waitDuration, [this] { showCard(); });
}

void WTooltip::scheduleHide() {
    showTimer.reset();
    hideTimer = kitClock().singleShot(hideDelay, [this] {
        if (!hoveringCard) {
            hideCard();
        }
    });
}

void WTooltip::showCard() {
    OverlayHost* host = OverlayHost::of(this);
    if (host == nullptr) {
        return;
    }
    if (!shown) {
        auto* card = new WTooltipCard(appTheme(this), message, rich, host);
        if (rich) {
            rich->show();
        }
        connect(card, &WTooltipCard::hoverChanged, this, &WTooltip::onCardHover);
        shown = card;
    }
    visible = true;
    host->attach(shown, this, [this](const OverlayGeometry& geometry) {
        lastPlacement = placement(geometry);
        const QPoint wanted = lastPlacement.offset;
        // Kept inside the host: slid along, never flipped.
        const QRect inHost = slideInside(QRect(wanted, geometry.follower), geometry.host);
        return inHost.topLeft();
    });
    applyMotion();
    animation->forward();
}

void WTooltip::hideCard() {
    if (!visible) {
        return;
    }
    animation->reverse();
}

void WTooltip::onCardHover(bool hovered) {
    hoveringCard = hovered;
    if (hovered) {
        hideTimer.reset();
    } else {
        scheduleHide();
    }
}

void WTooltip::applyMotion() {
    if (!shown) {
        return;
    }
    const double t = animation->value();
    MotionEffect* effect = motionEffectFor(shown, t < 1.0);
    if (effect == nullptr) {
        return;
    }
    effect->setOpacity(curves::easeOut(t));
    const QRect card = shown->cardRect();
    const QPointF origin = lastPlacement.zoomFromRight ? QPointF(card.right(), card.center().y())
                                                       : QPointF(card.left(), card.center().y());
    effect->setScale(0.8 + 0.2 * curves::easeOutBack(t), origin);
}

}  // namespace korvane
