#include "shared/widgets/ui/buttons/w_icon_button.h"
#include "shared/widgets/ui/input/custom_pager.h"
#include "shared/widgets/ui/input/month_picker_host.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(MonthPickerHost, PagesYearsAndHandsBackTheChosenMonthOnce) {
    std::vector<std::optional<QDate>> results;
    MonthPickerHost host(QDate(2026, 3, 17), [&](std::optional<QDate> month) { results.push_back(month); });
    EXPECT_EQ(host.shownYear(), 2026);
    host.findChild<WIconButton*>(QStringLiteral("nextYear"))->click();
    EXPECT_EQ(host.shownYear(), 2027);
    host.findChild<WIconButton*>(QStringLiteral("previousYear"))->click();
    host.findChild<WIconButton*>(QStringLiteral("previousYear"))->click();
    host.choose(11);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QDate(2025, 11, 1));
    host.dismiss();  // already answered
    EXPECT_EQ(results.size(), 1u);
}

TEST(MonthPickerHost, EscapeDismissesAndFocusStaysInside) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    std::vector<std::optional<QDate>> results;
    auto* host = new MonthPickerHost(QDate(2026, 1, 1), [&](std::optional<QDate> month) { results.push_back(month); });
    layout->addWidget(before);
    layout->addWidget(host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    host->findChild<WIconButton*>(QStringLiteral("nextYear"))->setFocus();
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(host->isAncestorOf(QApplication::focusWidget()));
    }
    QTest::keyClick(host, Qt::Key_Escape);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
}

TEST(PagerHooks, RedrawOnEveryChangeThePagerOnlyWhileShown) {
    PaginatorController paginator;
    paginator.setPageCount(5);
    QWidget window;
    auto* pager = new CustomPager(&paginator, &window);
    auto* number = new PageNumber(&paginator, &window);
    window.show();
    paginator.next();
    EXPECT_EQ(pager->redraws(), 1);
    EXPECT_EQ(number->redraws(), 1);
    EXPECT_EQ(number->text(), QStringLiteral("2 / 5"));
    pager->hide();
    paginator.next();
    EXPECT_EQ(pager->redraws(), 1);
    EXPECT_EQ(number->redraws(), 2);
    // Pages stay within the count; an unchanged page notifies nobody.
    paginator.goToPage(40);
    EXPECT_EQ(paginator.currentPage(), 4);
    paginator.goToPage(4);
    EXPECT_EQ(number->redraws(), 3);
    paginator.setPageCount(2);
    EXPECT_EQ(number->text(), QStringLiteral("2 / 2"));
}

}  // namespace
}  // namespace korvane
