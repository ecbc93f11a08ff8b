#pragma once

// Loading placeholders: grey shapes crossed by a moving light band.
// ShimmerSkeleton paints its own band from a controller its owner shares, so
// that several move in step; ListTileShimmer and AvatarSkeleton use the
// shimmer effect, a gradient sweeping over the opaque pixels of their shapes,
// all of them on one shared 1500 ms loop. CustomLoadingWidget is the kit's
// full-size busy indicator and ExampleChip the chip of the search tips.

#include "runtime/clock.h"
#include "shared/theme/theme_scope.h"

#include <QGraphicsEffect>
#include <QWidget>

#include <memory>

namespace korvane {

class KitAnimation;

// The loop every shimmer effect follows while one is shown: made by the first
// and released with the last.
std::shared_ptr<KitAnimation> sharedShimmerLoop();

// Repaints its widget's opaque pixels with a gradient base, base, highlight,
// base, base (stops 0, .35, .5, .65, 1) that sweeps from left to right.
class ShimmerEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    ShimmerEffect(WColor base, WColor highlight, QObject* parent = nullptr);
    ~ShimmerEffect() override;

    // Where the band is: 0 .. 1 over one sweep.
    double phase() const;

protected:
    void draw(QPainter* painter) override;

private:
    WColor base;
    WColor highlight;
    std::shared_ptr<KitAnimation> loop;
};

struct ShimmerColors {
    WColor base;
    WColor band;
};
// 0xFF232A3A with 0x14FFFFFF in the dark theme, 0xFFE3E6EB with 0x96FFFFFF in the light one.
ShimmerColors shimmerSkeletonColors(bool dark);

class ShimmerSkeleton : public QWidget {
    Q_OBJECT
public:
    enum class Shape { rectangle, circle };

    // `controller` runs 0 to 1 and belongs to the caller.
    ShimmerSkeleton(KitAnimation* controller, int width, int height, double borderRadius = 5,
                    Shape shape = Shape::rectangle, QWidget* parent = nullptr);
    ~ShimmerSkeleton() override;

    // The band's centre, in the skeleton's own coordinates, at the controller's value.
    double bandCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitAnimation* controller;
    double radius;
    Shape shape;
};

// The audit bar's placeholder of the entry views: a 22 × 22 circle and bars
// of 120 × 14 and 92 × 14 on one 1400 ms loop.
class AuditBarSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit AuditBarSkeleton(QWidget* parent = nullptr);
    ~AuditBarSkeleton() override;

    KitAnimation* controller() const { return loop; }

private:
    KitAnimation* loop;
};

enum class ShimmerSizeAvatar { Small };

class ListTileShimmer : public QWidget {
    Q_OBJECT
public:
    explicit ListTileShimmer(bool showLeading = true, ShimmerSizeAvatar avatarSize = ShimmerSizeAvatar::Small,
                             QWidget* parent = nullptr);
    ~ListTileShimmer() override;

    // The shapes the band shows through, in the row's coordinates.
    struct Shapes {
        std::optional<QRectF> leading;
        std::array<QRectF, 3> bars;
        QRectF trailing;
    };
    Shapes shapes() const;

    QSize sizeHint() const override { return {320, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool leading;
};

class AvatarSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit AvatarSkeleton(int size, QWidget* parent = nullptr);
    ~AvatarSkeleton() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
};

class CustomLoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomLoadingWidget(QWidget* parent = nullptr);
    ~CustomLoadingWidget() override;

    QSize sizeHint() const override { return {70, 70}; }
    // Stops the ring where it is (the gallery).
    void pinStill();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<ClockTimer> spin;
    double angle = 0;
    QWidget* logo = nullptr;
};

class ExampleChip : public QWidget {
    Q_OBJECT
public:
    ExampleChip(const QString& example, const QString& description, QWidget* parent = nullptr);
    ~ExampleChip() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString example;
    QString description;
};

}  // namespace korvane
