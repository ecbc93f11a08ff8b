#include "shared/theme/extensions/text_styles.h"

namespace korvane {

WTextStyleExt wTextStyleExt() {
    return {
        {16, 600, 1.35},  // buttonLarge
        {14, 600, 1.37},  // button
        {12, 600, 1.3},   // buttonSmall
        {14, 600, 1.35},  // tileTitle
        {12, 600, 1.3},   // caption
        {16, 600, 1.35},  // subheading
    };
}

const std::array<TextThemeEntry, 11>& wTextTheme() {
    static const std::array<TextThemeEntry, 11> theme{{
        {TextSlot::HeadlineLarge, "headlineLarge", {32, 400, 1.38}},
        {TextSlot::HeadlineMedium, "headlineMedium", {24, 400, 1.38}},
        {TextSlot::HeadlineSmall, "headlineSmall", {22, 400, 1.35}},
        {TextSlot::TitleLarge, "titleLarge", {20, 400, 1.35}},
        {TextSlot::TitleMedium, "titleMedium", {18, 400, 1.4}},
        {TextSlot::BodyLarge, "bodyLarge", {16, 400, 1.35}},
        {TextSlot::BodyMedium, "bodyMedium", {14, 400, 1.35}},
        {TextSlot::BodySmall, "bodySmall", {12, 400, 1.35}},
        {TextSlot::LabelLarge, "labelLarge", {16, 400, 1.35}},
        {TextSlot::LabelMedium, "labelMedium", {14, 400, 1.35}},
        {TextSlot::LabelSmall, "labelSmall", {12, 400, 1.35}},
    }};
    return theme;
}

WTextStyle textStyle(TextSlot slot) {
    return wTextTheme()[static_cast<std::size_t>(slot)].style;
}

}  // namespace korvane
