#include "shared/widgets/ui/tiles/vault_empty_state_card.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/buttons/w_button.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

constexpr std::uint32_t vaultGlyph = 0xEDFF;

QString translated(const char* key) {
    return QString::fromStdString(Translate(key));
}

// A rounded box in `surfaceSunken` with a glyph in `iconSecondary`.
class GlyphBox : public QWidget {
public:
    GlyphBox(int side, int radius, int glyphSize, QWidget* parent) : QWidget(parent), corner(radius), size(glyphSize) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WSemanticColors& c = appTheme(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(c.surfaceSunken));
        painter.drawRoundedRect(QRectF(rect()), corner, corner);
        drawGlyph(painter, QRectF(rect()), vaultGlyph, size, toQColor(c.iconSecondary));
    }

private:
    int corner;
    int size;
};

QLabel* text(const QString& value, int size, int weight, WColor color, double lineHeight, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(kitTextFont(size, weight));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height:%1%; color:%2\">%3</div>")
                       .arg(static_cast<int>(lineHeight * 100))
                       .arg(toQColor(color).name(), value.toHtmlEscaped()));
    return label;
}

// The text-only browse control beside an add button.
class TextButton : public QPushButton {
public:
    TextButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(kitTextFont(14, 600));
        setObjectName(QStringLiteral("browseTextButton"));
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 16};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(toQColor(appTheme(this).colors.textBrand));
        const QRect area = rect().adjusted(12, 8, -12, -8);
        painter.drawText(area, Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, area.width()));
    }
};

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

EmptyStateCardMeasures emptyStateCardMeasures(double availableWidth, bool slimRequested) {
    EmptyStateCardMeasures m;
    m.slim = slimRequested || availableWidth < VaultEmptyStateCard::slimBelow;
    const double t = std::clamp((availableWidth - 180.0) / 100.0, 0.0, 1.0);
    m.outerPadding = lerp(12, 24, t);
    m.descriptionSidePadding = lerp(0, 10, t);
    m.buttonSidePadding = lerp(8, 24, t);
    return m;
}

VaultEmptyStateCard::VaultEmptyStateCard(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

VaultEmptyStateCard::~VaultEmptyStateCard() = default;

void VaultEmptyStateCard::setSlim(bool isSlim) {
    slim = isSlim;
    rebuild();
}

void VaultEmptyStateCard::setMayAddVaults(bool may) {
    mayAdd = may;
    rebuild();
}

void VaultEmptyStateCard::setAddAction(std::function<void()> action) {
    addAction = std::move(action);
    rebuild();
}

void VaultEmptyStateCard::setBrowseAction(std::function<void()> action) {
    browseAction = std::move(action);
}

void VaultEmptyStateCard::setConnectivity(EmptyStateConnectivity state) {
    connectivity = state;
    rebuild();
}

bool VaultEmptyStateCard::offersAdd() const {
    return connectivity == EmptyStateConnectivity::online && mayAdd && static_cast<bool>(addAction);
}

bool VaultEmptyStateCard::offersBrowse() const {
    return connectivity == EmptyStateConnectivity::online;
}

QString VaultEmptyStateCard::descriptionKey() const {
    return connectivity == EmptyStateConnectivity::offline ? QStringLiteral("NoAccessibleVaultNoActionDescription")
                                                           : QStringLiteral("NoAccessibleVaultBrowseDescription");
}

QSize VaultEmptyStateCard::sizeHint() const {
    if (connectivity == EmptyStateConnectivity::disconnected || content == nullptr) {
        return {0, 0};
    }
    return content->sizeHint();
}

void VaultEmptyStateCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const EmptyStateCardMeasures next = emptyStateCardMeasures(width(), slim);
    if (next.slim != shownSlim || next.outerPadding != current.outerPadding) {
        rebuild();
    }
}

void VaultEmptyStateCard::paintEvent(QPaintEvent*) {}

void VaultEmptyStateCard::rebuild() {
    delete content;
    content = nullptr;
    add = nullptr;
    browse = nullptr;
    current = emptyStateCardMeasures(width(), slim);
    shownSlim = current.slim;
    if (connectivity == EmptyStateConnectivity::disconnected) {
        updateGeometry();
        return;
    }
    const WSemanticColors& c = appTheme(this).colors;
    content = new QWidget(this);
    content->setObjectName(shownSlim ? QStringLiteral("emptyStateSlim") : QStringLiteral("emptyStateFull"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    const QString description = QString::fromStdString(Translate(descriptionKey().toStdString()));
    const auto runBrowse = [this] {
        if (browseAction) {
            browseAction();
        }
    };
    if (shownSlim) {
        column->setContentsMargins(0, 16, 0, 16);
        auto* box = new GlyphBox(40, 8, 20, content);
        box->setToolTip(description);
        column->addWidget(box, 0, Qt::AlignHCenter);
        if (offersAdd()) {
            column->addSpacing(8);
            add = new WIconButton(glyphs::plus, addAction, 16, std::nullopt, translated("lblAddRepository"), content);
            column->addWidget(add, 0, Qt::AlignHCenter);
        }
        if (offersBrowse()) {
            column->addSpacing(8);
            browse =
                new WIconButton(glyphs::search, runBrowse, 16, std::nullopt, translated("lblBrowseAllVaults"), content);
            column->addWidget(browse, 0, Qt::AlignHCenter);
        }
    } else {
        const int pad = static_cast<int>(current.outerPadding + 0.5);
        column->setContentsMargins(pad, pad, pad, pad);
        content->setMaximumWidth(maxCardWidth);
        column->addWidget(new GlyphBox(56, 10, 26, content), 0, Qt::AlignHCenter);
        column->addSpacing(16);
        column->addWidget(text(translated("NoAccessibleVault"), 14, 600, c.textDefault, 1.0, content));
        column->addSpacing(8);
        auto* body = text(description, 13, 400, c.textSecondary, 1.5, content);
        const int side = static_cast<int>(current.descriptionSidePadding + 0.5);
        body->setContentsMargins(side, 0, side, 0);
        column->addWidget(body);
        const int buttonSide = static_cast<int>(current.buttonSidePadding + 0.5);
        auto* buttons = new QVBoxLayout;
        buttons->setContentsMargins(buttonSide, 0, buttonSide, 0);
        buttons->setSpacing(0);
        if (offersAdd()) {
            buttons->addSpacing(10);
            add = new WButton(translated("lblAddRepository"), addAction, WButtonStyle::primary, WButtonSize::standard,
                              glyphs::plus, true, content);
            buttons->addWidget(add);
        }
        if (offersBrowse()) {
            buttons->addSpacing(offersAdd() ? 8 : 10);
            if (offersAdd()) {
                auto* link = new TextButton(translated("lblBrowseAllVaults"), content);
                connect(link, &QPushButton::clicked, content, runBrowse);
                browse = link;
            } else {
                browse = new WButton(translated("lblBrowseAllVaults"), runBrowse, WButtonStyle::primary,
                                     WButtonSize::standard, glyphs::search, true, content);
            }
            buttons->addWidget(browse);
        }
        column->addLayout(buttons);
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(content, 0, Qt::AlignHCenter | Qt::AlignTop);
    content->show();
    updateGeometry();
}

}  // namespace korvane
