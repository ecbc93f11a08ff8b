#include "shared/widgets/ui/shimmer.h"

#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/kit_environment.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.convertToFormat(QImage::Format_ARGB32);
}

class ShimmerTest : public testing::Test {
protected:
    FakeClock clock;
    ScopedKitEnvironment environment{clock};
};

TEST_F(ShimmerTest, ADarkSkeletonIsItsBaseBoxWithTheBandCentredAtHalfway) {
    ThemeScope scope(appThemeFor(Brightness::Dark));
    KitAnimation controller(1400ms);
    auto* skeleton = new ShimmerSkeleton(&controller, 120, 14, 5, ShimmerSkeleton::Shape::rectangle, &scope);
    controller.setValue(0.5);
    EXPECT_DOUBLE_EQ(skeleton->bandCentre(), 60);
    controller.setValue(0.0);
    EXPECT_DOUBLE_EQ(skeleton->bandCentre(), 60 - 1.5 * 120);  // enters 1.5 widths left
    controller.setValue(1.0);
    EXPECT_DOUBLE_EQ(skeleton->bandCentre(), 60 + 1.5 * 120);

    controller.setValue(0.0);  // band outside: the plain base colour
    const QImage image = render(*skeleton);
    EXPECT_EQ(image.pixel(60, 7), 0xFF232A3Au);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded corner
    controller.setValue(0.5);
    const QImage banded = render(*skeleton);
    EXPECT_GT(qRed(banded.pixel(60, 7)), qRed(image.pixel(60, 7)));  // a faint white band
}

TEST_F(ShimmerTest, SkeletonsSharingAControllerMoveInStep) {
    KitAnimation controller(1400ms);
    ShimmerSkeleton wide(&controller, 120, 14);
    ShimmerSkeleton narrow(&controller, 92, 14);
    controller.repeat();
    clock.advance(500ms);
    EXPECT_DOUBLE_EQ(wide.bandCentre() / 120, narrow.bandCentre() / 92);
    EXPECT_EQ(shimmerSkeletonColors(false).base, 0xFFE3E6EBu);
    EXPECT_EQ(shimmerSkeletonColors(false).band, 0x96FFFFFFu);
}

TEST_F(ShimmerTest, AuditBarLoopsEvery1400ms) {
    AuditBarSkeleton bar;
    EXPECT_TRUE(bar.controller()->isRepeating());
    clock.advance(700ms);
    EXPECT_NEAR(bar.controller()->value(), 0.5, 0.02);
    clock.advance(750ms);
    EXPECT_LT(bar.controller()->value(), 0.1);  // back from 0
}

TEST_F(ShimmerTest, ListTileShapesWithAndWithoutLeadingAndTheThirdBarFollowsTheWindow) {
    QWidget window;
    window.resize(810, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* withLeading = new ListTileShimmer(true);
    auto* without = new ListTileShimmer(false);
    layout->addWidget(withLeading);
    layout->addWidget(without);
    withLeading->setFixedSize(400, 56);
    without->setFixedSize(400, 56);

    const auto a = withLeading->shapes();
    ASSERT_TRUE(a.leading.has_value());
    EXPECT_EQ(*a.leading, QRectF(15, 10, 36, 36));
    const auto b = without->shapes();
    EXPECT_FALSE(b.leading.has_value());
    EXPECT_EQ(b.bars[0].left(), 15);  // starts at the left padding
    EXPECT_EQ(b.bars[2].width(), 810 / 2.7);
    EXPECT_EQ(b.trailing.size(), QSizeF(30, 15));
    EXPECT_EQ(b.bars[1].top() - b.bars[0].top(), 14);  // 8 tall, 6 apart
    window.resize(540, 200);
    EXPECT_EQ(without->shapes().bars[2].width(), 540 / 2.7);
}

TEST_F(ShimmerTest, ShimmersShareOneLoopThatGoesWithTheLast) {
    {
        ListTileShimmer first;
        AvatarSkeleton second(36);
        const auto loop = sharedShimmerLoop();
        EXPECT_EQ(loop.use_count(), 3);
        clock.advance(750ms);
        EXPECT_NEAR(loop->value(), 0.5, 0.02);
    }
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace korvane
