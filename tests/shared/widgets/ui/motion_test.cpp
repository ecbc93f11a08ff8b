#include "shared/widgets/ui/motion.h"

#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(GlowPulseFrame, PeaksAt032AndRestsWithTheOuterGlowOnly) {
    const GlowPulseFrame rest = glowPulseFrame(1.0, true);
    EXPECT_DOUBLE_EQ(rest.t, 1.0);
    EXPECT_DOUBLE_EQ(rest.k, 0.0);
    EXPECT_DOUBLE_EQ(rest.scale, 1.0);
    EXPECT_DOUBLE_EQ(rest.outerOpacity, 0.28);
    EXPECT_DOUBLE_EQ(rest.midOpacity, 0.0);
    EXPECT_DOUBLE_EQ(rest.ringSpread, 0.0);

    const GlowPulseFrame start = glowPulseFrame(0.0, true);
    EXPECT_DOUBLE_EQ(start.scale, 1.0);
    EXPECT_DOUBLE_EQ(start.outerOpacity, 0.0);

    double highest = 0;
    double largest = 0;
    for (double v = 0; v <= 1.0; v += 0.001) {
        const GlowPulseFrame f = glowPulseFrame(v, true);
        highest = std::max(highest, f.k);
        largest = std::max(largest, f.scale);
    }
    EXPECT_NEAR(highest, 1.0, 0.01);
    EXPECT_NEAR(largest, 1.035, 0.001);

    const GlowPulseFrame disabled = glowPulseFrame(0.5, false);
    EXPECT_EQ(disabled.outerOpacity + disabled.midOpacity + disabled.ringOpacity, 0.0);
}

class MotionTest : public testing::Test {
protected:
    FakeClock clock;
    ScopedKitEnvironment environment{clock};
};

TEST_F(MotionTest, GlowRestsWhenCreatedEnabledDropsWhenDisabledAndPulsesAgain) {
    GlowPulseOnEnable glow(new QPushButton(QStringLiteral("Apply")), true);
    EXPECT_EQ(glow.controllerValue(), 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0u);  // no pulse
    glow.setGlowEnabled(false);
    EXPECT_EQ(glow.controllerValue(), 0.0);
    EXPECT_EQ(glow.frame().outerOpacity, 0.0);
    glow.setGlowEnabled(true);
    clock.advance(100ms);
    EXPECT_GT(glow.frame().k, 0.0);
    clock.advance(520ms);
    EXPECT_EQ(glow.controllerValue(), 1.0);

    environment.motion().set(true);
    glow.setGlowEnabled(false);
    glow.setGlowEnabled(true);
    EXPECT_EQ(glow.controllerValue(), 1.0);  // jumps to rest
}

TEST_F(MotionTest, EaseInExpoStartsAfterItsDelayAndNeverWhenRemovedBefore) {
    EaseInExpoWrapper wrapper(new QLabel(QStringLiteral("Unlock")), 200ms, 2000ms);
    clock.advance(1999ms);
    EXPECT_FALSE(wrapper.hasStarted());
    EXPECT_EQ(wrapper.opacity(), 0.0);
    clock.advance(1ms);
    EXPECT_TRUE(wrapper.hasStarted());
    clock.advance(100ms);
    EXPECT_LT(wrapper.opacity(), 0.1);  // ease-in-exponential starts slowly
    clock.advance(100ms);
    EXPECT_EQ(wrapper.opacity(), 1.0);

    auto removed = std::make_unique<EaseInExpoWrapper>(new QLabel(QStringLiteral("Unlock")), 200ms, 3000ms);
    clock.advance(1000ms);
    removed.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Opacitycon, BackgroundFromTheIconColourPerBrightnessAndHover) {
    const AppTheme light = appThemeFor(Brightness::Light);
    const AppTheme dark = appThemeFor(Brightness::Dark);
    const WColor icon = 0xFF0068C3;
    EXPECT_EQ(opacityconBackground(light, icon, std::nullopt, false), withOpacity(0x0068C3, 0.10));
    EXPECT_EQ(opacityconBackground(dark, icon, std::nullopt, false), withOpacity(0x0068C3, 0.15));
    EXPECT_EQ(opacityconBackground(light, icon, 0xFFFFFFFFu, false), 0xFFFFFFFFu);
    // Hovered: black (light) or white (dark) at 10 % over an opaque plate.
    EXPECT_EQ(opacityconBackground(light, icon, 0xFFFFFFFFu, true), 0xFFE6E6E6u);
    EXPECT_EQ(opacityconBackground(dark, icon, 0xFF000000u, true), 0xFF1A1A1Au);
    // Over a translucent plate the result gets more coverage, not less.
    EXPECT_GT(opacityconBackground(light, icon, std::nullopt, true) >> 24, withOpacity(0, 0.10) >> 24);
}

TEST(Opacitycon, HoverFollowsThePointerAndAnEmptyTooltipShowsNothing) {
    ThemeScope scope(appThemeFor(Brightness::Light));
    Opacitycon con({0xE906, 0xFF0068C3, std::nullopt, {}, 2, 6, 16}, &scope);
    EXPECT_TRUE(con.toolTip().isEmpty());
    EXPECT_EQ(con.sizeHint(), QSize(16 + 12 + 4, 16 + 12 + 4));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&con, &enter);
    EXPECT_TRUE(con.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&con, &leave);
    EXPECT_FALSE(con.isHovered());
}

TEST_F(MotionTest, FadePageRouteFadesInOverTheWindowAndTheBarrierKeepsIt) {
    ThemeScope window(appThemeFor(Brightness::Dark));
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<FadePageRoute> route = FadePageRoute::push(&window, new QLabel(QStringLiteral("Page")), 250ms);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->geometry(), window.rect());
    EXPECT_EQ(route->barrierColor(), 0xFF000000u);
    EXPECT_EQ(route->opacity(), 0.0);
    clock.advance(250ms);
    EXPECT_EQ(route->opacity(), 1.0);
    QTest::mouseClick(route, Qt::LeftButton);
    EXPECT_TRUE(route->isVisible());
    route->pop();
    clock.advance(250ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(route.isNull());
    EXPECT_TRUE(OverlayHost::existing(&window)->followers().empty());
}

}  // namespace
}  // namespace korvane
