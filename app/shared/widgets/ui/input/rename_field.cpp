#include "shared/widgets/ui/input/rename_field.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"

#include <QKeyEvent>
#include <QPainter>

namespace korvane {

RenameField::RenameField(const QString& name, std::function<void()> onCancel,
                         std::function<void(const QString&)> onSubmit, int fontPixelSize, QWidget* parent)
    : QLineEdit(name, parent), cancel(std::move(onCancel)), submit(std::move(onSubmit)) {
    setFont(kitTextFont(fontPixelSize));
    setFrame(false);
    // Dense, outlined: 8 beside the text, 4 above and below.
    setTextMargins(8, 4, 8, 4);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (submit) {
            const auto run = submit;
            run(text());
        }
    });
}

RenameField::~RenameField() = default;

QSize RenameField::sizeHint() const {
    const QSize hint = QLineEdit::sizeHint();
    return {hint.width(), fontMetrics().height() + 8 + 2};
}

bool RenameField::event(QEvent* event) {
    // Escape belongs to the field while it edits: no shortcut of the view
    // around it (closing a dialog, leaving a page) may take it first.
    if (event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void RenameField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (cancel) {
            const auto run = cancel;
            run();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void RenameField::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const AppTheme& theme = appTheme(this);
        painter.setPen(QPen(toQColor(hasFocus() ? theme.colors.borderFocus : theme.colors.borderDefault), 1));
        painter.setBrush(toQColor(theme.colors.surfaceInput));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    QLineEdit::paintEvent(event);
}

void RenameField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

}  // namespace korvane
