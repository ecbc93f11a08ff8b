#include "shared/widgets/ui/motion.h"

#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/kit/motion_effect.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

constexpr double peak = 0.32;

// Draws the child with the pulse's shadows and scale; the shadows reach
// beyond the child, so the effect's bounds grow by their reach.
class GlowPulseEffect : public QGraphicsEffect {
public:
    GlowPulseEffect(WColor colour, double cornerRadius, QObject* parent)
        : QGraphicsEffect(parent), brand(colour), radius(cornerRadius) {}

    void setFrame(const GlowPulseFrame& next, WColor colour) {
        current = next;
        brand = colour;
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(-40, -40, 40, 50); }

    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF box(offset, QSizeF(pixmap.size()) / pixmap.devicePixelRatio());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(box.center());
        painter->scale(current.scale, current.scale);
        painter->translate(-box.center());
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        const auto shadow = [&](double opacity, QPointF shift, double blur, double spread) {
            if (opacity <= 0) {
                return;
            }
            QPainterPath grown;
            grown.addRoundedRect(box.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
            if (blur <= 0) {
                painter->fillPath(grown.translated(shift), toQColor(withOpacity(brand, opacity)));
            } else {
                paintShadow(*painter, grown, toQColor(withOpacity(brand, opacity)), blur, shift);
            }
        };
        shadow(current.outerOpacity, QPointF(0, 6), 18, 0);
        shadow(current.midOpacity, QPointF(0, 10), 26, 0);
        shadow(current.ringOpacity, QPointF(), 0, current.ringSpread);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    WColor brand;
    double radius;
    GlowPulseFrame current;
};

}  // namespace

GlowPulseFrame glowPulseFrame(double controllerValue, bool enabled) {
    GlowPulseFrame frame;
    frame.t = curves::cubic(0.2, 0.0, 0.2, 1.0, controllerValue);
    if (frame.t <= peak) {
        frame.k = frame.t / peak;
        frame.scale = 1 + 0.035 * frame.k;
    } else {
        frame.k = 1 - (frame.t - peak) / (1 - peak);
        frame.scale = 1.035 - 0.035 * (1 - frame.k);
    }
    if (enabled) {
        frame.outerOpacity = std::min(0.28 * frame.t, 0.28);
        frame.midOpacity = 0.5 * frame.k;
        frame.ringOpacity = 0.22 * frame.k;
        frame.ringSpread = 7 * frame.k;
    }
    return frame;
}

GlowPulseOnEnable::GlowPulseOnEnable(QWidget* content, bool enabled, double cornerRadius, QWidget* parent)
    : QWidget(parent), child(content), on(enabled), radius(cornerRadius), controller(new KitAnimation(duration, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
        child->setGraphicsEffect(new GlowPulseEffect(appTheme(this).colors.textBrand, radius, child));
    }
    // Created enabled: the resting glow, no pulse.
    if (on) {
        controller->setValue(1);
    }
    connect(controller, &KitAnimation::valueChanged, this, &GlowPulseOnEnable::apply);
    apply();
}

GlowPulseOnEnable::~GlowPulseOnEnable() = default;

double GlowPulseOnEnable::controllerValue() const {
    return controller->value();
}

void GlowPulseOnEnable::setGlowEnabled(bool enabled) {
    if (enabled == on) {
        return;
    }
    on = enabled;
    if (!on) {
        controller->setValue(0);
    } else if (kitReducesMotion()) {
        controller->setValue(1);
    } else {
        controller->forward(0);
    }
    apply();
}

void GlowPulseOnEnable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    apply();  // the theme of the scope it now sits in
}

void GlowPulseOnEnable::apply() {
    if (child == nullptr) {
        return;
    }
    if (auto* effect = dynamic_cast<GlowPulseEffect*>(child->graphicsEffect())) {
        // The scope's brand colour, read now: the control may have moved.
        effect->setFrame(frame(), appTheme(this).colors.textBrand);
    }
}

