#pragma once

// The look of the standard controls as pure rules: a colour set, a control's
// kind and size and its state in, colours, padding and radius out. The style
// that paints the widgets reads these and nothing else, so a table of cases
// tests the look without drawing.
//
// State rules are ordered: disabled first, then pressed, then hovered, else
// the resting value. A value left empty means "the platform style's default".

#include "shared/theme/schemes/semantic_colors.h"
#include "shared/widgets/enum_text.h"

#include <cstdint>
#include <optional>

namespace korvane {

enum class ButtonSize { Small, Medium, Large };

enum class ButtonKind {
    Filled,
    Secondary,
    Onboarding,
    SecondaryOnboarding,
    Elevated,
    Outlined,
    DestructiveOutlined,
    DestructiveFilled,
    Text,
    OnboardingText,
    Link,
};

template <>
struct EnumNames<ButtonSize> {
    static constexpr std::string_view name = "ButtonSize";
    static constexpr std::array<std::string_view, 3> members{"Small", "Medium", "Large"};
};

template <>
struct EnumNames<ButtonKind> {
    static constexpr std::string_view name = "ButtonKind";
    static constexpr std::array<std::string_view, 11> members{"Filled",
                                                              "Secondary",
                                                              "Onboarding",
                                                              "SecondaryOnboarding",
                                                              "Elevated",
                                                              "Outlined",
                                                              "DestructiveOutlined",
                                                              "DestructiveFilled",
                                                              "Text",
                                                              "OnboardingText",
                                                              "Link"};
};

struct ControlState {
    bool disabled = false;
    bool pressed = false;
    bool hovered = false;
    bool selected = false;
    bool error = false;
};

// Size, padding and text of one button size.
struct ButtonMetrics {
    int minWidth = 0;
    int minHeight = 0;
    int paddingHorizontal = 0;
    int paddingVertical = 0;
    int fontPixelSize = 0;
    int fontWeight = 600;  // semi-bold
    double lineHeight = 1.0;
    int iconSize = 0;
};

struct ButtonLook {
    std::optional<WColor> background;  // empty: no fill
    WColor foreground = 0;
    std::optional<WColor> overlay;  // painted over the background
    std::optional<WColor> side;     // a 1-wide border line
    int radius = 6;
    bool underline = false;
    ButtonMetrics metrics;
};

ButtonMetrics buttonMetrics(ButtonSize size);

// The look of a button of that kind and size in that state. Link buttons stay
// medium whatever the size says, apart from their text size.
ButtonLook buttonLook(const WSemanticColors& colors, ButtonKind kind, ButtonSize size, ControlState state);

// Each colour component moved toward opaque black by `fraction`.
WColor mixTowardBlack(WColor color, double fraction);

struct CheckboxLook {
    std::optional<WColor> fill;  // empty: unchecked, the style's own box
    WColor check = 0;
    std::optional<WColor> overlay;
    int radius = 4;
};
CheckboxLook checkboxLook(const WSemanticColors& colors, ControlState state);

struct SwitchLook {
    WColor thumb = 0;
    WColor track = 0;
};
SwitchLook switchLook(const WSemanticColors& colors, ControlState state);

// Fixed looks of the other controls.
struct DialogLook {
    WColor background;
    WColor barrier;
    int radius;
};
DialogLook dialogLook(const WSemanticColors& colors);

struct MenuLook {
    WColor background;
    WColor side;
    WColor itemHover;
    int radius;
    int itemRadius;
    int paddingHorizontal;
    int maxWidth;
    int maxHeight;
    int iconSize;
    std::uint32_t submenuGlyph;  // KorvaneIcons code point
};
MenuLook menuLook(const WSemanticColors& colors);

struct ListTileLook {
    WColor title;
    WColor subtitle;
    WColor icon;
    WColor selectedText;
    WColor selectedTile;
    int radius;
    int paddingHorizontal;
};
ListTileLook listTileLook(const WSemanticColors& colors);

struct ChipLook {
    WColor deleteIcon;
    WColor selected;
    WColor checkMark;
    WColor side;
    WColor label;
    int radius;
    int labelPaddingHorizontal;
};
ChipLook chipLook(const WSemanticColors& colors);

struct DataTableLook {
    WColor headingRow;
    WColor headingText;
    int headingWeight;
    int headingRowHeight;
    int dividerThickness;
};
DataTableLook dataTableLook(const WSemanticColors& colors);

struct FloatingActionButtonLook {
    WColor foreground;
    WColor background;
    WColor hover;
    int radius;
};
FloatingActionButtonLook floatingActionButtonLook(const WSemanticColors& colors);

struct MenuButtonLook {
    WColor overlay;
    int radius;
    int iconSize;
    int density;  // both directions
};
MenuButtonLook menuButtonLook(const WSemanticColors& colors);

// The list-tile variants: entry-overview rows, entry-tree rows and large
// selectable rows. Paddings are left, top, right, bottom.
struct TileLook {
    int paddingLeft = 8;
    int paddingTop = 0;
    int paddingRight = 8;
    int paddingBottom = 0;
    int radius = 8;
    bool dense = false;
    int verticalDensity = 0;
    int horizontalDensity = 0;
    std::optional<WColor> title;
    double titleSize = 14;
    int titleWeight = 600;
    std::optional<WColor> tile;
    int minHeight = 0;
    int leadingGap = 16;
};
TileLook overviewTileLook(const WSemanticColors& colors);
// `treeViewSize` is the "treeviewSize" preference read at start-up (0 when absent).
TileLook treeViewTileLook(const WSemanticColors& colors, int treeViewSize);
TileLook largeTileLook(const WSemanticColors& colors);

struct TextFieldLook {
    WColor fill;
    WColor side;
    WColor text;
    WColor hint;
    int radius;
};
// Enabled, focused, disabled and error borders; focused in error keeps the
// enabled border.
TextFieldLook textFieldLook(const WSemanticColors& colors, ControlState state, bool focused);

}  // namespace korvane
