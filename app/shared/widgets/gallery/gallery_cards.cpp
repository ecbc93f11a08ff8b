#include "shared/widgets/gallery/gallery_cards.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/dropdown/w_dropdown.h"
#include "shared/widgets/ui/tiles/entries_expansion_tile.h"
#include "shared/widgets/ui/tiles/kit_small_views.h"
#include "shared/widgets/ui/tiles/vault_empty_state_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace korvane {

namespace {

class Title : public QWidget {
public:
    Title(QString text, QWidget* parent) : QWidget(parent), title(std::move(text)) { setFixedHeight(26); }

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

QHBoxLayout* addRow(QVBoxLayout* column, QWidget* parent, int spacing = 16) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    column->addWidget(holder);
    return row;
}

QVBoxLayout* cell(QHBoxLayout* row, int width) {
    auto* holder = new QWidget(row->parentWidget());
    holder->setFixedWidth(width);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    row->addWidget(holder, 0, Qt::AlignTop);
    return column;
}

WDropdownMenuEntry line(const QString& value, const QString& label, bool enabled = true) {
    WDropdownMenuEntry e;
    e.value = value;
    e.label = label;
    e.enabled = enabled;
    return e;
}

std::vector<WDropdownMenuEntry> vaultEntries() {
    std::vector<WDropdownMenuEntry> entries{
        wDropdownTitle(QStringLiteral("Shared vaults")),
        line(QStringLiteral("ops"), QStringLiteral("Operations")),
        line(QStringLiteral("fin"), QStringLiteral("Finance")),
        wDropdownSeparator(),
        line(QStringLiteral("arch"), QStringLiteral("Archive (read only)"), false),
        line(QStringLiteral("me"), QStringLiteral("My vault")),
    };
    entries[5].leadingGlyph = 0xEDFF;
    return entries;
}

std::vector<WDropdownMenuEntry> teamEntries() {
    std::vector<WDropdownMenuEntry> entries;
    for (const char* name : {"Administrators", "Help desk", "Network", "Security", "Developers", "Auditors"}) {
        entries.push_back(line(QString::fromLatin1(name).toLower(), QString::fromLatin1(name)));
    }
    return entries;
}

}  // namespace

QWidget* kitDropdownsSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(
        new Title(QStringLiteral("Single select: open with heading, separator and disabled line"), section));
    QHBoxLayout* first = addRow(column, section);
    QVBoxLayout* open = cell(first, 240);
    auto* single = new WDropdown(WDropdownKind::singleSelect, open->parentWidget());
    single->setLabel(QStringLiteral("Vault"));
    single->setRequired(true);
    single->setEntries(vaultEntries());
    single->setValue(QStringLiteral("fin"));
    open->addWidget(single);
    open->addSpacing(2);
    open->addWidget(single->menuPreview(240, QStringLiteral("wdropdown_option_ops")));
    open->addStretch(1);

    QVBoxLayout* faces = cell(first, 240);
    auto* hinted = new WDropdown(WDropdownKind::singleSelect, faces->parentWidget());
    hinted->setLabel(QStringLiteral("Folder"));
    hinted->setHint(QStringLiteral("Choose a folder"));
    faces->addWidget(hinted);
    auto* dense = new WDropdown(WDropdownKind::singleSelect, faces->parentWidget());
    dense->setDense(true);
    dense->setEntries(vaultEntries());
    dense->setValue(QStringLiteral("me"));
    faces->addWidget(dense);
    auto* disabled = new WDropdown(WDropdownKind::singleSelect, faces->parentWidget());
    disabled->setEntries(vaultEntries());
    disabled->setValue(QStringLiteral("ops"));
    disabled->setFieldEnabled(false);
    faces->addWidget(disabled);
    auto* split = new WDropdown(WDropdownKind::singleSelect, faces->parentWidget());
    split->setEntries(vaultEntries());
    split->setValue(QStringLiteral("ops"));
    auto* splitPart = new QLabel(QStringLiteral(" Go "), faces->parentWidget());
    splitPart->setAutoFillBackground(true);
    QPalette splitPalette = splitPart->palette();
    splitPalette.setColor(QPalette::Window, toQColor(appTheme(parent).colors.accentBrand));
    splitPalette.setColor(QPalette::WindowText, Qt::white);
    splitPart->setPalette(splitPalette);
    split->setSplitWidget(splitPart);
    faces->addWidget(split);
    auto* inlineSearch = new WDropdown(WDropdownKind::inlineSearch, faces->parentWidget());
    inlineSearch->setLabel(QStringLiteral("lblVPNGroup"));
    inlineSearch->textField()->setText(QStringLiteral("grp-remote"));
    faces->addWidget(inlineSearch);
    auto* remote = new WDropdown(WDropdownKind::remoteSearch, faces->parentWidget());
    remote->setHint(QStringLiteral("Search a brand"));
    faces->addWidget(remote);
    faces->addStretch(1);
    first->addStretch(1);

    column->addWidget(new Title(QStringLiteral("Multi select: wrapping chips, open menu"), section));
    QHBoxLayout* second = addRow(column, section);
    QVBoxLayout* chips = cell(second, 260);
    auto* multi = new WDropdown(WDropdownKind::multiSelect, chips->parentWidget());
    multi->setLabel(QStringLiteral("Groups"));
    multi->setEntries(teamEntries());
    multi->setSelectedValues({QStringLiteral("administrators"), QStringLiteral("help desk"), QStringLiteral("network"),
                              QStringLiteral("security")});
    chips->addWidget(multi);
    chips->addSpacing(2);
    chips->addWidget(multi->menuPreview(260, QStringLiteral("wdropdown_option_network")));
    chips->addStretch(1);
    QVBoxLayout* all = cell(second, 260);
    auto* everything = new WDropdown(WDropdownKind::multiSelect, all->parentWidget());
    everything->setLabel(QStringLiteral("Every group"));
    everything->setEntries(teamEntries());
    QStringList values{QStringLiteral("__ALL_ITEMS__")};
    for (const auto& entry : teamEntries()) {
        values.append(entry.value.toString());
    }
    everything->setSelectedValues(values);
    all->addWidget(everything);
    all->addStretch(1);
    second->addStretch(1);
    // The row's height is taken before the chips wrap: room for the open menu.
    second->parentWidget()->setMinimumHeight(140 + multi->menu()->height());
    return section;
}

