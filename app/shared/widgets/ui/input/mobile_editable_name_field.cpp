#include "shared/widgets/ui/input/mobile_editable_name_field.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/input/w_text_field.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTextLayout>

namespace korvane {
namespace {

// The name centred at 22 semi-bold, shrinking down to 14 to fit at most two
// lines, then cut with an ellipsis; 8 further the edit glyph.
class NameDisplay : public QWidget {
public:
    NameDisplay(std::function<QString()> nameOf, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), name(std::move(nameOf)), tap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(2 * 30 + 16);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            tap();
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const WSemanticColors& colors = appTheme(this).colors;
        const QRect content = rect().adjusted(16, 8, -16, -8);
        const int glyphRoom = 8 + 16;
        const QRect textArea = content.adjusted(0, 0, -glyphRoom, 0);
        const QString text = name();
        QFont font = kitTextFont(22, 600);
        for (int size = 22; size >= 14; --size) {
            font = kitTextFont(size, 600);
            const QRect needed = QFontMetrics(font).boundingRect(textArea, Qt::TextWordWrap | Qt::AlignCenter, text);
            if (needed.height() <= 2 * QFontMetrics(font).lineSpacing()) {
                break;
            }
        }
        const QFontMetrics metrics(font);
        // At most two lines; the second is cut with an ellipsis.
        QString shown = text;
        const QRect full = metrics.boundingRect(textArea, Qt::TextWordWrap | Qt::AlignCenter, text);
        if (full.height() > 2 * metrics.lineSpacing()) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            QTextLine first = layout.createLine();
            first.setLineWidth(textArea.width());
            const int firstEnd = first.textStart() + first.textLength();
            layout.endLayout();
            shown = text.left(firstEnd) + QLatin1Char('\n') +
                    metrics.elidedText(text.mid(firstEnd), Qt::ElideRight, textArea.width());
        }
        painter.setFont(font);
        painter.setPen(toQColor(colors.textDefault));
        const QRect drawn = metrics.boundingRect(textArea, Qt::TextWordWrap | Qt::AlignCenter, shown);
        painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignCenter, shown);
        drawGlyph(painter, QRectF(drawn.right() + 8, content.top(), 16, content.height()), glyphs::edit, 16,
                  toQColor(colors.textSecondary));
    }

private:
    std::function<QString()> name;
    std::function<void()> tap;
};

}  // namespace

MobileEditableNameField::MobileEditableNameField(const QString& name, std::function<void(const QString&)> saveAction,
                                                 QWidget* parent)
    : QWidget(parent), onSave(std::move(saveAction)), current(name), modes(new QStackedLayout(this)) {
    display = new NameDisplay([this] { return current; }, [this] { startEditing(); }, this);
    fieldHolder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(fieldHolder);
    holderLayout->setContentsMargins(16, 8, 16, 8);
    modes->addWidget(display);
    modes->addWidget(fieldHolder);
    const QList<WTextFieldAction> actions{
        WTextFieldAction::icon(glyphs::check, nullptr, QString::fromStdString(Translate("lblSave"))),
        WTextFieldAction::icon(
            glyphs::close, [this] { cancel(); }, QString::fromStdString(Translate("lblCancel"))),
    };
    field = new WTextField(actions, fieldHolder);
    field->setTextPixelSize(18);
    field->field()->setMaxLength(maxLength);
    field->setOnSubmit([this](const QString&) { save(); });
    connect(field->field(), &QLineEdit::textEdited, this,
            [this](const QString& edited) { setChanged(edited != beforeEditing); });
    holderLayout->addWidget(field);
}

MobileEditableNameField::~MobileEditableNameField() = default;

QString MobileEditableNameField::name() const {
    return editing && field != nullptr ? field->field()->text() : current;
}

void MobileEditableNameField::setChanged(bool value) {
    changed = value;
    // Save is enabled only while the name differs from the one before editing.
    field->actionButtons().front()->setAction(changed ? std::function<void()>([this] { save(); }) : nullptr);
}

void MobileEditableNameField::startEditing() {
    if (editing) {
        return;
    }
    editing = true;
    changed = false;
    beforeEditing = current;
    field->field()->setText(current);
    setChanged(false);
    modes->setCurrentWidget(fieldHolder);
    // After the field is shown: focus it and select the whole name.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (editing && field != nullptr) {
                field->field()->setFocus(Qt::OtherFocusReason);
                field->field()->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void MobileEditableNameField::save() {
    if (!editing) {
        return;
    }
    current = field->field()->text();
    editing = false;
    setChanged(false);
    modes->setCurrentWidget(display);
    if (onSave) {
        const auto run = onSave;
        run(current);
    }
}

void MobileEditableNameField::cancel() {
    if (!editing) {
        return;
    }
    current = beforeEditing;
    editing = false;
    setChanged(false);
    modes->setCurrentWidget(display);
    display->update();
}

}  // namespace korvane
