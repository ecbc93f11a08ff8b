#include "shared/core/services/pattern_password_generator.h"

#include "shared/core/services/password_characters.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvane {

namespace {

namespace chars = password_characters;

constexpr std::u32string_view kConsonantsLower = U"bcdfghjklmnpqrstvwxyz";
constexpr std::u32string_view kConsonantsUpper = U"BCDFGHJKLMNPQRSTVWXYZ";
constexpr std::u32string_view kHexLower = U"0123456789abcdef";
constexpr std::u32string_view kHexUpper = U"0123456789ABCDEF";
constexpr std::u32string_view kPunctuation = U",.;:";
// Printable ASCII punctuation except "@" and the backtick.
constexpr std::u32string_view kSpecial = U"!\"#$%&'()*+,-./:;<=>?[\\]^_{|}~";
constexpr std::u32string_view kVowelsLower = U"aeiou";
constexpr std::u32string_view kVowelsUpper = U"AEIOU";
// Never drawn.
constexpr std::u32string_view kControls = U"\t\r\n";

// An ordered set of characters: first-added order, with a membership index.
class CharSet {
public:
    void add(char32_t c) {
        if (members.insert(c).second) {
            order.push_back(c);
        }
    }
    void add(std::u32string_view text) {
        for (const char32_t c : text) {
            add(c);
        }
    }
    void removeAll(const CharSet& other) {
        if (other.order.empty() || order.empty()) {
            return;
        }
        std::erase_if(order, [&other](char32_t c) { return other.contains(c); });
        members = std::unordered_set<char32_t>(order.begin(), order.end());
    }
    bool contains(char32_t c) const { return members.contains(c); }
    void clear() {
        order.clear();
        members.clear();
    }
    void addDefaults() {
        add(chars::lowercase);
        add(chars::uppercase);
        add(chars::digits);
    }
    // Adds the set of a placeholder; false (and nothing added) for any other
    // character.
    bool addCharSet(char32_t placeholder) {
        switch (placeholder) {
            case U'a':
                add(chars::lowercase);
                add(chars::digits);
                return true;
            case U'A':
                add(chars::lowercase);
                add(chars::uppercase);
                add(chars::digits);
                return true;
            case U'U':
                add(chars::uppercase);
                add(chars::digits);
                return true;
            case U'c':
                add(kConsonantsLower);
                return true;
            case U'C':
                add(kConsonantsLower);
                add(kConsonantsUpper);
                return true;
            case U'z':
                add(kConsonantsUpper);
                return true;
            case U'd':
                add(chars::digits);
                return true;
            case U'h':
                add(kHexLower);
                return true;
            case U'H':
                add(kHexUpper);
                return true;
            case U'l':
                add(chars::lowercase);
                return true;
            case U'L':
                add(chars::lowercase);
                add(chars::uppercase);
                return true;
            case U'u':
                add(chars::uppercase);
                return true;
            case U'p':
                add(kPunctuation);
                return true;
            case U'b':
                add(chars::brackets);
                return true;
            case U's':
                add(kSpecial);
                return true;
            case U'S':
                add(chars::uppercase);
                add(chars::lowercase);
                add(chars::digits);
                add(kSpecial);
                return true;
            case U'v':
                add(kVowelsLower);
                return true;
            case U'V':
                add(kVowelsLower);
                add(kVowelsUpper);
                return true;
            case U'Z':
                add(kVowelsUpper);
                return true;
            case U'x':
                add(chars::highAnsi());
                return true;
            default:
                return false;
        }
    }
    std::size_t size() const { return order.size(); }
    char32_t at(std::size_t index) const { return order[index]; }

private:
    std::vector<char32_t> order;
    std::unordered_set<char32_t> members;
};

// White space as a trim of the pattern's brace contents understands it.
bool isTrimmedSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

std::u32string_view trimmed(std::u32string_view text) {
    while (!text.empty() && isTrimmedSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isTrimmedSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

int digitValue(char32_t c, int base) {
    int value = -1;
    if (c >= U'0' && c <= U'9') {
        value = static_cast<int>(c - U'0');
    } else if (c >= U'a' && c <= U'f') {
        value = static_cast<int>(c - U'a') + 10;
    } else if (c >= U'A' && c <= U'F') {
        value = static_cast<int>(c - U'A') + 10;
    }
    return value < base ? value : -1;
}

// An optional sign, then decimal digits or "0x" and hexadecimal digits; none
// for anything else and for a value outside the 64-bit range.
std::optional<std::int64_t> parseInteger(std::u32string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == U'+' || text.front() == U'-')) {
        negative = text.front() == U'-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == U'0' && (text[1] == U'x' || text[1] == U'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The magnitude may reach 2^63 for the most negative value.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (const char32_t c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
            return std::nullopt;
        }
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (negative) {
        return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    }
    return static_cast<std::int64_t>(magnitude);
}

bool startsWithIgnoringCase(std::u32string_view text, std::u32string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char32_t c = text[i];
        if (c >= U'A' && c <= U'Z') {
            c = c - U'A' + U'a';
        }
        if (c != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

// The system's zone as it is now (it follows a change of zone while the
// application runs, unlike ICU's default): by its name when ICU knows it, else
// as a fixed offset.
icu::TimeZone* localZone(std::int64_t millis) {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty()) {
        std::unique_ptr<icu::TimeZone> named(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.constData(), id.size()))));
        if (named && *named != icu::TimeZone::getUnknown()) {
            return named.release();
        }
    }
    const int offsetSeconds = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime).offsetFromUtc();
    return new icu::SimpleTimeZone(offsetSeconds * 1000, icu::UnicodeString(u"GMT"));
}

