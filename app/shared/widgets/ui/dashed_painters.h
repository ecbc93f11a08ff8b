#pragma once

// Dashed outlines: a rounded rectangle cut into dashes that start at each
// contour's start point (so the last dash may be short), and the painters
// that draw them for the drop zones, the dashboard's reorderable items and
// the space rail's add tile, with their repaint rules.

#include "shared/theme/schemes/semantic_colors.h"

#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace korvane {

// `source` cut into dashes of `dash` with `gap` between them, contour by
// contour; a piece running past a contour's end stops there.
QPainterPath dashedPath(const QPainterPath& source, double dash, double gap);

// The file-drop tile's frame: dash 8, gap 4, in the given stroke.
struct DashedBorderPainter {
    WColor color = 0;
    double strokeWidth = 2;
    double dash = 8;
    double gap = 4;

    QPainterPath outline(QSizeF size) const;
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DashedBorderPainter& old) const { return !(*this == old); }
    bool operator==(const DashedBorderPainter&) const = default;
};

// The reorderable dashboard items: stroke 1.5, dash 5, gap 3, on the tile's
// edge (half the line lies outside).
struct DashedTileBorderPainter {
    WColor color = 0;
    double strokeWidth = 1.5;
    double dash = 5;
    double gap = 3;

    QPainterPath outline(QSizeF size) const;
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DashedTileBorderPainter& old) const { return color != old.color; }
};

// The rail's add tile: radius 8, stroke 1.5, dash 4, gap 3, inset by half the
// stroke so the line stays inside the tile.
struct DashedRoundedRectPainter {
    WColor color = 0;
    double radius = 8;
    double strokeWidth = 1.5;
    double dash = 4;
    double gap = 3;

    QPainterPath outline(QSizeF size) const;
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DashedRoundedRectPainter& old) const { return color != old.color; }
};

// The resize grip of surface windows, 14 × 14.
struct CornerGripPainter {
    WColor color = 0;

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const CornerGripPainter& old) const { return color != old.color; }
};

}  // namespace korvane
