#pragma once

// The kit's motion controls: a glow that greets a control when it becomes
// enabled, a delayed fade-in, an icon on a tinted plate that darkens or
// lightens under the pointer, and a page that fades in over the window.
// Everything runs on the kit's clock and honours reduce motion.

#include "runtime/clock.h"
#include "shared/theme/theme_scope.h"

#include <QGraphicsEffect>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace korvane {

class KitAnimation;

// One frame of the glow pulse for the controller's value (0..1).
struct GlowPulseFrame {
    double t = 0;      // the value through the (0.2, 0.0, 0.2, 1.0) curve
    double k = 0;      // the pulse's strength, 1 at its peak (t = 0.32)
    double scale = 1;  // of the child, about its centre
    // The three shadows in textBrand: their opacities and spread.
    double outerOpacity = 0;  // offset (0, 6), blur 18
    double midOpacity = 0;    // offset (0, 10), blur 26
    double ringOpacity = 0;   // no offset, no blur
    double ringSpread = 0;
};
GlowPulseFrame glowPulseFrame(double controllerValue, bool enabled);

class GlowPulseOnEnable : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds duration{620};

    GlowPulseOnEnable(QWidget* child, bool enabled, double radius = 8, QWidget* parent = nullptr);
    ~GlowPulseOnEnable() override;

    // Becoming enabled pulses (or jumps to rest when motion is reduced);
    // becoming disabled drops the glow at once.
    void setGlowEnabled(bool enabled);
    bool isGlowEnabled() const { return on; }
    double controllerValue() const;
    GlowPulseFrame frame() const { return glowPulseFrame(controllerValue(), on); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();

    QWidget* child;
    bool on;
    double radius;
    KitAnimation* controller;
};

// Fades its child in through the ease-in-exponential curve after a delay.
class EaseInExpoWrapper : public QWidget {
    Q_OBJECT
public:
    EaseInExpoWrapper(QWidget* child, std::chrono::milliseconds duration, std::chrono::milliseconds delay,
                      QWidget* parent = nullptr);
    ~EaseInExpoWrapper() override;

    double opacity() const;
    bool hasStarted() const { return started; }

private:
    void apply();

    QWidget* child;
    KitAnimation* controller;
    std::unique_ptr<ClockTimer> delayTimer;
    bool started = false;
};

// The plate's colour: the background, or the icon colour at 15 % (dark) or
// 10 % (light); under the pointer, white (dark) or black (light) at 10 % over it.
WColor opacityconBackground(const AppTheme& theme, WColor iconColor, std::optional<WColor> background, bool hovered);

class Opacitycon : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        std::uint32_t glyph = 0;
        WColor iconColor = 0;
        std::optional<WColor> background;
        QString tooltip;  // empty: no tooltip
        int outerPadding = 0;
        int innerPadding = 2;
        int iconSize = 16;
    };
    explicit Opacitycon(Settings settings, QWidget* parent = nullptr);
    ~Opacitycon() override;

    bool isHovered() const { return hovered; }
    WColor background() const;
    QSize sizeHint() const override;
    void pinHovered(bool value);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Settings settings;
    bool hovered = false;
};

// A page over the whole window, in its overlay host, fading in over the
// transition time on a barrier (black in the dark theme, white in the light
// one) that a click does not close.
class FadePageRoute : public ThemeScope {
    Q_OBJECT
public:
    // Shows `page` over the window of `anchor`; the route owns the page and
    // deletes itself once popped.
    static FadePageRoute* push(QWidget* anchor, QWidget* page, std::chrono::milliseconds transition);
    ~FadePageRoute() override;

    void pop();
    double opacity() const;
    WColor barrierColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    FadePageRoute(const AppTheme& theme, QWidget* page, std::chrono::milliseconds transition, QWidget* parent);
    void apply();

    KitAnimation* fade;
    bool popping = false;
};

}  // namespace korvane
