#include "shared/helpers/string_helper.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"
#include "runtime/error_sink.h"
#include "runtime/json_text.h"
#include "runtime/utf8.h"
#include "shared/helpers/base64_helper.h"

#include <QDebug>
#include <QRegularExpression>

#include <cstdio>
#include <exception>

namespace korvane {
namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------- UTF-8

using utf8::CodePoint;
using utf8::decodeAt;

bool isValidUtf8(std::string_view text) {
    return utf8::isValid(text);
}

void appendUtf8(std::string& out, char32_t cp) {
    utf8::append(out, cp);
}

// White space as trimmed by the original text operations: ASCII blanks and
// the Unicode spaces, separators and the byte-order mark.
bool isTrimmableSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000 || cp == 0xFEFF;
}

std::string_view trimStart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const CodePoint cp = decodeAt(text, i);
        if (!cp.valid || !isTrimmableSpace(cp.value)) {
            break;
        }
        i += cp.length;
    }
    return text.substr(i);
}

std::string_view trim(std::string_view text) {
    text = trimStart(text);
    // Walk back over complete code points.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) {
            --start;
        }
        const CodePoint cp = decodeAt(text, start);
        if (!cp.valid || start + cp.length != end || !isTrimmableSpace(cp.value)) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

bool startsLikeJson(std::string_view text) {
    const std::string_view rest = trimStart(text);
    return !rest.empty() && (rest.front() == '{' || rest.front() == '[');
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

// ---------------------------------------------------------------- JSON cleaning

// The characters that stored or server-sent JSON must not carry as they stand:
// C0 controls, DEL and C1 controls, the no-break space, the Unicode spaces and
// zero-width characters U+2000-U+200F, the line and paragraph separators and
// the byte-order mark.
bool isInvalidChar(char32_t cp) {
    return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0xFEFF;
}

// Last resort of the reader: removes every such character, inside strings too.
std::string removeInvalidChars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = decodeAt(text, i);
        if (!cp.valid || !isInvalidChar(cp.value)) {
            out.append(text.substr(i, cp.length));
        }
        i += cp.length;
    }
    return out;
}

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Drops every comma outside strings whose next non-blank character closes an
// object or array. The blanks after a dropped comma stay.
std::string removeTrailingJsonCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool escaped = false;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inString = !inString;
        } else if (c == ',' && !inString) {
            std::size_t next = i + 1;
            while (next < text.size() && isJsonBlank(text[next])) {
                ++next;
            }
            if (next < text.size() && (text[next] == '}' || text[next] == ']')) {
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

// Writes raw control characters inside strings as escape sequences, so that a
// tab or line break typed into a note survives instead of breaking the text.
std::string escapeControlCharsInStrings(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool escaped = false;
    bool inString = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (inString && !escaped && byte < 0x20) {
            json_text::appendEscaped(out, byte);
            continue;
        }
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inString = !inString;
        }
        out.push_back(c);
    }
    return out;
}

// The failing character is named in the log only when it is one of the
// invisible or control characters the reader cleans; any other character may
// be part of a password, so it never reaches the log.
void logFailure(std::string_view operation, std::string_view text, const json::ParseError& failure) {
    const bool tooDeep = failure.kind == json::ParseError::Kind::TooDeep;
    std::string message;
    const std::size_t index = failure.offset > 0 ? failure.offset - 1 : 0;
    if (!tooDeep && failure.offset > 0 && index < text.size()) {
        // Back up to the start of the code point holding the failing byte.
        std::size_t start = index;
        while (start > 0 && index - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const CodePoint cp = decodeAt(text, start);
        if (cp.valid && isInvalidChar(cp.value)) {
            char hex[8];
            // The first UTF-16 code unit, as the message has always shown it.
            const char32_t unit = cp.value < 0x10000 ? cp.value : 0xD800 + ((cp.value - 0x10000) >> 10);
            std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(unit));
            message = "Error " + std::string(operation) + " json (invalid character or unicode): '" +
                      std::string(text.substr(start, cp.length)) + "' (Unicode: \\u" + hex + ")";
        }
    }
    if (message.empty()) {
        message = "Error " + std::string(operation) + " json, couldn't extract invalid character.";
    }
    reportError(message);
    // The parser's own message quotes the text around the error, so only its
    // kind and position go to the console.
    qDebug().noquote() << (operation == "decoding" ? "Error decoding JSON:" : "Error encoding JSON:")
                       << (tooDeep ? QStringLiteral("nesting deeper than %1").arg(failure.depthLimit)
                                   : QStringLiteral("error %1 at byte %2").arg(failure.id).arg(failure.offset));
}

