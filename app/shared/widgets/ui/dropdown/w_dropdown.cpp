#include "shared/widgets/ui/dropdown/w_dropdown.h"

#include "runtime/async.h"
#include "shared/core/utils/translations/app_localizations.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/kit/overlay_host.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"
#include "shared/widgets/ui/dropdown/flow_layout.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace korvane {

using namespace std::chrono_literals;

namespace {

constexpr int lineHeight = 32;
constexpr int separatorHeight = 9;
constexpr int resultHeight = 48;
constexpr int expandGlyph = 0xEBBC;

QString translated(const char* key) {
    return QString::fromStdString(Translate(key));
}
QString translated(const QString& key) {
    return QString::fromStdString(Translate(key.toStdString()));
}

QIcon glyphIcon(std::uint32_t code, int size, WColor color) {
    QPixmap pixmap(size + 8, size + 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawGlyph(painter, QRectF(pixmap.rect()), code, size, toQColor(color));
    return QIcon(pixmap);
}

}  // namespace

// One line of the open menu, as the delegate paints it.
struct MenuLine {
    enum class Kind { entry, separator, inert, result };
    Kind kind = Kind::entry;
    int source = -1;  // entry or result index
    QString key;
    QString value;
    QString text;
    QString secondText;
    QString tooltip;
    QByteArray image;
    std::optional<std::uint32_t> glyph;
    bool enabled = false;
    bool bold = false;
    bool checkBox = false;
    bool ticked = false;
    bool indented = false;
};

class WDropdownMenuModel : public QAbstractListModel {
public:
    static constexpr int keyRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<MenuLine> next) {
        beginResetModel();
        lines = std::move(next);
        endResetModel();
    }
    // New ticks in place: the list keeps its scroll position and current line.
    void setTicks(const QStringList& selected) {
        for (auto& l : lines) {
            if (l.checkBox) {
                l.ticked = isTicked(selected, l.value);
            }
        }
        if (!lines.empty()) {
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
        }
    }
    const MenuLine* line(int row) const {
        return row >= 0 && row < rowCount() ? &lines[static_cast<std::size_t>(row)] : nullptr;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const MenuLine* l = line(index.row());
        if (l == nullptr) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole:
                return l->text;
            case Qt::ToolTipRole:
                return l->tooltip.isEmpty() ? QVariant() : QVariant(l->tooltip);
            case Qt::CheckStateRole:
                return l->checkBox ? QVariant(l->ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
            case keyRole:
                return l->key;
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const MenuLine* l = line(index.row());
        return l != nullptr && l->enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    int contentHeight() const {
        int total = 0;
        for (const auto& l : lines) {
            total += l.kind == MenuLine::Kind::separator ? separatorHeight
                     : l.kind == MenuLine::Kind::result  ? resultHeight
                                                         : lineHeight;
        }
        return total;
    }

private:
    std::vector<MenuLine> lines;
};

namespace {

class MenuDelegate : public QStyledItemDelegate {
public:
    MenuDelegate(WDropdown* owner, WDropdownMenuModel* lines, QObject* parent)
        : QStyledItemDelegate(parent), dropdown(owner), model(lines) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const MenuLine* l = model->line(index.row());
        const int height = l == nullptr                           ? lineHeight
                           : l->kind == MenuLine::Kind::separator ? separatorHeight
                           : l->kind == MenuLine::Kind::result    ? resultHeight
                                                                  : lineHeight;
        return {option.rect.width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const MenuLine* l = model->line(index.row());
        if (l == nullptr) {
            return;
        }
        const WSemanticColors& c = appTheme(dropdown).colors;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QRectF box = option.rect;
        if (l->kind == MenuLine::Kind::separator) {
            const double indent = l->indented ? 12 : 0;
            painter->fillRect(QRectF(box.left() + indent, box.center().y(), box.width() - 2 * indent, 1),
                              toQColor(c.divider));
            painter->restore();
            return;
        }
        painter->setOpacity(dropdown->entriesOpacity());
        const bool active = l->enabled && (option.state & (QStyle::State_MouseOver | QStyle::State_Selected));
        if (active) {
            painter->fillRect(box, toQColor(c.hoverOverlay));
        }
        box.adjust(12, 0, -12, 0);
        if (l->kind == MenuLine::Kind::inert) {
            painter->setFont(kitTextFont(13));
            painter->setPen(toQColor(c.textDisabled));
            painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft, l->text);
            painter->restore();
            return;
        }
        if (l->kind == MenuLine::Kind::result) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(toQColor(c.surfaceSunken));
            const QRectF logo(box.left(), box.center().y() - 16, 32, 32);
            painter->drawRoundedRect(logo, 4, 4);
            QImage image;
            if (!l->image.isEmpty() && image.loadFromData(l->image)) {
                painter->drawImage(logo, image);
            }
            const QRectF text = box.adjusted(42, 6, 0, -6);
            painter->setFont(kitTextFont(13, 500));
            painter->setPen(toQColor(c.textStrong));
            const QFontMetrics brand(painter->font());
            painter->drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              brand.elidedText(l->text, Qt::ElideRight, int(text.width())));
            painter->setFont(kitTextFont(11));
            painter->setPen(toQColor(c.textSecondary));
            const QFontMetrics domain(painter->font());
            painter->drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              domain.elidedText(l->secondText, Qt::ElideRight, int(text.width())));
            painter->restore();
            return;
        }
        double x = box.left();
        if (l->checkBox) {
            const QRectF check(x, box.center().y() - 8, 16, 16);
            painter->setPen(QPen(toQColor(l->ticked ? c.borderSelected : c.textStrong), 1.5));
            painter->setBrush(l->ticked ? toQColor(c.accentBrand) : QColor(Qt::transparent));
            painter->drawRoundedRect(check.adjusted(1, 1, -1, -1), 3, 3);
            if (l->ticked) {
                drawGlyph(*painter, check, glyphs::check, 12, toQColor(c.textStrong));
            }
            x += 16 + 8;
        }
        if (l->glyph) {
            drawGlyph(*painter, QRectF(x, box.top(), 16, box.height()), *l->glyph, 16, toQColor(c.iconSecondary));
            x += 16 + 4;
        }
        painter->setFont(kitTextFont(13, l->bold ? 700 : 400));
        // A disabled line keeps its check box in the normal colours; its
        // text shows that it cannot be chosen.
        const bool dimmed = !l->enabled && !l->bold;
        painter->setPen(toQColor(dimmed ? c.textDisabled : c.textStrong));
        const QRectF text(x, box.top(), box.right() - x, box.height());
        const QFontMetrics metrics(painter->font());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(l->text, Qt::ElideRight, int(text.width())));
        painter->restore();
    }

