#pragma once

// The kit's type scale: the six semi-bold styles of WTextStyleExt and the
// eleven text-theme slots. Sizes are logical pixels, line heights multiples of
// the size.

#include <array>
#include <string_view>

namespace korvane {

struct WTextStyle {
    double size = 14;
    int weight = 400;
    double lineHeight = 1.35;

    bool operator==(const WTextStyle&) const = default;
};

struct WTextStyleExt {
    WTextStyle buttonLarge;
    WTextStyle button;
    WTextStyle buttonSmall;
    WTextStyle tileTitle;
    WTextStyle caption;
    WTextStyle subheading;

    bool operator==(const WTextStyleExt&) const = default;
};

WTextStyleExt wTextStyleExt();

enum class TextSlot {
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

struct TextThemeEntry {
    TextSlot slot;
    std::string_view name;
    WTextStyle style;  // weight: the regular weight of the font
};

// The text theme, slot by slot in the order above.
const std::array<TextThemeEntry, 11>& wTextTheme();
WTextStyle textStyle(TextSlot slot);

// The family of every kit text, and of monospace values.
inline constexpr std::string_view kitFontFamily = "Open Sans";
inline constexpr std::string_view kitMonospaceFamily = "DejaVu Sans Mono";
inline constexpr std::string_view kitIconFamily = "KorvaneIcons";

}  // namespace korvane
