#include "shared/theme/korvane_style.h"

#include "shared/theme/extensions/text_styles.h"
#include "shared/theme/theme_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

constexpr const char* kindProperty = "korvaneButtonKind";
constexpr const char* sizeProperty = "korvaneButtonSize";
constexpr const char* glyphProperty = "korvaneButtonGlyph";
constexpr const char* errorProperty = "korvaneFieldError";

ControlState stateOf(const QStyleOption* option) {
    ControlState state;
    state.disabled = !(option->state & QStyle::State_Enabled);
    state.pressed = (option->state & QStyle::State_Sunken) != 0;
    state.hovered = (option->state & QStyle::State_MouseOver) != 0;
    state.selected = (option->state & QStyle::State_On) != 0;
    return state;
}

QFont buttonFont(const QWidget* widget, const ButtonLook& look) {
    QFont font = widget != nullptr ? widget->font() : QApplication::font();
    font.setPixelSize(look.metrics.fontPixelSize);
    font.setWeight(static_cast<QFont::Weight>(look.metrics.fontWeight));
    font.setUnderline(look.underline);
    return font;
}

std::optional<std::uint32_t> glyphOf(const QWidget* widget) {
    if (widget == nullptr) {
        return std::nullopt;
    }
    const QVariant glyph = widget->property(glyphProperty);
    if (!glyph.isValid()) {
        return std::nullopt;
    }
    return glyph.toUInt();
}

ButtonLook lookFor(const QStyleOption* option, const QWidget* widget) {
    const AppTheme& theme = appTheme(widget);
    ButtonKind kind = buttonKindOf(widget);
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        button != nullptr && widget != nullptr && !widget->property(kindProperty).isValid() &&
        (button->features & QStyleOptionButton::DefaultButton)) {
        kind = ButtonKind::Filled;
    }
    return theme.button(kind, buttonSizeOf(widget), stateOf(option));
}

void paintButtonPanel(QPainter* painter, const QRectF& rect, const ButtonLook& look) {
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
    painter->setPen(Qt::NoPen);
    if (look.background && qAlpha(*look.background) != 0) {
        painter->fillPath(shape, toQColor(*look.background));
    }
    if (look.overlay && qAlpha(*look.overlay) != 0) {
        painter->fillPath(shape, toQColor(*look.overlay));
    }
    if (look.side) {
        painter->setPen(QPen(toQColor(*look.side), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);
    }
}

void paintButtonLabel(QPainter* painter, const QRect& rect, const QString& text, const ButtonLook& look,
                      const QWidget* widget) {
    const QFont font = buttonFont(widget, look);
    const QFontMetrics metrics(font);
    const auto glyph = glyphOf(widget);
    QFont iconFont(QString::fromUtf8(kitIconFamily.data(), static_cast<qsizetype>(kitIconFamily.size())));
    iconFont.setPixelSize(look.metrics.iconSize);
    const QString glyphText = glyph ? QString(QChar(static_cast<char16_t>(*glyph))) : QString();
    const int gap = glyph && !text.isEmpty() ? 8 : 0;
    const int glyphWidth = glyph ? look.metrics.iconSize : 0;
    const int width = glyphWidth + gap + metrics.horizontalAdvance(text);
    int x = rect.center().x() - width / 2 + 1;
    painter->setPen(toQColor(look.foreground));
    if (glyph) {
        painter->setFont(iconFont);
        painter->drawText(QRect(x, rect.top(), glyphWidth, rect.height()), Qt::AlignCenter, glyphText);
        x += glyphWidth + gap;
    }
    painter->setFont(font);
    painter->drawText(QRect(x, rect.top(), rect.right() - x + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
}

}  // namespace

KorvaneStyle::KorvaneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("korvane"));
}

KorvaneStyle::~KorvaneStyle() = default;

void KorvaneStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (widget->isWindow() && widget->parentWidget() != nullptr && findAppTheme(widget->parentWidget()) != nullptr &&
        qobject_cast<ThemeScope*>(widget) == nullptr) {
        applyWindowPalette(widget);
    }
    if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
        widget->setAttribute(Qt::WA_Hover, true);
        if (widget->isEnabled()) {
            widget->setCursor(Qt::PointingHandCursor);
        }
    }
}

void KorvaneStyle::unpolish(QWidget* widget) {
    if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
        widget->setAttribute(Qt::WA_Hover, false);
        widget->unsetCursor();
    }
    QProxyStyle::unpolish(widget);
}

void KorvaneStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == CE_PushButton) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            const ButtonLook look = lookFor(option, widget);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            paintButtonPanel(painter, QRectF(option->rect), look);
            painter->setRenderHint(QPainter::Antialiasing, false);
            paintButtonLabel(painter, option->rect, button->text, look, widget);
            painter->restore();
            return;
        }
    }
    if (element == CE_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // A hovered row keeps its text colour over the brand hover fill.
            const WSemanticColors& colors = appTheme(widget).colors;
            QStyleOptionMenuItem row(*item);
            row.palette.setColor(QPalette::Highlight, toQColor(menuLook(colors).itemHover));
            row.palette.setColor(QPalette::HighlightedText, toQColor(colors.textDefault));
            row.palette.setColor(QPalette::Window, toQColor(menuLook(colors).background));
            QProxyStyle::drawControl(element, &row, painter, widget);
            return;
        }
    }
    if (element == CE_ItemViewItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            // Selected rows are list tiles: a pale information fill, strong text.
            const ListTileLook tile = listTileLook(appTheme(widget).colors);
            QStyleOptionViewItem row(*item);
            row.palette.setColor(QPalette::Highlight, toQColor(tile.selectedTile));
            row.palette.setColor(QPalette::HighlightedText, toQColor(tile.selectedText));
            QProxyStyle::drawControl(element, &row, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void KorvaneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const WSemanticColors& colors = appTheme(widget).colors;
    switch (element) {
        case PE_IndicatorCheckBox: {
            ControlState state = stateOf(option);
            state.selected = (option->state & (State_On | State_NoChange)) != 0;
            state.error = widget != nullptr && widget->property(errorProperty).toBool();
            const CheckboxLook look = checkboxLook(colors, state);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            if (look.fill) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(toQColor(*look.fill));
            } else {
                painter->setPen(QPen(toQColor(colors.borderStrong), 1));
                painter->setBrush(toQColor(colors.fieldFill));
            }
            painter->drawRoundedRect(box, look.radius, look.radius);
            if (look.overlay) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(toQColor(*look.overlay));
                painter->drawRoundedRect(box, look.radius, look.radius);
            }
            if (option->state & State_On) {
                QPen pen(toQColor(look.check), 1.8);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter->setPen(pen);
                const QRectF r = box.adjusted(3, 3, -3, -3);
                QPainterPath tick;
                tick.moveTo(r.left(), r.center().y());
                tick.lineTo(r.left() + r.width() * 0.4, r.bottom() - r.height() * 0.1);
                tick.lineTo(r.right(), r.top() + r.height() * 0.1);
                painter->setBrush(Qt::NoBrush);
                painter->drawPath(tick);
            } else if (option->state & State_NoChange) {
                painter->setPen(QPen(toQColor(look.check), 1.8));
                const QRectF r = box.adjusted(3, 3, -3, -3);
                painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            }
            painter->restore();
            return;
        }
        case PE_PanelLineEdit: {
            ControlState state = stateOf(option);
            state.error = widget != nullptr && widget->property(errorProperty).toBool();
            const TextFieldLook look = textFieldLook(colors, state, (option->state & State_HasFocus) != 0);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(toQColor(look.side), 1));
            painter->setBrush(toQColor(look.fill));
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
            painter->restore();
            return;
        }
        case PE_FrameLineEdit:
            return;  // drawn with the panel
        case PE_PanelMenu:
        case PE_FrameMenu: {
            const MenuLook look = menuLook(colors);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(element == PE_FrameMenu ? QPen(toQColor(look.side), 1) : QPen(Qt::NoPen));
            painter->setBrush(element == PE_PanelMenu ? QBrush(toQColor(look.background)) : QBrush(Qt::NoBrush));
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
            painter->restore();
            return;
        }
        case PE_FrameFocusRect:
            if (qobject_cast<const QAbstractButton*>(widget) != nullptr) {
                return;  // buttons show focus through their own look
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize KorvaneStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    if (type == CT_PushButton) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            const ButtonLook look = lookFor(option, widget);
            const QFontMetrics metrics(buttonFont(widget, look));
            int width = metrics.horizontalAdvance(button->text);
            if (glyphOf(widget)) {
                width += look.metrics.iconSize + (button->text.isEmpty() ? 0 : 8);
            }
            const int lineHeight = static_cast<int>(std::ceil(look.metrics.fontPixelSize * look.metrics.lineHeight));
            width += 2 * look.metrics.paddingHorizontal;
            const int height = std::max(lineHeight, look.metrics.iconSize) + 2 * look.metrics.paddingVertical;
            return {std::max(width, look.metrics.minWidth), std::max(height, look.metrics.minHeight)};
        }
    }
    if (type == CT_LineEdit) {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return {base.width(), std::max(base.height(), 36)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int KorvaneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 18;
        case PM_DefaultFrameWidth:
            if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
                return 6;
            }
            break;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

namespace {
// Push buttons keep their size hint until their style changes: say it did.
void restyled(QWidget* widget) {
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(widget, &change);
    widget->updateGeometry();
    widget->update();
}
}  // namespace

void setButtonStyle(QAbstractButton* button, ButtonKind kind, ButtonSize size) {
    button->setProperty(kindProperty, static_cast<int>(kind));
    button->setProperty(sizeProperty, static_cast<int>(size));
    restyled(button);
}

void setButtonGlyph(QAbstractButton* button, std::uint32_t codePoint) {
    button->setProperty(glyphProperty, codePoint);
    restyled(button);
}

void setFieldError(QWidget* field, bool error) {
    field->setProperty(errorProperty, error);
    field->update();
}

ButtonKind buttonKindOf(const QWidget* button) {
    if (button != nullptr) {
        const QVariant kind = button->property(kindProperty);
        if (kind.isValid()) {
            return static_cast<ButtonKind>(kind.toInt());
        }
    }
    return ButtonKind::Outlined;
}

ButtonSize buttonSizeOf(const QWidget* button) {
    if (button != nullptr) {
        const QVariant size = button->property(sizeProperty);
        if (size.isValid()) {
            return static_cast<ButtonSize>(size.toInt());
        }
    }
    return ButtonSize::Medium;
}

}  // namespace korvane
