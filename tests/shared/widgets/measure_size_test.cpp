#include "shared/widgets/measure_size.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane {
namespace {

void flushEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(MeasureSizeTest, ReportsTheFirstSizeAndEachChangeAfterTheEventLoopRuns) {
    QWidget child;
    std::vector<QSize> reports;
    auto* measure = new MeasureSize(&child, [&](const QSize& size) { reports.push_back(size); });

    child.resize(120, 40);
    child.show();
    // Never during layout: nothing yet until posted work runs.
    EXPECT_TRUE(reports.empty());
    flushEvents();
    EXPECT_EQ(reports, std::vector<QSize>{QSize(120, 40)});

    // Relayouts that keep the size report nothing.
    child.resize(120, 40);
    child.updateGeometry();
    flushEvents();
    EXPECT_EQ(reports.size(), 1u);

    child.resize(200, 40);
    flushEvents();
    // A return to an earlier size is a change too.
    child.resize(120, 40);
    flushEvents();
    EXPECT_EQ(reports, (std::vector<QSize>{QSize(120, 40), QSize(200, 40), QSize(120, 40)}));
    EXPECT_EQ(measure->lastSize(), QSize(120, 40));
}

TEST(MeasureSizeTest, AWidgetAlreadyShownIsReportedAtOnceAndANewCallbackTakesOver) {
    QWidget child;
    child.resize(80, 30);
    child.show();
    flushEvents();

    std::vector<QSize> first;
    std::vector<QSize> second;
    auto* measure = new MeasureSize(&child, [&](const QSize& size) { first.push_back(size); });
    measure->setOnChange([&](const QSize& size) { second.push_back(size); });
    flushEvents();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<QSize>{QSize(80, 30)});
}

TEST(MeasureSizeTest, NothingIsReportedWithoutAChildOrAfterTheChildIsGone) {
    int calls = 0;
    MeasureSize orphan(nullptr, [&](const QSize&) { ++calls; });
    EXPECT_EQ(orphan.lastSize(), std::nullopt);

    auto child = std::make_unique<QWidget>();
    new MeasureSize(child.get(), [&](const QSize&) { ++calls; });
    child->resize(50, 50);
    child->show();
    // The report is pending when the child (and its measurer) go away.
    child.reset();
    flushEvents();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace korvane
