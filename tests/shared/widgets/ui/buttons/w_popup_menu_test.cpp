#include "shared/widgets/ui/buttons/w_popup_menu.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/ui/buttons/w_split_filled_button.h"

#include <QAction>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

class WPopupMenuTest : public testing::Test {
protected:
    void SetUp() override {
        scope.resize(400, 300);
        auto* row = new QHBoxLayout(&scope);
        row->addWidget(button);
        row->addStretch(1);
        button->menu()->addAction(QStringLiteral("Copy"));
        button->menu()->addAction(QStringLiteral("Delete"));
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    }
    void TearDown() override { button->menu()->hide(); }

    void hover(QWidget* widget) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(widget, &enter);
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    ThemeScope scope{appThemeFor(Brightness::Light)};
    WPopupMenu* button = new WPopupMenu(0xE920, &scope);
};

TEST_F(WPopupMenuTest, TapOpensASecondTapClosesAndEntriesFadeIn) {
    button->click();
    EXPECT_TRUE(button->isOpen());
    EXPECT_EQ(button->entriesOpacity(), 0.0);
    clock.advance(200ms);
    EXPECT_EQ(button->entriesOpacity(), 1.0);
    // The menu opens below the button, at the offset.
    EXPECT_EQ(button->menuPosition(), button->mapToGlobal(QPoint(0, button->height())));
    button->click();
    EXPECT_FALSE(button->isOpen());
}

TEST_F(WPopupMenuTest, ClosedByTheMenuTheNextOpeningStartsFromZero) {
    button->click();
    clock.advance(200ms);
    button->menu()->close();  // a choice, Escape or a click outside
    EXPECT_FALSE(button->isOpen());
    button->click();
    EXPECT_EQ(button->entriesOpacity(), 0.0);
}

TEST_F(WPopupMenuTest, DisabledShowsTheDisabledGlyphAndDoesNotOpen) {
    button->setEnabled(false);
    hover(button);
    EXPECT_EQ(button->glyphColor(), scope.theme().colors.textDisabled);
    EXPECT_EQ(button->hoverColor(), std::nullopt);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    button->click();
    EXPECT_FALSE(button->isOpen());
}

TEST_F(WPopupMenuTest, HoverColoursAndTheUnhoverableButton) {
    const WSemanticColors& c = scope.theme().colors;
    button->setIconColor(0xFF123456u);
    EXPECT_EQ(button->glyphColor(), 0xFF123456u);
    hover(button);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->glyphColor(), c.textStrong);
    EXPECT_EQ(button->hoverColor(), c.accentInformation200);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    button->setHoverable(false);
    hover(button);
    EXPECT_FALSE(button->isHovered());
    EXPECT_EQ(button->glyphColor(), 0xFF123456u);
    EXPECT_EQ(button->hoverColor(), std::nullopt);
}

TEST_F(WPopupMenuTest, SizesOfTheRoundAndTheCompactButton) {
    EXPECT_EQ(button->sizeHint(), QSize(32, 32));
    button->setIconSize(18);
    EXPECT_EQ(button->sizeHint(), QSize(34, 34));
    button->setCompact(true);
    EXPECT_EQ(button->sizeHint(), QSize(26, 32));
    // A view instead of the glyph decides the size.
    auto* view = new QWidget;
    view->setFixedSize(60, 20);
    button->setIconWidget(view);
    EXPECT_EQ(button->sizeHint(), view->sizeHint());
}

TEST(WSplitFilledButton, DisabledIgnoresBothPartsAndItsMenuIsDisabled) {
    FakeClock clock;
    ScopedKitEnvironment environment(clock);
    ThemeScope scope(appThemeFor(Brightness::Light));
    int runs = 0;
    QAction more(QStringLiteral("More"));
    auto* split = new WSplitFilledButton(
        QStringLiteral("Save"), [&] { ++runs; }, false, {&more}, 0xE98C, &scope);
    // Before it is laid out, the divider and the menu part have no height.
    EXPECT_EQ(split->measuredMain(), QSize());
    EXPECT_EQ(split->menuPart()->height(), 0);
    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    split->mainPart()->click();
    split->popupMenu()->click();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(split->popupMenu()->isEnabled());
    EXPECT_FALSE(split->popupMenu()->isOpen());
    // Measured once laid out: the menu part is a square of the main part's height.
    EXPECT_EQ(split->measuredMain(), split->mainPart()->size());
    EXPECT_EQ(split->menuPart()->size(), QSize(split->mainPart()->height(), split->mainPart()->height()));
    EXPECT_EQ(split->divider()->height(), split->mainPart()->height());
}

TEST(WSplitFilledButton, EnabledRunsTheMainActionAndItsMenuLinesUpWithTheLeftEdge) {
    FakeClock clock;
    ScopedKitEnvironment environment(clock);
    ThemeScope scope(appThemeFor(Brightness::Light));
    int runs = 0;
    QAction more(QStringLiteral("More"));
    auto* split = new WSplitFilledButton(
        QStringLiteral("Save"), [&] { ++runs; }, true, {&more}, 0xE98C, &scope);
    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    QTest::mouseClick(split->mainPart(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    split->popupMenu()->click();
    EXPECT_TRUE(split->popupMenu()->isOpen());
    const QPoint menuAt = split->popupMenu()->menuPosition();
    const QPoint mainLeft = split->mainPart()->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(std::abs(menuAt.x() - mainLeft.x()), 2);
    split->popupMenu()->menu()->hide();
}

}  // namespace
}  // namespace korvane
