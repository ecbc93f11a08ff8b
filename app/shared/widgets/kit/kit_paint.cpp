#include "shared/widgets/kit/kit_paint.h"

#include "shared/theme/extensions/text_styles.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <vector>

#include <cmath>

namespace korvane {
namespace {

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont kitTextFont(double pixelSize, int weight) {
    QFont font = QApplication::font();
    font.setFamily(latin(kitFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont kitGlyphFont(double pixelSize) {
    QFont font(latin(kitIconFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QString glyphText(std::uint32_t codePoint) {
    const char32_t point = codePoint;
    return QString::fromUcs4(&point, 1);
}

void drawGlyph(QPainter& painter, const QRectF& rect, std::uint32_t codePoint, double size, const QColor& color) {
    painter.save();
    painter.setFont(kitGlyphFont(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyphText(codePoint));
    painter.restore();
}

WPalette wPalette(bool dark) {
    WPalette palette;
#define KORVANE_W_PALETTE_VALUE(name, light, darkValue) palette.name = dark ? (darkValue) : (light);
    KORVANE_W_COLORS(KORVANE_W_PALETTE_VALUE)
#undef KORVANE_W_PALETTE_VALUE
    return palette;
}

namespace {

// Three box blurs in a row come close to a Gaussian.
void boxBlur(QImage& image, int radius) {
    if (radius <= 0) {
        return;
    }
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            for (int i = 0; i < inner; ++i) {
                line[static_cast<std::size_t>(i)] = horizontal
                                                        ? reinterpret_cast<const QRgb*>(image.constScanLine(o))[i]
                                                        : reinterpret_cast<const QRgb*>(image.constScanLine(i))[o];
            }
            int sums[4] = {0, 0, 0, 0};
            const int window = 2 * radius + 1;
            const auto at = [&](int i) -> std::uint32_t {
                return i < 0 || i >= inner ? 0u : line[static_cast<std::size_t>(i)];
            };
            for (int i = -radius; i <= radius; ++i) {
                const std::uint32_t p = at(i);
                for (int c = 0; c < 4; ++c) {
                    sums[c] += static_cast<int>((p >> (8 * c)) & 0xFF);
                }
            }
            for (int i = 0; i < inner; ++i) {
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c) {
                    out |= static_cast<std::uint32_t>(sums[c] / window) << (8 * c);
                }
                QRgb* target = horizontal ? reinterpret_cast<QRgb*>(image.scanLine(o)) + i
                                          : reinterpret_cast<QRgb*>(image.scanLine(i)) + o;
                *target = out;
                const std::uint32_t leaving = at(i - radius);
                const std::uint32_t entering = at(i + radius + 1);
                for (int c = 0; c < 4; ++c) {
                    sums[c] +=
                        static_cast<int>((entering >> (8 * c)) & 0xFF) - static_cast<int>((leaving >> (8 * c)) & 0xFF);
                }
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

}  // namespace

void paintShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double blur, QPointF offset) {
    const int pad = static_cast<int>(std::ceil(blur)) + 2;
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-pad, -pad, pad, pad);
    if (bounds.isEmpty()) {
        return;
    }
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing, true);
        shape.translate(-bounds.topLeft());
        shape.fillPath(path, color);
    }
    boxBlur(image, std::max(1, static_cast<int>(std::lround(blur / 3.0))));
    painter.drawImage(QPointF(bounds.topLeft()) + offset, image);
}

WColor compositeOver(WColor top, WColor bottom) {
    const double alpha = static_cast<double>(top >> 24) / 255.0;
    const auto channel = [&](int shift) {
        const double t = static_cast<double>((top >> shift) & 0xFF);
        const double b = static_cast<double>((bottom >> shift) & 0xFF);
        return static_cast<WColor>(std::lround(t * alpha + b * (1 - alpha))) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace korvane
