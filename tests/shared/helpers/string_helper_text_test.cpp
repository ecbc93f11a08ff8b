#include "shared/helpers/string_helper.h"

#include <QPalette>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(Utf8Decode, RepairsTextReadAsSingleBytesAndLeavesTheRest) {
    struct Case {
        std::optional<std::string_view> input;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, ""},       {"plain", "plain"}, {"Ã©tÃ©", "été"},  // UTF-8 of "été" read as Latin-1
        {"\u00C3", "\u00C3"},                                            // the bytes would not be UTF-8
        {"Ã©\u20AC", "Ã©\u20AC"},                                        // a character above U+00FF
        {"\xFF", "\xFF"},                                                // not UTF-8 to begin with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(StringHelper::utf8Decode(c.input), c.expected);
    }
}

TEST(SpecialCharacters, ReplacesMalformedSequencesOnly) {
    EXPECT_EQ(StringHelper::specialCharacters(std::nullopt), "");
    EXPECT_EQ(StringHelper::specialCharacters("a\u00A0\U0001F511"), "a\u00A0\U0001F511");
    EXPECT_EQ(StringHelper::specialCharacters("a\xED\xA0\x80"
                                              "b"),
              "a\uFFFD\uFFFD\uFFFD"
              "b");  // a UTF-8 surrogate
    EXPECT_EQ(StringHelper::utf8Encode(QStringLiteral("\u00E9")), QByteArray("\xC3\xA9"));
    EXPECT_EQ(StringHelper::utf8Encode(std::string_view("\xC3\xA9")), (std::vector<std::uint8_t>{0xC3, 0xA9}));
}

TEST(Format, ReplacesNumberedPlaceholdersInOrder) {
    using Values = StringHelper::FormatValues;
    EXPECT_EQ(StringHelper::format("{0} of {1} ({2})", Values{"3", "7"}), "3 of 7 ({2})");
    EXPECT_EQ(StringHelper::format("{0}{0}-{1}", Values{std::nullopt, "x"}), "-x");
    // Values go in one after another, so a value may fill a later placeholder.
    EXPECT_EQ(StringHelper::format("{0}", Values{"{1}", "y"}), "y");
    EXPECT_EQ(StringHelper::format("{0} and {1}", "one"), "one and {1}");
    EXPECT_EQ(StringHelper::format(std::nullopt, "one"), "");
    EXPECT_EQ(StringHelper::format(std::nullopt, Values{}), "");
}

TEST(Capitalize, UpperCasesFirstLettersOfWords) {
    EXPECT_EQ(StringHelper::capitalizeFirstLetter(""), "");
    EXPECT_EQ(StringHelper::capitalizeFirstLetter("élan vital"), "Élan vital");
    EXPECT_EQ(StringHelper::capitalizeFirstLetter("1abc"), "1abc");
    EXPECT_EQ(StringHelper::capitalizeFirstLetterMultiple(""), "");
    EXPECT_EQ(StringHelper::capitalizeFirstLetterMultiple("single"), "Single");
    EXPECT_EQ(StringHelper::capitalizeFirstLetterMultiple("two  words here"), "Two Words Here");
    EXPECT_EQ(StringHelper::capitalizeFirstLetterMultiple(" lead"), "Lead");
}

TEST(Addresses, CleanPellixUrlKeepsTheVaultName) {
    const std::string_view production = "vault.example.net";
    const std::string_view staging = "vault-staging.example.net";
    EXPECT_EQ(StringHelper::cleanPellixUrl("https://acme.vault.example.net/en/login", production, staging), "acme");
    EXPECT_EQ(StringHelper::cleanPellixUrl("http://acme.vault.example.net", production, staging), "acme");
    EXPECT_EQ(StringHelper::cleanPellixUrl("acme.vault-staging.example.net/x", production, staging), "acme");
    EXPECT_EQ(StringHelper::cleanPellixUrl("acme", production, staging), "acme");
    EXPECT_EQ(StringHelper::cleanPellixUrl("https://acme." + std::string(CloudDomains::production) + "/login"), "acme");
}

TEST(Addresses, ExtractBaseDomainKeepsTheLowerCaseHost) {
    EXPECT_EQ(StringHelper::extractBaseDomain("  HTTPS://Www.Example.COM:8443/a/b?q=1#top \n"), "www.example.com");
    EXPECT_EQ(StringHelper::extractBaseDomain("example.org?x"), "example.org");
    EXPECT_EQ(StringHelper::extractBaseDomain("http://"), std::nullopt);
    EXPECT_EQ(StringHelper::extractBaseDomain(""), std::nullopt);
    EXPECT_EQ(StringHelper::extractBaseDomain(std::nullopt), std::nullopt);
    EXPECT_EQ(StringHelper::formatHostsFromString("a\nb\nc"), "a, b, c");
    EXPECT_EQ(StringHelper::formatHostsFromString(std::nullopt), std::nullopt);
}

