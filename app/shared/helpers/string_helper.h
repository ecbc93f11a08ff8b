#pragma once

#include "runtime/bounded_json.h"
#include "shared/core/utils/environment/cloud_url_extension.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPalette;

namespace korvane {

// Static text operations shared by the whole application: tolerant JSON,
// Base64 tests, UTF-8 repair, placeholders, capitalisation, address clean-up,
// duration texts and the per-character highlighting of revealed passwords.
// Nothing here throws for bad input.
class StringHelper {
public:
    // Deepest nesting of arrays and objects accepted from outside text: the
    // runtime's bound, which every parse of outside text applies.
    static constexpr int kMaxJsonDepth = json::maxDepth;

    // Standard JSON text of the value. Characters of strings are never removed
    // or replaced: only what JSON requires is escaped. Invalid UTF-8 inside a
    // string is written as U+FFFD. "{}" if writing fails anyway.
    static std::string jsonEncodeSafe(const nlohmann::json& value);
    static std::string jsonEncodeSafe(const nlohmann::ordered_json& value);

    // Reads stored or server-sent JSON without ever failing. The result is
    //  - "" (a JSON string) for an empty text;
    //  - the input as a JSON string when it is neither JSON nor Base64 of JSON
    //    (a word, a number or a boolean written as text is never decoded);
    //  - the decoded object or array; the text is parsed as it stands first,
    //    and only when that fails with trailing commas removed, then with raw
    //    control characters inside strings escaped, then with invisible and
    //    control characters removed;
    //  - the cleaned text as a JSON string when even that does not parse.
    // Objects and arrays are the only decoded kinds, so a string result always
    // means "not decoded".
    static nlohmann::json jsonDecodeSafe(std::string_view text);

    // True when the text, padded with "=", is Base64 of exactly one alphabet.
    static bool isBase64Encoded(std::string_view text);
    // The bytes of a Base64 text of either alphabet, padding repaired; no value
    // when it is not Base64.
    static std::optional<std::vector<std::uint8_t>> base64DecodeSafe(std::string_view text);

    // Repairs text whose UTF-8 bytes were once read as single-byte characters
    // ("Ã©" becomes "é"): every character must be at most U+00FF and the
    // characters taken as bytes must form valid UTF-8, else the input comes
    // back unchanged. No value gives "".
    static std::string utf8Decode(std::optional<std::string_view> text);
    // UTF-8 bytes of a text. A std::string already holds them; the QString
    // form encodes unpaired surrogates as U+FFFD.
    static std::vector<std::uint8_t> utf8Encode(std::string_view text);
    static QByteArray utf8Encode(const QString& text);
    // The text with every malformed UTF-8 sequence replaced by U+FFFD. No value
    // gives "".
    static std::string specialCharacters(std::optional<std::string_view> text);

    // Replaces "{0}", "{1}" ... by the values in index order (an absent value
    // by ""). No text gives "". Spell the list type out at the call: a braced
    // pair of literals would also fit the single-text form.
    using FormatValues = std::vector<std::optional<std::string>>;
    static std::string format(std::optional<std::string_view> text, const FormatValues& values);
    // Replaces every "{0}" by the value.
    static std::string format(std::optional<std::string_view> text, std::string_view value);

    static std::string capitalizeFirstLetter(std::string_view text);
    static std::string capitalizeFirstLetterMultiple(std::string_view text);

    // The vault name part of a cloud-vault address: scheme, any path, the
    // production domain at the end and the staging domain removed.
    static std::string cleanPellixUrl(std::string_view url,
                                      std::string_view productionDomain = CloudDomains::production,
                                      std::string_view stagingDomain = CloudDomains::staging);
    // The lower-case host of an address without scheme, path, query, fragment
    // or port; no value when nothing remains.
    static std::optional<std::string> extractBaseDomain(std::optional<std::string_view> url);
    // Every line feed replaced by ", ".
    static std::optional<std::string> formatHostsFromString(std::optional<std::string_view> text);
    // Upper-cases the first letter of each word highlighted with "<h>...</h>"
    // (or of the word part just before the tag); the tags stay.
    static std::string uppercaseFirstLetterInTags(std::string_view text);

    // "1 day 1 hour 5 minutes"; "" for 0; "7 " + the translation of "lblDays"
    // from seven days on; "<n> minutes" for a negative number. The translation
    // lookup is passed in because the translations themselves format their
    // texts with this class.
    using TranslateFunction = std::function<std::string(std::string_view key)>;
    static std::string convertMinutesToDuration(std::int64_t minutes, const TranslateFunction& translate);
    // (hours, minutes); (0, 0) for a negative number.
    static std::pair<std::int64_t, std::int64_t> convertMinutesToHoursMinutes(std::int64_t minutes);

    // {"Data": value, "Type": type} as JSON text; type 0 is a password, 1 other
    // sensitive data such as a one-time-password key.
    static std::string writeSecurePasswordOrSensitive(std::string_view value, int type);

    // Percent-encodes a full address, keeping the reserved address characters;
    // the input unchanged when it is not valid UTF-8.
    static std::string urlEncode(std::string_view text);
    // Percent-decodes an address component ("+" stays); the input unchanged
    // for a malformed escape or bytes that are not UTF-8.
    static std::string urlDecode(std::string_view text);

    // Per-character highlighting of revealed passwords.
    enum class CharacterRole {
        Digit,            // the theme's accent colour
        UpperCaseLetter,  // text colour, underlined (A-Z)
        Letter,           // text colour (a-z)
        Symbol,           // red: symbols, spaces, non-ASCII letters
    };
    struct HighlightSpan {
        QString text;  // one user-perceived character (grapheme cluster)
        CharacterRole role = CharacterRole::Symbol;
        QFont font;
        QColor color;
        bool underline = false;
        qreal lineHeight = 0;  // multiple of the font size; 0 leaves the default
    };
    static std::vector<HighlightSpan> highlightSpecialCharactersSpans(const QString& text, const QPalette& palette,
                                                                      qreal fontSize,
                                                                      QFont::Weight fontWeight = QFont::Normal,
                                                                      qreal height = 0);
    // The same spans as one rich text (for a QLabel with Qt::RichText and word
    // wrap); spaces are kept as they are.
    static QString highlightSpecialCharacters(const QString& value, const QPalette& palette, qreal fontSize = 14);
};

}  // namespace korvane
