#include "shared/widgets/asset_manager.h"

#include <QSvgWidget>

#include <gtest/gtest.h>

#include <limits>

namespace korvane {
namespace {

TEST(AssetManagerTest, PicturesLiveInTheImagesFolderOfTheAssets) {
    EXPECT_EQ(AssetManager::svgPath(QStringLiteral("empty.svg")),
              QStringLiteral(":/lib/shared/assets/images/empty.svg"));
    EXPECT_EQ(AssetManager::imagePath(), QStringLiteral(":/lib/shared/assets/images/relax.png"));
}

TEST(AssetManagerTest, OnlyPositiveExtentsConstrainThePicture) {
    struct Case {
        double height;
        double width;
        int maxHeight;
        int maxWidth;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 24, QWIDGETSIZE_MAX, 24}, {16, 0, 16, QWIDGETSIZE_MAX},    {nan, -3, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX},
        {32.4, 48, 32, 48},           {1e30, 10, QWIDGETSIZE_MAX, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " x " << c.width);
        const auto picture = AssetManager::svg(QStringLiteral("lock.svg"), c.height, c.width);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->maximumHeight(), c.maxHeight);
        EXPECT_EQ(picture->maximumWidth(), c.maxWidth);
        EXPECT_EQ(picture->minimumWidth(), c.maxWidth == QWIDGETSIZE_MAX ? 0 : c.maxWidth);
    }
}

}  // namespace
}  // namespace korvane