template <class JsonType>
std::string encodeSafe(const JsonType& value) {
    try {
        return json::dump(value);
    } catch (const std::exception& error) {
        reportError("Error encoding json, couldn't extract invalid character.");
        qDebug().noquote() << "Error encoding JSON:" << error.what();
        return "{}";
    }
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    std::size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// ---------------------------------------------------------------- JSON

std::string StringHelper::jsonEncodeSafe(const nlohmann::json& value) {
    return encodeSafe(value);
}

std::string StringHelper::jsonEncodeSafe(const nlohmann::ordered_json& value) {
    return encodeSafe(value);
}

Json StringHelper::jsonDecodeSafe(std::string_view text) {
    if (text.empty()) {
        return Json(std::string());
    }

    std::string working;
    if (startsLikeJson(text)) {
        working.assign(text);
    } else {
        // A Base64 wrapping counts only when it holds UTF-8 text of an object
        // or array; anything else is a plain value written as text.
        bool unwrapped = false;
        if (isBase64Encoded(text)) {
            if (const auto bytes = base64DecodeSafe(text)) {
                std::string decoded(bytes->begin(), bytes->end());
                if (isValidUtf8(decoded) && startsLikeJson(decoded)) {
                    working = std::move(decoded);
                    unwrapped = true;
                }
            }
        }
        if (!unwrapped) {
            return Json(std::string(text));
        }
    }

    // Well-formed JSON is taken exactly as it stands. Why it did not parse as
    // it stands is what the log reports if no repair helps.
    json::ParseError asWritten;
    if (auto value = json::parse(working, &asWritten)) {
        return std::move(*value);
    }
    if (asWritten.kind == json::ParseError::Kind::TooDeep) {
        logFailure("decoding", working, asWritten);
        return Json(std::move(working));
    }

    // Repairs that keep every character of the values.
    std::string repaired = removeTrailingJsonCommas(working);
    if (auto value = json::parse(repaired)) {
        return std::move(*value);
    }
    repaired = escapeControlCharsInStrings(repaired);
    if (auto value = json::parse(repaired)) {
        return std::move(*value);
    }

    // Last resort: strip invisible and control characters everywhere.
    std::string cleaned = removeTrailingJsonCommas(removeInvalidChars(working));
    if (auto value = json::parse(cleaned)) {
        return std::move(*value);
    }
    logFailure("decoding", working, asWritten);
    return Json(std::move(cleaned));
}

// ---------------------------------------------------------------- Base64

bool StringHelper::isBase64Encoded(std::string_view text) {
    return Base64::detectAlphabet(text).has_value();
}

std::optional<std::vector<std::uint8_t>> StringHelper::base64DecodeSafe(std::string_view text) {
    return Base64::decodeAnyAlphabet(text);
}

// ---------------------------------------------------------------- UTF-8 texts

std::string StringHelper::utf8Decode(std::optional<std::string_view> text) {
    if (!text) {
        return {};
    }
    std::string bytes;
    bytes.reserve(text->size());
    for (std::size_t i = 0; i < text->size();) {
        const CodePoint cp = decodeAt(*text, i);
        if (!cp.valid || cp.value > 0xFF) {
            return std::string(*text);
        }
        bytes.push_back(static_cast<char>(cp.value));
        i += cp.length;
    }
    if (!isValidUtf8(bytes)) {
        return std::string(*text);
    }
    return bytes;
}

std::vector<std::uint8_t> StringHelper::utf8Encode(std::string_view text) {
    return {text.begin(), text.end()};
}

QByteArray StringHelper::utf8Encode(const QString& text) {
    return text.toUtf8();
}

std::string StringHelper::specialCharacters(std::optional<std::string_view> text) {
    if (!text) {
        return {};
    }
    std::string out;
    out.reserve(text->size());
    for (std::size_t i = 0; i < text->size();) {
        const CodePoint cp = decodeAt(*text, i);
        if (cp.valid) {
            out.append(text->substr(i, cp.length));
        } else {
            appendUtf8(out, 0xFFFD);
        }
        i += cp.length;
    }
    return out;
}

// ---------------------------------------------------------------- placeholders and capitals

std::string StringHelper::format(std::optional<std::string_view> text, const FormatValues& values) {
    if (!text) {
        qDebug() << "StringHelper.format - no text to format";
        return {};
    }
    std::string out(*text);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Built with append: g++ 12 misreports "{" + std::string at -O3 (-Wrestrict).
        std::string placeholder(1, '{');
        placeholder.append(std::to_string(i)).push_back('}');
        replaceAll(out, placeholder, values[i] ? std::string_view(*values[i]) : std::string_view());
    }
    return out;
}

std::string StringHelper::format(std::optional<std::string_view> text, std::string_view value) {
    if (!text) {
        qDebug() << "StringHelper.format - no text to format";
        return {};
    }
    std::string out(*text);
    replaceAll(out, "{0}", value);
    return out;
}

std::string StringHelper::capitalizeFirstLetter(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const CodePoint first = decodeAt(text, 0);
    if (!first.valid) {
        return std::string(text);
    }
    const char32_t ucs4[] = {first.value};
    return toStdString(QString::fromUcs4(ucs4, 1).toUpper()) + std::string(text.substr(first.length));
}