private:
    WDropdown* dropdown;
    WDropdownMenuModel* model;
};

}  // namespace

// The closed face: the box the user clicks, drawn from the colour roles. The
// single-select face draws its text itself; the others hold a text field or
// the chip area.
class WDropdownFace : public QWidget {
public:
    WDropdownFace(WDropdown* owner, bool withGlyph) : QWidget(owner), dropdown(owner), glyph(withGlyph) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        // One pixel above and below keeps the border clear of the content.
        row->setContentsMargins(12, 1, withGlyph ? 16 + 16 + 4 : 16, 1);
        row->setSpacing(0);
    }

    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

    QSize sizeHint() const override {
        const QSize inner = layout()->sizeHint();
        return {std::max(inner.width(), 120), std::max(inner.height(), minimumFaceHeight())};
    }
    QSize minimumSizeHint() const override { return {60, minimumFaceHeight()}; }
    int minimumFaceHeight() const { return dropdown->dense ? 30 : 40; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = appTheme(this);
        const WSemanticColors& c = theme.colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (dropdown->variant == WDropdownKind::singleSelect) {
            painter.setOpacity(dropdown->faceOpacity());
        }
        const double radius = dropdown->dense ? 4 : 8;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        if (dropdown->variant == WDropdownKind::singleSelect && dropdown->hasSplitWidget()) {
            // Rounded on the left, square where the split view joins.
            path.moveTo(box.right(), box.top());
            path.lineTo(box.left() + radius, box.top());
            path.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 90, 90);
            path.lineTo(box.left(), box.bottom() - radius);
            path.arcTo(QRectF(box.left(), box.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
            path.lineTo(box.right(), box.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(box, radius, radius);
        }
        painter.fillPath(path, toQColor(dropdown->fill.value_or(c.fieldFill)));
        painter.setPen(QPen(toQColor(hasFocus() ? c.borderSelected : c.borderDefault), 1));
        painter.drawPath(path);
        const bool enabled = dropdown->fieldEnabled;
        if (dropdown->variant == WDropdownKind::singleSelect) {
            const QString text = dropdown->faceText();
            const bool hint = dropdown->faceShowsHint();
            painter.setFont(kitTextFont(14));
            painter.setPen(toQColor(!enabled ? c.textDisabled : hint ? c.textSecondary : c.textStrong));
            const QRectF area = QRectF(rect()).adjusted(12, 0, -(16 + 16 + 4), 0);
            painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, int(area.width())));
        }
        if (glyph) {
            drawGlyph(painter, QRectF(width() - 16 - 16, 0, 16, height()), expandGlyph, 16,
                      toQColor(enabled ? c.textStrong : c.textDisabled));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && tappable()) {
            setFocus(Qt::MouseFocusReason);
            dropdown->toggleMenu();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                if (tappable() && !dropdown->isMenuOpen()) {
                    dropdown->toggleMenu();
                    return;
                }
                if (dropdown->isMenuOpen()) {
                    dropdown->moveInto(1);
                    return;
                }
                break;
            case Qt::Key_Escape:
                if (dropdown->isMenuOpen()) {
                    dropdown->closeMenu(false);
                    return;
                }
                break;
            default:
                break;
        }
        QWidget::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        dropdown->resizeMenu();
    }

private:
    bool tappable() const {
        return dropdown->variant == WDropdownKind::singleSelect || dropdown->variant == WDropdownKind::multiSelect;
    }

    WDropdown* dropdown;
    bool glyph;
};

