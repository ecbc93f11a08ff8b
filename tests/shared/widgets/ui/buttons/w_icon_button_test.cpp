#include "shared/widgets/ui/buttons/w_icon_button.h"

#include "runtime/shared_future.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_environment.h"
#include "support/async_support.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(WIconButton, SplashRadiusFollowsTheIconSize) {
    const std::pair<int, double> cases[] = {{14, 15}, {16, 16}, {18, 17}, {20, 18}, {24, 20}};
    for (const auto& [size, radius] : cases) {
        WIconButton button(
            0xE906, [] {}, size);
        EXPECT_EQ(button.splashRadius(), radius) << size;
    }
}

TEST(WIconButton, IconAndHoverColours) {
    ThemeScope scope(appThemeFor(Brightness::Light));
    const WSemanticColors& c = scope.theme().colors;
    WIconButton plain(
        0xE906, [] {}, 16, std::nullopt, {}, &scope);
    WIconButton tinted(
        0xE906, [] {}, 16, 0xFFFF0000u, {}, &scope);
    WIconButton disabled(0xE906, nullptr, 16, 0xFFFF0000u, {}, &scope);

    EXPECT_EQ(plain.iconColor(), c.iconDefault);
    EXPECT_EQ(tinted.iconColor(), withOpacity(0xFF0000, 0.8));
    EXPECT_EQ(disabled.iconColor(), c.iconDisabled);
    EXPECT_EQ(plain.hoverColor(), c.accentInformation200);
    EXPECT_EQ(tinted.hoverColor(), withOpacity(0xFF0000, 0.2));

    const Interaction hovered{true, false, false};
    plain.pinInteraction(hovered);
    tinted.pinInteraction(hovered);
    disabled.pinInteraction(hovered);
    EXPECT_EQ(plain.iconColor(), c.textStrong);
    EXPECT_EQ(tinted.iconColor(), 0xFFFF0000u);
    EXPECT_EQ(disabled.iconColor(), c.iconDisabled);
    EXPECT_FALSE(disabled.interaction().hovered);
}

TEST(WIconButton, WithoutTooltipTextNothingShows) {
    WIconButton button(0xE906, [] {});
    EXPECT_TRUE(button.toolTip().isEmpty());
    WIconButton described(
        0xE906, [] {}, 16, std::nullopt, QStringLiteral("Add"));
    EXPECT_EQ(described.toolTip(), QStringLiteral("Add"));
}

TEST(WRefreshButton, SpinnerSideIsTheIconSizeLessTwoWithin10To24) {
    const std::pair<int, int> cases[] = {{8, 10}, {12, 10}, {16, 14}, {26, 24}, {30, 24}};
    for (const auto& [size, side] : cases) {
        EXPECT_EQ(WRefreshButton::spinnerSide(size), side) << size;
    }
}

class WRefreshButtonTest : public testing::Test {
protected:
    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    Completer<void> pending;
    int runs = 0;

    WRefreshButton::Action action() {
        return [this]() -> QCoro::Task<> { return wait(this); };
    }
    static QCoro::Task<> wait(WRefreshButtonTest* test) {
        ++test->runs;
        const auto future = test->pending.future();
        co_await future;
    }
};

TEST_F(WRefreshButtonTest, ASecondPressWhileBusyIsIgnored) {
    WRefreshButton button(action());
    EXPECT_EQ(button.toolTip(), QStringLiteral("lblRefresh"));
    button.click();
    EXPECT_TRUE(button.isBusy());
    button.click();
    auto second = button.press();
    EXPECT_EQ(runs, 1);
    test::waitForResult(second);  // returns at once: ignored
    // The spinner turns on the kit clock while busy.
    EXPECT_GT(clock.pendingTimers(), 0u);
    pending.complete();
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.isBusy());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    button.click();
    EXPECT_EQ(runs, 2);
}

TEST_F(WRefreshButtonTest, AFailureEndsBusyAndReachesTheCaller) {
    WRefreshButton button(action());
    auto task = button.press();
    EXPECT_TRUE(button.isBusy());
    pending.completeError(std::runtime_error("offline"));
    EXPECT_THROW(test::waitForResult(task), std::runtime_error);
    EXPECT_FALSE(button.isBusy());
}

TEST_F(WRefreshButtonTest, ARemovedButtonIsNotTouchedWhenTheActionEnds) {
    auto button = std::make_unique<WRefreshButton>(action());
    auto task = button->press();
    button.reset();
    pending.complete();
    test::waitForResult(task);
    SUCCEED();
}

TEST_F(WRefreshButtonTest, DisabledHasNoAction) {
    WRefreshButton button(action(), true);
    EXPECT_FALSE(button.isEnabled());
    button.click();
    EXPECT_EQ(runs, 0);
}

TEST(StepperButton, ColoursFollowEnabledAndHover) {
    ThemeScope scope(appThemeFor(Brightness::Dark));
    const WSemanticColors& c = scope.theme().colors;
    int steps = 0;
    StepperButton up(
        0xE906, [&] { ++steps; }, &scope);
    StepperButton off(0xE906, nullptr, &scope);
    EXPECT_EQ(up.size(), QSize(28, 18));
    EXPECT_EQ(up.glyphColor(), c.iconSecondary);
    EXPECT_EQ(off.glyphColor(), c.iconDisabled);
    EXPECT_EQ(up.background(), std::nullopt);
    up.pinInteraction(Interaction{true, false, false});
    off.pinInteraction(Interaction{true, false, false});
    EXPECT_EQ(up.background(), c.surfaceMuted);
    EXPECT_EQ(off.background(), std::nullopt);
    EXPECT_EQ(up.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(off.cursor().shape(), Qt::ArrowCursor);
    up.click();
    off.click();
    EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace korvane
