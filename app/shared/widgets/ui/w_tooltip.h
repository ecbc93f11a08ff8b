#pragma once

// WTooltip: the kit's hover card. After the pointer has rested on the target
// for 500 ms a card with a text or a rich view fades and zooms in beside it,
// in the window's overlay host. The pointer may move onto the card (it then
// stays, and its rich content scrolls); 100 ms after the pointer has left
// both, the card fades out.

#include "runtime/clock.h"
#include "shared/theme/theme_scope.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QScrollArea;

namespace korvane {

class KitAnimation;
class MotionEffect;
struct OverlayGeometry;

// The card: borderTooltip background, corners 6, a scrim shadow, at most
// 200 × 200 pixels (plus the shadow's margin on every side).
class WTooltipCard : public ThemeScope {
    Q_OBJECT
public:
    static constexpr int maxSide = 200;
    static constexpr int shadowMargin = 10;
    static constexpr int radius = 6;

    // Exactly one of `message` and `rich` is used (rich wins); the card shows
    // the rich view while it lives. It keeps the theme of its target, wherever
    // the overlay host sits.
    WTooltipCard(const AppTheme& theme, const QString& message, QWidget* rich, QWidget* parent = nullptr);
    ~WTooltipCard() override;

    QSize sizeHint() const override;
    QScrollArea* scrollArea() const { return scroll; }
    // The card's own rectangle inside the widget (without the shadow margin).
    QRect cardRect() const;

Q_SIGNALS:
    void hoverChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content;
    QScrollArea* scroll = nullptr;
};

class WTooltip : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds waitDuration{500};
    static constexpr std::chrono::milliseconds animationDuration{200};
    static constexpr std::chrono::milliseconds hideDelay{100};

    // A card with a text (none when the text is empty).
    WTooltip(QWidget* child, const QString& message, QWidget* parent = nullptr);
    // A card with a rich view (owned); with a null view, the text is used.
    WTooltip(QWidget* child, QWidget* richMessage, const QString& message = {}, QWidget* parent = nullptr);
    ~WTooltip() override;

    QWidget* child() const { return target; }
    // Whether hovering does anything (there is a text or a view).
    bool handlesHover() const { return hasCard; }
    bool isCardVisible() const { return visible; }
    bool isHoveringCard() const { return hoveringCard; }
    // The card while it is in the overlay (null otherwise).
    WTooltipCard* card() const { return visible ? shown.data() : nullptr; }
    double animationValue() const;

    // Where the card goes, as an offset from the target's top-left corner,
    // and the zoom's origin inside the card: the left side when less than
    // 270 pixels are left on the right of the target, else the right side.
    struct Placement {
        QPoint offset;
        bool onLeft = false;
        bool zoomFromRight = false;
    };
    static Placement placement(const OverlayGeometry& geometry);

    // What the pointer does (also reached through enter and leave events).
    void pointerEnteredTarget();
    void pointerLeftTarget();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void scheduleShow();
    void scheduleHide();
    void showCard();
    void hideCard();
    void onCardHover(bool hovered);
    void applyMotion();

    QWidget* target;
    QString message;
    QPointer<QWidget> rich;
    bool hasCard = false;
    bool visible = false;
    bool hoveringCard = false;
    QPointer<WTooltipCard> shown;
    KitAnimation* animation;
    Placement lastPlacement;
    std::unique_ptr<ClockTimer> showTimer;
    std::unique_ptr<ClockTimer> hideTimer;
};

}  // namespace korvane
