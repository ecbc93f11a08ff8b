#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// How a space's or space group's icon is drawn.
enum class TessaryIconStyle { color, gradient, image, logo };

// The text a style is stored under ("color", "gradient", "image", "logo").
std::string_view storedText(TessaryIconStyle style);

// The kind of a space.
enum class TessaryKind { cloud, zarvix };

// The description of a space's icon, stored as JSON text with the keys
// "style", "color", "monogram", "gradient" and "imageId".
struct TessaryIcon {
    TessaryIconStyle style = TessaryIconStyle::logo;
    std::optional<std::string> color;     // colour of the colour style
    std::optional<std::string> monogram;  // initials shown on the colour style
    std::optional<std::string> gradient;  // the gradient's name
    std::optional<std::string> imageId;   // id of a custom icon image

    // The fields copyWith replaces; an unset one keeps its value, so a field
    // cannot be cleared this way. The explicit initialisers let callers name
    // only the fields they change: copyWith({.color = "#FFFFFF"}).
    struct Changes {
        std::optional<TessaryIconStyle> style = std::nullopt;
        std::optional<std::string> color = std::nullopt;
        std::optional<std::string> monogram = std::nullopt;
        std::optional<std::string> gradient = std::nullopt;
        std::optional<std::string> imageId = std::nullopt;
    };

    // No icon for an absent or blank text, or for anything that is not a
    // non-empty JSON object. A style of "color" or "initials" is the colour
    // style, "gradient" and "image" their own, anything else the logo.
    static std::optional<TessaryIcon> tryParse(std::optional<std::string_view> text);

    // "style" always; "color", "gradient" and "imageId" when present;
    // "monogram" only when present and not empty.
    nlohmann::ordered_json toJson() const;
    // toJson as JSON text.
    std::string encode() const;
    TessaryIcon copyWith(const Changes& changes) const;

    bool operator==(const TessaryIcon&) const = default;
};

}  // namespace korvane
