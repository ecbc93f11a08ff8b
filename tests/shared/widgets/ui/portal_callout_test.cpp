#include "shared/widgets/ui/portal_callout.h"

#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/kit_paint.h"

#include <QEnterEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(CalloutPlacement, SlidesAlongTheTargetNeverFlipsAndKeepsTheArrowOnItsCentre) {
    // A 100 × 40 target; the host's rectangle in the target's coordinates.
    const QSize target(100, 40);
    struct Case {
        const char* name;
        CalloutArrowSide side;
        QSize follower;
        QRect host;
        QPoint offset;
        double arrow;
    };
    const Case cases[] = {
        {"top, room", CalloutArrowSide::top, {200, 80}, {-300, -200, 1000, 800}, {-50, 48}, 100},
        {"bottom, room", CalloutArrowSide::bottom, {200, 80}, {-300, -200, 1000, 800}, {-50, -88}, 100},
        // Near the host's right edge: slides left, the arrow moves right.
        {"top, right edge", CalloutArrowSide::top, {200, 80}, {-900, -200, 1000, 800}, {-108, 48}, 158},
        // Near the left edge: slides right.
        {"top, left edge", CalloutArrowSide::top, {200, 80}, {-20, -200, 1000, 800}, {-12, 48}, 62},
        // Wider than the host less 16: the host's left edge plus 8, overflowing.
        {"top, too wide", CalloutArrowSide::top, {990, 80}, {-900, -200, 1000, 800}, {-892, 48}, 942},
        {"left, room", CalloutArrowSide::left, {200, 80}, {-300, -200, 1000, 800}, {108, -20}, 40},
        {"right, room", CalloutArrowSide::right, {200, 80}, {-300, -200, 1000, 800}, {-208, -20}, 40},
        // A side arrow near the host's top edge: slides down.
        {"left, top edge", CalloutArrowSide::left, {200, 80}, {-300, -10, 1000, 800}, {108, -2}, 22},
        // Taller than the host less 16: the top edge plus 8.
        {"right, too tall", CalloutArrowSide::right, {200, 900}, {-300, -10, 1000, 800}, {-208, -2}, 22},
    };
    for (const auto& c : cases) {
        const CalloutPlacement placed = calloutPlacement(c.side, c.follower, target, c.host);
        EXPECT_EQ(placed.offset, c.offset) << c.name;
        EXPECT_DOUBLE_EQ(placed.arrowCentre, c.arrow) << c.name;
    }
}

TEST(CalloutShape, ArrowCentreIsClampedAwayFromTheCorners) {
    struct Case {
        CalloutArrowSide side;
        std::optional<double> centre;
        double expected;
    };
    const QSizeF size(200, 80);
    const Case cases[] = {
        {CalloutArrowSide::top, std::nullopt, 100},  // before the first report: the middle
        {CalloutArrowSide::top, 5.0, 15},           {CalloutArrowSide::top, 190.0, 185},
        {CalloutArrowSide::bottom, 158.0, 158},     {CalloutArrowSide::left, std::nullopt, 40},
        {CalloutArrowSide::left, 70.0, 65},         {CalloutArrowSide::right, -20.0, 15},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(clampedArrowCentre(c.side, size, c.centre), c.expected) << enumText(c.side);
    }
}

TEST(CalloutShape, OutlineIsTheBodyAndAnArrowOnTheChosenSide) {
    const QSizeF size(200, 80);
    const QPainterPath top = calloutOutline(CalloutArrowSide::top, size, 50.0);
    EXPECT_TRUE(top.contains(QPointF(50, 2)));    // inside the arrow near its tip
    EXPECT_FALSE(top.contains(QPointF(20, 2)));   // beside the arrow, above the body
    EXPECT_TRUE(top.contains(QPointF(100, 40)));  // the body
    EXPECT_EQ(top.boundingRect(), QRectF(0, 0, 200, 80));

    // Without a reported centre, the arrow sits in the middle of its edge.
    for (const double width : {200.0, 197.0}) {
        const QPainterPath middle = calloutOutline(CalloutArrowSide::top, QSizeF(width, 100), std::nullopt);
        EXPECT_TRUE(middle.contains(QPointF(width / 2, 2))) << width;
    }

    const QPainterPath left = calloutOutline(CalloutArrowSide::left, size, std::nullopt);
    EXPECT_TRUE(left.contains(QPointF(2, 40)));
    EXPECT_FALSE(left.contains(QPointF(2, 10)));
    const QPainterPath bottom = calloutOutline(CalloutArrowSide::bottom, size, 150.0);
    EXPECT_TRUE(bottom.contains(QPointF(150, 78)));
    EXPECT_FALSE(bottom.contains(QPointF(100, 78)));
}

class PortalCalloutTest : public testing::Test {
protected:
    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    AppTheme theme = appThemeFor(Brightness::Light);
};

TEST_F(PortalCalloutTest, AppearsAfter300msFadingAndSlidingIn) {
    int closes = 0;
    PortalCallout callout(
        theme, QStringLiteral("Enlarge the password to read it."), QStringLiteral("Close"), [&] { ++closes; }, 280,
        CalloutArrowSide::top, nullptr);
    EXPECT_EQ(callout.appearance(), 0.0);
    clock.advance(299ms);
    EXPECT_EQ(callout.appearance(), 0.0);
    clock.advance(151ms);
    EXPECT_GT(callout.appearance(), 0.0);
    EXPECT_LT(callout.appearance(), 1.0);
    clock.advance(150ms);
    EXPECT_EQ(callout.appearance(), 1.0);
    callout.actionButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(PortalCalloutTest, RemovedWithin300msItNeverStarts) {
    auto callout = std::make_unique<PortalCallout>(theme, QStringLiteral("Message"), QStringLiteral("Close"), nullptr,
                                                   280, CalloutArrowSide::bottom, nullptr);
    clock.advance(200ms);
    callout.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1000ms);
}

