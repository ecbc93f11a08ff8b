#pragma once

// WTextField: the kit's single-line field. With actions, the field and a strip
// of action buttons form one control of equal height: the field rounded on
// the left and glowing while focused, the last button rounded on the right.
// Without actions it is the plain kit field.

#include "shared/theme/extensions/app_theme.h"
#include "shared/widgets/ui/buttons/kit_button.h"

#include <QLineEdit>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

class QValidator;

namespace korvane {

struct WTextFieldAction {
    std::uint32_t glyph = 0;
    std::function<void()> action;  // none: disabled
    QString tooltip;

    // The usual action: a glyph at 14, in textBrand (textDisabled without an action).
    static WTextFieldAction icon(std::uint32_t glyph, std::function<void()> action, const QString& tooltip) {
        return {glyph, std::move(action), tooltip};
    }
};

// One button of the strip.
class WTextFieldActionButton : public KitButton {
    Q_OBJECT
public:
    WTextFieldActionButton(WTextFieldAction action, bool last, QWidget* parent = nullptr);
    ~WTextFieldActionButton() override;

    bool isLast() const { return last; }
    // A new action (none: disabled).
    void setAction(std::function<void()> action);
    WColor background() const;
    WColor border() const;
    WColor glyphColor() const;
    // Whether the right corners are rounded.
    bool roundsRight() const { return last; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WTextFieldAction action;
    bool last;
};

class WTextField : public QWidget {
    Q_OBJECT
public:
    explicit WTextField(const QList<WTextFieldAction>& actions = {}, QWidget* parent = nullptr);
    ~WTextField() override;

    QLineEdit* field() const { return editor; }
    const QList<WTextFieldActionButton*>& actionButtons() const { return buttons; }
    bool hasActions() const { return !buttons.isEmpty(); }

    // Called with the text when the user presses Enter.
    void setOnSubmit(std::function<void(const QString&)> submit);
    // Input formatting (a MfaCodeFormatter, a length limit ...); not owned.
    void setValidator(const QValidator* validator);
    void setTextPixelSize(int size);

    bool isFocused() const { return focused; }
    // The glow shown around the field (none without focus or without actions).
    std::optional<WColor> glowColor() const;
    WColor borderColor() const;
    // Paints as focused whatever the focus (the gallery).
    void pinFocused(bool pinned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setFocused(bool value);

    QLineEdit* editor;
    QList<WTextFieldActionButton*> buttons;
    std::function<void(const QString&)> onSubmit;
    bool focused = false;
    bool pinned = false;
    bool shownOnce = false;
};

}  // namespace korvane
