#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/dialog_layer.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/ui/tiles/entries_expansion_tile.h"
#include "shared/widgets/ui/tiles/kit_small_views.h"
#include "shared/widgets/ui/tiles/vault_empty_state_card.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

class TilesTest : public testing::Test {
protected:
    void SetUp() override { scope.resize(600, 800); }
    void show() {
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    ThemeScope scope{appThemeFor(Brightness::Light)};
    QVBoxLayout* layout = new QVBoxLayout(&scope);
};

struct CardCase {
    const char* name;
    int width;
    EmptyStateConnectivity connectivity;
    bool mayAdd;
    bool slim;
    bool expectSlim;
    bool expectAdd;
    bool expectBrowse;
    const char* expectBrowseKind;  // "text", "filled", "icon" or ""
};

class EmptyStateCardTest : public TilesTest, public testing::WithParamInterface<CardCase> {};

TEST_P(EmptyStateCardTest, VariantFollowsWidthConnectivityAndRights) {
    const CardCase& c = GetParam();
    auto* card = new VaultEmptyStateCard(&scope);
    card->setMayAddVaults(c.mayAdd);
    card->setAddAction([] {});
    card->setSlim(c.slim);
    card->setConnectivity(c.connectivity);
    card->setFixedWidth(c.width);
    layout->addWidget(card);
    show();
    EXPECT_EQ(card->isSlimShown(), c.expectSlim);
    EXPECT_EQ(card->addControl() != nullptr, c.expectAdd);
    EXPECT_EQ(card->browseControl() != nullptr, c.expectBrowse);
    const QString kind = QString::fromLatin1(c.expectBrowseKind);
    if (card->browseControl() != nullptr) {
        const QString actual = card->browseControl()->objectName() == QLatin1String("browseTextButton")
                                   ? QStringLiteral("text")
                               : card->isSlimShown() ? QStringLiteral("icon")
                                                     : QStringLiteral("filled");
        EXPECT_EQ(actual, kind);
    }
    EXPECT_EQ(card->descriptionKey(), c.connectivity == EmptyStateConnectivity::offline
                                          ? QStringLiteral("NoAccessibleVaultNoActionDescription")
                                          : QStringLiteral("NoAccessibleVaultBrowseDescription"));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, EmptyStateCardTest,
    testing::Values(
        CardCase{"WideWithAdd", 300, EmptyStateConnectivity::online, true, false, false, true, true, "text"},
        CardCase{"WideWithoutAdd", 300, EmptyStateConnectivity::online, false, false, false, false, true, "filled"},
        CardCase{"NarrowIsSlim", 139, EmptyStateConnectivity::online, true, false, true, true, true, "icon"},
        CardCase{"AtTheLimitIsFull", 140, EmptyStateConnectivity::online, true, false, false, true, true, "text"},
        CardCase{"SlimAskedFor", 300, EmptyStateConnectivity::online, false, true, true, false, true, "icon"},
        CardCase{"OfflineHasNoButtons", 300, EmptyStateConnectivity::offline, true, false, false, false, false, ""},
        CardCase{"OfflineSlimHasNoButtons", 100, EmptyStateConnectivity::offline, true, false, true, false, false, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TilesTest, DisconnectedSpaceShowsNoCardAndPaddingsFollowTheWidth) {
    auto* card = new VaultEmptyStateCard(&scope);
    card->setConnectivity(EmptyStateConnectivity::disconnected);
    layout->addWidget(card);
    show();
    EXPECT_EQ(card->sizeHint(), QSize(0, 0));
    EXPECT_EQ(card->browseControl(), nullptr);

    const EmptyStateCardMeasures narrow = emptyStateCardMeasures(180, false);
    EXPECT_EQ(narrow.outerPadding, 12);
    EXPECT_EQ(narrow.descriptionSidePadding, 0);
    EXPECT_EQ(narrow.buttonSidePadding, 8);
    const EmptyStateCardMeasures middle = emptyStateCardMeasures(230, false);
    EXPECT_DOUBLE_EQ(middle.outerPadding, 18);
    for (double width : {280.0, 400.0}) {
        const EmptyStateCardMeasures wide = emptyStateCardMeasures(width, false);
        EXPECT_EQ(wide.outerPadding, 24);
        EXPECT_EQ(wide.descriptionSidePadding, 10);
        EXPECT_EQ(wide.buttonSidePadding, 24);
    }
}

TEST_F(TilesTest, ChangeMarkersShowACountOnlyWhereOneBelongs) {
    struct Case {
        std::optional<int> count;
        bool dot;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{3, false}}) {
        std::unique_ptr<ChangeBadge> badge(changeIndicatorDot(c.count));
        EXPECT_EQ(badge->isDot(), c.dot);
    }
    MobileSectionTrailingIndicator custom(QStringLiteral("entries/custom-fields"), 3);
    ASSERT_NE(custom.badge(), nullptr);
    EXPECT_EQ(custom.badge()->label(), QStringLiteral("3"));
    MobileSectionTrailingIndicator other(QStringLiteral("entries/general"), 3);
    ASSERT_NE(other.badge(), nullptr);
    EXPECT_TRUE(other.badge()->isDot());
    other.setChangeCount(0);
    EXPECT_EQ(other.badge(), nullptr);
}

TEST_F(TilesTest, CollapsibleGroupHidesItsDotWhenExpandedAndReportsToggles) {
    auto* group = new CollapsibleGroup(new QLabel(QStringLiteral("Advanced")), true, false, &scope);
    group->addChild(new QLabel(QStringLiteral("child")));
    layout->addWidget(group);
    show();
    std::vector<bool> reports;
    QObject::connect(group, &CollapsibleGroup::toggled, [&](bool expanded) { reports.push_back(expanded); });
    EXPECT_TRUE(group->showsChangeDot());
    EXPECT_FALSE(group->body()->isVisible());
    QTest::mouseClick(group->headerRow(), Qt::LeftButton);
    EXPECT_TRUE(group->isExpanded());
    EXPECT_FALSE(group->showsChangeDot());
    EXPECT_TRUE(group->body()->isVisible());
    clock.advance(150ms);
    EXPECT_DOUBLE_EQ(group->chevronTurns(), 0.5);
    group->toggle();
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(group->showsChangeDot());
}

TEST_F(TilesTest, DisabledRailTileNeitherHoversNorRuns) {
    int taps = 0;
    RailAddTile enabled(true, QStringLiteral("Add"), [&] { ++taps; });
    RailAddTile disabled(false, QStringLiteral("Add"), [&] { ++taps; });
    hover(&enabled, true);
    hover(&disabled, true);
    EXPECT_TRUE(enabled.isHovered());
    EXPECT_EQ(enabled.glyphColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(disabled.isHovered());
    EXPECT_EQ(disabled.outlineColor(), withOpacity(0xFFFFFFFF, 0.2));
    EXPECT_EQ(disabled.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&disabled, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(&enabled, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(TilesTest, UrlLinkOpensOnlyWhatParses) {
    for (const auto& [text, opens] :
         std::vector<std::pair<QString, bool>>{{QStringLiteral("https://vault.example.com/path"), true},
                                               {QStringLiteral("not a uri"), false},
                                               {QStringLiteral("http://exa mple.com"), false}}) {
        TessaryUrlLink link(text);
        std::vector<QUrl> opened;
        link.setOpener([&](const QUrl& url) { opened.push_back(url); });
        link.resize(link.sizeHint());
        QTest::mouseClick(&link, Qt::LeftButton);
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << text.toStdString();
        hover(&link, true);
        EXPECT_EQ(link.textColor(), appTheme(&link).colors.textBrand);
    }
}

TEST_F(TilesTest, HoverRowRebuildsOnlyOnAChange) {
    std::vector<bool> seen;
    HoverRow row(
        [&](bool hovered, QWidget* parent) {
            seen.push_back(hovered);
            return new QLabel(QStringLiteral("row"), parent);
        },
        {}, 0x11000000);
    hover(&row, true);
    hover(&row, true);
    hover(&row, false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

class FakeDialogs : public DialogLayer {
public:
    bool isDialogOpen() const override { return true; }
    void closeDialog(const QString& tag) override { closed.append(tag); }
    QStringList closed;
};

TEST_F(TilesTest, FormHeaderClosesItsDialogAfterTheCallbackAndStaysOutOfTheTabOrder) {
    FakeDialogs dialogs;
    QStringList order;
    FormHeader header({QStringLiteral("lblEditEntry"), nullptr, nullptr, nullptr, false,
                       [&] { order.append(QStringLiteral("callback")); }, QStringLiteral("edit-dialog"), &dialogs});
    ASSERT_NE(header.closeButton(), nullptr);
    EXPECT_EQ(header.closeButton()->focusPolicy() & Qt::TabFocus, 0);
    QTest::mouseClick(header.closeButton(), Qt::LeftButton);
    EXPECT_EQ(order, QStringList({QStringLiteral("callback")}));
    EXPECT_EQ(dialogs.closed, QStringList({QStringLiteral("edit-dialog")}));

    FormHeader bare({QStringLiteral("lblEditEntry"), nullptr, nullptr, nullptr, true, {}, {}, nullptr});
    EXPECT_EQ(bare.closeButton(), nullptr);
}

TEST_F(TilesTest, ExpansionTileCountsScrollsAndTurnsItsChevron) {
    auto* empty = new WEntriesExpansionTile(QStringLiteral("lblSessions"), {}, &scope);
    std::vector<ExpansionTileEntry> many;
    for (int i = 0; i < 60; ++i) {
        many.push_back({QStringLiteral("Session %1").arg(i)});
    }
    auto* full = new WEntriesExpansionTile(QStringLiteral("lblSessions"), many, &scope);
    layout->addWidget(empty);
    layout->addWidget(full);
    show();
    EXPECT_TRUE(empty->chipText().startsWith(QStringLiteral("0 ")));
    EXPECT_TRUE(empty->rowNames().isEmpty());
    EXPECT_EQ(full->chevronGlyph(), WEntriesExpansionTile::collapsedGlyph);
    QTest::mouseClick(full->header(), Qt::LeftButton);
    EXPECT_EQ(full->chevronGlyph(), WEntriesExpansionTile::expandedGlyph);
    EXPECT_LE(full->rowsArea()->height(), scope.height() / 5);
    EXPECT_GT(full->rowsArea()->verticalScrollBar()->maximum(), 0);
    QTest::mouseClick(full->header(), Qt::LeftButton);
    EXPECT_EQ(full->chevronGlyph(), WEntriesExpansionTile::collapsedGlyph);
}

TEST(PermissionPicker, RowsOrderAndCustomRights) {
    EXPECT_EQ(permissionRowTitle({"1", "Ana", true, true}), QStringLiteral("Ana (Administrator)"));
    EXPECT_EQ(permissionRowTitle({"2", "Ops", false, true}), QStringLiteral("Ops"));
    EXPECT_EQ(permissionRowTitle({"3", "Bo", true, false}), QStringLiteral("Bo"));

    std::vector<PermissionMember> offered{{"z", "Zoe", true, false}};
    offered = offeredAfterRemoval(offered, {"e", "\xC3\x89mile", true, false});
    offered = offeredAfterRemoval(offered, {"a", "adam", true, false});
    std::vector<std::string> names;
    for (const auto& member : offered) {
        names.push_back(member.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"adam", "\xC3\x89mile", "Zoe"}));

    std::map<std::string, business::EntryPermission> rights;
    business::EntryPermission& first = customRightsFor(rights, "u1");
    EXPECT_EQ(first.viewEntries, true);
    EXPECT_EQ(first.editEntries, false);
    EXPECT_EQ(first.viewPassword, false);
    first.editEntries = true;
    EXPECT_EQ(customRightsFor(rights, "u1").editEntries, true);
    EXPECT_EQ(rights.size(), 1u);
}

TEST(PermissionPicker, OnlyTheCustomRoleOffersTheEditButton) {
    PermissionPickerRow custom(
        {"1", "Ana", true, false}, true, [] {}, [] {});
    PermissionPickerRow named(
        {"1", "Ana", true, false}, false, [] {}, [] {});
    EXPECT_NE(custom.editButton(), nullptr);
    EXPECT_EQ(named.editButton(), nullptr);
    EXPECT_NE(named.removeButton(), nullptr);
}

TEST(ProductImages, FollowTheBrightness) {
    EXPECT_EQ(productImages(true).icon, QStringLiteral("svg/vxk_icon_dark.svg"));
    EXPECT_EQ(productImages(false).logo, QStringLiteral("svg/vxk_logo_light.svg"));
}

}  // namespace
}  // namespace korvane
