#pragma once

// A graphics effect that draws a widget (with its children) faded, scaled
// about an origin and shifted, the way the kit's fades, zooms and slides
// move whole views without touching their layout. A widget carries it only
// while it moves and paints plainly at rest.

#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

namespace korvane {

class MotionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit MotionEffect(QObject* parent = nullptr);
    ~MotionEffect() override;

    double opacity() const { return alpha; }
    double scale() const { return factor; }
    QPointF translation() const { return shift; }

    void setOpacity(double opacity);
    // Scale about `origin`, a point in the widget's own coordinates.
    void setScale(double scale, QPointF origin);
    void setTranslation(QPointF translation);

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    double alpha = 1;
    double factor = 1;
    QPointF origin;
    QPointF shift;
};

// The widget's motion effect while it moves: made when `moving`, removed when
// not. Null when not moving.
MotionEffect* motionEffectFor(QWidget* widget, bool moving);

}  // namespace korvane
