#include "shared/widgets/ui/dashed_painters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace korvane {
namespace {

double pieceLength(const QPolygonF& piece) {
    double total = 0;
    for (qsizetype i = 1; i < piece.size(); ++i) {
        total += QLineF(piece[i - 1], piece[i]).length();
    }
    return total;
}

TEST(DashedPath, CutsEachContourFromItsStartAndShortensTheLastDash) {
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(30, 0);
    const auto pieces = dashedPath(line, 8, 4).toSubpathPolygons();
    // 0-8, 12-20, 24-30 (the last cut short).
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_DOUBLE_EQ(pieces[0].first().x(), 0);
    EXPECT_DOUBLE_EQ(pieceLength(pieces[0]), 8);
    EXPECT_DOUBLE_EQ(pieces[1].first().x(), 12);
    EXPECT_DOUBLE_EQ(pieceLength(pieces[2]), 6);

    // A contour shorter than one dash is one piece covering all of it.
    QPainterPath shortLine;
    shortLine.moveTo(0, 0);
    shortLine.lineTo(5, 0);
    const auto whole = dashedPath(shortLine, 8, 4).toSubpathPolygons();
    ASSERT_EQ(whole.size(), 1);
    EXPECT_DOUBLE_EQ(pieceLength(whole[0]), 5);

    // Around a corner the piece follows the outline.
    QPainterPath corner;
    corner.moveTo(0, 0);
    corner.lineTo(4, 0);
    corner.lineTo(4, 10);
    const auto bent = dashedPath(corner, 8, 4).toSubpathPolygons();
    ASSERT_GE(bent.size(), 1);
    EXPECT_TRUE(bent[0].contains(QPointF(4, 0)));
    EXPECT_DOUBLE_EQ(pieceLength(bent[0]), 8);
}

TEST(DashedPainters, TheInsetOutlineStaysInsideTheTileTheEdgeOneHalfOutside) {
    const QSizeF tile(60, 40);
    const DashedRoundedRectPainter rail{0xFF0068C3};
    const DashedTileBorderPainter item{0xFF0068C3};
    EXPECT_EQ(rail.outline(tile).boundingRect(), QRectF(0.75, 0.75, 58.5, 38.5));
    EXPECT_EQ(item.outline(tile).boundingRect(), QRectF(0, 0, 60, 40));

    const auto inked = [](auto painter) {
        QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(10, 10);
        painter.paint(p, QSizeF(60, 40));
        p.end();
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inTile = x >= 10 && x < 70 && y >= 10 && y < 50;
                if (!inTile && qAlpha(image.pixel(x, y)) > 0) {
                    ++outside;
                }
            }
        }
        return outside;
    };
    EXPECT_EQ(inked(rail), 0);
    EXPECT_GT(inked(item), 0);
}

TEST(DashedPainters, RepaintOnlyWhenTheColourChanges) {
    EXPECT_FALSE((DashedRoundedRectPainter{0xFF000001}.shouldRepaint(DashedRoundedRectPainter{0xFF000001})));
    EXPECT_TRUE((DashedRoundedRectPainter{0xFF000001}.shouldRepaint(DashedRoundedRectPainter{0xFF000002})));
    DashedTileBorderPainter wider{0xFF000001};
    wider.strokeWidth = 3;
    EXPECT_FALSE(wider.shouldRepaint(DashedTileBorderPainter{0xFF000001}));
    EXPECT_TRUE((CornerGripPainter{0xFF000001}.shouldRepaint(CornerGripPainter{0xFF000003})));
    // The drop tile's frame changes its stroke with its highlight: that repaints.
    DashedBorderPainter highlighted{0xFF000001, 3};
    EXPECT_TRUE(highlighted.shouldRepaint(DashedBorderPainter{0xFF000001, 2}));
}

}  // namespace
}  // namespace korvane
