#include "shared/widgets/gallery/gallery_kit.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/buttons/w_button.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"
#include "shared/widgets/ui/buttons/w_popup_menu.h"
#include "shared/widgets/ui/buttons/w_split_filled_button.h"
#include "shared/widgets/ui/dashed_painters.h"
#include "shared/widgets/ui/input/mfa_code_formatter.h"
#include "shared/widgets/ui/input/mobile_editable_name_field.h"
#include "shared/widgets/ui/input/rename_field.h"
#include "shared/widgets/ui/input/w_text_field.h"
#include "shared/widgets/ui/motion.h"
#include "shared/widgets/ui/portal_callout.h"
#include "shared/widgets/ui/portal_tooltip.h"
#include "shared/widgets/ui/shimmer.h"
#include "shared/widgets/ui/w_tooltip.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace korvane {
namespace {

// A small caption in the scope's secondary text colour.
class Caption : public QWidget {
public:
    Caption(QString text, int width, QWidget* parent) : QWidget(parent), label(std::move(text)) {
        setFixedSize(width, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(kitTextFont(11));
        painter.setPen(toQColor(appTheme(this).colors.textSecondary));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

private:
    QString label;
};

// A section title in the strong text colour.
class SectionTitle : public QWidget {
public:
    SectionTitle(QString text, QWidget* parent) : QWidget(parent), title(std::move(text)) { setFixedHeight(26); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(kitTextFont(14, 600));
        painter.setPen(toQColor(appTheme(this).colors.textStrong));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignBottom, title);
    }

private:
    QString title;
};

struct PinnedState {
    QString name;
    Interaction interaction;
    bool disabled;
};

const std::array<PinnedState, 5>& pinnedStates() {
    static const std::array<PinnedState, 5> states{{
        {QStringLiteral("rest"), {}, false},
        {QStringLiteral("hovered"), {true, false, false}, false},
        {QStringLiteral("pressed"), {true, true, false}, false},
        {QStringLiteral("focused"), {false, false, true}, false},
        {QStringLiteral("disabled"), {}, true},
    }};
    return states;
}

void noop() {}

QWidget* row(QWidget* parent, int spacing = 10) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

void addTo(QWidget* holder, QWidget* widget, Qt::Alignment alignment = Qt::AlignVCenter) {
    static_cast<QHBoxLayout*>(holder->layout())->addWidget(widget, 0, alignment);
}

void finishRow(QWidget* holder) {
    static_cast<QHBoxLayout*>(holder->layout())->addStretch(1);
}

QWidget* wButtonGrid(QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    const auto& states = pinnedStates();
    for (std::size_t s = 0; s < states.size(); ++s) {
        layout->addWidget(new Caption(states[s].name, 90, grid), 0, static_cast<int>(s) + 1);
    }
    const auto& styles = EnumNames<WButtonStyle>::members;
    for (std::size_t k = 0; k < styles.size(); ++k) {
        const int line = static_cast<int>(k) + 1;
        layout->addWidget(
            new Caption(QString::fromLatin1(styles[k].data(), static_cast<qsizetype>(styles[k].size())), 90, grid),
            line, 0);
        for (std::size_t s = 0; s < states.size(); ++s) {
            auto* button = new WButton(QStringLiteral("Save"), states[s].disabled ? nullptr : noop,
                                       static_cast<WButtonStyle>(k), WButtonSize::standard, std::nullopt, false, grid);
            button->pinInteraction(states[s].interaction);
            layout->addWidget(button, line, static_cast<int>(s) + 1, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    layout->setColumnStretch(static_cast<int>(states.size()) + 1, 1);
    return grid;
}

// Keeps the shared shimmer loop alive (and still) as long as its owner.
class LoopHolder : public QObject {
public:
    LoopHolder(std::shared_ptr<KitAnimation> held, QObject* parent) : QObject(parent), loop(std::move(held)) {}
    std::shared_ptr<KitAnimation> loop;
};

// The three dashed outlines side by side.
class DashedSamples : public QWidget {
public:
    explicit DashedSamples(QWidget* parent) : QWidget(parent) { setFixedSize(3 * 110, 70); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const WSemanticColors& colors = appTheme(this).colors;
        const QSizeF tile(96, 60);
        painter.translate(2, 5);
        DashedBorderPainter{colors.borderBrand, 2}.paint(painter, tile);
        painter.translate(110, 0);
        DashedTileBorderPainter{colors.accentBrand}.paint(painter, tile);
        painter.translate(110, 0);
        DashedRoundedRectPainter{colors.accentBrand}.paint(painter, tile);
        painter.translate(100, 46);
        CornerGripPainter{colors.iconSecondary}.paint(painter, QSizeF(14, 14));
    }
};

}  // namespace

QWidget* kitPlaceholdersSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Held still while the page lives, so that the picture is the same every time.
    auto* holder = new LoopHolder(sharedShimmerLoop(), section);
    holder->loop->setValue(0.5);

    column->addWidget(new SectionTitle(QStringLiteral("Skeletons and shimmer rows"), section));
    auto* skeletons = row(section, 12);
    auto* controller = new KitAnimation(std::chrono::milliseconds(1400), skeletons);
    controller->setValue(0.5);
    addTo(skeletons, new ShimmerSkeleton(controller, 22, 22, 5, ShimmerSkeleton::Shape::circle, skeletons));
    addTo(skeletons, new ShimmerSkeleton(controller, 120, 14, 5, ShimmerSkeleton::Shape::rectangle, skeletons));
    addTo(skeletons, new ShimmerSkeleton(controller, 92, 14, 5, ShimmerSkeleton::Shape::rectangle, skeletons));
    addTo(skeletons, new AvatarSkeleton(36, skeletons));
    auto* loading = new CustomLoadingWidget(skeletons);
    loading->pinStill();
    addTo(skeletons, loading);
    addTo(skeletons, new ExampleChip(QStringLiteral("tag:"), QStringLiteral("servers"), skeletons));
    finishRow(skeletons);
    column->addWidget(skeletons);
    for (const bool leading : {true, false}) {
        auto* tile = new ListTileShimmer(leading, ShimmerSizeAvatar::Small, section);
        tile->setFixedSize(420, 56);
        column->addWidget(tile);
    }

    column->addWidget(new SectionTitle(QStringLiteral("Motion at rest and dashed outlines"), section));
    auto* motion = row(section, 16);
    const WSemanticColors& colors = appTheme(parent).colors;
    addTo(motion, new Opacitycon({glyphs::plus, colors.iconBrand, std::nullopt, {}, 0, 6, 16}, motion));
    auto* hovered = new Opacitycon({glyphs::plus, colors.iconBrand, std::nullopt, {}, 0, 6, 16}, motion);
    hovered->pinHovered(true);
    addTo(motion, hovered);
    addTo(motion, new Opacitycon({glyphs::close, colors.iconDanger, std::nullopt, {}, 0, 2, 14}, motion));
    addTo(motion, new DashedSamples(motion));
    finishRow(motion);
    column->addWidget(motion);
    return section;
}

QWidget* kitButtonsSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionTitle(QStringLiteral("WButton: styles and states"), section));
    column->addWidget(wButtonGrid(section));

