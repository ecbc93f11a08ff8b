#include "shared/widgets/ui/portal_callout.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/kit/motion_effect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {
namespace {

constexpr int hostMargin = 8;
constexpr int bodyRadius = 8;
constexpr double arrowHalfBase = 7;
constexpr double arrowInset = 15;  // corner radius 8 + half the arrow's base
constexpr int slideDistance = 20;

// Slides `start` into [low, high]; when the room is too small, the low edge.
int slideInto(int start, int low, int high) {
    return low > high ? low : std::clamp(start, low, high);
}

bool horizontalEdge(CalloutArrowSide side) {
    return side == CalloutArrowSide::top || side == CalloutArrowSide::bottom;
}

}  // namespace

CalloutPlacement calloutPlacement(CalloutArrowSide side, QSize follower, QSize target, const QRect& host) {
    const int fw = follower.width();
    const int fh = follower.height();
    const int tw = target.width();
    const int th = target.height();
    const int right = host.x() + host.width();
    const int bottom = host.y() + host.height();
    if (horizontalEdge(side)) {
        const int x = slideInto(tw / 2 - fw / 2, host.x() + hostMargin, right - fw - hostMargin);
        const int y = side == CalloutArrowSide::top ? th + hostMargin : -hostMargin - fh;
        return {QPoint(x, y), tw / 2.0 - x};
    }
    const int y = slideInto(th / 2 - fh / 2, host.y() + hostMargin, bottom - fh - hostMargin);
    const int x = side == CalloutArrowSide::left ? tw + hostMargin : -hostMargin - fw;
    return {QPoint(x, y), th / 2.0 - y};
}

double clampedArrowCentre(CalloutArrowSide side, QSizeF size, std::optional<double> centre) {
    const double length = horizontalEdge(side) ? size.width() : size.height();
    const double wanted = centre.value_or(length / 2);
    if (length < 2 * arrowInset) {
        return length / 2;
    }
    return std::clamp(wanted, arrowInset, length - arrowInset);
}

QPainterPath calloutOutline(CalloutArrowSide side, QSizeF size, std::optional<double> centre) {
    const double w = size.width();
    const double h = size.height();
    const double d = PortalCallout::arrowDepth;
    QRectF body;
    switch (side) {
        case CalloutArrowSide::left:
            body = QRectF(d, 0, w - d, h);
            break;
        case CalloutArrowSide::right:
            body = QRectF(0, 0, w - d, h);
            break;
        case CalloutArrowSide::top:
            body = QRectF(0, d, w, h - d);
            break;
        case CalloutArrowSide::bottom:
            body = QRectF(0, 0, w, h - d);
            break;
    }
    QPainterPath outline;
    outline.addRoundedRect(body, bodyRadius, bodyRadius);
    const double c = clampedArrowCentre(side, size, centre);
    // The triangle reaches 1 pixel into the body, along the same slopes, so
    // that the union never meets an edge it merely touches.
    const double e = d + 1;
    const double a = arrowHalfBase * e / d;
    QPolygonF arrow;
    switch (side) {
        case CalloutArrowSide::left:
            arrow << QPointF(0, c) << QPointF(e, c - a) << QPointF(e, c + a);
            break;
        case CalloutArrowSide::right:
            arrow << QPointF(w, c) << QPointF(w - e, c - a) << QPointF(w - e, c + a);
            break;
        case CalloutArrowSide::top:
            arrow << QPointF(c, 0) << QPointF(c - a, e) << QPointF(c + a, e);
            break;
        case CalloutArrowSide::bottom:
            arrow << QPointF(c, h) << QPointF(c - a, h - e) << QPointF(c + a, h - e);
            break;
    }
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    return outline.united(tip).simplified();
}

ArrowCentre::~ArrowCentre() = default;

void ArrowCentre::set(std::optional<double> value) {
    if (value != current) {
        current = value;
        Q_EMIT changed();
    }
}