// The letters that name date fields; every other letter is literal text.
constexpr std::u32string_view kDateFieldLetters = U"GyMkSEahKHcLQdDmsvzZ";

// The instant in a date pattern, "en_US"; none when the pattern is empty,
// holds "%" or cannot be applied. A pattern is read as runs: a run of one
// field letter ("yyyy", "MMM") is that field, formatted by ICU as CLDR
// defines it; quoted text ('' for a quote) and every other character,
// letters outside the field letters included, are copied.
std::optional<std::u32string> formatDate(std::u32string_view pattern, Clock::TimePoint instant, bool utc) {
    if (pattern.empty() || pattern.find(U'%') != std::u32string_view::npos) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"y"), icu::Locale("en", "US"), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    formatter.adoptTimeZone(utc ? icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")) : localZone(millis));

    std::u32string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char32_t c = pattern[i];
        if (c == U'\'') {
            // 'text' with '' for a quote; a lone '' is one quote.
            std::size_t j = i + 1;
            std::u32string quoted;
            bool closed = false;
            while (j < pattern.size()) {
                if (pattern[j] == U'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == U'\'') {
                        quoted.push_back(U'\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted.push_back(pattern[j++]);
            }
            if (!closed) {
                return std::nullopt;
            }
            out += j == i + 2 ? std::u32string(1, U'\'') : quoted;
            i = j;
        } else if (kDateFieldLetters.find(c) != std::u32string_view::npos) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) {
                ++j;
            }
            const std::string field = chars::toUtf8(pattern.substr(i, j - i));
            formatter.applyPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(field.data(), field.size())));
            icu::UnicodeString formatted;
            icu::FieldPosition unused;
            formatter.format(static_cast<UDate>(millis), formatted, unused, status);
            if (U_FAILURE(status)) {
                return std::nullopt;
            }
            std::string utf8;
            formatted.toUTF8String(utf8);
            out += chars::toCodePoints(utf8);
            i = j;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// One run of generate(): the state of the reader and of the output.
class Generation {
public:
    Generation(const PatternGeneratorSettings& generatorSettings, RandomSource& randomSource,
               Clock::TimePoint startTime)
        : settings(generatorSettings), random(randomSource), start(startTime) {
        excluded.add(kControls);
        if (settings.excludeAmbiguous) {
            excluded.add(chars::lookAlike);
            excluded.add(chars::ambiguousPunctuation);
        }
        if (settings.excludeLookAlike) {
            excluded.add(chars::lookAlike);
        }
        excluded.add(chars::toCodePoints(settings.excludedCharacters));
    }

