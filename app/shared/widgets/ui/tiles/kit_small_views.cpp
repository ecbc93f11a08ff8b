#include "shared/widgets/ui/tiles/kit_small_views.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/dialog_layer.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"
#include "shared/widgets/ui/dashed_painters.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

using namespace std::chrono_literals;

namespace {

QString translated(const QString& key) {
    return QString::fromStdString(Translate(key.toStdString()));
}

constexpr std::uint32_t emptyGlyph = 0xED77;
constexpr std::uint32_t chevronRight = 0xE920;
constexpr std::uint32_t groupChevron = 0xEB21;
constexpr std::uint32_t linkGlyph = 0xEA7C;
constexpr std::uint32_t resetGlyph = 0xEA96;
constexpr WColor white = 0xFFFFFFFF;

// A glyph of the icon font as a fixed-size view.
class GlyphView : public QWidget {
public:
    GlyphView(std::uint32_t glyph, int glyphSize, QWidget* parent) : QWidget(parent), code(glyph), size(glyphSize) {
        setFixedSize(glyphSize, glyphSize);
    }
    double turns = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(turns * 360.0);
        painter.translate(-width() / 2.0, -height() / 2.0);
        drawGlyph(painter, QRectF(rect()), code, size, toQColor(appTheme(this).colors.iconSecondary));
    }

private:
    std::uint32_t code;
    int size;
};

class Circle : public QWidget {
public:
    Circle(int side, WColor fill, QWidget* parent) : QWidget(parent), colour(fill) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(colour));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    WColor colour;
};

}  // namespace

// --- EmptyData

EmptyData::EmptyData(const QString& message, double scale, QWidget* parent)
    : QWidget(parent), text(message), factor(scale) {}
EmptyData::~EmptyData() = default;

QSize EmptyData::sizeHint() const {
    return QSize(240, 100) * factor;
}

void EmptyData::paintEvent(QPaintEvent*) {
    const AppTheme& theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(factor, factor);
    const QRectF box(-120, -50, 240, 100);
    drawGlyph(painter, box, emptyGlyph, 80, toQColor(withOpacity(theme.colors.textDefault, 0.1)));
    painter.setFont(kitTextFont(16, 600));
    // The subtitle colour: black or white at 60 %.
    painter.setPen(toQColor(withOpacity(theme.isDark() ? 0xFFFFFFFFu : 0xFF000000u, 0.6)));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// --- SectionHeader

SectionHeader::SectionHeader(const QString& text, WColor color, int fontSize, int fontWeight, QWidget* parent)
    : QWidget(parent), title(new QLabel(text, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 5);
    title->setFont(kitTextFont(fontSize, fontWeight));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, toQColor(color));
    title->setPalette(palette);
    column->addWidget(title);
}
SectionHeader::~SectionHeader() = default;

// --- Badges

ChangeBadge::ChangeBadge(std::optional<int> count, WColor textColor, QWidget* parent)
    : QWidget(parent), text(count ? QString::number(*count) : QString()), foreground(textColor) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
ChangeBadge::~ChangeBadge() = default;

QSize ChangeBadge::sizeHint() const {
    if (isDot()) {
        return {8 + 4 + 4, 8};
    }
    const QFontMetrics metrics(kitTextFont(11, 600));
    return {std::max(16, metrics.horizontalAdvance(text) + 8), 16};
}

void ChangeBadge::paintEvent(QPaintEvent*) {
    const WSemanticColors& c = appTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(c.accentBrand));
    if (isDot()) {
        painter.drawEllipse(QRectF(4, 0, 8, 8));
        return;
    }
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setFont(kitTextFont(11, 600));
    painter.setPen(toQColor(foreground));
    painter.drawText(rect(), Qt::AlignCenter, text);
}

ChangeBadge* changeIndicatorDot(std::optional<int> count, QWidget* parent) {
    const bool showCount = count && *count > 0;
    return new ChangeBadge(showCount ? count : std::nullopt, white, parent);
}

MobileSectionTrailingIndicator::MobileSectionTrailingIndicator(const QString& formRoute, int changeCount,
                                                               QWidget* parent)
    : QWidget(parent), route(formRoute), count(changeCount) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    rebuild();
}
MobileSectionTrailingIndicator::~MobileSectionTrailingIndicator() = default;

void MobileSectionTrailingIndicator::setChangeCount(int changeCount) {
    count = changeCount;
    rebuild();
}

void MobileSectionTrailingIndicator::rebuild() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    marker = nullptr;
    if (count >= 1) {
        const bool counted = route == QLatin1String("entries/custom-fields");
        marker =
            new ChangeBadge(counted ? std::optional<int>(count) : std::nullopt, appTheme(this).colors.textStrong, this);
        row->addWidget(marker);
    }
    row->addWidget(new GlyphView(chevronRight, 24, this));
}

