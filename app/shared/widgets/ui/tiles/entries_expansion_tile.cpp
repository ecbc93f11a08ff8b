#include "shared/widgets/ui/tiles/entries_expansion_tile.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

QString translated(const char* key) {
    return QString::fromStdString(Translate(key));
}

QLabel* glyphLabel(std::uint32_t glyph, int size, WColor color, QWidget* parent) {
    auto* label = new QLabel(glyphText(glyph), parent);
    label->setFont(kitGlyphFont(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(palette);
    return label;
}

// Lower-cased, then without accents and other combining marks.
QString plainLower(const std::string& name) {
    const QString decomposed = QString::fromStdString(name).toLower().normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        if (ch.category() != QChar::Mark_NonSpacing && ch.category() != QChar::Mark_SpacingCombining &&
            ch.category() != QChar::Mark_Enclosing) {
            plain.append(ch);
        }
    }
    return plain;
}

// A round placeholder avatar with the first letter, until the avatar
// service's circles are built.
class AvatarCircle : public QWidget {
public:
    AvatarCircle(const QString& name, int side, QWidget* parent) : QWidget(parent), letter(name.left(1).toUpper()) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WSemanticColors& c = appTheme(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(c.accentBrand200));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(toQColor(c.textStrong));
        painter.setFont(kitTextFont(height() / 2.0, 600));
        painter.drawText(rect(), Qt::AlignCenter, letter);
    }

private:
    QString letter;
};

}  // namespace

WEntriesExpansionTile::WEntriesExpansionTile(const QString& titleKey, std::vector<ExpansionTileEntry> entries,
                                             QWidget* parent)
    : QWidget(parent), title(titleKey), items(std::move(entries)) {
    const WSemanticColors& c = appTheme(parent).colors;
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    headerRow = new QWidget(this);
    headerRow->setObjectName(QStringLiteral("expansionHeader"));
    headerRow->installEventFilter(this);
    auto* row = new QHBoxLayout(headerRow);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);
    row->addSpacing(4);
    chevron = glyphLabel(collapsedGlyph, 16, c.textStrong, headerRow);
    row->addWidget(chevron);
    row->addSpacing(8);
    auto* heading = new QLabel(QString::fromStdString(Translate(title.toStdString())), headerRow);
    heading->setFont(kitTextFont(14, 500));
    row->addWidget(heading, 1);
    chip = new QLabel(headerRow);
    chip->setObjectName(QStringLiteral("expansionChip"));
    chip->setFont(kitTextFont(12, 600));
    chip->setStyleSheet(
        QStringLiteral("QLabel { padding: 4px 8px; background: %1; border: 1px solid %2; "
                       "border-radius: 4px; color: %3; }")
            .arg(toQColor(c.backgroundBase).name(), toQColor(c.borderDefault).name(), toQColor(c.textStrong).name()));
    row->addWidget(chip);
    column->addWidget(headerRow);

    bodyBox = new QWidget(this);
    auto* body = new QVBoxLayout(bodyBox);
    body->setContentsMargins(16, 8, 16, 12);
    body->setSpacing(0);
    auto* divider = new QWidget(bodyBox);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, toQColor(c.borderDefault));
    divider->setPalette(palette);
    body->addWidget(divider);
    scroll = new QScrollArea(bodyBox);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 4, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(holder);
    body->addWidget(scroll);
    column->addWidget(bodyBox);
    bodyBox->setVisible(false);
    rebuildRows();
}

WEntriesExpansionTile::~WEntriesExpansionTile() = default;

void WEntriesExpansionTile::setEntries(std::vector<ExpansionTileEntry> entries) {
    items = std::move(entries);
    rebuildRows();
}

QString WEntriesExpansionTile::chipText() const {
    return QString::number(items.size()) + QLatin1Char(' ') + translated("lblSessionSelectedLabel");
}

QStringList WEntriesExpansionTile::rowNames() const {
    QStringList names;
    for (const auto& item : items) {
        names.append(item.name);
    }
    return names;
}

void WEntriesExpansionTile::setExpanded(bool value) {
    expanded = value;
    chevron->setText(glyphText(chevronGlyph()));
    bodyBox->setVisible(expanded);
    fitRows();
}

void WEntriesExpansionTile::rebuildRows() {
    const WSemanticColors& c = appTheme(this).colors;
    chip->setText(chipText());
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* holder = scroll->widget();
    for (const auto& item : items) {
        auto* line = new QWidget(holder);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(8);
        row->addWidget(glyphLabel(item.glyph, 16, c.iconSecondary, line));
        auto* name = new QLabel(line);
        name->setFont(kitTextFont(13));
        name->setMinimumWidth(0);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setText(QFontMetrics(name->font()).elidedText(item.name, Qt::ElideRight, 600));
        name->setToolTip(item.name);
        row->addWidget(name, 1);
        rows->addWidget(line);
    }
    rows->addStretch(1);
    fitRows();
}

void WEntriesExpansionTile::fitRows() {
    // At most a fifth of the window's height; beyond that the rows scroll.
    const QWidget* top = window();
    const int windowHeight = top != nullptr && top != this ? top->height()
                             : screen() != nullptr         ? screen()->size().height()
                                                           : 800;
    const int wanted = scroll->widget()->sizeHint().height();
    scroll->setFixedHeight(std::min(wanted, std::max(0, windowHeight / 5)));
}

bool WEntriesExpansionTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerRow && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && headerRow->rect().contains(mouse->position().toPoint())) {
            setExpanded(!expanded);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WEntriesExpansionTile::paintEvent(QPaintEvent*) {
    const WSemanticColors& c = appTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(c.borderDefault), 1));
    painter.setBrush(toQColor(c.fieldFill));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QString permissionRowTitle(const PermissionMember& member) {
    QString title = QString::fromStdString(member.name);
    if (member.isUser && member.isAdministrator) {
        title += QStringLiteral(" (Administrator)");
    }
    return title;
}

std::vector<PermissionMember> offeredAfterRemoval(std::vector<PermissionMember> offered, PermissionMember removed) {
    offered.push_back(std::move(removed));
    std::stable_sort(offered.begin(), offered.end(), [](const PermissionMember& a, const PermissionMember& b) {
        return plainLower(a.name) < plainLower(b.name);
    });
    return offered;
}

business::EntryPermission& customRightsFor(std::map<std::string, business::EntryPermission>& rights,
                                           const std::string& id) {
    auto found = rights.find(id);
    if (found == rights.end()) {
        business::EntryPermission fresh;  // every right false
        fresh.viewEntries = true;
        found = rights.emplace(id, fresh).first;
    }
    return found->second;
}

PermissionPickerRow::PermissionPickerRow(PermissionMember member, bool customRole, std::function<void()> editRights,
                                         std::function<void()> remove, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(12);
    row->addWidget(new AvatarCircle(QString::fromStdString(member.name), 24, this));
    titleLabel = new QLabel(permissionRowTitle(member), this);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(kitTextFont(14));
    titleLabel->setMaximumHeight(QFontMetrics(titleLabel->font()).lineSpacing() * 2);
    row->addWidget(titleLabel, 1);
    if (customRole) {
        edit = new WIconButton(glyphs::edit, std::move(editRights), 16, std::nullopt, {}, this);
        edit->setObjectName(QStringLiteral("permissionEdit"));
        row->addWidget(edit);
    }
    removeControl = new WIconButton(0xE96F, std::move(remove), 16, std::nullopt, {}, this);
    removeControl->setObjectName(QStringLiteral("permissionRemove"));
    row->addWidget(removeControl);
}

PermissionPickerRow::~PermissionPickerRow() = default;

}  // namespace korvane