    auto* sizes = row(section);
    for (const WButtonSize size : {WButtonSize::compact, WButtonSize::standard, WButtonSize::large}) {
        addTo(sizes,
              new WButton(QStringLiteral("Add entry"), noop, WButtonStyle::primary, size, glyphs::plus, false, sizes));
    }
    auto* fill = new WButton(QStringLiteral("Download the emergency kit and keep it safe"), noop,
                             WButtonStyle::secondary, WButtonSize::standard, std::nullopt, true, sizes);
    fill->setFixedWidth(190);
    fill->setFixedHeight(fill->heightForWidth(190));
    addTo(sizes, fill);
    finishRow(sizes);
    column->addWidget(new Caption(QStringLiteral("sizes, icon, fill"), 200, section));
    column->addWidget(sizes);

    column->addWidget(
        new SectionTitle(QStringLiteral("Icon, refresh, stepper, popup menu and split buttons"), section));
    auto* icons = row(section, 6);
    const std::array<std::pair<Interaction, bool>, 4> iconStates{{
        {{}, false},
        {{true, false, false}, false},
        {{false, false, true}, false},
        {{}, true},
    }};
    for (const auto& [interaction, disabled] : iconStates) {
        auto* plain = new WIconButton(glyphs::plus, disabled ? nullptr : noop, 16, std::nullopt, {}, icons);
        plain->pinInteraction(interaction);
        addTo(icons, plain);
    }
    auto* tinted = new WIconButton(glyphs::close, noop, 20, appTheme(parent).colors.iconDanger, {}, icons);
    tinted->pinInteraction(Interaction{true, false, false});
    addTo(icons, tinted);
    addTo(icons, new WRefreshButton([]() -> QCoro::Task<> { co_return; }, false, 16, icons));
    auto* busy = new WRefreshButton([]() -> QCoro::Task<> { co_return; }, false, 16, icons);
    busy->pinBusy();
    addTo(icons, busy);
    for (const auto& [interaction, disabled] : iconStates) {
        auto* stepper = new StepperButton(glyphs::chevronDown, disabled ? nullptr : noop, icons);
        stepper->pinInteraction(interaction);
        addTo(icons, stepper);
    }
    for (const auto& [interaction, disabled] : iconStates) {
        auto* popup = new WPopupMenu(glyphs::more, icons);
        popup->setEnabled(!disabled);
        popup->pinInteraction(interaction);
        addTo(icons, popup);
    }
    auto* compact = new WPopupMenu(glyphs::more, icons);
    compact->setCompact(true);
    compact->pinInteraction(Interaction{true, false, false});
    addTo(icons, compact);
    finishRow(icons);
    column->addWidget(icons);