    ~Generation() { wipe(); }
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    std::u32string run(std::u32string_view text) {
        std::size_t pos = 0;
        const auto next = [&]() -> std::optional<char32_t> {
            if (pos < text.size()) {
                return text[pos];
            }
            return std::nullopt;
        };
        while (pos < text.size()) {
            const char32_t c = text[pos++];
            current.clear();
            if (c == U'\\') {
                if (pos >= text.size()) {
                    // A final backslash stands for itself, even in a set.
                    output.push_back(U'\\');
                    break;
                }
                const char32_t literal = text[pos++];
                if (insideDefinition) {
                    custom.add(literal);
                } else {
                    emit(literal);
                }
            } else if (c == U'[') {
                custom.clear();
                insideDefinition = true;
            } else if (c == U']') {
                // The custom set stays, so a later "]" draws from it again.
                current = custom;
                insideDefinition = false;
                if (!draw(current)) {
                    return {};
                }
            } else if (insideDefinition) {
                if (!custom.addCharSet(c)) {
                    custom.add(c);
                }
            } else if (c == U'\'') {
                literalSeen = true;
                while (pos < text.size()) {
                    const char32_t quoted = text[pos++];
                    if (quoted == U'\'') {
                        if (next() != U'\'') {
                            break;
                        }
                        ++pos;
                    }
                    emit(quoted);
                }
            } else if (c == U'{') {
                if (next() == U'{') {
                    ++pos;
                    emit(U'{');
                    continue;
                }
                literalSeen = true;
                const auto close = text.find(U'}', pos);
                if (close == std::u32string_view::npos) {
                    emit(U'{');
                    while (pos < text.size()) {
                        emit(text[pos++]);
                    }
                    break;
                }
                const auto token = text.substr(pos, close - pos);
                pos = close + 1;
                if (auto resolved = resolveToken(token)) {
                    for (const char32_t t : *resolved) {
                        emit(t);
                    }
                } else {
                    emit(U'{');
                    for (const char32_t t : token) {
                        emit(t);
                    }
                    emit(U'}');
                }
            } else if (c == U'}') {
                if (next() == U'}') {
                    ++pos;
                }
                emit(U'}');
            } else if (current.addCharSet(c)) {
                if (!draw(current)) {
                    return {};
                }
            } else {
                emit(c);
            }
        }
        if (output.empty()) {
            return {};
        }
        if (settings.shuffle && !literalSeen) {
            random.shuffle(std::span<char32_t>(output.data(), output.size()));
        }
        return std::exchange(output, {});
    }

private:
    void emit(char32_t c) {
        output.push_back(c);
        used.add(c);
    }

    // One uniform character of the set after the exclusions; false when none is left.
    bool draw(CharSet& set) {
        set.removeAll(excluded);
        if (settings.noRepeats) {
            set.removeAll(used);
        }
        if (set.size() == 0) {
            return false;
        }
        emit(set.at(static_cast<std::size_t>(random.uniform(set.size()))));
        return true;
    }

    std::optional<std::u32string> resolveToken(std::u32string_view token) {
        if (startsWithIgnoringCase(token, U"date:")) {
            return formatDate(token.substr(5), start, false);
        }
        if (startsWithIgnoringCase(token, U"utc:")) {
            return formatDate(token.substr(4), start, true);
        }
        if (startsWithIgnoringCase(token, U"random:")) {
            return randomToken(token.substr(7));
        }
        return std::nullopt;
    }

