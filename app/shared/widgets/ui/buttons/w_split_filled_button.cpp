#include "shared/widgets/ui/buttons/w_split_filled_button.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/ui/buttons/w_button.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace korvane {
namespace {

constexpr int cornerRadius = 6;

// One half of the split button, painted with the theme's filled-button look
// and rounded only on its outer side.
class SplitPart : public KitButton {
public:
    enum class Side { Left, Right };

    SplitPart(Side side, QWidget* parent) : KitButton(parent), outer(side) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        if (outer == Side::Right) {
            return {0, 0};
        }
        const ButtonLook look = appTheme(this).button(ButtonKind::Filled, ButtonSize::Medium, {});
        const QFontMetrics metrics(kitTextFont(look.metrics.fontPixelSize, look.metrics.fontWeight));
        return {metrics.horizontalAdvance(text()) + 2 * look.metrics.paddingHorizontal,
                std::max(look.metrics.minHeight, metrics.height() + 2 * look.metrics.paddingVertical)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const Interaction now = interaction();
        const ButtonLook look = appTheme(this).button(ButtonKind::Filled, ButtonSize::Medium,
                                                      {!isEnabled(), now.pressed, now.hovered, false, false});
        const QRectF r = QRectF(rect());
        QPainterPath shape;
        // Round the outer corners only: a rounded rect united with a plain
        // one over the inner half.
        shape.addRoundedRect(r, cornerRadius, cornerRadius);
        const QRectF inner =
            outer == Side::Left ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, 0, -r.width() / 2, 0);
        QPainterPath square;
        square.addRect(inner);
        shape = shape.united(square);
        if (look.background) {
            painter.fillPath(shape, toQColor(*look.background));
        }
        if (look.overlay) {
            painter.fillPath(shape, toQColor(*look.overlay));
        }
        if (look.side) {
            painter.setPen(QPen(toQColor(*look.side), 1));
            painter.drawPath(shape);
        }
        if (!text().isEmpty()) {
            painter.setFont(kitTextFont(look.metrics.fontPixelSize, look.metrics.fontWeight));
            painter.setPen(toQColor(look.foreground));
            painter.drawText(rect(), Qt::AlignCenter, text());
        }
        if (now.focused) {
            paintFocusRing(painter, r, cornerRadius, appTheme(this));
        }
    }

private:
    Side outer;
};

// The divider: the filled button's background for the state, with a white
// line at 28 % inset 1 at both ends.
class SplitDivider : public QWidget {
public:
    explicit SplitDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const ControlState state{!isEnabled(), false, false, isEnabled(), false};
        const ButtonLook look = appTheme(this).button(ButtonKind::Filled, ButtonSize::Medium, state);
        if (look.background) {
            painter.fillRect(rect(), toQColor(*look.background));
        }
        painter.fillRect(QRect(0, 1, 1, std::max(0, height() - 2)), toQColor(withOpacity(0xFFFFFF, 0.28)));
    }
};

}  // namespace

WSplitFilledButton::WSplitFilledButton(const QString& label, std::function<void()> mainAction, bool enabled,
                                       const QList<QAction*>& menuEntries, std::uint32_t glyph, QWidget* parent)
    : QWidget(parent),
      main(new SplitPart(SplitPart::Side::Left, this)),
      line(new SplitDivider(this)),
      menuButton(new SplitPart(SplitPart::Side::Right, this)),
      menuControl(new WPopupMenu(glyph, menuButton)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(main, 0, Qt::AlignVCenter);
    row->addWidget(line, 0, Qt::AlignVCenter);
    row->addWidget(menuButton, 0, Qt::AlignVCenter);

    main->setText(label);
    main->setEnabled(enabled && mainAction);
    if (enabled && mainAction) {
        connect(main, &QAbstractButton::clicked, this, [run = std::move(mainAction)] { run(); });
    }
    line->setEnabled(enabled);
    menuButton->setEnabled(enabled);
    menuButton->setFocusPolicy(Qt::NoFocus);
    // No height until the main part is measured.
    menuButton->setFixedSize(0, 0);

    auto* inside = new QHBoxLayout(menuButton);
    inside->setContentsMargins(0, 0, 0, 0);
    // The menu control covers the whole part, so its menu opens from the part.
    menuControl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inside->addWidget(menuControl);
    menuControl->setIconSize(16);
    menuControl->setIconColor(0xFFFFFFFF);
    menuControl->setHoverable(false);
    menuControl->setEnabled(enabled);
    menuControl->menu()->addActions(menuEntries);

    main->installEventFilter(this);
}

WSplitFilledButton::~WSplitFilledButton() = default;

void WSplitFilledButton::pinInteraction(std::optional<Interaction> pinned) {
    main->pinInteraction(pinned);
    menuButton->pinInteraction(pinned ? std::optional<Interaction>(Interaction{pinned->hovered, pinned->pressed, false})
                                      : std::nullopt);
}

bool WSplitFilledButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == main && event->type() == QEvent::Resize) {
        measure();
    }
    return QWidget::eventFilter(watched, event);
}

void WSplitFilledButton::measure() {
    const QSize size = main->size();
    if (size == measured || size.isEmpty()) {
        return;
    }
    measured = size;
    line->setFixedSize(1, measured.height());
    menuButton->setFixedSize(measured.height(), measured.height());
    // The menu lines up with the left edge of the whole button.
    menuControl->setOffset(QPoint(-measured.width() - 2, 2));
}

}  // namespace korvane