CalloutAction::CalloutAction(const QString& label, WColor accentColor, QWidget* parent)
    : QAbstractButton(parent), accent(accentColor), hover(new KitAnimation(std::chrono::milliseconds(150), this)) {
    setText(label);
    setFont(kitTextFont(13, 600));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(hover, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

CalloutAction::~CalloutAction() = default;

QSize CalloutAction::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 16};
}

double CalloutAction::hoverValue() const {
    return hover->value();
}

void CalloutAction::enterEvent(QEnterEvent* event) {
    hover->forward();
    QAbstractButton::enterEvent(event);
}

void CalloutAction::leaveEvent(QEvent* event) {
    hover->reverse();
    QAbstractButton::leaveEvent(event);
}

void CalloutAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (hover->value() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(withOpacity(accent, 0.08 * hover->value())));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    painter.setFont(font());
    painter.setPen(toQColor(accent));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

PortalCallout::PortalCallout(const AppTheme& theme, const QString& message, const QString& actionLabel,
                             std::function<void()> action, int maxWidthValue, CalloutArrowSide arrowSide,
                             ArrowCentre* arrowCentre, QWidget* parent)
    : ThemeScope(theme, parent),
      side(arrowSide),
      maxWidth(maxWidthValue),
      centre(arrowCentre),
      text(new QLabel(this)),
      button(new CalloutAction(actionLabel, theme.colors.textBrand, this)),
      appear(new KitAnimation(appearDuration, this)) {
    setAutoFillBackground(false);
    const int m = shadowMargin;
    // 12 on every side, 20 on the arrow's side.
    QMargins margins(m + 12, m + 12, m + 12, m + 12);
    switch (side) {
        case CalloutArrowSide::left:
            margins.setLeft(margins.left() + arrowDepth);
            break;
        case CalloutArrowSide::right:
            margins.setRight(margins.right() + arrowDepth);
            break;
        case CalloutArrowSide::top:
            margins.setTop(margins.top() + arrowDepth);
            break;
        case CalloutArrowSide::bottom:
            margins.setBottom(margins.bottom() + arrowDepth);
            break;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margins);
    column->setSpacing(8);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(kitTextFont(13));
    text->setText(QStringLiteral("<div style=\"line-height:140%\">%1</div>").arg(message.toHtmlEscaped()));
    text->setProperty("plainMessage", message);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    column->addLayout(row);
    if (action) {
        connect(button, &QAbstractButton::clicked, this, [run = std::move(action)] { run(); });
    }
    connect(appear, &KitAnimation::valueChanged, this, &PortalCallout::applyMotion);
    if (centre) {
        connect(centre, &ArrowCentre::changed, this, qOverload<>(&QWidget::update));
    }
    applyMotion();
    // Appears 300 ms after it was made; a callout gone by then never starts.
    startTimer = kitClock().singleShot(appearDelay, [this] { appear->forward(0); });
}

PortalCallout::~PortalCallout() = default;

double PortalCallout::appearance() const {
    return curves::easeOut(appear->value());
}

void PortalCallout::finishAppearing() {
    startTimer.reset();
    appear->setValue(1);
    applyMotion();
}

QRect PortalCallout::bubbleRect() const {
    const int m = shadowMargin;
    return rect().adjusted(m, m, -m, -m);
}

WColor PortalCallout::fillColor() const {
    const WSemanticColors& roles = theme().colors;
    return compositeOver(withOpacity(roles.textBrand, 0.06), roles.surface);
}

WColor PortalCallout::borderColor() const {
    return withOpacity(theme().colors.textBrand, 0.30);
}

WColor PortalCallout::shadowColor() const {
    return withOpacity(theme().colors.textBrand, 0.15);
}