    // "<count>[:<set>]": count decimal digits only, a count beyond 64 bits
    // taken as the largest.
    std::optional<std::u32string> randomToken(std::u32string_view rest) {
        const auto colon = rest.find(U':');
        const auto countText = rest.substr(0, colon);
        if (countText.empty() ||
            !std::all_of(countText.begin(), countText.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
            return std::nullopt;
        }
        std::size_t count = 0;
        for (const char32_t c : countText) {
            count = std::min(count * 10 + static_cast<std::size_t>(c - U'0'),
                             PatternPasswordGenerator::maxRandomTokenLength);
        }
        if (count == 0) {
            return std::u32string();
        }
        CharSet set;
        const auto list = colon == std::u32string_view::npos ? std::u32string_view() : rest.substr(colon + 1);
        for (const char32_t c : list) {
            if (!set.addCharSet(c)) {
                set.add(c);
            }
        }
        if (list.empty()) {
            set.addDefaults();
        }
        set.removeAll(excluded);
        std::u32string out;
        if (set.size() == 0) {
            return out;
        }
        for (std::size_t i = 0; i < count; ++i) {
            out.push_back(set.at(static_cast<std::size_t>(random.uniform(set.size()))));
        }
        return out;
    }

    void wipe() noexcept {
        std::fill(output.begin(), output.end(), U'\0');
        output.clear();
    }

    const PatternGeneratorSettings& settings;
    RandomSource& random;
    Clock::TimePoint start;
    CharSet excluded;
    CharSet used;
    CharSet current;
    CharSet custom;
    std::u32string output;
    bool insideDefinition = false;
    bool literalSeen = false;
};

}  // namespace

PatternPasswordGenerator::PatternPasswordGenerator(PatternGeneratorSettings generatorSettings,
                                                   RandomSource& randomSource, const Clock& timeSource)
    : settings(std::move(generatorSettings)), random(randomSource), clock(timeSource) {}

std::optional<std::u32string> PatternPasswordGenerator::expandPattern(std::u32string_view pattern) {
    std::u32string out;
    std::size_t i = 0;
    const std::size_t n = pattern.size();
    while (i < n) {
        if (out.size() > maxExpandedLength) {
            return std::nullopt;
        }
        const char32_t c = pattern[i];
        if (c == U'\\') {
            out.push_back(c);
            ++i;
            if (i < n) {
                out.push_back(pattern[i++]);
            }
        } else if (c == U'\'') {
            out.push_back(c);
            ++i;
            while (i < n) {
                const char32_t quoted = pattern[i++];
                out.push_back(quoted);
                if (quoted == U'\'') {
                    if (i < n && pattern[i] == U'\'') {
                        out.push_back(pattern[i++]);
                        continue;
                    }
                    break;
                }
            }
        } else if (c == U'{' && i + 1 < n && pattern[i + 1] == U'{') {
            out.push_back(c);
            out.push_back(c);
            i += 2;
        } else if (const auto close = c == U'{' ? pattern.find(U'}', i + 1) : std::u32string_view::npos;
                   close != std::u32string_view::npos) {
            const auto count = parseInteger(trimmed(pattern.substr(i + 1, close - i - 1)));
            if (!count) {
                // Not a count: the group stays as text, a token for generation.
                out.append(pattern.substr(i, close - i + 1));
            } else if (!out.empty()) {
                if (*count == 0) {
                    out.pop_back();
                } else if (*count >= 2) {
                    const auto more = static_cast<std::uint64_t>(*count) - 1;
                    if (more > maxExpandedLength - std::min(out.size(), maxExpandedLength)) {
                        return std::nullopt;
                    }
                    out.append(static_cast<std::size_t>(more), out.back());
                }
            }
            i = close + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    if (out.size() > maxExpandedLength) {
        return std::nullopt;
    }
    return out;
}

std::string PatternPasswordGenerator::generate(std::string_view pattern) const {
    const auto expanded = expandPattern(password_characters::toCodePoints(pattern));
    if (!expanded || expanded->empty()) {
        return {};
    }
    Generation generation(settings, random, clock.now());
    std::u32string result = generation.run(*expanded);
    std::string utf8 = password_characters::toUtf8(result);
    std::fill(result.begin(), result.end(), U'\0');
    return utf8;
}

}  // namespace korvane