namespace {

// The open menu's panel: its fill (the palette's window colour) with a thin
// outline, so that it stands apart from a page of the same colour.
class MenuFrame : public QWidget {
public:
    // Coloured by `owner`'s theme: the panel itself sits in the overlay.
    explicit MenuFrame(QWidget* owner) : field(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(appTheme(field).colors.borderDefault), 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QPointer<QWidget> field;
};

// One removable chip of the multi-select face.
class Chip : public QWidget {
public:
    Chip(const QString& text, const QString& value, std::optional<std::uint32_t> glyph, const QString& tooltip,
         std::function<void(QString)> remove, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("chip_") + value);
        setToolTip(tooltip);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 2, 2, 2);
        row->setSpacing(4);
        if (glyph) {
            auto* icon = new QLabel(glyphText(*glyph), this);
            icon->setFont(kitGlyphFont(14));
            row->addWidget(icon);
        }
        auto* label = new QLabel(text, this);
        label->setFont(kitTextFont(13));
        row->addWidget(label);
        auto* close = new WIconButton(
            glyphs::close, [remove, value] { remove(value); }, 12, std::nullopt, translated("lblRemove"), this);
        close->setObjectName(QStringLiteral("chipRemove"));
        close->setFixedSize(20, 20);
        row->addWidget(close);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WSemanticColors& c = appTheme(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(c.borderDefault), 1));
        painter.setBrush(toQColor(c.surface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The chips' scroll area: as tall as its wrapped chips, between the face's
// minimum height and 120, scrolling beyond.
class ChipArea : public QScrollArea {
public:
    ChipArea(int minimumHeight, QWidget* parent) : QScrollArea(parent), floor(minimumHeight) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget(this);
        holder->setAutoFillBackground(false);
        flow = new FlowLayout(holder, 4, 4);
        flow->setContentsMargins(0, 5, 0, 5);
        setWidget(holder);
        // setWidget fills the holder's background: the face's box shows through.
        holder->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    FlowLayout* chips() const { return flow; }
    void setFloor(int minimumHeight) { floor = minimumHeight; }
    // The height for a width goes through the layouts, so that the face
    // grows with its chips in the same pass that gives it its width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        int available = std::max(width, 60);
        int wanted = flow->heightForWidth(available);
        if (wanted > WDropdown::chipAreaMaxHeight) {
            available -= verticalScrollBar()->sizeHint().width();
            wanted = flow->heightForWidth(available);
        }
        return std::clamp(wanted, floor, WDropdown::chipAreaMaxHeight);
    }
    QSize sizeHint() const override { return {120, heightForWidth(std::max(width(), 120))}; }
    QSize minimumSizeHint() const override { return {60, floor}; }
    void fit() {
        widget()->updateGeometry();
        updateGeometry();
    }

private:
    FlowLayout* flow;
    int floor;
};

}  // namespace

WDropdown::WDropdown(WDropdownKind kind, QWidget* parent) : QWidget(parent), variant(kind) {
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("dropdownTitle"));
    title->setFont(kitTextFont(13, 500));
    title->hide();
    column->addWidget(title);
    fade = new KitAnimation(200ms, kitClock(), this);
    connect(fade, &KitAnimation::valueChanged, this, [this] {
        if (list != nullptr) {
            list->viewport()->update();
        }
    });
    pulse = new KitAnimation(1600ms, kitClock(), this);
    settle = new KitAnimation(400ms, kitClock(), this);
    settle->setValue(1);
    for (KitAnimation* animation : {pulse, settle}) {
        connect(animation, &KitAnimation::valueChanged, this, [this] {
            if (faceBox != nullptr) {
                faceBox->update();
            }
        });
    }
    if (variant == WDropdownKind::multiSelect) {
        searchWanted = true;
    }
    buildFace();
    runFilter({});
}

WDropdown::~WDropdown() {
    debounce.reset();
    if (panel) {
        delete panel.data();
    }
}

void WDropdown::buildFace() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const bool glyph = variant != WDropdownKind::remoteSearch;
    faceBox = new WDropdownFace(this, glyph);
    faceBox->setObjectName(QStringLiteral("dropdownFace"));
    row->addWidget(faceBox, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    if (variant == WDropdownKind::inlineSearch || variant == WDropdownKind::remoteSearch) {
        faceField = new QLineEdit(faceBox);
        faceField->setFrame(false);
        faceField->setFont(kitTextFont(14));
        faceField->setAttribute(Qt::WA_TranslucentBackground);
        faceField->installEventFilter(this);
        faceBox->row()->addWidget(faceField);
        faceBox->setFocusProxy(faceField);
        if (variant == WDropdownKind::inlineSearch) {
            connect(faceField, &QLineEdit::textEdited, this, &WDropdown::scheduleFilter);
        } else {
            connect(faceField, &QLineEdit::textEdited, this, &WDropdown::onRemoteTextChanged);
        }
    } else if (variant == WDropdownKind::multiSelect) {
        auto* area = new ChipArea(faceBox->minimumFaceHeight(), faceBox);
        chips = area;
        faceBox->row()->addWidget(area);
    }
    refreshFace();
}