QWidget* kitEmptyStatesSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const AppTheme& theme = appTheme(parent);

    column->addWidget(new Title(QStringLiteral("Vault empty state: full with add, full, slim, offline"), section));
    QHBoxLayout* cards = addRow(column, section, 12);
    struct CardSetup {
        int width;
        bool mayAdd;
        EmptyStateConnectivity connectivity;
    };
    for (const CardSetup& setup :
         {CardSetup{300, true, EmptyStateConnectivity::online}, CardSetup{200, false, EmptyStateConnectivity::online},
          CardSetup{110, true, EmptyStateConnectivity::online},
          CardSetup{240, true, EmptyStateConnectivity::offline}}) {
        auto* card = new VaultEmptyStateCard(cards->parentWidget());
        card->setFixedWidth(setup.width);
        card->setMayAddVaults(setup.mayAdd);
        card->setAddAction([] {});
        card->setConnectivity(setup.connectivity);
        cards->addWidget(card, 0, Qt::AlignTop);
    }
    cards->addStretch(1);

    column->addWidget(new Title(QStringLiteral("Empty data, dots, badges, rail tile and link"), section));
    QHBoxLayout* small = addRow(column, section, 16);
    auto* empty = new EmptyData(QStringLiteral("No entries"), 0.8, small->parentWidget());
    empty->setFixedSize(empty->sizeHint());
    small->addWidget(empty);
    small->addWidget(
        new SectionHeader(QStringLiteral("General"), theme.colors.textSecondary, 14, 600, small->parentWidget()));
    small->addWidget(changeIndicatorDot(std::nullopt, small->parentWidget()));
    small->addWidget(changeIndicatorDot(3, small->parentWidget()));
    small->addWidget(new DefaultVaultDot(small->parentWidget()));
    small->addWidget(
        new MobileSectionTrailingIndicator(QStringLiteral("entries/custom-fields"), 3, small->parentWidget()));
    small->addWidget(new MobileSectionTrailingIndicator(QStringLiteral("entries/general"), 2, small->parentWidget()));
    auto* rail = new QWidget(small->parentWidget());
    rail->setAutoFillBackground(true);
    QPalette railPalette = rail->palette();
    railPalette.setColor(QPalette::Window, toQColor(themeDataNavigation().colors.backgroundPanel));
    rail->setPalette(railPalette);
    auto* railRow = new QHBoxLayout(rail);
    railRow->setContentsMargins(8, 8, 8, 8);
    railRow->setSpacing(8);
    railRow->addWidget(new RailAddTile(
        true, QStringLiteral("Add a space"), [] {}, rail));
    railRow->addWidget(new RailAddTile(
        false, QStringLiteral("Add a space"), [] {}, rail));
    small->addWidget(rail);
    small->addWidget(new TessaryUrlLink(QStringLiteral("https://vault.example.com"), small->parentWidget()));
    small->addStretch(1);

    column->addWidget(new Title(QStringLiteral("Groups, tip rows and form header"), section));
    QHBoxLayout* groups = addRow(column, section, 16);
    QVBoxLayout* left = cell(groups, 300);
    auto* collapsed = new CollapsibleGroup(new QLabel(QStringLiteral("Advanced")), true, false, left->parentWidget());
    collapsed->addChild(new QLabel(QStringLiteral("Hidden")));
    left->addWidget(collapsed);
    auto* expanded = new CollapsibleGroup(new QLabel(QStringLiteral("Security")), true, true, left->parentWidget());
    expanded->addChild(new QLabel(QStringLiteral("Two-factor sign-in")));
    left->addWidget(expanded);
    left->addWidget(new SearchTipTile(QStringLiteral("tag:"), QStringLiteral("Entries with a tag"), false, {},
                                      left->parentWidget()));
    left->addWidget(new SearchTipTile(QStringLiteral("url:"), QStringLiteral("Entries with an address"), true, {},
                                      left->parentWidget()));
    left->addWidget(
        new SearchTipTile(0xEA7C, QStringLiteral("Open the documentation"), false, {}, left->parentWidget()));
    left->addStretch(1);
    QVBoxLayout* right = cell(groups, 320);
    right->addWidget(new FormHeader({QStringLiteral("Edit entry"), nullptr, nullptr, nullptr, false, {}, {}, nullptr},
                                    right->parentWidget()));
    auto* tile = new WEntriesExpansionTile(
        QStringLiteral("Sessions"),
        {{QStringLiteral("Web server (RDP)")}, {QStringLiteral("Database host")}, {QStringLiteral("Jump box")}},
        right->parentWidget());
    tile->setExpanded(true);
    right->addWidget(tile);
    right->addWidget(new PermissionPickerRow({"1", "Ana Lopez", true, true}, true, {}, {}, right->parentWidget()));
    right->addWidget(new PermissionPickerRow({"2", "Operations", false, false}, false, {}, {}, right->parentWidget()));
    right->addWidget(havingTroubleLoginFooter({}, right->parentWidget()));
    right->addWidget(releaseNotesResetBtn({}, right->parentWidget()));
    right->addStretch(1);
    groups->addStretch(1);
    return section;
}

}  // namespace korvane
