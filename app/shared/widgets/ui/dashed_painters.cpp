#include "shared/widgets/ui/dashed_painters.h"

#include "shared/theme/theme_scope.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace korvane {
namespace {

constexpr double outlineRadius = 8;

void strokeDashed(QPainter& painter, const QPainterPath& dashed, WColor color, double width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(toQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(dashed);
    painter.restore();
}

}  // namespace

QPainterPath dashedPath(const QPainterPath& source, double dash, double gap) {
    QPainterPath result;
    if (dash <= 0) {
        return result;
    }
    gap = std::max(gap, 0.0);
    for (const QPolygonF& contour : source.toSubpathPolygons()) {
        std::vector<double> at{0.0};  // distance at each vertex
        for (qsizetype i = 1; i < contour.size(); ++i) {
            at.push_back(at.back() + QLineF(contour[i - 1], contour[i]).length());
        }
        const double length = at.back();
        // The point at distance `d` along the contour, and the segment it is on.
        const auto pointAt = [&](double d, std::size_t& segment) {
            while (segment + 1 < at.size() - 1 && at[segment + 1] < d) {
                ++segment;
            }
            const double span = at[segment + 1] - at[segment];
            const double f = span > 0 ? (d - at[segment]) / span : 0.0;
            return contour[static_cast<qsizetype>(segment)] +
                   (contour[static_cast<qsizetype>(segment) + 1] - contour[static_cast<qsizetype>(segment)]) * f;
        };
        if (contour.size() < 2 || length <= 0) {
            continue;
        }
        bool draw = true;
        double d = 0;
        std::size_t segment = 0;
        while (d < length) {
            const double e = d + (draw ? dash : gap);
            if (draw) {
                const double end = std::min(e, length);
                std::size_t walk = segment;
                result.moveTo(pointAt(d, walk));
                // Every vertex on the way keeps the piece on the outline.
                for (std::size_t v = walk + 1; v < at.size() && at[v] < end; ++v) {
                    result.lineTo(contour[static_cast<qsizetype>(v)]);
                }
                result.lineTo(pointAt(end, walk));
                segment = walk;
            }
            draw = !draw;
            d = e;
        }
    }
    return result;
}

QPainterPath DashedBorderPainter::outline(QSizeF size) const {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), outlineRadius, outlineRadius);
    return path;
}

void DashedBorderPainter::paint(QPainter& painter, QSizeF size) const {
    strokeDashed(painter, dashedPath(outline(size), dash, gap), color, strokeWidth);
}

QPainterPath DashedTileBorderPainter::outline(QSizeF size) const {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), outlineRadius, outlineRadius);
    return path;
}

void DashedTileBorderPainter::paint(QPainter& painter, QSizeF size) const {
    strokeDashed(painter, dashedPath(outline(size), dash, gap), color, strokeWidth);
}

QPainterPath DashedRoundedRectPainter::outline(QSizeF size) const {
    // (0.75, 0.75) to (width - 0.75, height - 0.75): the line's outer edge
    // meets the tile's edge.
    const double inset = strokeWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(inset, inset), QPointF(size.width() - inset, size.height() - inset)), radius,
                        radius);
    return path;
}

void DashedRoundedRectPainter::paint(QPainter& painter, QSizeF size) const {
    strokeDashed(painter, dashedPath(outline(size), dash, gap), color, strokeWidth);
}

void CornerGripPainter::paint(QPainter& painter, QSizeF size) const {
    // Three diagonal strokes towards the bottom-right corner.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(toQColor(color), 1.2, Qt::SolidLine, Qt::RoundCap));
    const double w = size.width();
    const double h = size.height();
    for (const double step : {0.3, 0.6, 0.9}) {
        painter.drawLine(QPointF(w - step * w, h - 1), QPointF(w - 1, h - step * h));
    }
    painter.restore();
}

}  // namespace korvane