DefaultVaultDot::DefaultVaultDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(6, 6);
    setToolTip(translated(QStringLiteral("lblDefaultRepository")));
}
DefaultVaultDot::~DefaultVaultDot() = default;

void DefaultVaultDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(appTheme(this).colors.onboardingAccent));
    painter.drawEllipse(QRectF(rect()));
}

// --- RailAddTile

RailAddTile::RailAddTile(bool enabled, const QString& tooltip, std::function<void()> action, QWidget* parent)
    : QWidget(parent), active(enabled), tip(tooltip), onTap(std::move(action)) {
    setFixedSize(32, 32);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
RailAddTile::~RailAddTile() = default;

WColor RailAddTile::outlineColor() const {
    return withOpacity(white, active && hovered ? 0.5 : 0.2);
}
WColor RailAddTile::boxColor() const {
    return active && hovered ? withOpacity(white, 0.05) : 0x00000000u;
}
WColor RailAddTile::glyphColor() const {
    return active && hovered ? white : withOpacity(white, 0.55);
}

void RailAddTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DashedRoundedRectPainter outline;
    outline.color = outlineColor();
    painter.fillPath(outline.outline(QSizeF(size())), toQColor(boxColor()));
    outline.paint(painter, QSizeF(size()));
    drawGlyph(painter, QRectF(rect()), glyphs::plus, 16, toQColor(glyphColor()));
}

void RailAddTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (active) {
        hovered = true;
        update();
    }
}

void RailAddTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (active) {
        hovered = false;
        update();
    }
}

void RailAddTile::mouseReleaseEvent(QMouseEvent* event) {
    if (active && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
        onTap();
    }
}

// --- TessaryUrlLink

TessaryUrlLink::TessaryUrlLink(const QString& text, QWidget* parent)
    : QWidget(parent), address(text), open([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}
TessaryUrlLink::~TessaryUrlLink() = default;

void TessaryUrlLink::setOpener(std::function<void(const QUrl&)> opener) {
    open = std::move(opener);
}

WColor TessaryUrlLink::textColor() const {
    const WSemanticColors& c = appTheme(this).colors;
    return hovered ? c.textBrand : c.textSecondary;
}

QSize TessaryUrlLink::sizeHint() const {
    const QFontMetrics metrics(kitTextFont(13));
    return {13 + 6 + metrics.horizontalAdvance(address) + 2, metrics.height() + 2};
}

void TessaryUrlLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = toQColor(textColor());
    drawGlyph(painter, QRectF(0, 0, 13, height()), linkGlyph, 13, colour);
    QFont font = kitTextFont(13);
    font.setUnderline(hovered);
    painter.setFont(font);
    painter.setPen(colour);
    const QRect area = rect().adjusted(13 + 6, 0, 0, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(address, Qt::ElideRight, area.width()));
}

void TessaryUrlLink::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered = true;
    update();
}

void TessaryUrlLink::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered = false;
    update();
}

void TessaryUrlLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    // Only an address that parses, with a scheme, is handed to the desktop.
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && open) {
        open(url);
    }
}

// --- HoverRow

HoverRow::HoverRow(Builder build, std::function<void()> tap, WColor hoverColor, QMargins outerPadding,
                   QMargins innerPadding, QWidget* parent)
    : QWidget(parent), builder(std::move(build)), onTap(std::move(tap)), hover(hoverColor), outer(outerPadding) {
    setCursor(Qt::PointingHandCursor);
    box = new QVBoxLayout(this);
    box->setContentsMargins(outerPadding + innerPadding);
    this->build();
}
HoverRow::~HoverRow() = default;

void HoverRow::setSecondaryTap(std::function<void()> secondary) {
    onSecondary = std::move(secondary);
}

void HoverRow::build() {
    delete content.data();
    content = builder ? builder(hovered, this) : nullptr;
    ++buildCount;
    if (content) {
        box->addWidget(content);
    }
}

void HoverRow::setHovered(bool value) {
    if (value == hovered) {
        return;
    }
    hovered = value;
    build();
    update();
}

void HoverRow::paintEvent(QPaintEvent*) {
    if (!hovered) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(hover));
    painter.drawRoundedRect(QRectF(rect()).marginsRemoved(outer.toMarginsF()), 10, 10);
}

void HoverRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void HoverRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void HoverRow::mouseReleaseEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        return;
    }
    if (event->button() == Qt::LeftButton && onTap) {
        onTap();
    } else if (event->button() == Qt::RightButton && onSecondary) {
        onSecondary();
    }
}

// --- CollapsibleGroup

