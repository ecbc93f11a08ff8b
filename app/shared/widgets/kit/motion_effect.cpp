#include "shared/widgets/kit/motion_effect.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace korvane {

MotionEffect* motionEffectFor(QWidget* widget, bool moving) {
    auto* current = qobject_cast<MotionEffect*>(widget->graphicsEffect());
    if (!moving) {
        if (current != nullptr) {
            widget->setGraphicsEffect(nullptr);  // deletes it
        }
        return nullptr;
    }
    if (current == nullptr) {
        current = new MotionEffect(widget);
        widget->setGraphicsEffect(current);
    }
    return current;
}

MotionEffect::MotionEffect(QObject* parent) : QGraphicsEffect(parent) {}

MotionEffect::~MotionEffect() = default;

void MotionEffect::setOpacity(double opacity) {
    if (opacity != alpha) {
        alpha = opacity;
        update();
    }
}

void MotionEffect::setScale(double scale, QPointF about) {
    if (scale != factor || about != origin) {
        factor = scale;
        origin = about;
        updateBoundingRect();
        update();
    }
}

void MotionEffect::setTranslation(QPointF translation) {
    if (translation != shift) {
        shift = translation;
        updateBoundingRect();
        update();
    }
}

QRectF MotionEffect::boundingRectFor(const QRectF& rect) const {
    const double grow = factor > 1.0 ? std::max(rect.width(), rect.height()) * (factor - 1.0) : 0.0;
    const double pad = std::max(std::abs(shift.x()), std::abs(shift.y())) + grow;
    return rect.adjusted(-pad, -pad, pad, pad);
}

void MotionEffect::draw(QPainter* painter) {
    if (alpha >= 1.0 && factor == 1.0 && shift.isNull()) {
        drawSource(painter);
        return;
    }
    if (alpha <= 0.0) {
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->translate(shift);
    painter->translate(origin);
    painter->scale(factor, factor);
    painter->translate(-origin);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

}  // namespace korvane
