#include "shared/widgets/gallery/gallery.h"

#include "shared/theme/extensions/text_styles.h"
#include "shared/theme/korvane_style.h"
#include "shared/widgets/gallery/gallery_cards.h"
#include "shared/widgets/gallery/gallery_kit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <array>

namespace korvane {
namespace {

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QFont kitFont(double pixelSize, int weight) {
    QFont font = QApplication::font();
    font.setFamily(latin(kitFontFamily));
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// A heading in the scope's strong text colour.
class Heading : public QWidget {
public:
    Heading(QString text, QWidget* parent) : QWidget(parent), title(std::move(text)) { setFixedHeight(28); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(kitFont(16, 600));
        const AppTheme& theme = appTheme(this);
        painter.setPen(toQColor(theme.colors.textStrong));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         title + (theme.isDark() ? QStringLiteral(" · dark") : QStringLiteral(" · light")));
    }

private:
    QString title;
};

// Every colour role as a swatch with its name, in record order.
class SwatchGrid : public QWidget {
public:
    explicit SwatchGrid(QWidget* parent) : QWidget(parent) {
        setFixedSize(columns * cellWidth, rowsNeeded() * cellHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const WSemanticColors& colors = appTheme(this).colors;
        painter.setFont(kitFont(11, 400));
        const auto& roles = semanticRoles();
        for (std::size_t i = 0; i < roles.size(); ++i) {
            const int column = static_cast<int>(i) / rowsNeeded();
            const int row = static_cast<int>(i) % rowsNeeded();
            const QRect cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            const QRect swatch(cell.left(), cell.top() + 2, swatchWidth, cellHeight - 4);
            // Translucent roles show over the surface they are meant for.
            painter.fillRect(swatch, toQColor(colors.surface));
            painter.fillRect(swatch, toQColor(colors.*roles[i].field));
            painter.setPen(toQColor(colors.borderDefault));
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            painter.setPen(toQColor(colors.textDefault));
            painter.drawText(cell.adjusted(swatchWidth + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             latin(roles[i].name));
        }
    }

private:
    static constexpr int columns = 3;
    static constexpr int cellWidth = 176;
    static constexpr int cellHeight = 22;
    static constexpr int swatchWidth = 34;
    static int rowsNeeded() { return (static_cast<int>(semanticRoleCount) + columns - 1) / columns; }
};

// The type scale: the kit's six styles and the eleven text-theme slots.
class TypeScale : public QWidget {
public:
    explicit TypeScale(QWidget* parent) : QWidget(parent) {
        int height = 0;
        for (const auto& line : lines()) {
            height += rowHeight(line.style);
        }
        setFixedSize(560, height + 2 * extraRow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const WSemanticColors& colors = appTheme(this).colors;
        int y = 0;
        for (const auto& line : lines()) {
            const int height = rowHeight(line.style);
            painter.setFont(kitFont(11, 400));
            painter.setPen(toQColor(colors.textTertiary));
            painter.drawText(QRect(0, y, 150, height), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("%1 %2/%3").arg(line.name).arg(line.style.size).arg(line.style.lineHeight));
            painter.setFont(kitFont(line.style.size, line.style.weight));
            painter.setPen(toQColor(colors.textDefault));
            painter.drawText(QRect(150, y, width() - 150, height), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Vault Keys 0123"));
            y += height;
        }
        // The monospace face of values and code, and the icon font's glyphs.
        painter.setFont(kitFont(11, 400));
        painter.setPen(toQColor(colors.textTertiary));
        painter.drawText(QRect(0, y, 150, extraRow), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("monospace 14"));
        painter.drawText(QRect(0, y + extraRow, 150, extraRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("KorvaneIcons 16"));
        QFont mono(latin(kitMonospaceFamily));
        mono.setPixelSize(14);
        mono.setHintingPreference(QFont::PreferNoHinting);
        mono.setStyleStrategy(QFont::NoSubpixelAntialias);
        painter.setFont(mono);
        painter.setPen(toQColor(colors.textDefault));
        painter.drawText(QRect(150, y, width() - 150, extraRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("p4$$w0rd {0O1lI}"));
        QFont icons(latin(kitIconFamily));
        icons.setPixelSize(16);
        painter.setFont(icons);
        painter.setPen(toQColor(colors.iconBrand));
        QString glyphs;
        for (const char16_t glyph : {u'\xE906', u'\xE920', u'\xE93E', u'\xEAB6', u'\xE900', u'\xE907', u'\xE909',
                                     u'\xE90A', u'\xE90C', u'\xE90D', u'\xE90E', u'\xE90F', u'\xE913', u'\xE916'}) {
            glyphs += QChar(glyph);
            glyphs += QChar(u' ');
        }
        painter.drawText(QRect(150, y + extraRow, width() - 150, extraRow), Qt::AlignLeft | Qt::AlignVCenter, glyphs);
    }

private:
    static constexpr int extraRow = 28;
    struct Line {
        QString name;
        WTextStyle style;
    };
    static int rowHeight(const WTextStyle& style) { return static_cast<int>(style.size * style.lineHeight) + 6; }
    static std::vector<Line> lines() {
        const WTextStyleExt ext = wTextStyleExt();
        std::vector<Line> all{
            {QStringLiteral("buttonLarge"), ext.buttonLarge}, {QStringLiteral("button"), ext.button},
            {QStringLiteral("buttonSmall"), ext.buttonSmall}, {QStringLiteral("tileTitle"), ext.tileTitle},
            {QStringLiteral("caption"), ext.caption},         {QStringLiteral("subheading"), ext.subheading},
        };
        for (const auto& entry : wTextTheme()) {
            all.push_back({latin(entry.name), entry.style});
        }
        return all;
    }
};

// A push button painted in a fixed state, so every state can be seen at once.
class StateButton : public QPushButton {
public:
    StateButton(const QString& text, ControlState state, QWidget* parent) : QPushButton(text, parent), forced(state) {
        setEnabled(!state.disabled);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
        if (forced.hovered) {
            option.state |= QStyle::State_MouseOver;
        }
        if (forced.pressed) {
            option.state |= QStyle::State_Sunken;
        }
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    ControlState forced;
};

class Label : public QWidget {
public:
    Label(QString text, int width, QWidget* parent) : QWidget(parent), label(std::move(text)) {
        setFixedSize(width, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(kitFont(11, 400));
        painter.setPen(toQColor(appTheme(this).colors.textSecondary));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

private:
    QString label;
};

QWidget* buttonGrid(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(6);
    const std::array<std::pair<QString, ControlState>, 4> states{{
        {QStringLiteral("rest"), ControlState{}},
        {QStringLiteral("hovered"), ControlState{false, false, true}},
        {QStringLiteral("pressed"), ControlState{false, true, true}},
        {QStringLiteral("disabled"), ControlState{true, false, false}},
    }};
    for (std::size_t s = 0; s < states.size(); ++s) {
        layout->addWidget(new Label(states[s].first, 60, grid), 0, static_cast<int>(s) + 1);
    }
    const auto& kinds = EnumNames<ButtonKind>::members;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        layout->addWidget(new Label(latin(kinds[k]), 130, grid), row, 0);
        for (std::size_t s = 0; s < states.size(); ++s) {
            auto* cell = new QWidget(grid);
            auto* sizes = new QHBoxLayout(cell);
            sizes->setContentsMargins(0, 0, 0, 0);
            sizes->setSpacing(6);
            for (const ButtonSize size : {ButtonSize::Small, ButtonSize::Medium, ButtonSize::Large}) {
                auto* button = new StateButton(QStringLiteral("Save"), states[s].second, cell);
                setButtonStyle(button, static_cast<ButtonKind>(k), size);
                sizes->addWidget(button, 0, Qt::AlignVCenter);
            }
            layout->addWidget(cell, row, static_cast<int>(s) + 1);
        }
    }
    return grid;
}

QWidget* pageContent(const QString& page, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);
    if (page == QLatin1String("theme")) {
        layout->addWidget(new Heading(QStringLiteral("Colour roles"), content));
        layout->addWidget(new SwatchGrid(content));
    } else if (page == QLatin1String("type")) {
        layout->addWidget(new Heading(QStringLiteral("Type scale"), content));
        layout->addWidget(new TypeScale(content));
    } else if (page == QLatin1String("buttons")) {
        layout->addWidget(new Heading(QStringLiteral("Buttons: kinds, sizes and states"), content));
        layout->addWidget(buttonGrid(content));
        auto* controls = new QWidget(content);
        auto* row = new QHBoxLayout(controls);
        row->setContentsMargins(0, 8, 0, 0);
        auto* checked = new QCheckBox(QStringLiteral("Checked"), controls);
        checked->setChecked(true);
        row->addWidget(checked);
        row->addWidget(new QCheckBox(QStringLiteral("Unchecked"), controls));
        auto* field = new QLineEdit(QStringLiteral("Text field"), controls);
        field->setFixedWidth(180);
        row->addWidget(field);
        auto* error = new QLineEdit(QStringLiteral("In error"), controls);
        error->setFixedWidth(180);
        setFieldError(error, true);
        row->addWidget(error);
        row->addStretch(1);
        layout->addWidget(controls);
        layout->addWidget(kitButtonsSection(content));
    } else if (page == QLatin1String("fields")) {
        layout->addWidget(new Heading(QStringLiteral("Fields and input helpers"), content));
        layout->addWidget(kitFieldsSection(content));
    } else if (page == QLatin1String("placeholders")) {
        layout->addWidget(new Heading(QStringLiteral("Placeholders, motion and painters"), content));
        layout->addWidget(kitPlaceholdersSection(content));
    } else if (page == QLatin1String("dropdowns")) {
        layout->addWidget(new Heading(QStringLiteral("Dropdowns"), content));
        layout->addWidget(kitDropdownsSection(content));
    } else if (page == QLatin1String("empty-states")) {
        layout->addWidget(new Heading(QStringLiteral("Empty states, cards and small views"), content));
        layout->addWidget(kitEmptyStatesSection(content));
    } else if (page == QLatin1String("popups")) {
        layout->addWidget(new Heading(QStringLiteral("Popups: menu, tooltips and callouts"), content));
        layout->addWidget(kitPopupsSection(content));
    }
    layout->addStretch(1);
    return content;
}

QWidget* pageWith(const QString& page, ThemeScope* first, ThemeScope* second, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("galleryPage_") + page);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (ThemeScope* scope : {first, second}) {
        scope->setParent(holder);
        auto* column = new QVBoxLayout(scope);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pageContent(page, scope));
        row->addWidget(scope, 1);
    }
    return holder;
}

}  // namespace

QStringList galleryPageNames() {
    return {QStringLiteral("theme"),     QStringLiteral("type"),        QStringLiteral("buttons"),
            QStringLiteral("fields"),    QStringLiteral("popups"),      QStringLiteral("placeholders"),
            QStringLiteral("dropdowns"), QStringLiteral("empty-states")};
}

QWidget* createGalleryPage(const QString& page, ProviderContainer& instance, QWidget* parent) {
    if (!galleryPageNames().contains(page)) {
        return nullptr;
    }
    return pageWith(page, new ThemeScope(instance), new NavigationScope, parent);
}

QWidget* createGalleryPage(const QString& page, const AppTheme& first, const AppTheme& second, QWidget* parent) {
    if (!galleryPageNames().contains(page)) {
        return nullptr;
    }
    return pageWith(page, new ThemeScope(first), new ThemeScope(second), parent);
}

QImage grabGalleryWidget(QWidget* page) {
    // Laid out as if shown, but never on a screen.
    page->setAttribute(Qt::WA_DontShowOnScreen, true);
    page->show();
    page->adjustSize();
    QApplication::processEvents();
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::transparent);
    page->render(&image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

GalleryWindow::GalleryWindow(ProviderContainer& instance, QWidget* parent)
    : ThemeScope(instance, parent), list(new QListWidget(this)), pages(new QStackedWidget(this)) {
    setWindowTitle(QStringLiteral("Korvane kit gallery"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list->setFixedWidth(140);
    list->setFrameShape(QFrame::NoFrame);
    for (const QString& page : galleryPageNames()) {
        list->addItem(page);
        // Pages are wider than most screens: they scroll.
        auto* scroll = new QScrollArea(pages);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(createGalleryPage(page, instance));
        pages->addWidget(scroll);
    }
    row->addWidget(list);
    row->addWidget(pages, 1);
    connect(list, &QListWidget::currentRowChanged, pages, &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);
}

GalleryWindow::~GalleryWindow() = default;

bool GalleryWindow::showPage(const QString& page) {
    const auto index = galleryPageNames().indexOf(page);
    if (index < 0) {
        return false;
    }
    list->setCurrentRow(static_cast<int>(index));
    return true;
}

QWidget* GalleryWindow::currentPage() const {
    const auto* scroll = qobject_cast<const QScrollArea*>(pages->currentWidget());
    return scroll != nullptr ? scroll->widget() : nullptr;
}

}  // namespace korvane