void WDropdown::setLabel(const QString& labelKey) {
    labelText = labelKey;
    refreshTitle();
}

void WDropdown::setRequired(bool isRequired) {
    required = isRequired;
    refreshTitle();
}

void WDropdown::refreshTitle() {
    title->setVisible(!labelText.isEmpty());
    QString text = translated(labelText).toHtmlEscaped();
    if (required) {
        const WSemanticColors& c = appTheme(this).colors;
        text += QStringLiteral(" <span style=\"color:%1\">*</span>").arg(toQColor(c.textDanger).name());
    }
    title->setText(text);
}

void WDropdown::setEntries(std::vector<WDropdownMenuEntry> entries) {
    menuEntries = std::move(entries);
    searchIndex = buildSearchIndex(menuEntries);
    entriesSet = true;
    switch (variant) {
        case WDropdownKind::singleSelect:
            runFilter({});
            updateCurrentChoice();
            break;
        case WDropdownKind::multiSelect:
            // The typed search stays and filters the new list.
            runFilter(search != nullptr ? search->text() : QString());
            refreshChips();
            break;
        case WDropdownKind::inlineSearch:
        case WDropdownKind::remoteSearch:
            break;
    }
    refreshFace();
}

void WDropdown::setItems(const std::vector<DropdownValue>& items) {
    if (entriesSet) {
        return;
    }
    setEntries(entriesFromItems(items));
    entriesSet = false;
}

void WDropdown::setAllEntries(std::optional<std::vector<WDropdownMenuEntry>> entries) {
    allEntries = std::move(entries);
    if (variant == WDropdownKind::multiSelect) {
        runFilter(search != nullptr ? search->text() : QString());
        refreshChips();
    }
}

const std::vector<WDropdownMenuEntry>& WDropdown::chipEntries() const {
    return allEntries ? *allEntries : menuEntries;
}

void WDropdown::setValue(const QVariant& value) {
    current = value;
    updateCurrentChoice();
}

void WDropdown::updateCurrentChoice() {
    chosenRow.reset();
    if (current.isValid()) {
        for (std::size_t i = 0; i < menuEntries.size(); ++i) {
            if (menuEntries[i].value == current) {
                chosenRow = static_cast<int>(i);
                break;
            }
        }
    }
    refreshFace();
}

void WDropdown::setHint(const QString& key) {
    hintKey = key;
    if (faceField != nullptr) {
        faceField->setPlaceholderText(variant == WDropdownKind::remoteSearch ? key : translated(key));
    }
    refreshFace();
}

void WDropdown::setLoading(bool loading) {
    if (loading == busy) {
        return;
    }
    busy = loading;
    if (busy) {
        startPulse();
    } else {
        settlePulse();
    }
    refreshFace();
}

void WDropdown::startPulse() {
    settleFrom = 0;
    settle->setValue(1);
    pulse->repeat();
}

void WDropdown::settlePulse() {
    settleFrom = pulseProgress();
    pulse->stop();
    settle->forward(0);
}

double WDropdown::pulseProgress() const {
    if (pulse->isRepeating()) {
        // Forwards then backwards: 800 ms each way.
        const double v = pulse->value();
        return v < 0.5 ? 2 * v : 2 - 2 * v;
    }
    return settleFrom * (1 - curves::easeOut(settle->value()));
}

double WDropdown::faceOpacity() const {
    return 1.0 - 0.5 * curves::easeInOut(pulseProgress());
}

double WDropdown::entriesOpacity() const {
    return std::clamp(curves::easeOutBack(fade->value()), 0.0, 1.0);
}

void WDropdown::setSearchEnabled(bool enabled) {
    searchWanted = enabled;
}

bool WDropdown::searchFlag() const {
    if (variant == WDropdownKind::inlineSearch) {
        return true;
    }
    return effectiveSearchFlag(menuEntries.size(), searchWanted);
}

bool WDropdown::hasSearchField() const {
    return (variant == WDropdownKind::singleSelect || variant == WDropdownKind::multiSelect) && searchFlag();
}

void WDropdown::setSelectedValues(const QStringList& values) {
    selected = values;
    if (selectAll != nullptr) {
        const QSignalBlocker quiet(selectAll);
        selectAll->setChecked(selected.contains(dropdown::allItemsValue));
    }
    refreshChips();
    if (model != nullptr) {
        model->setTicks(selected);
    }
}

void WDropdown::setAllEntriesMessage(const QString& messageKey) {
    allEntriesKey = messageKey;
    refreshChips();
}

void WDropdown::setShowAllEntriesChipWhenAllSelected(bool show) {
    allEntriesChip = show;
    refreshChips();
}

void WDropdown::setRemoteSearch(WDropdownRemoteSearch searchFunction) {
    remoteSearch = std::move(searchFunction);
}

void WDropdown::setOnRemoteChosen(std::function<void(const WDropdownRemoteResult&)> chosen) {
    remoteChosen = std::move(chosen);
}

