#include "host/splash_window.h"

#include "runtime/clock.h"
#include "support/screenshot.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace korvane {
namespace {

using std::chrono::milliseconds;

TEST(SplashWindow, SpeaksTheFirstPreferredLanguage) {
    struct Case {
        QStringList languages;
        const char* loading;
    };
    const std::vector<Case> cases = {
        {{}, "Loading application..."},
        {{QStringLiteral("de-AT"), QStringLiteral("en")}, "Anwendung wird geladen..."},
        {{QStringLiteral("pt-BR"), QStringLiteral("de")}, "Loading application..."},
        {{QStringLiteral("fr-CA")}, "Chargement de l'application..."},
        {{QStringLiteral("zh-Hans-CN")}, "正在加载应用程序..."},
        {{QStringLiteral("zh-Hant-TW")}, "正在載入應用程式..."},
        {{QStringLiteral("zh-HK")}, "正在載入應用程式..."},
        {{QStringLiteral("zh-TW")}, "正在載入應用程式..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplashWindow::localizedString(QStringLiteral("loading"), c.languages), QString::fromUtf8(c.loading))
            << c.languages.join(u',').toStdString();
    }
    EXPECT_EQ(SplashWindow::localizedString(QStringLiteral("version"), {QStringLiteral("uk")}),
              QStringLiteral("Версія"));
}

TEST(SplashWindow, TheBarCreepsTowards85Percent) {
    double progress = 0;
    int ticks = 0;
    while (progress < 0.25) {
        progress = SplashWindow::nextProgress(progress);
        ++ticks;
    }
    EXPECT_EQ(ticks, 14);
    while (progress < 0.5) {
        progress = SplashWindow::nextProgress(progress);
        ++ticks;
    }
    EXPECT_EQ(ticks, 36);
    while (progress < 0.85) {
        progress = SplashWindow::nextProgress(progress);
        ++ticks;
    }
    EXPECT_EQ(ticks, 118);
    EXPECT_NEAR(progress, 0.852, 0.001);
    EXPECT_EQ(SplashWindow::nextProgress(progress), progress);
}

class SplashOnClock : public testing::Test {
protected:
    FakeClock clock;
};

TEST_F(SplashOnClock, FillsTheBarThenFadesOutWhenDismissed) {
    SplashWindow splash(clock, {QStringLiteral("en")}, true);
    splash.showSplash();
    QSignalSpy finished(&splash, &SplashWindow::finished);
    clock.advance(milliseconds(30 * 36));
    EXPECT_NEAR(splash.progress(), 0.5, 0.01);
    splash.dismiss(true);
    clock.advance(milliseconds(60));
    EXPECT_GT(splash.barPixels(), SplashWindow::barWidth / 2);
    EXPECT_LT(splash.barPixels(), SplashWindow::barWidth);
    clock.advance(milliseconds(80));
    EXPECT_EQ(splash.barPixels(), SplashWindow::barWidth);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(finished.size(), 0);
    clock.advance(milliseconds(250));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(splash.isVisible());
    // The bar no longer moves, and a second dismissal does nothing.
    splash.dismiss(true);
    clock.advance(milliseconds(1000));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SplashOnClock, WithoutAnimationLeavesOnTheNextFrame) {
    SplashWindow splash(clock, {QStringLiteral("en")}, true);
    splash.showSplash();
    QSignalSpy finished(&splash, &SplashWindow::finished);
    splash.dismiss(false);
    clock.advance(milliseconds(16));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashOnClock, WithoutACompositorTheWindowIsTheCard) {
    SplashWindow splash(clock, {QStringLiteral("en")}, false);
    EXPECT_EQ(splash.size(), QSize(SplashWindow::cardWidth, SplashWindow::cardHeight));
    EXPECT_FALSE(splash.testAttribute(Qt::WA_TranslucentBackground));
}

// The splash half way (36 ticks), in English and German.
TEST_F(SplashOnClock, LooksAsDesigned) {
    for (const char* language : {"en", "de"}) {
        SplashWindow splash(clock, {QString::fromLatin1(language)}, true);
        clock.advance(milliseconds(30 * 36));
        // The window's translucent corners over black, as a dark desktop shows them.
        QImage picture(splash.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, splash.grab());
        painter.end();
        EXPECT_TRUE(test::matchesScreenshot(picture, QStringLiteral("host_splash_") + QString::fromLatin1(language)));
    }
}

}  // namespace
}  // namespace korvane
