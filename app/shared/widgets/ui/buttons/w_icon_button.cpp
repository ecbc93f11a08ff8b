#include "shared/widgets/ui/buttons/w_icon_button.h"

#include "runtime/async.h"
#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/ui/buttons/w_button.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace korvane {

WIconButton::WIconButton(std::uint32_t glyph, std::function<void()> action, int iconSize, std::optional<WColor> colour,
                         const QString& tooltip, QWidget* parent)
    : KitButton(parent), code(glyph), size(iconSize), color(colour) {
    // An empty tooltip keeps the wrapper but shows nothing.
    setToolTip(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction(std::move(action));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick) {
            const auto run = onClick;
            run();
        }
    });
}

WIconButton::~WIconButton() = default;

void WIconButton::setAction(std::function<void()> action) {
    onClick = std::move(action);
    setEnabled(static_cast<bool>(onClick));
    update();
}

WColor WIconButton::iconColor() const {
    const WSemanticColors& colors = appTheme(this).colors;
    if (!isEnabled()) {
        return colors.iconDisabled;
    }
    const bool hover = interaction().hovered;
    if (color) {
        return hover ? *color : withOpacity(*color, 0.8);
    }
    return hover ? colors.textStrong : colors.iconDefault;
}

WColor WIconButton::hoverColor() const {
    if (color) {
        return withOpacity(*color, 0.20);
    }
    return appTheme(this).colors.accentInformation200;
}

QSize WIconButton::sizeHint() const {
    // Padding 8 around the glyph, at least 40 (the compact density's 48 - 8).
    const int side = std::max(40, size + 16);
    return {side, side};
}

void WIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = QRectF(rect()).center();
    const Interaction now = interaction();
    if (isEnabled() && (now.hovered || now.pressed)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(hoverColor()));
        painter.drawEllipse(centre, splashRadius(), splashRadius());
    }
    if (now.focused) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(toQColor(withOpacity(appTheme(this).colors.borderFocus, 0.55)), 2));
        painter.drawEllipse(centre, splashRadius(), splashRadius());
    }
    paintIcon(painter, QRectF(centre.x() - size / 2.0, centre.y() - size / 2.0, size, size));
}

void WIconButton::paintIcon(QPainter& painter, const QRectF& box) {
    drawGlyph(painter, box.adjusted(-4, -4, 4, 4), code, size, toQColor(iconColor()));
}

WRefreshButton::WRefreshButton(Action action, bool disabled, int iconSize, QWidget* parent)
    : WIconButton(glyphs::refresh, nullptr, iconSize, std::nullopt, QString::fromStdString(Translate("lblRefresh")),
                  parent),
      refresh(std::move(action)) {
    if (!disabled && refresh) {
        setAction([this] { detach(press(), "WRefreshButton.press"); });
    }
}

WRefreshButton::~WRefreshButton() = default;

int WRefreshButton::spinnerSide(int iconSize) {
    return std::clamp(iconSize - 2, 10, 24);
}

QCoro::Task<> WRefreshButton::press() {
    if (busy || !refresh) {
        co_return;
    }
    QPointer<WRefreshButton> self(this);
    setBusy(true);
    // The action may outlive the button: keep our own copy to call.
    const Action run = refresh;
    try {
        co_await run();
    } catch (...) {
        if (self) {
            self->setBusy(false);
        }
        throw;
    }
    if (self) {
        self->setBusy(false);
    }
}

void WRefreshButton::pinBusy() {
    busy = true;
    angle = 0;
    update();
}

void WRefreshButton::setBusy(bool value) {
    if (value == busy) {
        return;
    }
    busy = value;
    if (busy) {
        angle = 0;
        const auto started = kitClock().monotonicNow();
        // One turn a second, as long as the action runs.
        spin = kitClock().periodic(std::chrono::milliseconds(16), [this, started] {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(kitClock().monotonicNow() - started);
            angle = static_cast<double>(elapsed.count() % 1000) * 0.36;
            update();
        });
    } else {
        spin.reset();
    }
    update();
}

void WRefreshButton::paintIcon(QPainter& painter, const QRectF& box) {
    if (!busy) {
        WIconButton::paintIcon(painter, box);
        return;
    }
    const double side = spinnerSide(iconSize());
    const QPointF centre = box.center();
    const QRectF ring(centre.x() - side / 2 + 1, centre.y() - side / 2 + 1, side - 2, side - 2);
    painter.save();
    painter.setPen(QPen(toQColor(appTheme(this).colors.textDefault), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, static_cast<int>(-angle * 16), 270 * 16);
    painter.restore();
}

StepperButton::StepperButton(std::uint32_t glyph, std::function<void()> action, QWidget* parent)
    : KitButton(parent), code(glyph) {
    setFixedSize(28, 18);
    setFocusPolicy(Qt::NoFocus);
    setAction(std::move(action));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick) {
            const auto run = onClick;
            run();
        }
    });
}

StepperButton::~StepperButton() = default;

void StepperButton::setAction(std::function<void()> action) {
    onClick = std::move(action);
    setEnabled(static_cast<bool>(onClick));
    update();
}

WColor StepperButton::glyphColor() const {
    const WSemanticColors& colors = appTheme(this).colors;
    return isEnabled() ? colors.iconSecondary : colors.iconDisabled;
}

std::optional<WColor> StepperButton::background() const {
    if (isEnabled() && interaction().hovered) {
        return appTheme(this).colors.surfaceMuted;
    }
    return std::nullopt;
}

void StepperButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (const auto fill = background()) {
        painter.fillRect(rect(), toQColor(*fill));
    }
    drawGlyph(painter, QRectF(rect()), code, 14, toQColor(glyphColor()));
}

}  // namespace korvane