void WDropdown::setFilterChips(QList<QWidget*> views) {
    filterChips.clear();
    for (QWidget* chip : views) {
        chip->setParent(this);
        chip->hide();
        filterChips.append(chip);
    }
    // The menu is made again with the new row the next time it opens.
    if (panel && !isMenuOpen() && !previewOnly) {
        delete panel.data();
        delete outside;
        outside = nullptr;
        model = nullptr;
        chipsRow = nullptr;
    }
}

void WDropdown::setDense(bool isDense) {
    dense = isDense;
    if (auto* area = dynamic_cast<ChipArea*>(chips)) {
        area->setFloor(faceBox->minimumFaceHeight());
        area->fit();
    }
    faceBox->updateGeometry();
    faceBox->update();
}

void WDropdown::setFillColor(std::optional<WColor> color) {
    fill = color;
    faceBox->update();
    if (panel) {
        panel->update();
    }
}

void WDropdown::setFieldEnabled(bool enabled) {
    fieldEnabled = enabled;
    if (faceField != nullptr) {
        faceField->setReadOnly(!enabled);
    }
    if (!enabled && isMenuOpen()) {
        closeMenu(true);
    }
    refreshFace();
}

void WDropdown::setTrailingWidget(QWidget* widget) {
    auto* row = faceBox->parentWidget() == this ? static_cast<QHBoxLayout*>(layout()->itemAt(1)->layout()) : nullptr;
    if (row == nullptr || widget == nullptr) {
        return;
    }
    trailing = widget;
    widget->setParent(this);
    row->insertSpacing(1, 12);
    row->insertWidget(2, widget);
}

void WDropdown::setSplitWidget(QWidget* widget) {
    auto* row = static_cast<QHBoxLayout*>(layout()->itemAt(1)->layout());
    if (widget == nullptr) {
        return;
    }
    split = widget;
    widget->setParent(this);
    row->addWidget(widget);
    faceBox->update();
}

QWidget* WDropdown::face() const {
    return faceField != nullptr ? static_cast<QWidget*>(faceField) : faceBox;
}

QString WDropdown::faceText() const {
    if (chosenRow) {
        const auto& entry = menuEntries[static_cast<std::size_t>(*chosenRow)];
        return entry.selectedText.isEmpty() ? entry.shownLabel() : entry.selectedText;
    }
    return hintKey.isEmpty() ? QString() : translated(hintKey);
}

bool WDropdown::faceShowsHint() const {
    return !chosenRow && !hintKey.isEmpty();
}

void WDropdown::refreshFace() {
    if (faceField != nullptr) {
        const WSemanticColors& c = appTheme(this).colors;
        faceField->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                .arg(toQColor(fieldEnabled ? c.textStrong : c.textDisabled).name(QColor::HexArgb)));
    }
    const bool clickable = fieldEnabled && !(variant == WDropdownKind::singleSelect && busy);
    faceBox->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    faceBox->update();
}

QStringList WDropdown::chipValues() const {
    QStringList values;
    if (chips == nullptr) {
        return values;
    }
    const auto* area = static_cast<const ChipArea*>(chips);
    for (int i = 0; i < area->chips()->count(); ++i) {
        if (QWidget* chip = area->chips()->itemAt(i)->widget()) {
            values.append(chip->objectName().mid(5));
        }
    }
    return values;
}

QWidget* WDropdown::chipArea() const {
    return chips;
}

void WDropdown::refreshChips() {
    auto* area = dynamic_cast<ChipArea*>(chips);
    if (area == nullptr) {
        return;
    }
    FlowLayout* flow = area->chips();
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* holder = area->widget();
    auto remove = [this](const QString& value) { removeChip(value); };
    if (selected.contains(dropdown::allItemsValue) && allEntriesChip) {
        const QString message =
            translated(allEntriesKey.isEmpty() ? QStringLiteral("lblIncludeAllEntries") : allEntriesKey);
        auto* chip = new Chip(message, dropdown::allItemsValue, std::nullopt, {}, remove, holder);
        flow->addWidget(chip);
        chip->show();
    } else {
        for (const auto& entry : chipEntries()) {
            const QString value = entry.value.toString();
            if (!entry.isSeparator() && !entry.isTitle() && selected.contains(value)) {
                auto* chip =
                    new Chip(entry.shownLabel(), value, entry.leadingGlyph, entry.tooltipMessage, remove, holder);
                flow->addWidget(chip);
                // Shown at once: a hidden widget has no size for the flow.
                chip->show();
            }
        }
    }
    area->fit();
    faceBox->layout()->invalidate();
    faceBox->updateGeometry();
    updateGeometry();
    // The chips may have wrapped onto another line: the menu follows the face.
    resizeMenu();
}

void WDropdown::removeChip(const QString& value) {
    Q_EMIT selectionChanged(removedChipSelection(chipEntries(), selected, value));
}

QListView* WDropdown::menuList() const {
    return list;
}

QLineEdit* WDropdown::searchField() const {
    return search;
}

QCheckBox* WDropdown::selectAllBox() const {
    return selectAll;
}

bool WDropdown::isMenuOpen() const {
    return panel && panel->isVisible();
}

