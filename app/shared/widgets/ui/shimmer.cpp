#include "shared/widgets/ui/shimmer.h"

#include "shared/widgets/asset_manager.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgWidget>

namespace korvane {

std::shared_ptr<KitAnimation> sharedShimmerLoop() {
    static std::weak_ptr<KitAnimation> shared;
    if (auto live = shared.lock()) {
        return live;
    }
    auto made = std::make_shared<KitAnimation>(std::chrono::milliseconds(1500));
    made->repeat();
    shared = made;
    return made;
}

ShimmerEffect::ShimmerEffect(WColor baseColour, WColor highlightColour, QObject* parent)
    : QGraphicsEffect(parent), base(baseColour), highlight(highlightColour), loop(sharedShimmerLoop()) {
    connect(loop.get(), &KitAnimation::valueChanged, this, [this] { update(); });
}

ShimmerEffect::~ShimmerEffect() = default;

double ShimmerEffect::phase() const {
    return loop->value();
}

void ShimmerEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        return;
    }
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(source.devicePixelRatio());
    image.fill(Qt::transparent);
    const QSizeF size = QSizeF(source.size()) / source.devicePixelRatio();
    {
        QPainter fill(&image);
        // The gradient spans the child once and sweeps from one width left of
        // it to one width right of it.
        const double shift = (2.0 * loop->value() - 1.0) * size.width();
        QLinearGradient gradient(QPointF(shift, 0), QPointF(shift + size.width(), size.height() * 0.2));
        gradient.setColorAt(0.0, toQColor(base));
        gradient.setColorAt(0.35, toQColor(base));
        gradient.setColorAt(0.5, toQColor(highlight));
        gradient.setColorAt(0.65, toQColor(base));
        gradient.setColorAt(1.0, toQColor(base));
        fill.fillRect(QRectF(QPointF(), size), gradient);
        // Only where the child is opaque.
        fill.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fill.drawPixmap(0, 0, source);
    }
    painter->drawImage(offset, image);
}

ShimmerColors shimmerSkeletonColors(bool dark) {
    return dark ? ShimmerColors{0xFF232A3A, 0x14FFFFFF} : ShimmerColors{0xFFE3E6EB, 0x96FFFFFF};
}

ShimmerSkeleton::ShimmerSkeleton(KitAnimation* animation, int width, int height, double borderRadius, Shape s,
                                 QWidget* parent)
    : QWidget(parent), controller(animation), radius(borderRadius), shape(s) {
    setFixedSize(width, height);
    if (controller != nullptr) {
        connect(controller, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

ShimmerSkeleton::~ShimmerSkeleton() = default;

double ShimmerSkeleton::bandCentre() const {
    const double t = controller != nullptr ? controller->value() : 0.0;
    return width() / 2.0 + (3 * t - 1.5) * width();
}

void ShimmerSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ShimmerColors colours = shimmerSkeletonColors(appTheme(this).isDark());
    QPainterPath clip;
    if (shape == Shape::circle) {
        clip.addEllipse(QRectF(rect()));
    } else {
        clip.addRoundedRect(QRectF(rect()), radius, radius);
    }
    painter.setClipPath(clip);
    painter.fillRect(rect(), toQColor(colours.base));
    const double shift = bandCentre() - width() / 2.0;
    QLinearGradient band(QPointF(shift, 0), QPointF(shift + width(), 0));
    band.setColorAt(0.0, toQColor(0x00FFFFFF));
    band.setColorAt(0.5, toQColor(colours.band));
    band.setColorAt(1.0, toQColor(0x00FFFFFF));
    painter.fillRect(QRectF(shift, 0, width(), height()), band);
}

AuditBarSkeleton::AuditBarSkeleton(QWidget* parent)
    : QWidget(parent), loop(new KitAnimation(std::chrono::milliseconds(1400), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ShimmerSkeleton(loop, 22, 22, 5, ShimmerSkeleton::Shape::circle, this));
    row->addWidget(new ShimmerSkeleton(loop, 120, 14, 5, ShimmerSkeleton::Shape::rectangle, this));
    row->addWidget(new ShimmerSkeleton(loop, 92, 14, 5, ShimmerSkeleton::Shape::rectangle, this));
    row->addStretch(1);
    loop->repeat();
}

AuditBarSkeleton::~AuditBarSkeleton() = default;

ListTileShimmer::ListTileShimmer(bool showLeading, ShimmerSizeAvatar, QWidget* parent)
    : QWidget(parent), leading(showLeading) {
    const WSemanticColors& colors = appTheme(parent).colors;
    setGraphicsEffect(new ShimmerEffect(colors.accentInformation100, colors.fillBrandStrong, this));
}

ListTileShimmer::~ListTileShimmer() = default;

ListTileShimmer::Shapes ListTileShimmer::shapes() const {
    Shapes result;
    const QRectF content = QRectF(rect()).adjusted(15, 5, -15, -5);
    const double centreY = content.center().y();
    double left = content.left();
    if (leading) {
        result.leading = QRectF(left, centreY - 18, 36, 36);
        left += 36 + 16;
    }
    const QRectF trailing(content.right() - 30, centreY - 7.5, 30, 15);
    result.trailing = trailing;
    const double barsRight = trailing.left() - 16;
    const double top = centreY - (3 * 8 + 2 * 6) / 2.0;
    // The third bar follows the window's width, not the row's.
    const double windowWidth = window() != nullptr ? window()->width() : width();
    for (int i = 0; i < 3; ++i) {
        const double barWidth = i < 2 ? std::max(0.0, barsRight - left) : windowWidth / 2.7;
        result.bars[static_cast<std::size_t>(i)] = QRectF(left, top + i * 14, barWidth, 8);
    }
    return result;
}

void ListTileShimmer::paintEvent(QPaintEvent*) {
    // White shapes: only their coverage shows, through the effect's gradient.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const Shapes s = shapes();
    if (s.leading) {
        painter.drawRoundedRect(*s.leading, 25, 25);
    }
    for (const QRectF& bar : s.bars) {
        painter.drawRoundedRect(bar, 2, 2);
    }
    painter.drawRoundedRect(s.trailing, 25, 25);
}

AvatarSkeleton::AvatarSkeleton(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    applyColours();
}

AvatarSkeleton::~AvatarSkeleton() = default;

void AvatarSkeleton::applyColours() {
    const bool dark = appTheme(this).isDark();
    const WColor base = dark ? withOpacity(0xFFFFFF, 0.13) : withOpacity(0x000000, 0.11);
    const WColor highlight = dark ? withOpacity(0xFFFFFF, 0.25) : withOpacity(0x000000, 0.04);
    setGraphicsEffect(new ShimmerEffect(base, highlight, this));
}

void AvatarSkeleton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        applyColours();
    }
    QWidget::changeEvent(event);
}

void AvatarSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(rect()));
}

CustomLoadingWidget::CustomLoadingWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(70, 70);
    // The product logo with its shadow, when the application carries it.
    const QString logoFile = QStringLiteral("svg/tessary_logo_shadow.svg");
    if (QFile::exists(AssetManager::svgPath(logoFile))) {
        auto svg = AssetManager::svg(logoFile, 50, 50);
        logo = svg.release();
        logo->setParent(this);
    }
    const auto started = kitClock().monotonicNow();
    spin = kitClock().periodic(std::chrono::milliseconds(16), [this, started] {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(kitClock().monotonicNow() - started);
        angle = static_cast<double>(elapsed.count() % 1400) / 1400.0 * 360.0;
        update();
    });
}

CustomLoadingWidget::~CustomLoadingWidget() = default;

void CustomLoadingWidget::pinStill() {
    spin.reset();
    angle = 0;
    update();
}

void CustomLoadingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = QRectF(rect()).center();
    const QRectF ring(centre.x() - 34, centre.y() - 34, 68, 68);
    painter.setPen(QPen(toQColor(appTheme(this).colors.accentBrand), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, static_cast<int>(-angle * 16), 100 * 16);
    if (logo != nullptr) {
        logo->setGeometry(QRect(static_cast<int>(centre.x()) - 25, static_cast<int>(centre.y()) - 25, 50, 50));
    }
}

ExampleChip::ExampleChip(const QString& exampleText, const QString& descriptionText, QWidget* parent)
    : QWidget(parent), example(exampleText), description(descriptionText) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ExampleChip::~ExampleChip() = default;

QSize ExampleChip::sizeHint() const {
    const QFontMetrics strong(kitTextFont(11, 600));
    const QFontMetrics plain(kitTextFont(11));
    return {strong.horizontalAdvance(example) + plain.horizontalAdvance(description) + 12 + 2,
            std::max(strong.height(), plain.height()) + 6 + 2};
}

void ExampleChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const WSemanticColors& colors = appTheme(this).colors;
    painter.setPen(QPen(toQColor(colors.borderDefault), 1));
    painter.setBrush(toQColor(colors.surface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRect text = rect().adjusted(7, 4, -7, -4);
    const QFont strong = kitTextFont(11, 600);
    painter.setFont(strong);
    painter.setPen(toQColor(colors.textBrand));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, example);
    // The description follows at once; nothing goes between them.
    const int x = QFontMetrics(strong).horizontalAdvance(example);
    painter.setFont(kitTextFont(11));
    painter.setPen(toQColor(colors.textSecondary));
    painter.drawText(text.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, description);
}

}  // namespace korvane
