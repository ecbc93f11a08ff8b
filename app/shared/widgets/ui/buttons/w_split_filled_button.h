#pragma once

// WSplitFilledButton: a filled main button joined, through a thin divider, to
// a square drop-down part whose menu lines up with the left edge of the whole
// button.

#include "shared/widgets/ui/buttons/kit_button.h"
#include "shared/widgets/ui/buttons/w_popup_menu.h"

#include <QList>

#include <cstdint>
#include <functional>

class QAction;

namespace korvane {

class WSplitFilledButton : public QWidget {
    Q_OBJECT
public:
    WSplitFilledButton(const QString& label, std::function<void()> mainAction, bool enabled,
                       const QList<QAction*>& menuEntries, std::uint32_t glyph = 0xE98C, QWidget* parent = nullptr);
    ~WSplitFilledButton() override;

    KitButton* mainPart() const { return main; }
    QWidget* divider() const { return line; }
    KitButton* menuPart() const { return menuButton; }
    WPopupMenu* popupMenu() const { return menuControl; }
    // The main part's size once laid out; 0 × 0 before.
    QSize measuredMain() const { return measured; }

    void pinInteraction(std::optional<Interaction> pinned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure();

    KitButton* main;
    QWidget* line;
    KitButton* menuButton;
    WPopupMenu* menuControl;
    QSize measured;
};

}  // namespace korvane
