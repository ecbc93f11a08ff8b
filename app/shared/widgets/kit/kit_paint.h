#pragma once

// Small drawing helpers the kit's controls share: their fonts, the icon
// font's glyphs and colour arithmetic over the colour roles.

#include "shared/theme/schemes/semantic_colors.h"
#include "shared/theme/schemes/w_colors_palette.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <cstdint>

class QPainter;
class QPainterPath;
class QRectF;

namespace korvane {

// The kit's text face at a pixel size and weight (400 regular, 600 semi-bold).
QFont kitTextFont(double pixelSize, int weight = 400);
// The icon font KorvaneIcons at a pixel size.
QFont kitGlyphFont(double pixelSize);
// A KorvaneIcons code point as text.
QString glyphText(std::uint32_t codePoint);
// Draws the glyph centred in `rect`.
void drawGlyph(QPainter& painter, const QRectF& rect, std::uint32_t codePoint, double size, const QColor& color);

// The small fixed palette (WColors' getters) of one brightness, for controls
// that name its steps.
struct WPalette {
#define KORVANE_W_PALETTE_FIELD(name, light, dark) WColor name = 0;
    KORVANE_W_COLORS(KORVANE_W_PALETTE_FIELD)
#undef KORVANE_W_PALETTE_FIELD
};
WPalette wPalette(bool dark);

// How a control is being used right now. Hover, press and focus follow the
// pointer and keyboard; the gallery pins them to show every state at once.
struct Interaction {
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    bool operator==(const Interaction&) const = default;
};

// A soft shadow of `path` in `color`, blurred by about `blur` pixels and
// moved by `offset`; drawn where the painter is, before the shape itself.
void paintShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double blur, QPointF offset = {});

// `top` composited over the opaque `bottom` (source-over).
WColor compositeOver(WColor top, WColor bottom);

// The kit's glyphs that these controls use.
namespace glyphs {
inline constexpr std::uint32_t plus = 0xE906;
inline constexpr std::uint32_t close = 0xE93E;
inline constexpr std::uint32_t check = 0xE93A;
inline constexpr std::uint32_t search = 0xEAB6;
inline constexpr std::uint32_t refresh = 0xEA93;
inline constexpr std::uint32_t chevronDown = 0xE98C;
inline constexpr std::uint32_t edit = 0xE990;
inline constexpr std::uint32_t more = 0xE905;
}  // namespace glyphs

}  // namespace korvane
