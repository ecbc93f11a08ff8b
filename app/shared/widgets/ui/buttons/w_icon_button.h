#pragma once

// WIconButton: a glyph of the icon font on a round hover highlight, with a
// tooltip. WRefreshButton: the refresh glyph that turns into a spinner while
// its action runs. StepperButton: the small arrow beside number fields.

#include "shared/theme/extensions/app_theme.h"
#include "shared/widgets/ui/buttons/kit_button.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {

class ClockTimer;

class WIconButton : public KitButton {
    Q_OBJECT
public:
    WIconButton(std::uint32_t glyph, std::function<void()> action, int iconSize = 16,
                std::optional<WColor> color = std::nullopt, const QString& tooltip = {}, QWidget* parent = nullptr);
    ~WIconButton() override;

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(onClick); }
    std::uint32_t glyph() const { return code; }
    int iconSize() const { return size; }
    // (16 + icon size) / 2.
    double splashRadius() const { return (16.0 + size) / 2.0; }
    // The glyph's colour in the current state.
    WColor iconColor() const;
    // The highlight shown while hovered.
    WColor hoverColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws what sits in the middle (the glyph unless a subclass says otherwise).
    virtual void paintIcon(QPainter& painter, const QRectF& box);

private:
    std::function<void()> onClick;
    std::uint32_t code;
    int size;
    std::optional<WColor> color;
};

class WRefreshButton : public WIconButton {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    WRefreshButton(Action action, bool disabled = false, int iconSize = 16, QWidget* parent = nullptr);
    ~WRefreshButton() override;

    bool isBusy() const { return busy; }
    // Shows the busy look with a still spinner (the gallery).
    void pinBusy();
    // The spinner's side: the icon size less 2, kept within 10..24.
    static int spinnerSide(int iconSize);
    // The press handler: ignored while busy; otherwise runs the action and
    // waits for it. A failure ends the busy state and reaches the caller.
    QCoro::Task<> press();

protected:
    void paintIcon(QPainter& painter, const QRectF& box) override;

private:
    void setBusy(bool value);

    Action refresh;
    bool busy = false;
    std::unique_ptr<ClockTimer> spin;
    double angle = 0;
};

class StepperButton : public KitButton {
    Q_OBJECT
public:
    StepperButton(std::uint32_t glyph, std::function<void()> action, QWidget* parent = nullptr);
    ~StepperButton() override;

    void setAction(std::function<void()> action);
    WColor glyphColor() const;
    std::optional<WColor> background() const;
    QSize sizeHint() const override { return {28, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onClick;
    std::uint32_t code;
};

}  // namespace korvane
