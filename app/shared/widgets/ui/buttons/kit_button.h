#pragma once

// The base of the kit's own buttons: a QAbstractButton (so keyboard, focus
// and accessibility come with it) that keeps one hovered flag and can have
// its hover, press and focus pinned for the gallery. Buttons paint
// themselves from their theme scope's colour roles.

#include "shared/widgets/kit/kit_paint.h"

#include <QAbstractButton>

#include <optional>

namespace korvane {

class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(QWidget* parent = nullptr);
    ~KitButton() override;

    bool isHovered() const { return hovered; }
    // Hover, press and focus as the button paints them. A disabled button
    // ignores hover.
    Interaction interaction() const;
    // Pins the interaction (empty: follow the pointer and keyboard again).
    void pinInteraction(std::optional<Interaction> pinned);

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Whether hover changes the look at all (false: the flag never moves).
    virtual bool tracksHover() const { return true; }
    void setHovered(bool value);

private:
    bool hovered = false;
    std::optional<Interaction> pin;
};

}  // namespace korvane
