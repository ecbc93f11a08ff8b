#pragma once

// WPopupMenu: the small icon button that opens a menu of further actions in
// the kit's menu look. PlatformContextMenu shows its child unchanged.

#include "shared/theme/extensions/app_theme.h"
#include "shared/widgets/ui/buttons/kit_button.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <optional>

namespace korvane {

class KitAnimation;

// A QMenu that takes the palette of the scope it was opened from; the kit's
// style paints its panel and rows from the colour roles.
class KitMenu : public QMenu {
    Q_OBJECT
public:
    explicit KitMenu(QWidget* parent = nullptr);
    ~KitMenu() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class WPopupMenu : public KitButton {
    Q_OBJECT
public:
    explicit WPopupMenu(std::uint32_t glyph = 0xE905, QWidget* parent = nullptr);
    ~WPopupMenu() override;

    // The menu the entries go into (actions, or widget actions for views).
    KitMenu* menu() const { return popup; }

    void setGlyph(std::uint32_t glyph);
    void setIconSize(int size);
    // A view shown instead of the glyph (glyph, size and colour then have no
    // effect); the button takes ownership.
    void setIconWidget(QWidget* widget);
    void setIconColor(std::optional<WColor> color);
    void setHoverable(bool hoverable);
    void setCompact(bool compact);
    void setOffset(QPoint offset);

    bool isOpen() const;
    // The entries' fade (0..1 through ease-out-back).
    double entriesOpacity() const;
    WColor glyphColor() const;
    // The hover highlight, or none.
    std::optional<WColor> hoverColor() const;
    // Where the menu opens, in global coordinates.
    QPoint menuPosition() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool tracksHover() const override { return hoverable; }

private:
    void toggle();

    KitMenu* popup;
    KitAnimation* fade;
    QPointer<QWidget> iconWidget;
    std::uint32_t code;
    int iconSize = 16;
    std::optional<WColor> iconColor;
    bool hoverable = true;
    bool compact = false;
    QPoint offset;
};

// Shows its one child as it is.
class PlatformContextMenu : public QWidget {
    Q_OBJECT
public:
    explicit PlatformContextMenu(QWidget* child, QWidget* parent = nullptr);
    ~PlatformContextMenu() override;
};

}  // namespace korvane