CollapsibleGroup::CollapsibleGroup(QWidget* header, bool showChangeDot, bool initiallyExpanded, QWidget* parent)
    : QWidget(parent), expanded(initiallyExpanded), changeDot(showChangeDot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 1, 6, 1);
    column->setSpacing(0);
    headerBox = new QWidget(this);
    headerBox->setObjectName(QStringLiteral("collapsibleHeader"));
    headerBox->setCursor(Qt::PointingHandCursor);
    headerBox->installEventFilter(this);
    auto* row = new QHBoxLayout(headerBox);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    header->setParent(headerBox);
    row->addWidget(header, 1);
    dot = new Circle(8, appTheme(this).colors.textSuccess, headerBox);
    dot->setObjectName(QStringLiteral("changeDot"));
    row->addSpacing(8);
    row->addWidget(dot);
    row->addSpacing(6);
    chevron = new GlyphView(groupChevron, 18, headerBox);
    row->addWidget(chevron);
    column->addWidget(headerBox);
    bodyBox = new QWidget(this);
    auto* children = new QVBoxLayout(bodyBox);
    children->setContentsMargins(0, 0, 0, 0);
    children->setSpacing(0);
    column->addWidget(bodyBox);
    turn = new KitAnimation(150ms, kitClock(), this);
    turn->setValue(expanded ? 1 : 0);
    connect(turn, &KitAnimation::valueChanged, this, [this](double value) {
        static_cast<GlyphView*>(chevron)->turns = 0.5 * value;
        chevron->update();
    });
    static_cast<GlyphView*>(chevron)->turns = expanded ? 0.5 : 0;
    bodyBox->setVisible(expanded);
    dot->setVisible(showsChangeDot());
}
CollapsibleGroup::~CollapsibleGroup() = default;

void CollapsibleGroup::addChild(QWidget* child) {
    child->setParent(bodyBox);
    bodyBox->layout()->addWidget(child);
}

bool CollapsibleGroup::showsChangeDot() const {
    return changeDot && !expanded;
}

double CollapsibleGroup::chevronTurns() const {
    return static_cast<GlyphView*>(chevron)->turns;
}

void CollapsibleGroup::toggle() {
    expanded = !expanded;
    bodyBox->setVisible(expanded);
    dot->setVisible(showsChangeDot());
    if (expanded) {
        turn->forward();
    } else {
        turn->reverse();
    }
    Q_EMIT toggled(expanded);
    if (expanded) {
        reveal = kitClock().singleShot(180ms, [this] { scrollIntoView(); });
    }
}

void CollapsibleGroup::scrollIntoView() {
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            // Keeps the group's end visible.
            scroll->ensureWidgetVisible(this, 0, 0);
            return;
        }
    }
}

bool CollapsibleGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerBox && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && headerBox->rect().contains(mouse->position().toPoint())) {
            toggle();
            return true;
        }
    }
    if (watched == headerBox && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QPalette palette = headerBox->palette();
        headerBox->setAutoFillBackground(event->type() == QEvent::Enter);
        palette.setColor(QPalette::Window, toQColor(appTheme(this).colors.hoverOverlay));
        headerBox->setPalette(palette);
    }
    return QWidget::eventFilter(watched, event);
}

// --- SearchTipTile

SearchTipTile::SearchTipTile(const QString& keyText, const QString& description, bool selected,
                             std::function<void()> tap, QWidget* parent)
    : QWidget(parent), chip(keyText), text(description), selectedFlag(selected), onTap(std::move(tap)) {
    setCursor(Qt::PointingHandCursor);
}

SearchTipTile::SearchTipTile(std::uint32_t code, const QString& label, bool selected, std::function<void()> tap,
                             QWidget* parent)
    : QWidget(parent), glyph(code), text(label), selectedFlag(selected), onTap(std::move(tap)) {
    setCursor(Qt::PointingHandCursor);
}
SearchTipTile::~SearchTipTile() = default;

void SearchTipTile::setSelected(bool selected) {
    selectedFlag = selected;
    update();
}

QSize SearchTipTile::sizeHint() const {
    return {320, 40};
}