void WDropdown::toggleMenu() {
    if (!fieldEnabled || (variant == WDropdownKind::singleSelect && busy)) {
        return;
    }
    if (variant == WDropdownKind::singleSelect || variant == WDropdownKind::multiSelect) {
        // Every entry again; the lines are built once, when the menu opens.
        filteredRows = filterDropdownEntries(searchIndex, {}, searchFlag());
        Q_EMIT filtered();
        if (search != nullptr) {
            const QSignalBlocker quiet(search);
            search->clear();
        }
    }
    if (isMenuOpen()) {
        closeMenu(true);
    } else {
        if (variant == WDropdownKind::inlineSearch) {
            filteredRows = filterDropdownEntries(searchIndex, faceField->text(), searchFlag());
            Q_EMIT filtered();
        }
        openMenu();
    }
}

void WDropdown::buildMenu() {
    if (panel) {
        return;
    }
    auto* frame = new MenuFrame(this);
    frame->setObjectName(QStringLiteral("dropdownMenu"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    if (hasSearchField()) {
        auto* top = new QWidget(frame);
        auto* row = new QHBoxLayout(top);
        row->setContentsMargins(variant == WDropdownKind::multiSelect ? 4 : 0, 4, 4, 4);
        row->setSpacing(4);
        if (variant == WDropdownKind::multiSelect) {
            selectAll = new QCheckBox(top);
            selectAll->setObjectName(QStringLiteral("dropdownSelectAll"));
            selectAll->setToolTip(translated("lblSelectAll"));
            connect(selectAll, &QCheckBox::clicked, this, [this] {
                const bool all = selected.contains(dropdown::allItemsValue);
                Q_EMIT selectionChanged(all ? QStringList() : selectAllSelection(menuEntries));
                const QSignalBlocker quiet(selectAll);
                selectAll->setChecked(selected.contains(dropdown::allItemsValue));
            });
            row->addWidget(selectAll);
        }
        search = new QLineEdit(top);
        search->setObjectName(QStringLiteral("dropdownSearch"));
        search->setFont(kitTextFont(14));
        search->setPlaceholderText(translated("lblFilter"));
        const WSemanticColors& c = appTheme(this).colors;
        search->addAction(glyphIcon(glyphs::search, 18, c.iconSecondary), QLineEdit::LeadingPosition);
        QAction* clear = search->addAction(glyphIcon(glyphs::close, 16, c.iconSecondary), QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("dropdownSearchClear"));
        connect(clear, &QAction::triggered, this, [this] {
            const QSignalBlocker quiet(search);
            search->clear();
            debounce.reset();
            runFilter({});
        });
        connect(search, &QLineEdit::textEdited, this, &WDropdown::scheduleFilter);
        search->installEventFilter(this);
        row->addWidget(search, 1);
        column->addWidget(top);
    }
    if (!filterChips.isEmpty()) {
        chipsRow = new QWidget(frame);
        chipsRow->setObjectName(QStringLiteral("dropdownFilterChips"));
        auto* row = new QHBoxLayout(chipsRow);
        row->setContentsMargins(8, 4, 8, 2);
        row->setSpacing(4);
        for (const QPointer<QWidget>& chip : filterChips) {
            if (chip) {
                row->addWidget(chip);
                chip->show();
            }
        }
        row->addStretch(1);
        column->addWidget(chipsRow);
    }
    list = new QListView(frame);
    list->setObjectName(QStringLiteral("dropdownList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(false);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    model = new WDropdownMenuModel(frame);
    list->setModel(model);
    list->setItemDelegate(new MenuDelegate(this, model.data(), list.data()));
    list->installEventFilter(this);
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { activateLine(index.row()); });
    column->addWidget(list, 1);
    panel = frame;
    outside = new ClickOutsideGroup(this);
    outside->add(faceBox);
    outside->add(frame);
    connect(outside, &ClickOutsideGroup::clickedOutside, this, [this] {
        if (isMenuOpen()) {
            closeMenu(false);
        }
    });
    refreshLines();
}

void WDropdown::openMenu() {
    if (previewOnly) {
        return;
    }
    buildMenu();
    stylePanel();
    if (selectAll != nullptr) {
        selectAll->setChecked(selected.contains(dropdown::allItemsValue));
    }
    refreshLines();
    OverlayHost* host = OverlayHost::of(this);
    host->attach(panel, faceBox,
                 [](const OverlayGeometry& geometry) { return QPoint(0, geometry.target.height() + 2); });
    resizeMenu();
    panel->show();
    panel->raise();
    fade->forward(0);
    // The highlighted line starts at the current choice, else the first line
    // that can be chosen.
    QModelIndex start;
    if (chosenRow && variant == WDropdownKind::singleSelect) {
        start = lineIndex(menuEntries[static_cast<std::size_t>(*chosenRow)].key());
    }
    for (int row = 0; !start.isValid() && row < model->rowCount(); ++row) {
        if (model->line(row)->enabled) {
            start = model->index(row);
        }
    }
    list->setCurrentIndex(start);
    if (search != nullptr) {
        search->setFocus(Qt::PopupFocusReason);
    } else if (faceField == nullptr) {
        list->setFocus(Qt::PopupFocusReason);
    }
    Q_EMIT menuStateChanged(true);
}

QWidget* WDropdown::menuPreview(int width, const QString& highlighted) {
    buildMenu();
    panel->setObjectName(QStringLiteral("dropdownMenuPreview"));
    stylePanel();
    refreshLines();
    fade->setValue(1);
    list->setCurrentIndex(lineIndex(highlighted));
    const int limit = variant == WDropdownKind::remoteSearch ? remoteMenuMaxHeight : menuMaxHeight;
    const int top = (search != nullptr ? search->parentWidget()->sizeHint().height() : 0) +
                    (chipsRow != nullptr ? chipsRow->sizeHint().height() : 0);
    panel->setFixedSize(width, std::min(limit, top + model->contentHeight() + 2));
    previewOnly = true;
    return panel;
}

void WDropdown::stylePanel() {
    const WSemanticColors& c = appTheme(this).colors;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, toQColor(fill.value_or(c.backgroundBase)));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(c.textStrong));
    panel->setPalette(palette);
}

void WDropdown::closeMenu(bool notify) {
    if (!isMenuOpen()) {
        return;
    }
    const bool hadFocus = panel->isAncestorOf(QApplication::focusWidget());
    if (OverlayHost* host = OverlayHost::existing(this)) {
        host->detach(panel);
    }
    panel->hide();
    if (hadFocus) {
        face()->setFocus(Qt::PopupFocusReason);
    }
    if (notify) {
        fade->reverse();
        Q_EMIT menuStateChanged(false);
    } else {
        fade->setValue(0);
    }
}

void WDropdown::resizeMenu() {
    if (!panel || previewOnly) {
        return;
    }
    // As wide as the face; as tall as its lines up to the maximum.
    panel->setFixedWidth(faceBox->width());
    const int limit = variant == WDropdownKind::remoteSearch ? remoteMenuMaxHeight : menuMaxHeight;
    int top = 0;
    if (search != nullptr) {
        top = search->parentWidget()->sizeHint().height();
    }
    if (chipsRow != nullptr) {
        top += chipsRow->sizeHint().height();
    }
    const int lines = model != nullptr ? model->contentHeight() : 0;
    panel->setFixedHeight(std::min(limit, top + lines + 2));
    if (OverlayHost* host = OverlayHost::existing(this)) {
        host->reposition();
    }
}

void WDropdown::scheduleFilter(const QString& query) {
    // Each keystroke restarts the pause; the filter runs once it settles.
    debounce = kitClock().singleShot(filterDelay, [this, query] {
        runFilter(query);
        if (variant == WDropdownKind::inlineSearch && !isMenuOpen() && fieldEnabled) {
            openMenu();
        }
    });
}

void WDropdown::runFilter(const QString& query) {
    filteredRows = filterDropdownEntries(searchIndex, query, searchFlag());
    refreshLines();
    Q_EMIT filtered();
}

void WDropdown::refreshLines() {
    if (model == nullptr) {
        return;
    }
    std::vector<MenuLine> lines;
    if (variant == WDropdownKind::remoteSearch) {
        const auto inert = [](const char* key) {
            MenuLine line;
            line.kind = MenuLine::Kind::inert;
            line.key = QString::fromLatin1(key);
            line.text = translated(key);
            return line;
        };
        if (remote == RemoteSearchMenuState::hint) {
            lines.push_back(inert("lblSearchHint"));
        } else if (remote == RemoteSearchMenuState::loading) {
            lines.push_back(inert("lblLoading"));
        } else if (results.empty()) {
            lines.push_back(inert("lblNoResultsFound"));
        } else {
            for (std::size_t i = 0; i < results.size(); ++i) {
                MenuLine line;
                line.kind = MenuLine::Kind::result;
                line.source = static_cast<int>(i);
                line.key = dropdown::optionKeyPrefix + results[i].brandName;
                line.text = results[i].brandName;
                line.secondText = results[i].domain;
                line.image = results[i].image;
                line.enabled = true;
                lines.push_back(std::move(line));
            }
        }
    } else if (filteredRows.empty()) {
        MenuLine line;
        line.kind = MenuLine::Kind::inert;
        line.key = QStringLiteral("lblNoResultsFound");
        line.text = translated("lblNoResultsFound");
        lines.push_back(std::move(line));
    } else {
        lines.reserve(filteredRows.size());
        const bool multi = variant == WDropdownKind::multiSelect;
        for (int index : filteredRows) {
            const auto& entry = menuEntries[static_cast<std::size_t>(index)];
            MenuLine line;
            line.source = index;
            line.key = entry.key();
            if (entry.isSeparator()) {
                line.kind = MenuLine::Kind::separator;
                line.indented = entry.indentedDivider;
            } else {
                line.text = searchIndex.shown[static_cast<std::size_t>(index)];
                line.bold = entry.isTitle();
                line.glyph = entry.leadingGlyph;
                line.enabled = entry.enabled;
                line.tooltip = entry.tooltipMessage;
                if (multi) {
                    const QString value = entry.value.toString();
                    line.value = value;
                    line.checkBox = !value.isEmpty() && !entry.isTitle();
                    line.ticked = isTicked(selected, value);
                }
            }
            lines.push_back(std::move(line));
        }
    }
    model->setLines(std::move(lines));
    resizeMenu();
}

QStringList WDropdown::shownLineKeys() const {
    QStringList keys;
    if (model == nullptr) {
        return keys;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        keys.append(model->line(row)->key);
    }
    return keys;
}

QModelIndex WDropdown::lineIndex(const QString& key) const {
    if (model == nullptr) {
        return {};
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->line(row)->key == key) {
            return model->index(row);
        }
    }
    return {};
}

