#pragma once

// PortalCallout: a speech-bubble panel in the overlay host with an arrow that
// points at its target, a message and one action. The callout never changes
// side: it slides along the target to keep 8 pixels inside the host while its
// arrow keeps pointing at the target's centre line. ShowcaseAnchor wraps a
// target and shows such a callout when the feature tour reaches its step.

#include "runtime/clock.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/enum_text.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QAbstractButton>
#include <QPainterPath>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace korvane {

class KitAnimation;
class MotionEffect;

// The side of the callout the arrow sits on: `top` puts the callout below
// its target, `bottom` above, `left` to the right and `right` to the left.
enum class CalloutArrowSide { left, right, top, bottom };

template <>
struct EnumNames<CalloutArrowSide> {
    static constexpr std::string_view name = "CalloutArrowSide";
    static constexpr std::array<std::string_view, 4> members{"left", "right", "top", "bottom"};
};

// Where the callout goes against its target and where its arrow points.
struct CalloutPlacement {
    QPoint offset;       // from the target's top-left corner
    double arrowCentre;  // along the arrow edge, from its start
};
// `host` is the host's rectangle in the target's coordinates.
CalloutPlacement calloutPlacement(CalloutArrowSide side, QSize follower, QSize target, const QRect& host);

// The arrow's centre along its edge: the reported centre (the middle when
// none), kept 15 pixels from either end so it never runs into a corner.
double clampedArrowCentre(CalloutArrowSide side, QSizeF size, std::optional<double> centre);
// The outline: the body with corners of 8 united with the 14-wide, 8-deep arrow.
QPainterPath calloutOutline(CalloutArrowSide side, QSizeF size, std::optional<double> centre);

// A shared nullable number: the arrow's centre as the last placement reported it.
class ArrowCentre : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ArrowCentre() override;

    std::optional<double> value() const { return current; }
    void set(std::optional<double> value);

Q_SIGNALS:
    void changed();

private:
    std::optional<double> current;
};

// The callout's single action: semi-bold accent text on a pill that tints
// while the pointer is over it.
class CalloutAction : public QAbstractButton {
    Q_OBJECT
public:
    CalloutAction(const QString& label, WColor accent, QWidget* parent = nullptr);
    ~CalloutAction() override;

    QSize sizeHint() const override;
    // The tint's strength now (0..1 of the accent at 8 %).
    double hoverValue() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WColor accent;
    KitAnimation* hover;
};

class PortalCallout : public ThemeScope {
    Q_OBJECT
public:
    static constexpr int arrowDepth = 8;
    static constexpr int shadowMargin = 12;
    static constexpr std::chrono::milliseconds appearDelay{300};
    static constexpr std::chrono::milliseconds appearDuration{300};

    // `arrowCentre` may be null (the arrow then sits in the middle); not owned.
    PortalCallout(const AppTheme& theme, const QString& message, const QString& actionLabel,
                  std::function<void()> action, int maxWidth, CalloutArrowSide side, ArrowCentre* arrowCentre,
                  QWidget* parent = nullptr);
    ~PortalCallout() override;

    CalloutArrowSide arrowSide() const { return side; }
    CalloutAction* actionButton() const { return button; }
    // The appearance: 0 hidden .. 1 in place (through ease-out).
    double appearance() const;
    // Jumps to the end of the appearance (the gallery).
    void finishAppearing();
    // The bubble's rectangle inside the widget (without the shadow margin).
    QRect bubbleRect() const;

    // The fill (accent 6 % over surface), border (accent 30 %) and shadow
    // (accent 15 %) colours.
    WColor fillColor() const;
    WColor borderColor() const;
    WColor shadowColor() const;

    QSize sizeHint() const override;

    // The placement of a callout widget (shadow margin included) against its
    // target, reporting the arrow's centre.
    static OverlayPlacement anchor(CalloutArrowSide side, std::function<void(double)> report);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMotion();

    CalloutArrowSide side;
    int maxWidth;
    QPointer<ArrowCentre> centre;
    QLabel* text;
    CalloutAction* button;
    KitAnimation* appear;
    std::unique_ptr<ClockTimer> startTimer;
};

// The steps of the feature tour.
enum class ShowcaseId { account, enlargePassword, vault, vaultSelector };

class ShowcaseAnchor;

// The feature tour as the anchors see it (its steps, their order and how
// seen steps are remembered belong to the tour itself).
class ShowcaseRegistry {
public:
    virtual ~ShowcaseRegistry() = default;
    virtual void attach(ShowcaseId id, ShowcaseAnchor* anchor) = 0;
    virtual void detach(ShowcaseId id, ShowcaseAnchor* anchor) = 0;
    virtual bool isVisibleFor(ShowcaseId id, const ShowcaseAnchor* anchor) const = 0;
    virtual void complete(ShowcaseId id) = 0;
};

class ShowcaseAnchor : public QWidget {
    Q_OBJECT
public:
    ShowcaseAnchor(ShowcaseRegistry& registry, ShowcaseId id, const QString& message, QWidget* child,
                   CalloutArrowSide side, int maxWidth = 280, QWidget* parent = nullptr);
    ~ShowcaseAnchor() override;

    ShowcaseId id() const { return step; }
    // Shows or hides the callout as the registry now says.
    void refreshShowcase();
    PortalCallout* callout() const { return shown; }
    ArrowCentre* arrowCentre() const { return centre; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ShowcaseRegistry& registry;
    ShowcaseId step;
    QString message;
    CalloutArrowSide side;
    int maxWidth;
    ArrowCentre* centre;
    QPointer<PortalCallout> shown;
};

}  // namespace korvane
