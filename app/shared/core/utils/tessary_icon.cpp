#include "shared/core/utils/tessary_icon.h"

#include "runtime/ascii.h"
#include "shared/helpers/string_helper.h"

namespace korvane {

namespace {

TessaryIconStyle styleFrom(const nlohmann::json* value) {
    if (value == nullptr || !value->is_string()) {
        return TessaryIconStyle::logo;
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text == "color" || text == "initials") {
        return TessaryIconStyle::color;
    }
    if (text == "gradient") {
        return TessaryIconStyle::gradient;
    }
    if (text == "image") {
        return TessaryIconStyle::image;
    }
    return TessaryIconStyle::logo;
}

// A text member as it stands; a number or boolean as its JSON text; null,
// absent, an object or an array as no value.
std::optional<std::string> textFrom(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    if (found->is_number() || found->is_boolean()) {
        return StringHelper::jsonEncodeSafe(*found);
    }
    return std::nullopt;
}

}  // namespace

std::string_view storedText(TessaryIconStyle style) {
    switch (style) {
        case TessaryIconStyle::color:
            return "color";
        case TessaryIconStyle::gradient:
            return "gradient";
        case TessaryIconStyle::image:
            return "image";
        case TessaryIconStyle::logo:
            break;
    }
    return "logo";
}

std::optional<TessaryIcon> TessaryIcon::tryParse(std::optional<std::string_view> text) {
    if (!text || ascii::trim(*text).empty()) {
        return std::nullopt;
    }
    const nlohmann::json decoded = StringHelper::jsonDecodeSafe(*text);
    if (!decoded.is_object() || decoded.empty()) {
        return std::nullopt;
    }
    TessaryIcon icon;
    const auto style = decoded.find("style");
    icon.style = styleFrom(style == decoded.end() ? nullptr : &*style);
    icon.color = textFrom(decoded, "color");
    icon.monogram = textFrom(decoded, "monogram");
    icon.gradient = textFrom(decoded, "gradient");
    icon.imageId = textFrom(decoded, "imageId");
    return icon;
}

nlohmann::ordered_json TessaryIcon::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["style"] = std::string(storedText(style));
    if (color) {
        json["color"] = *color;
    }
    if (monogram && !monogram->empty()) {
        json["monogram"] = *monogram;
    }
    if (gradient) {
        json["gradient"] = *gradient;
    }
    if (imageId) {
        json["imageId"] = *imageId;
    }
    return json;
}

std::string TessaryIcon::encode() const {
    return StringHelper::jsonEncodeSafe(toJson());
}

TessaryIcon TessaryIcon::copyWith(const Changes& changes) const {
    TessaryIcon copy = *this;
    if (changes.style) {
        copy.style = *changes.style;
    }
    if (changes.color) {
        copy.color = changes.color;
    }
    if (changes.monogram) {
        copy.monogram = changes.monogram;
    }
    if (changes.gradient) {
        copy.gradient = changes.gradient;
    }
    if (changes.imageId) {
        copy.imageId = changes.imageId;
    }
    return copy;
}

}  // namespace korvane
