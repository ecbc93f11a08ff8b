#include "shared/core/utils/tessary_icon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

TEST(TessaryIconTest, TextsThatAreNoNonEmptyObjectGiveNoIcon) {
    const std::optional<std::string> cases[] = {
        std::nullopt, "", "   \n\t", "{}", "[1, 2]", "null", "not json at all", "\"color\"", "{\"style\": ",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.value_or("<absent>"));
        EXPECT_EQ(TessaryIcon::tryParse(text), std::nullopt);
    }
}

TEST(TessaryIconTest, StyleIsReadFromItsStoredTextsAndEverythingElseIsTheLogo) {
    struct Case {
        const char* text;
        TessaryIconStyle style;
    };
    const Case cases[] = {
        {R"({"style":"color"})", TessaryIconStyle::color},
        {R"({"style":"initials"})", TessaryIconStyle::color},
        {R"({"style":"gradient"})", TessaryIconStyle::gradient},
        {R"({"style":"image"})", TessaryIconStyle::image},
        {R"({"style":"logo"})", TessaryIconStyle::logo},
        {R"({"style":"monogram"})", TessaryIconStyle::logo},
        {R"({"style":"Color"})", TessaryIconStyle::logo},
        {R"({"style":3})", TessaryIconStyle::logo},
        {R"({"style":null,"color":"#fff"})", TessaryIconStyle::logo},
        {R"({"color":"#fff"})", TessaryIconStyle::logo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto icon = TessaryIcon::tryParse(c.text);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->style, c.style);
    }
}

TEST(TessaryIconTest, FieldsAreReadAsTexts) {
    const auto icon = TessaryIcon::tryParse(
        R"({"style":"initials","color":"#FF8800","monogram":"AB","gradient":null,"imageId":42,"extra":true})");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->color, "#FF8800");
    EXPECT_EQ(icon->monogram, "AB");
    EXPECT_EQ(icon->gradient, std::nullopt);
    EXPECT_EQ(icon->imageId, "42");

    const auto nested = TessaryIcon::tryParse(R"({"style":"image","imageId":{"id":"x"},"color":["red"]})");
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->imageId, std::nullopt);
    EXPECT_EQ(nested->color, std::nullopt);
}

TEST(TessaryIconTest, StoredTextWithATrailingCommaIsStillRead) {
    const auto icon = TessaryIcon::tryParse("{\"style\": \"image\", \"imageId\": \"img-1\",}");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->style, TessaryIconStyle::image);
    EXPECT_EQ(icon->imageId, "img-1");
}

TEST(TessaryIconTest, ToJsonWritesStyleAlwaysAndOmitsAbsentFieldsAndAnEmptyMonogram) {
    TessaryIcon icon;
    icon.style = TessaryIconStyle::color;
    icon.color = "#112233";
    icon.monogram = "";
    EXPECT_EQ(icon.encode(), R"({"style":"color","color":"#112233"})");

    icon.monogram = "KV";
    icon.gradient = "";
    EXPECT_EQ(icon.encode(), R"({"style":"color","color":"#112233","monogram":"KV","gradient":""})");

    EXPECT_EQ(TessaryIcon{}.encode(), R"({"style":"logo"})");
}

TEST(TessaryIconTest, EveryStyleSurvivesEncodeAndParse) {
    for (const auto style :
         {TessaryIconStyle::color, TessaryIconStyle::gradient, TessaryIconStyle::image, TessaryIconStyle::logo}) {
        TessaryIcon icon;
        icon.style = style;
        icon.color = "#000000";
        icon.monogram = "Zé";
        icon.gradient = "sunset";
        icon.imageId = "id \"quoted\"";
        SCOPED_TRACE(icon.encode());
        EXPECT_EQ(TessaryIcon::tryParse(icon.encode()), icon);
    }
}

TEST(TessaryIconTest, CopyWithReplacesTheGivenFieldsOnly) {
    TessaryIcon icon;
    icon.style = TessaryIconStyle::gradient;
    icon.gradient = "ocean";
    icon.monogram = "AB";

    const auto copy = icon.copyWith({.style = TessaryIconStyle::color, .color = "#FFFFFF"});
    EXPECT_EQ(copy.style, TessaryIconStyle::color);
    EXPECT_EQ(copy.color, "#FFFFFF");
    EXPECT_EQ(copy.gradient, "ocean");
    EXPECT_EQ(copy.monogram, "AB");
    EXPECT_EQ(copy.imageId, std::nullopt);
    EXPECT_EQ(icon.copyWith({}), icon);
}

}  // namespace
}  // namespace korvane