EaseInExpoWrapper::EaseInExpoWrapper(QWidget* content, std::chrono::milliseconds duration,
                                     std::chrono::milliseconds delay, QWidget* parent)
    : QWidget(parent), child(content), controller(new KitAnimation(duration, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    connect(controller, &KitAnimation::valueChanged, this, &EaseInExpoWrapper::apply);
    apply();
    const auto begin = [this] {
        started = true;
        controller->forward(0);
    };
    if (delay.count() > 0) {
        // Removed during the delay: the timer goes with it, nothing starts.
        delayTimer = kitClock().singleShot(delay, begin);
    } else {
        begin();
    }
}

EaseInExpoWrapper::~EaseInExpoWrapper() = default;

double EaseInExpoWrapper::opacity() const {
    return curves::easeInExpo(controller->value());
}

void EaseInExpoWrapper::apply() {
    if (child == nullptr) {
        return;
    }
    const double value = opacity();
    if (MotionEffect* effect = motionEffectFor(child, value < 1.0)) {
        effect->setOpacity(value);
    }
}

WColor opacityconBackground(const AppTheme& theme, WColor iconColor, std::optional<WColor> background, bool hovered) {
    const bool dark = theme.isDark();
    const WColor base = background.value_or(withOpacity(iconColor, dark ? 0.15 : 0.10));
    if (!hovered) {
        return base;
    }
    // The overlay over the (possibly translucent) base: composite the two
    // colours, keeping the base's own coverage.
    const WColor overlay = withOpacity(dark ? 0xFFFFFF : 0x000000, 0.10);
    const double baseAlpha = static_cast<double>(base >> 24) / 255.0;
    const double overlayAlpha = 0.10;
    const double alpha = overlayAlpha + baseAlpha * (1 - overlayAlpha);
    const auto channel = [&](int shift) {
        const double o = static_cast<double>((overlay >> shift) & 0xFF);
        const double b = static_cast<double>((base >> shift) & 0xFF);
        const double mixed = alpha <= 0 ? 0 : (o * overlayAlpha + b * baseAlpha * (1 - overlayAlpha)) / alpha;
        return static_cast<WColor>(std::lround(mixed)) << shift;
    };
    return (static_cast<WColor>(std::lround(alpha * 255)) << 24) | channel(16) | channel(8) | channel(0);
}

Opacitycon::Opacitycon(Settings s, QWidget* parent) : QWidget(parent), settings(std::move(s)) {
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!settings.tooltip.isEmpty()) {
        setToolTip(settings.tooltip);
    }
}

Opacitycon::~Opacitycon() = default;

WColor Opacitycon::background() const {
    return opacityconBackground(appTheme(this), settings.iconColor, settings.background, hovered);
}

QSize Opacitycon::sizeHint() const {
    const int side = settings.iconSize + 2 * settings.innerPadding + 2 * settings.outerPadding;
    return {side, side};
}

void Opacitycon::pinHovered(bool value) {
    hovered = value;
    update();
}

void Opacitycon::enterEvent(QEnterEvent* event) {
    pinHovered(true);
    QWidget::enterEvent(event);
}

void Opacitycon::leaveEvent(QEvent* event) {
    pinHovered(false);
    QWidget::leaveEvent(event);
}

void Opacitycon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plate = QRectF(rect()).adjusted(settings.outerPadding, settings.outerPadding, -settings.outerPadding,
                                                 -settings.outerPadding);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(background()));
    painter.drawRoundedRect(plate, 3, 3);
    drawGlyph(painter, plate, settings.glyph, settings.iconSize, toQColor(settings.iconColor));
}

FadePageRoute* FadePageRoute::push(QWidget* anchor, QWidget* page, std::chrono::milliseconds transition) {
    OverlayHost* host = OverlayHost::of(anchor);
    if (host == nullptr) {
        return nullptr;
    }
    auto* route = new FadePageRoute(appTheme(anchor), page, transition, host);
    host->attach(route, anchor->window(), [](const OverlayGeometry& geometry) { return geometry.host.topLeft(); });
    route->fade->forward(0);
    return route;
}

FadePageRoute::FadePageRoute(const AppTheme& theme, QWidget* page, std::chrono::milliseconds transition,
                             QWidget* parent)
    : ThemeScope(theme, parent), fade(new KitAnimation(transition, this)) {
    setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page != nullptr) {
        layout->addWidget(page);
    }
    connect(fade, &KitAnimation::valueChanged, this, &FadePageRoute::apply);
    connect(fade, &KitAnimation::finished, this, [this] {
        if (popping) {
            if (OverlayHost* host = qobject_cast<OverlayHost*>(parentWidget())) {
                host->detach(this);
            }
            deleteLater();
        }
    });
    apply();
}

FadePageRoute::~FadePageRoute() = default;

void FadePageRoute::pop() {
    popping = true;
    fade->reverse();
}

double FadePageRoute::opacity() const {
    return fade->value();
}

WColor FadePageRoute::barrierColor() const {
    return theme().isDark() ? 0xFF000000u : 0xFFFFFFFFu;
}

QSize FadePageRoute::sizeHint() const {
    // The whole host.
    return parentWidget() != nullptr ? parentWidget()->size() : QSize(0, 0);
}

void FadePageRoute::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(barrierColor()));
}

void FadePageRoute::mousePressEvent(QMouseEvent* event) {
    // The barrier takes the click and stays.
    event->accept();
}

void FadePageRoute::apply() {
    const double value = fade->value();
    if (MotionEffect* effect = motionEffectFor(this, value < 1.0)) {
        effect->setOpacity(value);
    }
}

}  // namespace korvane