QSize PortalCallout::sizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    const int horizontal = margins.left() + margins.right();
    const int natural = QFontMetrics(text->font()).horizontalAdvance(text->property("plainMessage").toString()) + 2;
    const int bubbleMargins = horizontal - 2 * shadowMargin;
    const int bubble = std::min(maxWidth, std::max(natural, button->sizeHint().width()) + bubbleMargins);
    const int width = bubble + 2 * shadowMargin;
    return {width, heightForWidth(width)};
}

OverlayPlacement PortalCallout::anchor(CalloutArrowSide side, std::function<void(double)> report) {
    return [side, report = std::move(report)](const OverlayGeometry& geometry) {
        const int m = shadowMargin;
        const QSize bubble = geometry.follower - QSize(2 * m, 2 * m);
        const CalloutPlacement placed = calloutPlacement(side, bubble, geometry.target, geometry.host);
        if (report) {
            report(placed.arrowCentre);
        }
        return placed.offset - QPoint(m, m);
    };
}

void PortalCallout::applyMotion() {
    const double v = appearance();
    MotionEffect* effect = motionEffectFor(this, v < 1.0);
    if (effect == nullptr) {
        return;
    }
    effect->setOpacity(v);
    const double slide = (1.0 - v) * slideDistance;
    switch (side) {
        case CalloutArrowSide::left:
            effect->setTranslation(QPointF(-slide, 0));
            break;
        case CalloutArrowSide::right:
            effect->setTranslation(QPointF(slide, 0));
            break;
        case CalloutArrowSide::top:
            effect->setTranslation(QPointF(0, -slide));
            break;
        case CalloutArrowSide::bottom:
            effect->setTranslation(QPointF(0, slide));
            break;
    }
}

void PortalCallout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect bubble = bubbleRect();
    QPainterPath outline = calloutOutline(side, QSizeF(bubble.size()), centre ? centre->value() : std::nullopt)
                               .translated(bubble.topLeft());
    paintShadow(painter, outline, toQColor(shadowColor()), 8, QPointF(0, 3));
    painter.fillPath(outline, toQColor(fillColor()));
    painter.setPen(QPen(toQColor(borderColor()), 1));
    painter.drawPath(outline.translated(0.5, 0.5));
}

ShowcaseAnchor::ShowcaseAnchor(ShowcaseRegistry& showcases, ShowcaseId id, const QString& text, QWidget* child,
                               CalloutArrowSide arrowSide, int maxWidthValue, QWidget* parent)
    : QWidget(parent),
      registry(showcases),
      step(id),
      message(text),
      side(arrowSide),
      maxWidth(maxWidthValue),
      centre(new ArrowCentre(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    registry.attach(step, this);
}

ShowcaseAnchor::~ShowcaseAnchor() {
    delete shown;
    registry.detach(step, this);
}

void ShowcaseAnchor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshShowcase();
}

void ShowcaseAnchor::refreshShowcase() {
    const bool visible = registry.isVisibleFor(step, this) && isVisible();
    if (!visible) {
        if (shown) {
            if (OverlayHost* host = OverlayHost::existing(this)) {
                host->detach(shown);
            }
            // Removed from the overlay; a later appearance starts afresh.
            shown->deleteLater();
            shown = nullptr;
        }
        return;
    }
    if (shown) {
        return;
    }
    OverlayHost* host = OverlayHost::of(this);
    const ShowcaseId id = step;
    ShowcaseRegistry* tour = &registry;
    shown = new PortalCallout(
        appTheme(this), message, QString::fromStdString(Translate("lblClose")), [tour, id] { tour->complete(id); },
        maxWidth, side, centre, host);
    QPointer<ArrowCentre> published(centre);
    host->attach(shown, this, PortalCallout::anchor(side, [published](double value) {
                     // Placement happens while laying out: publish afterwards.
                     if (!published) {
                         return;
                     }
                     QMetaObject::invokeMethod(
                         published.data(),
                         [published, value] {
                             if (published) {
                                 published->set(value);
                             }
                         },
                         Qt::QueuedConnection);
                 }));
}

}  // namespace korvane