void SearchTipTile::paintEvent(QPaintEvent*) {
    const WSemanticColors& c = appTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF row = QRectF(rect()).adjusted(10, 2, -10, -2);
    if (selectedFlag || hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(c.hoverOverlay));
        painter.drawRoundedRect(row, 6, 6);
    }
    row.adjust(8, 0, -8, 0);
    double x = row.left();
    const bool helper = glyph.has_value();
    drawGlyph(painter, QRectF(x, row.top(), helper ? 18 : 16, row.height()), helper ? *glyph : glyphs::search,
              helper ? 18 : 16, toQColor(c.textSecondary));
    x += 16 + 16;
    double right = row.right();
    if (showsKeyCap()) {
        painter.setFont(kitTextFont(10));
        const QString cap = translated(QStringLiteral("lblEnter"));
        const double w = QFontMetrics(painter.font()).horizontalAdvance(cap) + 10;
        const QRectF box(right - w, row.center().y() - 9, w, 18);
        painter.setPen(QPen(toQColor(c.borderDefault), 1));
        painter.setBrush(toQColor(c.backgroundBase));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(toQColor(c.textTertiary));
        painter.drawText(box, Qt::AlignCenter, cap);
        right = box.left() - 8;
    }
    if (!helper) {
        painter.setFont(kitTextFont(12, 600));
        const double w = QFontMetrics(painter.font()).horizontalAdvance(chip) + 12;
        const QRectF box(x, row.center().y() - 10, w, 20);
        painter.setPen(QPen(toQColor(c.borderDefault), 1));
        painter.setBrush(toQColor(c.surface));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(toQColor(c.textSecondary));
        painter.drawText(box, Qt::AlignCenter, chip);
        x = box.right() + 12;
    }
    painter.setFont(kitTextFont(13));
    painter.setPen(toQColor(helper ? c.textDefault : c.textSecondary));
    const QRectF area(x, row.top(), std::max(0.0, right - x), row.height());
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, int(area.width())));
}

void SearchTipTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered = true;
    update();
}

void SearchTipTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered = false;
    update();
}

void SearchTipTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
        onTap();
    }
}

// --- FormHeader

FormHeader::FormHeader(Settings settings, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    auto* left = new QHBoxLayout;
    left->setSpacing(8);
    if (settings.leading != nullptr) {
        left->addWidget(settings.leading);
    }
    titleLabel = new QLabel(this);
    titleLabel->setFont(kitTextFont(16, 600));
    titleLabel->setWordWrap(true);
    const QFontMetrics metrics(titleLabel->font());
    titleLabel->setMaximumHeight(metrics.lineSpacing() * 2);
    titleLabel->setText(translated(settings.titleKey));
    left->addWidget(titleLabel, 1);
    if (settings.afterTitle != nullptr) {
        left->addWidget(settings.afterTitle);
    }
    row->addLayout(left, 1);
    if (settings.trailing != nullptr) {
        row->addWidget(settings.trailing);
    }
    if (!settings.hideClose) {
        auto onClose = settings.onClose;
        DialogLayer* dialogs = settings.dialogs;
        const QString tag = settings.dialogTag;
        close = new WIconButton(
            glyphs::close,
            [onClose, dialogs, tag] {
                if (onClose) {
                    onClose();
                }
                if (dialogs != nullptr) {
                    dialogs->closeDialog(tag);
                }
            },
            16, std::nullopt, {}, this);
        close->setObjectName(QStringLiteral("formHeaderClose"));
        row->addWidget(close);
    }
    // The header's controls are skipped by Tab.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setFocusPolicy(child->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
    }
}
FormHeader::~FormHeader() = default;

// --- Small functions

QWidget* havingTroubleLoginFooter(std::function<void()> tap, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(12, 8, 12, 8);
    auto* button = new QPushButton(translated(QStringLiteral("HavingTroubleConnecting")), holder);
    button->setFlat(true);
    button->setFont(kitTextFont(14));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 12px 16px 12px; border: none; color: %1; }")
                              .arg(toQColor(appTheme(parent).colors.textDefault).name()));
    QObject::connect(button, &QPushButton::clicked, holder, [tap] {
        if (tap) {
            tap();
        }
    });
    row->addWidget(button);
    return holder;
}

ProductImagePaths productImages(bool dark) {
    if (dark) {
        return {QStringLiteral("svg/vxk_icon_dark.svg"), QStringLiteral("svg/vxk_logo_dark.svg")};
    }
    return {QStringLiteral("svg/vxk_icon_light.svg"), QStringLiteral("svg/vxk_logo_light.svg")};
}

QWidget* releaseNotesResetBtn(std::function<void()> reset, QWidget* parent) {
    auto* button = new QPushButton(translated(QStringLiteral("Reset release notes")), parent);
    button->setObjectName(QStringLiteral("releaseNotesResetBtn"));
    button->setFixedWidth(275);
    button->setFont(kitTextFont(14, 500));
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        drawGlyph(painter, QRectF(icon.rect()), resetGlyph, 16, toQColor(appTheme(parent).colors.textBrand));
    }
    button->setIcon(QIcon(icon));
    QObject::connect(button, &QPushButton::clicked, button, [reset] {
        if (reset) {
            reset();
        }
    });
    return button;
}

}  // namespace korvane