std::string StringHelper::capitalizeFirstLetterMultiple(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        parts.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    if (parts.size() < 2) {
        return capitalizeFirstLetter(text);
    }
    std::string out;
    for (const std::string_view part : parts) {
        if (part.empty()) {
            continue;
        }
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += capitalizeFirstLetter(part);
    }
    return out;
}

// ---------------------------------------------------------------- addresses

std::string StringHelper::cleanPellixUrl(std::string_view url, std::string_view productionDomain,
                                         std::string_view stagingDomain) {
    std::string out(url);
    if (startsWith(out, "http://")) {
        out.erase(0, 7);
    } else if (startsWith(out, "https://")) {
        out.erase(0, 8);
    }
    // The path goes first: the production domain is only ever found at the end
    // of the host.
    if (const std::size_t slash = out.find('/'); slash != std::string::npos) {
        out.erase(slash);
    }
    if (!productionDomain.empty()) {
        const std::string suffix = "." + std::string(productionDomain);
        if (out.size() >= suffix.size() && out.compare(out.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.erase(out.size() - suffix.size());
        }
    }
    if (!stagingDomain.empty()) {
        const std::string infix = "." + std::string(stagingDomain);
        if (const std::size_t at = out.find(infix); at != std::string::npos) {
            out.erase(at, infix.size());
        }
    }
    return out;
}

std::optional<std::string> StringHelper::extractBaseDomain(std::optional<std::string_view> url) {
    if (!url || url->empty()) {
        return std::nullopt;
    }
    std::string host = toStdString(toQString(trim(*url)).toLower());
    if (startsWith(host, "http://")) {
        host.erase(0, 7);
    } else if (startsWith(host, "https://")) {
        host.erase(0, 8);
    }
    for (const char separator : {'/', '?', '#', ':'}) {
        if (const std::size_t at = host.find(separator); at != std::string::npos) {
            host.erase(at);
        }
    }
    if (host.empty()) {
        return std::nullopt;
    }
    return host;
}

std::optional<std::string> StringHelper::formatHostsFromString(std::optional<std::string_view> text) {
    if (!text) {
        return std::nullopt;
    }
    std::string out(*text);
    replaceAll(out, "\n", ", ");
    return out;
}

std::string StringHelper::uppercaseFirstLetterInTags(std::string_view text) {
    static const QRegularExpression highlight(QStringLiteral("(\\b\\w+)?<h>(.*?)</h>"));
    const QString input = toQString(text);
    const auto upperFirst = [](const QString& word) {
        return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
    };
    QString out;
    qsizetype last = 0;
    auto matches = highlight.globalMatch(input);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += input.mid(last, match.capturedStart() - last);
        const QString before = match.captured(1);
        const QString word = match.captured(2);
        if (!before.isEmpty()) {
            out += upperFirst(before) + QStringLiteral("<h>") + word + QStringLiteral("</h>");
        } else {
            out += QStringLiteral("<h>") + upperFirst(word) + QStringLiteral("</h>");
        }
        last = match.capturedEnd();
    }
    out += input.mid(last);
    return toStdString(out);
}

std::string StringHelper::urlEncode(std::string_view text) {
    if (!isValidUtf8(text)) {
        return std::string(text);
    }
    static constexpr std::string_view kKept = "!#$&'()*+,-./:;=?@_~";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (ascii::isAlnum(c) || kKept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::string StringHelper::urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {  // truncated escape
            return std::string(text);
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::string(text);
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isValidUtf8(out)) {
        return std::string(text);
    }
    return out;
}

// ---------------------------------------------------------------- durations and wrappers

std::string StringHelper::convertMinutesToDuration(std::int64_t minutes, const TranslateFunction& translate) {
    if (minutes < 0) {
        return std::to_string(minutes) + " minutes";
    }
    if (minutes >= 10'080) {
        return "7 " + (translate ? translate("lblDays") : std::string("lblDays"));
    }
    const std::int64_t days = minutes / 1'440;
    const std::int64_t hours = (minutes % 1'440) / 60;
    const std::int64_t rest = minutes % 60;
    std::string out;
    const auto add = [&out](std::int64_t count, std::string_view unit) {
        if (count <= 0) {
            return;
        }
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += std::to_string(count) + " " + std::string(unit) + (count >= 2 ? "s" : "");
    };
    add(days, "day");
    add(hours, "hour");
    add(rest, "minute");
    return out;
}

std::pair<std::int64_t, std::int64_t> StringHelper::convertMinutesToHoursMinutes(std::int64_t minutes) {
    if (minutes < 0) {
        return {0, 0};
    }
    return {minutes / 60, minutes % 60};
}

std::string StringHelper::writeSecurePasswordOrSensitive(std::string_view value, int type) {
    nlohmann::ordered_json wrapper;
    // Invalid UTF-8 is written as U+FFFD by the encoder rather than failing.
    wrapper["Data"] = std::string(value);
    wrapper["Type"] = type;
    return jsonEncodeSafe(wrapper);
}

}  // namespace korvane
