#pragma once

// The overlay host: one transparent layer per window, above the window's
// content, in which floating views (tooltips, callouts, toasts, dialogs) are
// drawn without taking part in any layout. A follower is placed against a
// target widget by a placement function and placed again whenever the target
// (or anything it sits in) moves or changes size. Only the followers take
// pointer input; the rest of the layer lets it through to the content below.
//
// Click-outside groups tie a target and its floating view together: one
// application event filter tells each group about a press outside all of its
// members.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace korvane {

// What a placement sees: the follower's and the target's sizes and the host's
// rectangle in the target's coordinates.
struct OverlayGeometry {
    QSize follower;
    QSize target;
    QRect host;
};
// The offset of the follower's top-left corner from the target's top-left
// corner.
using OverlayPlacement = std::function<QPoint(const OverlayGeometry&)>;

// `rect` moved (never resized, never flipped) as little as needed to lie
// inside `bounds` shrunk by `margin`; a rect larger than that space starts at
// its left (top) edge and overflows on the other side.
QRect slideInside(QRect rect, const QRect& bounds, int margin = 0);

class OverlayHost : public QWidget {
    Q_OBJECT
public:
    // The host of the window `widget` sits in, made on first use.
    static OverlayHost* of(QWidget* widget);
    // The host of that window if there is one.
    static OverlayHost* existing(const QWidget* widget);

    ~OverlayHost() override;

    // Takes `follower` into the layer and places it against `target`. The
    // follower becomes the host's child (deleted with the window unless its
    // owner deletes it first). Attaching an attached follower replaces its
    // target and placement.
    void attach(QWidget* follower, QWidget* target, OverlayPlacement placement);
    // Takes the follower out of the layer (hidden, still the host's child).
    void detach(QWidget* follower);
    bool isAttached(const QWidget* follower) const;
    std::vector<QWidget*> followers() const;

    // Places every follower again.
    void reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit OverlayHost(QWidget* window);

    struct Follower {
        QPointer<QWidget> follower;
        QPointer<QWidget> target;
        OverlayPlacement placement;
    };

    void watchChain(QWidget* target);
    void place(Follower& entry);
    void updateMask();

    std::vector<Follower> entries;
    std::vector<QMetaObject::Connection> connections;
};

// A set of widgets that count as "inside" for one floating view.
class ClickOutsideGroup : public QObject {
    Q_OBJECT
public:
    explicit ClickOutsideGroup(QObject* parent = nullptr);
    ~ClickOutsideGroup() override;

    void add(QWidget* member);
    void remove(QWidget* member);
    // Whether `widget` is a member or sits inside one.
    bool contains(const QWidget* widget) const { return memberContaining(widget) != nullptr; }
    // The member `widget` is or sits in, or null.
    QWidget* memberContaining(const QWidget* widget) const;

Q_SIGNALS:
    // A mouse button went down on a widget outside every member.
    void clickedOutside();
    // A mouse button went down on `member` or inside it.
    void clickedInside(QWidget* member);

private:
    std::vector<QPointer<QWidget>> members;
};

}  // namespace korvane
