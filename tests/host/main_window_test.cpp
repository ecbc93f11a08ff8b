#include "host/main_window.h"

#include "host/splash_window.h"
#include "main/app.h"
#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "runtime/method_channel.h"
#include "support/async_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace korvane {
namespace {

class MainHostWindowTest : public testing::Test {
protected:
    MethodResponse callSplash(const std::string& method, ChannelValue argument = {}) {
        MethodChannel app(window.app().channels().app(), channel::splash);
        return test::waitForResult(app.invokeMethod(method, std::move(argument)));
    }

    FakeClock clock;
    MainHostWindow window{MainHostWindow::Options{&clock, {QStringLiteral("en")}, true}};
};

TEST_F(MainHostWindowTest, ShowsTheSplashAndStaysHiddenUntilAppShowsIt) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane Password Manager"));
    EXPECT_EQ(window.size(), QSize(1200, 800));
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("mainView"));
    ASSERT_NE(window.splash(), nullptr);
    EXPECT_TRUE(window.splash()->isVisible());
    EXPECT_FALSE(window.isVisible());
    window.showFromApp();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainHostWindowTest, DismissReadsItsFlag) {
    struct Case {
        const char* name;
        ChannelValue argument;
        bool animated;
    };
    const std::vector<Case> cases = {
        {"false", false, false},   {"0", 0, false},
        {"true", true, true},      {"1", 1, true},
        {"absent", {}, true},      {"a map", ChannelValue::Map{{"animated", false}}, true},
        {"a text", "false", true}, {"2", 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainHostWindow::dismissAnimated(c.argument), c.animated) << c.name;
    }
    QSignalSpy finished(window.splash(), &SplashWindow::finished);
    // A map counts as true: the splash fades.
    EXPECT_EQ(callSplash("dismiss", ChannelValue::Map{{"animated", false}}), MethodResponse::success());
    clock.advance(std::chrono::milliseconds(16));
    EXPECT_EQ(finished.size(), 0);
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(finished.size(), 1);
    // No splash any more: still a success.
    EXPECT_EQ(callSplash("dismiss", true), MethodResponse::success());
    EXPECT_TRUE(callSplash("show").isNotImplemented());
}

}  // namespace
}  // namespace korvane