void WDropdown::activateLine(int row) {
    const MenuLine* line = model != nullptr ? model->line(row) : nullptr;
    if (line == nullptr || !line->enabled) {
        return;
    }
    switch (variant) {
        case WDropdownKind::singleSelect: {
            const auto& entry = menuEntries[static_cast<std::size_t>(line->source)];
            current = entry.value;
            chosenRow = line->source;
            refreshFace();
            closeMenu(false);
            Q_EMIT changed(current);
            break;
        }
        case WDropdownKind::inlineSearch:
            faceField->setText(menuEntries[static_cast<std::size_t>(line->source)].value.toString());
            closeMenu(false);
            break;
        case WDropdownKind::multiSelect:
            Q_EMIT selectionChanged(toggledSelection(
                menuEntries, selected, menuEntries[static_cast<std::size_t>(line->source)].value.toString()));
            break;
        case WDropdownKind::remoteSearch: {
            const WDropdownRemoteResult chosen = results[static_cast<std::size_t>(line->source)];
            faceField->setText(chosen.brandName);
            if (remoteChosen) {
                remoteChosen(chosen);
            }
            closeMenu(true);
            break;
        }
    }
}

void WDropdown::moveInto(int step) {
    if (!isMenuOpen() || model == nullptr) {
        return;
    }
    const int count = model->rowCount();
    int row = list->currentIndex().isValid() ? list->currentIndex().row() : (step > 0 ? -1 : count);
    for (int i = 0; i < count; ++i) {
        row += step;
        if (row < 0 || row >= count) {
            break;
        }
        if (model->line(row)->enabled) {
            list->setCurrentIndex(model->index(row));
            list->scrollTo(model->index(row));
            break;
        }
    }
    list->setFocus(Qt::TabFocusReason);
}

