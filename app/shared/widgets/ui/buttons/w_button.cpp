#include "shared/widgets/ui/buttons/w_button.h"

#include "shared/theme/theme_scope.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvane {
namespace {

constexpr WColor white = 0xFFFFFFFF;
constexpr WColor black = 0xFF000000;

}  // namespace

WButtonMetrics wButtonMetrics(WButtonSize size) {
    switch (size) {
        case WButtonSize::compact:
            return {8, 4, 24, 12, 14};
        case WButtonSize::standard:
            return {12, 8, 32, 14, 16};
        case WButtonSize::large:
            return {16, 12, 40, 14, 16};
    }
    return {12, 8, 32, 14, 16};
}

WButtonLook wButtonLook(const AppTheme& theme, WButtonStyle style, bool disabled, Interaction interaction) {
    const WPalette palette = wPalette(theme.isDark());
    const WColor brand = theme.colors.textBrand;
    WButtonLook look;
    if (disabled) {
        look.foreground = palette.text100;
        switch (style) {
            case WButtonStyle::primary:
            case WButtonStyle::tertiary:
                look.background = palette.fill200;
                break;
            case WButtonStyle::secondary:
                look.background = palette.fill100;
                look.border = palette.border200;
                break;
        }
        return look;
    }
    const WColor overlayBase = style == WButtonStyle::primary ? black : brand;
    if (interaction.pressed) {
        look.overlay = withOpacity(overlayBase, 0.20);
    } else if (interaction.hovered) {
        look.overlay = withOpacity(overlayBase, 0.10);
    }
    switch (style) {
        case WButtonStyle::primary:
            look.background = brand;
            look.foreground = white;
            break;
        case WButtonStyle::secondary:
            look.background = palette.fillBrand100;
            look.foreground = brand;
            look.border = brand;
            break;
        case WButtonStyle::tertiary:
            look.background = palette.fillBrand100;
            look.foreground = brand;
            break;
    }
    return look;
}

void paintFocusRing(QPainter& painter, const QRectF& rect, double radius, const AppTheme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(toQColor(withOpacity(theme.colors.borderFocus, 0.55)), 2));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

WButton::WButton(const QString& label, std::function<void()> action, WButtonStyle style, WButtonSize buttonSize,
                 std::optional<std::uint32_t> icon, bool fillWidth, QWidget* parent)
    : KitButton(parent), kind(style), size(buttonSize), glyph(icon), fill(fillWidth) {
    setText(label);
    setFont(kitTextFont(wButtonMetrics(size).labelSize, 600));
    QSizePolicy policy(fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(fill);
    setSizePolicy(policy);
    setAction(std::move(action));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick) {
            // The action may replace or delete this button: call a copy.
            const auto run = onClick;
            run();
        }
    });
}

WButton::~WButton() = default;

void WButton::setAction(std::function<void()> action) {
    onClick = std::move(action);
    setEnabled(static_cast<bool>(onClick));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

WButtonLook WButton::look() const {
    return wButtonLook(appTheme(this), kind, !isEnabled(), interaction());
}

QSize WButton::sizeHint() const {
    const WButtonMetrics m = wButtonMetrics(size);
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    if (glyph) {
        width += m.iconSize + iconGap;
    }
    const int height = std::max(m.minHeight, metrics.height() + 2 * m.paddingVertical);
    return {width + 2 * m.paddingHorizontal, height};
}

QSize WButton::minimumSizeHint() const {
    if (!fill) {
        return sizeHint();
    }
    const WButtonMetrics m = wButtonMetrics(size);
    return {2 * m.paddingHorizontal + (glyph ? m.iconSize + iconGap : 0), m.minHeight};
}

int WButton::heightForWidth(int width) const {
    const WButtonMetrics m = wButtonMetrics(size);
    if (!fill) {
        return sizeHint().height();
    }
    const int textWidth = std::max(1, width - 2 * m.paddingHorizontal - (glyph ? m.iconSize + iconGap : 0));
    const QFontMetrics metrics(font());
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap | Qt::AlignHCenter, text());
    // As tall as the one-line button, plus a line for every wrapped one.
    const int lines = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(bounds.height()) / std::max(1, metrics.lineSpacing()))));
    const int textHeight = metrics.height() + (lines - 1) * metrics.lineSpacing();
    return std::max(m.minHeight, textHeight + 2 * m.paddingVertical);
}

void WButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const AppTheme& theme = appTheme(this);
    const WButtonLook colours = look();
    const WButtonMetrics m = wButtonMetrics(size);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    painter.fillPath(shape, toQColor(colours.background));
    if (colours.overlay) {
        painter.fillPath(shape, toQColor(*colours.overlay));
    }
    if (colours.border) {
        painter.setPen(QPen(toQColor(*colours.border), 1));
        painter.drawPath(shape);
    }
    if (interaction().focused) {
        paintFocusRing(painter, QRectF(rect()), radius, theme);
    }
    const QRect content =
        rect().adjusted(m.paddingHorizontal, m.paddingVertical, -m.paddingHorizontal, -m.paddingVertical);
    const QColor foreground = toQColor(colours.foreground);
    const QFontMetrics metrics(font());
    const int iconWidth = glyph ? m.iconSize + iconGap : 0;
    painter.setFont(font());
    painter.setPen(foreground);
    if (fill) {
        // Centred, wrapping inside the button's width.
        const QRect textArea = content.adjusted(iconWidth, 0, 0, 0);
        const QRect bounds = metrics.boundingRect(textArea, Qt::TextWordWrap | Qt::AlignCenter, text());
        if (glyph) {
            drawGlyph(painter, QRectF(bounds.left() - iconWidth, content.top(), m.iconSize, content.height()), *glyph,
                      m.iconSize, foreground);
        }
        painter.setFont(font());
        painter.setPen(foreground);
        painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignCenter, text());
        return;
    }
    // A row of minimal width, centred: icon, 8, label.
    const int rowWidth = iconWidth + metrics.horizontalAdvance(text());
    int x = content.left() + (content.width() - rowWidth) / 2;
    if (glyph) {
        drawGlyph(painter, QRectF(x, content.top(), m.iconSize, content.height()), *glyph, m.iconSize, foreground);
        x += iconWidth;
    }
    painter.setFont(font());
    painter.setPen(foreground);
    painter.drawText(QRect(x, content.top(), content.right() - x + 1, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace korvane
