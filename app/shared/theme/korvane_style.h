#pragma once

// The kit's style: Fusion underneath, with buttons, check boxes and text
// fields painted from the control rules over the colour roles of the widget's
// nearest theme scope. Everything else is Fusion reading the kit's palette.
// No widget carries a style sheet.

#include "shared/theme/components/control_styles.h"

#include <QProxyStyle>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QWidget;

namespace korvane {

class KorvaneStyle : public QProxyStyle {
    Q_OBJECT
public:
    KorvaneStyle();
    ~KorvaneStyle() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

// Marks a push button as one of the kit's kinds and sizes (a push button
// without a kind is outlined, or filled when it is the default button).
void setButtonStyle(QAbstractButton* button, ButtonKind kind, ButtonSize size = ButtonSize::Medium);
// A KorvaneIcons glyph drawn before the button's text.
void setButtonGlyph(QAbstractButton* button, std::uint32_t codePoint);
// Marks a text field as in error (its border turns to the danger colour).
void setFieldError(QWidget* field, bool error);

// The kind and size the style paints a button with.
ButtonKind buttonKindOf(const QWidget* button);
ButtonSize buttonSizeOf(const QWidget* button);

}  // namespace korvane