TEST_F(PortalCalloutTest, ColoursComeFromTheAccent) {
    const PortalCallout callout(theme, QStringLiteral("Message"), QStringLiteral("Close"), nullptr, 280,
                                CalloutArrowSide::top, nullptr);
    const WColor brand = theme.colors.textBrand;
    EXPECT_EQ(callout.fillColor(), compositeOver(withOpacity(brand, 0.06), theme.colors.surface));
    EXPECT_EQ(callout.borderColor(), withOpacity(brand, 0.30));
    EXPECT_EQ(callout.shadowColor(), withOpacity(brand, 0.15));
}

TEST_F(PortalCalloutTest, TakesTheWidthItsTextNeedsUpToTheMaximum) {
    const PortalCallout shortText(theme, QStringLiteral("Hi"), QStringLiteral("Close"), nullptr, 280,
                                  CalloutArrowSide::top, nullptr);
    const PortalCallout longText(theme, QStringLiteral("A long message ").repeated(10), QStringLiteral("Close"),
                                 nullptr, 240, CalloutArrowSide::top, nullptr);
    const int margins = 2 * PortalCallout::shadowMargin;
    EXPECT_LT(shortText.sizeHint().width() - margins, 240);
    EXPECT_EQ(longText.sizeHint().width() - margins, 240);
    EXPECT_GT(longText.sizeHint().height(), shortText.sizeHint().height());
}

TEST_F(PortalCalloutTest, ActionTintsUnderThePointerOver150ms) {
    const PortalCallout callout(theme, QStringLiteral("Message"), QStringLiteral("Close"), nullptr, 280,
                                CalloutArrowSide::top, nullptr);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(callout.actionButton(), &enter);
    clock.advance(150ms);
    EXPECT_EQ(callout.actionButton()->hoverValue(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(callout.actionButton(), &leave);
    clock.advance(150ms);
    EXPECT_EQ(callout.actionButton()->hoverValue(), 0.0);
}

// The tour: one current step; the anchor attached last for it shows the callout.
class FakeTour : public ShowcaseRegistry {
public:
    void attach(ShowcaseId id, ShowcaseAnchor* anchor) override { anchors[id].push_back(anchor); }
    void detach(ShowcaseId id, ShowcaseAnchor* anchor) override {
        auto& list = anchors[id];
        const bool wasShowing = !list.empty() && list.back() == anchor;
        std::erase(list, anchor);
        if (wasShowing && !list.empty()) {
            list.back()->refreshShowcase();
        }
    }
    bool isVisibleFor(ShowcaseId id, const ShowcaseAnchor* anchor) const override {
        const auto found = anchors.find(id);
        return current == id && found != anchors.end() && !found->second.empty() && found->second.back() == anchor;
    }
    void complete(ShowcaseId id) override {
        completed.push_back(id);
        current.reset();
        for (auto& [step, list] : anchors) {
            for (auto* anchor : list) {
                anchor->refreshShowcase();
            }
        }
    }

    std::optional<ShowcaseId> current = ShowcaseId::vault;
    std::map<ShowcaseId, std::vector<ShowcaseAnchor*>> anchors;
    std::vector<ShowcaseId> completed;
};

TEST_F(PortalCalloutTest, ShowcaseAnchorShowsItsStepAndClosesIt) {
    FakeTour tour;
    ThemeScope window(theme);
    window.resize(900, 600);
    auto* first = new ShowcaseAnchor(tour, ShowcaseId::vault, QStringLiteral("Your vaults live here."), new QWidget,
                                     CalloutArrowSide::top, 280, &window);
    first->setGeometry(850, 40, 40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(first->callout(), nullptr);
    QCoreApplication::processEvents();
    // Near the right edge: the callout slid left, the arrow still points at the target.
    const QRect bubble = first->callout()->bubbleRect().translated(first->callout()->pos());
    EXPECT_EQ(bubble.right() + 1, 900 - 8);
    ASSERT_TRUE(first->arrowCentre()->value().has_value());
    EXPECT_NEAR(bubble.left() + *first->arrowCentre()->value(), 850 + 20, 1);
    EXPECT_EQ(bubble.top(), 40 + 30 + 8);

    // A second anchor for the same step takes over; detached, the first shows again.
    auto* second = new ShowcaseAnchor(tour, ShowcaseId::vault, QStringLiteral("Your vaults live here."), new QWidget,
                                      CalloutArrowSide::bottom, 280, &window);
    second->setGeometry(100, 300, 40, 30);
    second->show();
    first->refreshShowcase();
    EXPECT_NE(second->callout(), nullptr);
    EXPECT_EQ(first->callout(), nullptr);
    delete second;
    EXPECT_NE(first->callout(), nullptr);

    first->callout()->actionButton()->click();
    EXPECT_EQ(tour.completed, std::vector<ShowcaseId>{ShowcaseId::vault});
    EXPECT_EQ(first->callout(), nullptr);
}

}  // namespace
}  // namespace korvane
