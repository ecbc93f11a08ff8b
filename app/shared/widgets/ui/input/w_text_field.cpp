#include "shared/widgets/ui/input/w_text_field.h"

#include "shared/theme/theme_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace korvane {
namespace {

constexpr int fieldRadius = 8;
constexpr int glowSpread = 2;

// A path with only the chosen corners rounded.
QPainterPath roundedOn(const QRectF& r, double radius, bool left, bool right) {
    QPainterPath path;
    const double d = 2 * radius;
    path.moveTo(r.left() + (left ? radius : 0), r.top());
    if (right) {
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom());
    }
    if (left) {
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
        path.lineTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        path.lineTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top());
    }
    path.closeSubpath();
    return path;
}

}  // namespace

WTextFieldActionButton::WTextFieldActionButton(WTextFieldAction a, bool isLast, QWidget* parent)
    : KitButton(parent), action(std::move(a)), last(isLast) {
    setToolTip(action.tooltip);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setEnabled(static_cast<bool>(action.action));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action.action) {
            const auto run = action.action;
            run();
        }
    });
}

WTextFieldActionButton::~WTextFieldActionButton() = default;

void WTextFieldActionButton::setAction(std::function<void()> run) {
    action.action = std::move(run);
    setEnabled(static_cast<bool>(action.action));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

WColor WTextFieldActionButton::background() const {
    const WSemanticColors& c = appTheme(this).colors;
    if (!isEnabled()) {
        return c.disabledFill;
    }
    return interaction().hovered ? c.accentBrand200 : c.secondaryFill;
}

WColor WTextFieldActionButton::border() const {
    const WSemanticColors& c = appTheme(this).colors;
    if (!isEnabled()) {
        return c.borderDisabled;
    }
    return interaction().hovered ? c.borderFocus : c.borderBrand;
}

WColor WTextFieldActionButton::glyphColor() const {
    const WSemanticColors& c = appTheme(this).colors;
    return isEnabled() ? c.textBrand : c.textDisabled;
}

QSize WTextFieldActionButton::sizeHint() const {
    return {14 + 2 * 10, 32};
}

void WTextFieldActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath shape = roundedOn(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fieldRadius, false, last);
    painter.fillPath(shape, toQColor(background()));
    painter.setPen(QPen(toQColor(border()), 1));
    painter.drawPath(shape);
    drawGlyph(painter, QRectF(rect()), action.glyph, 14, toQColor(glyphColor()));
}

WTextField::WTextField(const QList<WTextFieldAction>& actions, QWidget* parent)
    : QWidget(parent), editor(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    editor->setFont(kitTextFont(14));
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit) {
            const auto submit = onSubmit;
            submit(editor->text());
        }
    });
    if (actions.isEmpty()) {
        // Exactly the plain kit field: the style paints it.
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(editor);
        return;
    }
    // One control of one height: the strip's buttons stretch to the field's.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Room for the focus glow on every side.
    row->setContentsMargins(glowSpread, glowSpread, glowSpread, glowSpread);
    editor->setFrame(false);
    editor->setTextMargins(10, 0, 6, 0);
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor->setMinimumHeight(32);
    // The field box is painted by this widget; the editor is see-through.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(palette);
    editor->setAutoFillBackground(false);
    row->addWidget(editor, 1);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        auto* button = new WTextFieldActionButton(actions[i], i + 1 == actions.size(), this);
        buttons.push_back(button);
        row->addWidget(button);
    }
}

WTextField::~WTextField() = default;

void WTextField::setOnSubmit(std::function<void(const QString&)> submit) {
    onSubmit = std::move(submit);
}

void WTextField::setValidator(const QValidator* validator) {
    editor->setValidator(validator);
}

void WTextField::setTextPixelSize(int size) {
    editor->setFont(kitTextFont(size));
}

std::optional<WColor> WTextField::glowColor() const {
    if (!hasActions() || !(focused || pinned)) {
        return std::nullopt;
    }
    return withOpacity(appTheme(this).colors.borderFocus, 0.30);
}

WColor WTextField::borderColor() const {
    const WSemanticColors& c = appTheme(this).colors;
    if (!isEnabled()) {
        return c.borderDisabled;
    }
    return focused || pinned ? c.borderFocus : c.borderDefault;
}

void WTextField::pinFocused(bool value) {
    pinned = value;
    update();
}

void WTextField::setFocused(bool value) {
    if (value != focused) {
        focused = value;
        update();
    }
}

bool WTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor) {
        if (event->type() == QEvent::FocusIn) {
            setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            setFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WTextField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focused when first shown.
    if (!shownOnce) {
        shownOnce = true;
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void WTextField::paintEvent(QPaintEvent*) {
    if (!hasActions()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(editor->geometry()).adjusted(0.5, 0.5, 0.5, -0.5);
    const AppTheme& theme = appTheme(this);
    if (const auto glow = glowColor()) {
        const QPainterPath outer =
            roundedOn(box.adjusted(-glowSpread, -glowSpread, 0, glowSpread), fieldRadius + glowSpread, true, false);
        painter.fillPath(outer, toQColor(*glow));
    }
    const QPainterPath shape = roundedOn(box, fieldRadius, true, false);
    const TextFieldLook look = textFieldLook(theme.colors, {!isEnabled(), false, false, false, false}, false);
    painter.fillPath(shape, toQColor(look.fill));
    painter.setPen(QPen(toQColor(borderColor()), 1));
    painter.drawPath(shape);
}

}  // namespace korvane
