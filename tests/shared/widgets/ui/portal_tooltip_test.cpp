#include "shared/widgets/ui/portal_tooltip.h"

#include "shared/widgets/kit/kit_environment.h"

#include <QEnterEvent>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(PortalTooltipOffset, AlignsOnTheDirectionsSideThenSlidesInside) {
    const QSize body(100, 30);
    const QSize target(40, 20);
    const QRect roomy(-300, -300, 1000, 1000);
    struct Case {
        PortalDirection direction;
        QRect host;
        QPoint expected;
    };
    const Case cases[] = {
        {PortalDirection::up, roomy, {-30, -40}},
        {PortalDirection::right, roomy, {50, -5}},
        {PortalDirection::down, roomy, {-30, 30}},
        {PortalDirection::left, roomy, {-110, -5}},
        // Too close to the top for "up": slides down over the target, no flip.
        {PortalDirection::up, QRect(-300, -20, 1000, 1000), {-30, -20}},
        // Too close to the right edge for "right": slides left.
        {PortalDirection::right, QRect(-300, -300, 420, 1000), {20, -5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portalTooltipOffset(c.direction, 10, body, target, c.host), c.expected)
            << static_cast<int>(c.direction);
    }
}

class PortalTooltipTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 400);
        outside = new QWidget(&window);
        outside->setGeometry(400, 300, 50, 50);
    }

    PortalTooltip* make(PortalTooltipTrigger trigger) {
        PortalTooltip::Settings settings;
        settings.trigger = trigger;
        settings.direction = PortalDirection::down;
        auto* tooltip = new PortalTooltip(new QLabel(QStringLiteral("Group")), new QLabel(QStringLiteral("3 members")),
                                          settings, &window);
        tooltip->setGeometry(100, 100, 60, 24);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return tooltip;
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    ThemeScope window{appThemeFor(Brightness::Light)};
    QWidget* outside = nullptr;
};

TEST_F(PortalTooltipTest, HoverShowsAfter250msAndLeavingHidesAtOnce) {
    PortalTooltip* tooltip = make(PortalTooltipTrigger::hover);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tooltip, &enter);
    clock.advance(200ms);
    QApplication::sendEvent(tooltip, &leave);
    clock.advance(500ms);
    EXPECT_FALSE(tooltip->isTooltipVisible());

    QApplication::sendEvent(tooltip, &enter);
    clock.advance(249ms);
    EXPECT_FALSE(tooltip->isTooltipVisible());
    clock.advance(1ms);
    ASSERT_TRUE(tooltip->isTooltipVisible());
    const QRect body = tooltip->body()->geometry().adjusted(8, 8, -8, -8);
    EXPECT_EQ(body.top(), 100 + 24 + 10);
    EXPECT_EQ(tooltip->body()->background(), window.theme().colors.surface);
    QApplication::sendEvent(tooltip, &leave);
    EXPECT_FALSE(tooltip->isTooltipVisible());
}

TEST_F(PortalTooltipTest, TapTogglesOnTheTargetStaysOnTheBodyAndClosesOutside) {
    PortalTooltip* tooltip = make(PortalTooltipTrigger::tap);
    QTest::mouseClick(tooltip, Qt::LeftButton);
    ASSERT_TRUE(tooltip->isTooltipVisible());
    QTest::mouseClick(tooltip->body(), Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(tooltip->isTooltipVisible());
    QTest::mouseClick(tooltip, Qt::LeftButton);
    EXPECT_FALSE(tooltip->isTooltipVisible());
    QTest::mouseClick(tooltip, Qt::LeftButton);
    EXPECT_TRUE(tooltip->isTooltipVisible());
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_FALSE(tooltip->isTooltipVisible());
}

}  // namespace
}  // namespace korvane
