#include "shared/widgets/kit/overlay_host.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(SlideInside, MovesAlongWithoutFlippingAndPinsOversizedRectsToTheStart) {
    const QRect bounds(0, 0, 400, 300);
    struct Case {
        QRect rect;
        int margin;
        QPoint expected;
    };
    const Case cases[] = {
        {{10, 10, 100, 50}, 0, {10, 10}},    // already inside
        {{350, 10, 100, 50}, 0, {300, 10}},  // past the right edge
        {{-30, 280, 100, 50}, 0, {0, 250}},  // past the left and bottom edges
        {{350, 10, 100, 50}, 8, {292, 10}},  // with a margin
        {{50, 10, 500, 50}, 8, {8, 10}},     // wider than the room: left edge, overflows
    };
    for (const auto& c : cases) {
        const QRect moved = slideInside(c.rect, bounds, c.margin);
        EXPECT_EQ(moved.topLeft(), c.expected) << c.rect.x() << "," << c.rect.y();
        EXPECT_EQ(moved.size(), c.rect.size());
    }
}

class OverlayHostTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        content = new QWidget(window.get());
        layout->addWidget(content);
        target = new QWidget(content);
        target->setGeometry(100, 50, 80, 30);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    QWidget* content = nullptr;
    QWidget* target = nullptr;
};

// Below the target, 4 apart.
QPoint below(const OverlayGeometry& geometry) {
    return {0, geometry.target.height() + 4};
}

TEST_F(OverlayHostTest, OneHostPerWindowAboveTheContent) {
    OverlayHost* host = OverlayHost::of(target);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(OverlayHost::of(content), host);
    EXPECT_EQ(OverlayHost::existing(window.get()), host);
    EXPECT_EQ(host->parentWidget(), window.get());
    EXPECT_EQ(host->geometry(), window->rect());
    window->resize(700, 500);
    EXPECT_EQ(host->geometry(), window->rect());
}

TEST_F(OverlayHostTest, FollowerIsPlacedAgainstItsTargetAndFollowsIt) {
    OverlayHost* host = OverlayHost::of(target);
    auto* follower = new QWidget;
    follower->setFixedSize(50, 20);
    host->attach(follower, target, below);
    EXPECT_TRUE(host->isAttached(follower));
    EXPECT_EQ(follower->parentWidget(), host);
    EXPECT_EQ(follower->geometry(), QRect(100, 84, 50, 20));
    EXPECT_TRUE(follower->isVisible());

    target->move(200, 60);
    EXPECT_EQ(follower->pos(), QPoint(200, 94));
    target->resize(80, 50);
    EXPECT_EQ(follower->pos(), QPoint(200, 114));
    // Moving what the target sits in moves the follower too.
    content->move(10, 10);
    EXPECT_EQ(follower->pos(), QPoint(210, 124));

    // A hidden target hides its follower; shown again, the follower returns.
    target->hide();
    EXPECT_FALSE(follower->isVisible());
    target->show();
    EXPECT_TRUE(follower->isVisible());
}

TEST_F(OverlayHostTest, PlacementSeesTheHostInTargetCoordinates) {
    OverlayHost* host = OverlayHost::of(target);
    OverlayGeometry seen;
    auto* follower = new QWidget;
    follower->setFixedSize(50, 20);
    host->attach(follower, target, [&](const OverlayGeometry& geometry) {
        seen = geometry;
        return QPoint();
    });
    EXPECT_EQ(seen.follower, QSize(50, 20));
    EXPECT_EQ(seen.target, QSize(80, 30));
    EXPECT_EQ(seen.host, QRect(-100, -50, 600, 400));
    host->detach(follower);
}

TEST_F(OverlayHostTest, OnlyFollowersTakePointerInput) {
    OverlayHost* host = OverlayHost::of(target);
    auto* follower = new QWidget;
    follower->setFixedSize(50, 20);
    host->attach(follower, target, below);
    EXPECT_EQ(window->childAt(110, 90), follower);
    // Elsewhere the content below is reached.
    EXPECT_EQ(window->childAt(110, 60), target);
    host->detach(follower);
    EXPECT_FALSE(follower->isVisible());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(window->childAt(110, 90), content);
}

TEST_F(OverlayHostTest, DeletedFollowersAndTargetsAreForgotten) {
    OverlayHost* host = OverlayHost::of(target);
    auto* follower = new QWidget;
    follower->setFixedSize(50, 20);
    host->attach(follower, target, below);
    delete target;
    target = nullptr;
    EXPECT_FALSE(host->isAttached(follower));
    EXPECT_FALSE(follower->isVisible());
    delete follower;
    EXPECT_TRUE(host->followers().empty());
}

TEST_F(OverlayHostTest, ClickOutsideGroupsTellInsideFromOutside) {
    ClickOutsideGroup group;
    auto* member = new QWidget(content);
    member->setGeometry(300, 200, 60, 60);
    auto* inner = new QWidget(member);
    inner->setGeometry(10, 10, 20, 20);
    member->show();
    group.add(member);
    int outside = 0;
    QWidget* inside = nullptr;
    QObject::connect(&group, &ClickOutsideGroup::clickedOutside, [&] { ++outside; });
    QObject::connect(&group, &ClickOutsideGroup::clickedInside, [&](QWidget* m) { inside = m; });

    // A press on a child the parents see again still counts once.
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(inside, member);
    EXPECT_EQ(outside, 0);
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(outside, 1);
    group.remove(member);
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(outside, 2);
}

}  // namespace
}  // namespace korvane