    auto* splits = row(section);
    auto* enabled = new WSplitFilledButton(QStringLiteral("Save"), noop, true, {}, glyphs::chevronDown, splits);
    auto* hovered = new WSplitFilledButton(QStringLiteral("Save"), noop, true, {}, glyphs::chevronDown, splits);
    hovered->pinInteraction(Interaction{true, false, false});
    auto* disabled = new WSplitFilledButton(QStringLiteral("Save"), noop, false, {}, glyphs::chevronDown, splits);
    for (auto* split : {enabled, hovered, disabled}) {
        addTo(splits, split);
    }
    finishRow(splits);
    column->addWidget(splits);
    return section;
}

QWidget* kitFieldsSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionTitle(QStringLiteral("WTextField"), section));

    const auto actions = [] {
        return QList<WTextFieldAction>{WTextFieldAction::icon(glyphs::check, noop, QStringLiteral("Save")),
                                       WTextFieldAction::icon(glyphs::close, noop, QStringLiteral("Cancel"))};
    };
    struct FieldCase {
        QString caption;
        bool withActions;
        bool focused;
        bool disabled;
        bool hoverFirst;
    };
    const std::array<FieldCase, 6> cases{{
        {QStringLiteral("plain"), false, false, false, false},
        {QStringLiteral("plain, disabled"), false, false, true, false},
        {QStringLiteral("actions"), true, false, false, false},
        {QStringLiteral("actions, focused"), true, true, false, false},
        {QStringLiteral("actions, hovered action"), true, false, false, true},
        {QStringLiteral("actions, disabled"), true, false, true, false},
    }};
    auto* grid = new QWidget(section);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(6);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FieldCase& c = cases[i];
        const int r = static_cast<int>(i / 2) * 2;
        const int col = static_cast<int>(i % 2);
        layout->addWidget(new Caption(c.caption, 260, grid), r, col);
        auto* field = c.withActions ? new WTextField(actions(), grid) : new WTextField(QList<WTextFieldAction>{}, grid);
        field->field()->setText(QStringLiteral("vault.example.com"));
        field->field()->setFocusPolicy(Qt::NoFocus);
        field->pinFocused(c.focused);
        field->setEnabled(!c.disabled);
        if (c.hoverFirst && field->hasActions()) {
            field->actionButtons().front()->pinInteraction(Interaction{true, false, false});
        }
        field->setFixedWidth(280);
        layout->addWidget(field, r + 1, col);
    }
    column->addWidget(grid);

    column->addWidget(new SectionTitle(QStringLiteral("Code, rename and name header"), section));
    auto* helpers = row(section, 16);
    auto* code = new WTextField(QList<WTextFieldAction>{}, helpers);
    auto* formatter = new MfaCodeFormatter(code);
    code->setValidator(formatter);
    code->field()->setFocusPolicy(Qt::NoFocus);
    code->field()->setText(QStringLiteral("12-34 56 78"));
    code->setFixedWidth(120);
    addTo(helpers, code);
    auto* rename = new RenameField(QStringLiteral("Servers"), nullptr, nullptr, 13, helpers);
    rename->setFocusPolicy(Qt::NoFocus);
    rename->setFixedWidth(160);
    addTo(helpers, rename);
    auto* name = new MobileEditableNameField(QStringLiteral("Personal vault"), nullptr, helpers);
    name->setFixedWidth(300);
    addTo(helpers, name);
    finishRow(helpers);
    column->addWidget(helpers);
    return section;
}

