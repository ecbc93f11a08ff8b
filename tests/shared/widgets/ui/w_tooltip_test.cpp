#include "shared/widgets/ui/w_tooltip.h"

#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using namespace std::chrono_literals;

void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

class WTooltipTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A tooltip on an 80 × 24 target at `pos`.
    WTooltip* tooltipAt(QPoint pos, const QString& message = QStringLiteral("Shared with 3 users")) {
        auto* tooltip = new WTooltip(new QLabel(QStringLiteral("Target")), message, &window);
        tooltip->setGeometry(QRect(pos, QSize(80, 24)));
        tooltip->show();
        return tooltip;
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    ThemeScope window{appThemeFor(Brightness::Light)};
};

TEST_F(WTooltipTest, ShowsAfterTheWaitNotBefore) {
    WTooltip* tooltip = tooltipAt({100, 100});
    enter(tooltip);
    clock.advance(499ms);
    EXPECT_FALSE(tooltip->isCardVisible());
    clock.advance(1ms);
    ASSERT_TRUE(tooltip->isCardVisible());
    ASSERT_NE(tooltip->card(), nullptr);
    EXPECT_TRUE(OverlayHost::existing(&window)->isAttached(tooltip->card()));
    // It fades and zooms in over 200 ms.
    EXPECT_EQ(tooltip->animationValue(), 0.0);
    clock.advance(200ms);
    EXPECT_EQ(tooltip->animationValue(), 1.0);
}

TEST_F(WTooltipTest, WithReducedMotionTheCardAppearsAndGoesWithoutFading) {
    environment.motion().set(true);
    WTooltip* tooltip = tooltipAt({100, 100});
    enter(tooltip);
    clock.advance(500ms);
    EXPECT_EQ(tooltip->animationValue(), 1.0);
    leave(tooltip);
    clock.advance(100ms);
    EXPECT_FALSE(tooltip->isCardVisible());
}

TEST_F(WTooltipTest, PassingOverInLessThanTheWaitShowsNothing) {
    WTooltip* tooltip = tooltipAt({100, 100});
    enter(tooltip);
    clock.advance(300ms);
    leave(tooltip);
    clock.advance(1000ms);
    EXPECT_FALSE(tooltip->isCardVisible());
    // Coming back starts the full wait again.
    enter(tooltip);
    clock.advance(499ms);
    EXPECT_FALSE(tooltip->isCardVisible());
    clock.advance(1ms);
    EXPECT_TRUE(tooltip->isCardVisible());
}

TEST_F(WTooltipTest, MovingOntoTheCardKeepsItLeavingHidesIt100msLater) {
    WTooltip* tooltip = tooltipAt({100, 100});
    enter(tooltip);
    clock.advance(700ms);
    WTooltipCard* card = tooltip->card();
    ASSERT_NE(card, nullptr);

    leave(tooltip);
    clock.advance(60ms);
    enter(card);
    clock.advance(1000ms);
    EXPECT_TRUE(tooltip->isCardVisible());
    EXPECT_EQ(tooltip->animationValue(), 1.0);

    leave(card);
    clock.advance(99ms);
    EXPECT_EQ(tooltip->animationValue(), 1.0);
    clock.advance(1ms);
    clock.advance(100ms);
    EXPECT_LT(tooltip->animationValue(), 1.0);  // fading out
    EXPECT_TRUE(tooltip->isCardVisible());
    clock.advance(100ms);
    EXPECT_FALSE(tooltip->isCardVisible());
    EXPECT_EQ(tooltip->card(), nullptr);
}

TEST_F(WTooltipTest, CardGoesRightOfTheTargetOrLeftNearTheRightEdge) {
    WTooltip* roomy = tooltipAt({100, 100});
    // 200 pixels to spare on the right: less than 270.
    WTooltip* cramped = tooltipAt({800 - 200 - 80, 300});
    for (WTooltip* tooltip : {roomy, cramped}) {
        enter(tooltip);
        clock.advance(500ms);
    }
    const QRect roomyCard = roomy->card()->cardRect().translated(roomy->card()->pos());
    const QRect crampedCard = cramped->card()->cardRect().translated(cramped->card()->pos());
    // Right of the target, tops aligned, 8 apart.
    EXPECT_EQ(roomyCard.left(), 100 + 80 + 8);
    EXPECT_EQ(roomyCard.top(), 100);
    // Left of the target, centred on it, 8 apart.
    EXPECT_EQ(crampedCard.right() + 1, 520 - 8);
    EXPECT_NEAR(crampedCard.center().y(), 312, 1);
}

TEST_F(WTooltipTest, PlacementTable) {
    struct Case {
        int hostRightOfTarget;  // host's right edge in the target's coordinates
        bool onLeft;
        bool zoomFromRight;
    };
    const Case cases[] = {
        {80 + 400, false, false}, {80 + 270, false, false}, {80 + 269, true, false},
        {80 + 220, true, false},  {80 + 219, true, true},
    };
    const int m = WTooltipCard::shadowMargin;
    for (const auto& c : cases) {
        const OverlayGeometry geometry{QSize(120 + 2 * m, 40 + 2 * m), QSize(80, 24),
                                       QRect(-100, -100, 100 + c.hostRightOfTarget, 600)};
        const auto placed = WTooltip::placement(geometry);
        EXPECT_EQ(placed.onLeft, c.onLeft) << c.hostRightOfTarget;
        EXPECT_EQ(placed.zoomFromRight, c.zoomFromRight) << c.hostRightOfTarget;
        EXPECT_EQ(placed.offset + QPoint(m, m), c.onLeft ? QPoint(-8 - 120, 12 - 20) : QPoint(88, 0));
    }
}

TEST_F(WTooltipTest, ARichViewTallerThanTheCardScrolls) {
    auto* rich = new QLabel(QStringLiteral("line\n").repeated(40));
    auto* tooltip = new WTooltip(new QLabel(QStringLiteral("Target")), rich, {}, &window);
    tooltip->setGeometry(100, 100, 80, 24);
    tooltip->show();
    enter(tooltip);
    clock.advance(500ms);
    WTooltipCard* card = tooltip->card();
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->cardRect().height(), WTooltipCard::maxSide);
    ASSERT_NE(card->scrollArea(), nullptr);
    EXPECT_TRUE(card->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_GT(card->scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(WTooltipTest, WithoutTextOrViewThereIsNoHoverHandling) {
    WTooltip* tooltip = tooltipAt({100, 100}, QString());
    EXPECT_FALSE(tooltip->handlesHover());
    enter(tooltip);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1000ms);
    EXPECT_FALSE(tooltip->isCardVisible());
}

TEST_F(WTooltipTest, RemovingTheTargetWhileAShowOrHideIsPendingDoesNothingFurther) {
    WTooltip* pendingShow = tooltipAt({100, 100});
    enter(pendingShow);
    clock.advance(200ms);
    delete pendingShow;
    EXPECT_EQ(clock.pendingTimers(), 0u);

    WTooltip* pendingHide = tooltipAt({100, 200});
    enter(pendingHide);
    clock.advance(700ms);
    leave(pendingHide);
    delete pendingHide;
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1000ms);
    EXPECT_TRUE(OverlayHost::existing(&window)->followers().empty());
}

}  // namespace
}  // namespace korvane