TEST(Addresses, PercentEncodingRoundTrips) {
    EXPECT_EQ(StringHelper::urlEncode("https://h/p a?q=é&x=[1]#f"), "https://h/p%20a?q=%C3%A9&x=%5B1%5D#f");
    EXPECT_EQ(StringHelper::urlEncode("\xFF"), "\xFF");
    EXPECT_EQ(StringHelper::urlDecode("a%20b+c%C3%A9"), "a b+cé");
    for (const std::string_view bad : {"%", "%2", "%zz", "%FF"}) {
        EXPECT_EQ(StringHelper::urlDecode(bad), bad);
    }
}

TEST(UppercaseFirstLetterInTags, UpperCasesTheHighlightedWordOrItsBeginning) {
    EXPECT_EQ(StringHelper::uppercaseFirstLetterInTags("my <h>server</h> and <h>box</h>"),
              "my <h>Server</h> and <h>Box</h>");
    EXPECT_EQ(StringHelper::uppercaseFirstLetterInTags("pass<h>word</h>"), "Pass<h>word</h>");
    EXPECT_EQ(StringHelper::uppercaseFirstLetterInTags("<h></h> none"), "<h></h> none");
    EXPECT_EQ(StringHelper::uppercaseFirstLetterInTags("no tags"), "no tags");
}

TEST(Durations, MinutesBecomeDayHourMinuteTexts) {
    const auto translate = [](std::string_view key) {
        return key == "lblDays" ? std::string("days") : std::string(key);
    };
    struct Case {
        std::int64_t minutes;
        std::string expected;
    };
    const Case cases[] = {
        {0, ""},
        {1, "1 minute"},
        {61, "1 hour 1 minute"},
        {120, "2 hours"},
        {1'505, "1 day 1 hour 5 minutes"},
        {10'079, "6 days 23 hours 59 minutes"},
        {10'080, "7 days"},
        {99'999, "7 days"},
        {-5, "-5 minutes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::convertMinutesToDuration(c.minutes, translate), c.expected) << c.minutes;
    }
    EXPECT_EQ(StringHelper::convertMinutesToHoursMinutes(125), std::make_pair(std::int64_t{2}, std::int64_t{5}));
    EXPECT_EQ(StringHelper::convertMinutesToHoursMinutes(-1), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

TEST(HighlightSpecialCharacters, GivesOneSpanPerPerceivedCharacter) {
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0x11, 0x22, 0x33));
    palette.setColor(QPalette::Text, QColor(0x44, 0x55, 0x66));
    // a, B, 3, !, space, é, a family emoji joined by ZWJ, a keycap one.
    const QString text = QStringLiteral(
        "aB3! \u00E9\U0001F468\u200D\U0001F469\u200D\U0001F467"
        "1\uFE0F\u20E3");
    const auto spans = StringHelper::highlightSpecialCharactersSpans(text, palette, 16, QFont::Bold, 1.5);

    using Role = StringHelper::CharacterRole;
    const std::vector<Role> expected{Role::Letter, Role::UpperCaseLetter, Role::Digit,  Role::Symbol,
                                     Role::Symbol, Role::Symbol,          Role::Symbol, Role::Digit};
    ASSERT_EQ(spans.size(), expected.size());
    QString joined;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].role, expected[i]) << i;
        joined += spans[i].text;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(spans[0].color, QColor(0x44, 0x55, 0x66));
    EXPECT_TRUE(spans[1].underline);
    EXPECT_TRUE(spans[1].font.underline());
    EXPECT_EQ(spans[2].color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(spans[3].color, QColor(Qt::red));
    EXPECT_EQ(spans[0].font.families().front(), QStringLiteral("Cascadia Code"));
    EXPECT_EQ(spans[0].font.pixelSize(), 16);
    EXPECT_EQ(spans[0].font.weight(), QFont::Bold);
    EXPECT_EQ(spans[0].lineHeight, 1.5);
}

TEST(HighlightSpecialCharacters, RichTextShowsExactlyTheValue) {
    const QString value = QStringLiteral("<b>&amp;  x\u00A0");
    const QString html = StringHelper::highlightSpecialCharacters(value, QPalette());
    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(document.toRawText(), value);  // toPlainText() would turn U+00A0 into a space
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:14px")));
    EXPECT_FALSE(html.contains(QStringLiteral("text-decoration:underline")));
    EXPECT_TRUE(StringHelper::highlightSpecialCharacters(QStringLiteral("A"), QPalette(), 20)
                    .contains(QStringLiteral("text-decoration:underline")));
}

}  // namespace
}  // namespace korvane