QWidget* kitPopupsSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const AppTheme& theme = appTheme(parent);

    column->addWidget(new SectionTitle(QStringLiteral("Menu, tooltip card and portal tooltip"), section));
    auto* first = row(section, 12);
    // The menu as it looks open, drawn in place instead of as a window.
    auto* menuColumn = new QWidget(first);
    auto* menuLayout = new QVBoxLayout(menuColumn);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(2);
    auto* opener = new WPopupMenu(glyphs::more, menuColumn);
    opener->pinInteraction(Interaction{true, false, false});
    menuLayout->addWidget(opener, 0, Qt::AlignLeft);
    auto* menu = new KitMenu(menuColumn);
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(QStringLiteral("Copy password"));
    QAction* active = menu->addAction(QStringLiteral("Open in browser"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"));
    menu->setActiveAction(active);
    menu->setFixedSize(menu->sizeHint());
    menuLayout->addWidget(menu, 0, Qt::AlignLeft);
    menuLayout->addStretch(1);
    addTo(first, menuColumn, Qt::AlignTop);

    auto* card =
        new WTooltipCard(theme, QStringLiteral("Shared with the Operations group and 3 users"), nullptr, first);
    card->setFixedSize(card->sizeHint());
    addTo(first, card, Qt::AlignTop);

    auto* body = new PortalTooltipBody(theme, new QLabel(QStringLiteral("Administrators")), std::nullopt, first);
    body->setFixedSize(body->sizeHint());
    addTo(first, body, Qt::AlignTop);
    finishRow(first);
    column->addWidget(first);

    column->addWidget(new SectionTitle(QStringLiteral("Callouts: arrow on each side, clamped near a corner"), section));
    auto* callouts = row(section, 12);
    const std::array<std::pair<CalloutArrowSide, std::optional<double>>, 5> sides{{
        {CalloutArrowSide::top, std::nullopt},
        {CalloutArrowSide::bottom, 40.0},
        {CalloutArrowSide::left, std::nullopt},
        {CalloutArrowSide::right, std::nullopt},
        {CalloutArrowSide::top, 2.0},  // clamped 15 from the corner
    }};
    for (const auto& [side, centre] : sides) {
        auto* arrow = new ArrowCentre(callouts);
        arrow->set(centre);
        auto* callout = new PortalCallout(theme, QStringLiteral("Open your vaults from here."), QStringLiteral("Close"),
                                          noop, 220, side, arrow, callouts);
        callout->finishAppearing();
        callout->setFixedSize(callout->sizeHint());
        addTo(callouts, callout, Qt::AlignTop);
    }
    finishRow(callouts);
    column->addWidget(callouts);
    return section;
}

}  // namespace korvane