void WDropdown::onRemoteTextChanged(const QString&) {
    debounce = kitClock().singleShot(remoteSearchDelay, [this] { triggerRemoteSearch(); });
}

void WDropdown::triggerRemoteSearch() {
    const QString query = faceField->text();
    ++searchTicket;
    if (query.size() < 3 || !remoteSearch) {
        remote = RemoteSearchMenuState::hint;
        results.clear();
        refreshLines();
        closeMenu(true);
        return;
    }
    remote = RemoteSearchMenuState::loading;
    refreshLines();
    detach(runRemoteSearch(query, searchTicket), "WDropdown.triggerRemoteSearch");
}

QCoro::Task<> WDropdown::runRemoteSearch(QString query, quint64 ticket) {
    QPointer<WDropdown> self(this);
    WDropdownRemoteSearch searchFunction = remoteSearch;
    std::vector<WDropdownRemoteResult> answer;
    try {
        auto found = co_await searchFunction(query);
        answer = std::move(found);
    } catch (const std::exception&) {
        // The menu stays at loading until the next search replaces it.
        co_return;
    }
    // An answer to an older query, or a field that is gone, changes nothing.
    if (!self || ticket != searchTicket) {
        co_return;
    }
    remote = RemoteSearchMenuState::results;
    results = std::move(answer);
    refreshLines();
    if (!results.empty()) {
        if (!isMenuOpen()) {
            openMenu();
        }
    } else {
        closeMenu(true);
    }
}

bool WDropdown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == faceField && variant == WDropdownKind::inlineSearch) {
        // Focus that comes back from the menu or with the window opens nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        if (byUser && !isMenuOpen() && fieldEnabled) {
            toggleMenu();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool inList = watched == list;
    switch (key->key()) {
        case Qt::Key_Escape:
            if (isMenuOpen()) {
                closeMenu(false);
                return true;
            }
            break;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (isMenuOpen()) {
                if (!inList && list->currentIndex().isValid()) {
                    list->setFocus(Qt::TabFocusReason);
                } else {
                    moveInto(key->key() == Qt::Key_Down ? 1 : -1);
                }
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (key->key() == Qt::Key_Space && !inList) {
                break;
            }
            if (isMenuOpen() && model != nullptr) {
                QModelIndex index = list->currentIndex();
                if (!index.isValid() && !inList) {
                    for (int row = 0; row < model->rowCount(); ++row) {
                        if (model->line(row)->enabled) {
                            index = model->index(row);
                            break;
                        }
                    }
                }
                if (index.isValid()) {
                    activateLine(index.row());
                    return true;
                }
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void WDropdown::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshTitle();
        refreshFace();
    }
}

}  // namespace korvane
