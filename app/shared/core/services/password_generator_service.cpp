#include "shared/core/services/password_generator_service.h"

#include "runtime/utf8.h"
#include "shared/core/services/password_characters.h"
#include "shared/core/services/password_strength_service.h"
#include "shared/core/services/pattern_password_generator.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace korvane {

namespace {

namespace chars = password_characters;
using business::PasswordQualityEstimator;
using business::PasswordTemplateParameters;

constexpr std::u32string_view kSymbols = U"!#$%*+-._?@";
constexpr std::u32string_view kXmlUnsafe = U"&<>'\"";
constexpr std::string_view kNilUuid = "00000000-0000-0000-0000-000000000000";
constexpr std::string_view kAllFUuid = "ffffffff-ffff-ffff-ffff-ffffffffffff";

PasswordGeneratedResult failure(std::string_view error) {
    PasswordGeneratedResult result;
    result.error = std::string(error);
    return result;
}

// One character group of the default mode: its usable characters (unique, in
// first-seen order) and its minimum count.
struct CharacterGroup {
    std::u32string characters;
    std::int64_t minimum = 0;
};

std::u32string withoutExcluded(std::u32string_view characters, const std::unordered_set<char32_t>& excluded) {
    std::u32string out;
    std::unordered_set<char32_t> seen;
    for (const char32_t c : characters) {
        if (!excluded.contains(c) && seen.insert(c).second) {
            out.push_back(c);
        }
    }
    return out;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return sum;
}

// Overwrites a text holding a password before it is let go.
template <typename Text>
void wipe(Text& text) noexcept {
    std::fill(text.begin(), text.end(), typename Text::value_type{});
    text.clear();
}

std::string trimmedLine(std::string_view line) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!line.empty() && isSpace(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isSpace(line.back())) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

std::vector<std::string> loadWordList(std::string_view asset) {
    QFile file(QStringLiteral(":/") + QString::fromUtf8(asset.data(), static_cast<qsizetype>(asset.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::vector<std::string> words;
    std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string word = trimmedLine(rest.substr(0, end));
        if (!word.empty()) {
            words.push_back(std::move(word));
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return words;
}

std::size_t codePointCount(std::string_view utf8) {
    // Every byte that does not continue a sequence starts a character.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

PasswordGeneratorService::PasswordGeneratorService(const PasswordStrengthService& strengthService,
                                                   PassphraseDictionaryFiles* dictionaryFiles,
                                                   RandomSource& randomSource, const Clock& timeSource)
    : strength(strengthService), files(dictionaryFiles), random(randomSource), clock(timeSource) {}

PasswordGeneratedResult PasswordGeneratorService::generatePassword(const PasswordTemplateParameters& parameters,
                                                                   bool computeStrength,
                                                                   std::span<const std::string> dictionary) const {
    switch (business::passwordGeneratorModeFromCode(parameters.passwordGeneratorMode)) {
        case business::PasswordGeneratorMode::Passphrase:
            return generatePassphrase(parameters, computeStrength, dictionary);
        case business::PasswordGeneratorMode::Pattern:
            return generatePattern(parameters);
        default:
            return generateDefault(parameters, computeStrength);
    }
}

PasswordGeneratedResult PasswordGeneratorService::generateDefault(const PasswordTemplateParameters& p,
                                                                  bool computeStrength) const {
    const std::int64_t length = std::min(p.passwordLength, maxPasswordLength);
    const bool customUsed = p.customCharUsage && !p.customChars.empty();
    const std::u32string custom = chars::toCodePoints(p.customChars);
    const std::array<std::tuple<bool, std::u32string_view, std::int64_t>, 10> table{{
        {p.lowercaseCharUsage, chars::lowercase, p.lowercaseCharCount},
        {p.uppercaseCharUsage, chars::uppercase, p.uppercaseCharCount},
        {p.digitCharUsage, chars::digits, p.digitCharCount},
        {p.symbolCharUsage, kSymbols, p.symbolCharCount},
        {p.minusCharUsage, U"-", p.minusCharCount},
        {p.underlineCharUsage, U"_", p.underlineCharCount},
        {p.spaceCharUsage, U" ", p.spaceCharCount},
        {p.bracketCharsUsage, chars::brackets, p.bracketCharsCount},
        {p.highAnsiCharUsage, chars::highAnsi(), p.highAnsiCharCount},
        {customUsed, custom, p.customCharCount},
    }};

    // 1. The required count.
    std::int64_t required = 0;
    for (const auto& [used, characters, minimum] : table) {
        if (used) {
            required = saturatingAdd(required, std::max<std::int64_t>(minimum, 0));
        }
    }
    if (length < required) {
        return failure(passwordTooShortError);
    }

    // 2. The groups without the excluded characters.
    std::unordered_set<char32_t> excluded;
    const auto exclude = [&excluded](std::u32string_view characters) {
        excluded.insert(characters.begin(), characters.end());
    };
    exclude(chars::toCodePoints(p.charactersToExclude));
    if (p.xmlCompliant) {
        exclude(kXmlUnsafe);
    }
    if (p.excludeLookAlike) {
        exclude(chars::lookAlike);
    }
    if (p.excludeAmbiguousCharacters) {
        exclude(chars::lookAlike);
        exclude(chars::ambiguousPunctuation);
    }
    std::vector<CharacterGroup> groups;
    for (const auto& [used, characters, minimum] : table) {
        if (!used) {
            continue;
        }
        CharacterGroup group{withoutExcluded(characters, excluded), std::max<std::int64_t>(minimum, 0)};
        if (group.minimum > 0 || !group.characters.empty()) {
            groups.push_back(std::move(group));
        }
    }
    if (groups.empty()) {
        return failure(allCharactersExcludedError);
    }

    // 3. The pool.
    std::u32string concatenated;
    for (const auto& group : groups) {
        concatenated += group.characters;
    }
    const std::u32string pool = withoutExcluded(concatenated, {});
    if (pool.empty()) {
        return failure(allCharactersExcludedError);
    }
    if (p.noRepeatingCharacters && static_cast<std::int64_t>(pool.size()) < length) {
        return failure(passwordTooShortError);
    }

    // 4. and 5. The minimums group by group, then the fill from the pool.
    std::u32string chosen;
    std::unordered_set<char32_t> chosenSet;
    double entropy = 0;
    std::u32string candidates;
    const auto drawFrom = [&](std::u32string_view set) -> bool {
        std::u32string_view from = set;
        if (p.noRepeatingCharacters) {
            candidates.clear();
            for (const char32_t c : set) {
                if (!chosenSet.contains(c)) {
                    candidates.push_back(c);
                }
            }
            from = candidates;
        }
        if (from.empty()) {
            return false;
        }
        const char32_t c = from[static_cast<std::size_t>(random.uniform(from.size()))];
        chosen.push_back(c);
        if (p.noRepeatingCharacters) {
            chosenSet.insert(c);
        }
        if (from.size() >= 2) {
            entropy += std::log2(static_cast<double>(from.size()));
        }
        return true;
    };
    for (const auto& group : groups) {
        for (std::int64_t i = 0; i < group.minimum; ++i) {
            if (!drawFrom(group.characters)) {
                wipe(chosen);
                return failure(group.characters.empty() ? allCharactersExcludedError : passwordTooShortError);
            }
        }
    }
    while (static_cast<std::int64_t>(chosen.size()) < length) {
        if (!drawFrom(pool)) {
            wipe(chosen);
            return failure(passwordTooShortError);
        }
    }
    wipe(candidates);

    // 6. Shuffle.
    random.shuffle(std::span<char32_t>(chosen.data(), chosen.size()));
    PasswordGeneratedResult result;
    result.password = chars::toUtf8(chosen);
    wipe(chosen);

    // 7. Strength.
    result.strength = computeStrength ? strength.getPasswordStrength(*result.password)
                                      : PasswordStrengthService::getPasswordStrengthFromEntropyBits(entropy);
    result.entropyBits = static_cast<std::int64_t>(std::llround(entropy));
    return result;
}

PasswordGeneratedResult PasswordGeneratorService::generatePassphrase(const PasswordTemplateParameters& p,
                                                                     bool computeStrength,
                                                                     std::span<const std::string> dictionary) const {
    using business::PassphraseAppendNumber;
    using business::PassphraseAppendSpecialChar;
    using business::PassphraseCapitalizeFirstLetter;
    if (dictionary.empty()) {
        return failure(noPassphraseError);
    }
    const auto& configuration = p.passphraseConfiguration;
    const std::int64_t wordCount =
        std::min<std::int64_t>(configuration ? configuration->passphraseLength : 5, maxPassphraseWords);
    if (wordCount < 1) {
        return failure(noPassphraseError);
    }
    const std::int64_t maxLength = configuration ? configuration->passphraseMaxLength : 0;
    const std::string separator = configuration ? configuration->wordSeperator : "-";
    const std::string special = configuration ? configuration->passphraseSpecialChar : std::string();
    const auto numbers =
        configuration ? business::passphraseMemberAt<PassphraseAppendNumber>(configuration->passphraseAppendNumber)
                            .value_or(PassphraseAppendNumber::None)
                      : PassphraseAppendNumber::None;
    const auto specials =
        configuration
            ? business::passphraseMemberAt<PassphraseAppendSpecialChar>(configuration->passphraseAppendSpecialChar)
                  .value_or(PassphraseAppendSpecialChar::None)
            : PassphraseAppendSpecialChar::None;
    const auto capitals = configuration ? business::passphraseMemberAt<PassphraseCapitalizeFirstLetter>(
                                              configuration->passphraseCapitalizeFirstLetter)
                                              .value_or(PassphraseCapitalizeFirstLetter::None)
                                        : PassphraseCapitalizeFirstLetter::None;
    const auto frequency = [](std::int64_t value) { return std::clamp<std::int64_t>(value, 0, maxPassphraseWords); };
    const std::int64_t numberFrequency = configuration ? frequency(configuration->passphraseAppendNumberFrequency) : 0;
    const std::int64_t specialFrequency =
        configuration ? frequency(configuration->passphraseAppendSpecialCharFrequency) : 0;

    const double entropy = dictionary.size() <= 1
                               ? 0.0
                               : static_cast<double>(wordCount) * std::log2(static_cast<double>(dictionary.size()));

    const auto capitalize = [](std::string& word) {
        if (!word.empty() && word.front() >= 'a' && word.front() <= 'z') {
            word.front() = static_cast<char>(word.front() - 'a' + 'A');
        }
    };
    const auto randomDigit = [this] { return static_cast<char>('0' + random.uniform(10)); };
    const auto attempt = [&]() {
        std::vector<std::string> words;
        words.reserve(static_cast<std::size_t>(wordCount));
        for (std::int64_t i = 0; i < wordCount; ++i) {
            words.push_back(getRandomElement(dictionary));
        }
        const auto randomWord = [&]() -> std::string& {
            return words[static_cast<std::size_t>(random.uniform(words.size()))];
        };
        if (numbers == PassphraseAppendNumber::LastWord) {
            words.back().push_back(randomDigit());
        } else if (numbers == PassphraseAppendNumber::Randomly) {
            for (std::int64_t i = 0; i < numberFrequency; ++i) {
                randomWord().push_back(randomDigit());
            }
        }
        if (!special.empty()) {
            if (specials == PassphraseAppendSpecialChar::LastWord) {
                words.back() += special;
            } else if (specials == PassphraseAppendSpecialChar::Randomly) {
                for (std::int64_t i = 0; i < specialFrequency; ++i) {
                    randomWord() += special;
                }
            }
        }
        if (capitals == PassphraseCapitalizeFirstLetter::FirstWord) {
            capitalize(words.front());
        } else if (capitals == PassphraseCapitalizeFirstLetter::All) {
            for (auto& word : words) {
                capitalize(word);
            }
        }
        std::string joined;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0) {
                joined += separator;
            }
            joined += words[i];
            wipe(words[i]);
        }
        return joined;
    };

    std::string joined = attempt();
    if (maxLength > 0) {
        for (int tries = 1; static_cast<std::int64_t>(codePointCount(joined)) > maxLength; ++tries) {
            wipe(joined);
            if (tries >= passphraseAttempts) {
                return failure(noPassphraseError);
            }
            joined = attempt();
        }
    }

    PasswordGeneratedResult result;
    result.strength = computeStrength ? strength.getPasswordStrength(joined)
                                      : PasswordStrengthService::getPasswordStrengthFromEntropyBits(entropy);
    std::string password = joined;
    std::erase(password, '\r');
    wipe(joined);
    result.password = std::move(password);
    return result;
}

PasswordGeneratedResult PasswordGeneratorService::generatePattern(const PasswordTemplateParameters& p) const {
    PatternGeneratorSettings settings;
    settings.shuffle = p.patternShuffleCharacters;
    settings.noRepeats = p.noRepeatingCharacters;
    settings.excludedCharacters = p.charactersToExclude;
    settings.excludeAmbiguous = p.excludeAmbiguousCharacters;
    settings.excludeLookAlike = p.excludeLookAlike;
    std::string password = PatternPasswordGenerator(std::move(settings), random, clock).generate(p.pattern);
    if (password.empty()) {
        return failure(allCharactersExcludedError);
    }
    PasswordGeneratedResult result;
    result.strength = strength.getPasswordStrength(password);
    result.password = std::move(password);
    return result;
}

QCoro::Task<std::vector<std::string>> PasswordGeneratorService::getDictionary(
    std::optional<std::int64_t> dictionaryValue, bool isSystemDictionary,
    std::optional<std::string> linkedDictionaryId) const {
    if (linkedDictionaryId && isWellFormedUuid(*linkedDictionaryId) && *linkedDictionaryId != kNilUuid) {
        if (files == nullptr) {
            throw std::logic_error("RefHolder not initialized");
        }
        std::vector<std::string> words = co_await files->getDictionaryFile(*linkedDictionaryId, isSystemDictionary);
        co_return words;
    }
    const auto value = business::passphraseMemberAt<business::PassphraseDictionaryValue>(dictionaryValue.value_or(0))
                           .value_or(business::PassphraseDictionaryValue::English);
    co_return builtInDictionary(value);
}

std::string_view PasswordGeneratorService::builtInDictionaryAsset(business::PassphraseDictionaryValue value) {
    switch (value) {
        case business::PassphraseDictionaryValue::French:
            return "lib/shared/assets/password_wordlist_fr.txt";
        case business::PassphraseDictionaryValue::German:
            return "lib/shared/assets/password_wordlist_de.txt";
        case business::PassphraseDictionaryValue::English:
            break;
    }
    return "lib/shared/assets/password_wordlist_en.txt";
}

const std::vector<std::string>& PasswordGeneratorService::builtInDictionary(business::PassphraseDictionaryValue value) {
    using business::PassphraseDictionaryValue;
    static const std::vector<std::string> english =
        loadWordList(builtInDictionaryAsset(PassphraseDictionaryValue::English));
    static const std::vector<std::string> french =
        loadWordList(builtInDictionaryAsset(PassphraseDictionaryValue::French));
    static const std::vector<std::string> german =
        loadWordList(builtInDictionaryAsset(PassphraseDictionaryValue::German));
    switch (value) {
        case PassphraseDictionaryValue::French:
            return french;
        case PassphraseDictionaryValue::German:
            return german;
        case PassphraseDictionaryValue::English:
            break;
    }
    return english;
}

bool PasswordGeneratorService::isWellFormedUuid(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower == kAllFUuid) {
        return true;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? lower[i] != '-' : hexDigitValue(lower[i]) < 0) {
            return false;
        }
    }
    const char third = lower[14];
    const char fourth = lower[19];
    return third >= '0' && third <= '8' && (fourth == '8' || fourth == '9' || fourth == 'a' || fourth == 'b');
}

std::int64_t PasswordGeneratorService::getRandomNumber(std::int64_t n) const {
    if (n <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(random.uniform(static_cast<std::uint64_t>(n)));
}

}  // namespace korvane
