#include "shared/core/services/password_generator_service.h"

#include "shared/core/services/password_characters.h"
#include "shared/core/services/password_strength_service.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvane {
namespace {

using business::PassphraseAppendNumber;
using business::PassphraseAppendSpecialChar;
using business::PassphraseCapitalizeFirstLetter;
using business::PassphraseDictionaryValue;
using business::PassphraseGeneratorConfiguration;
using business::PasswordQualityEstimator;
using business::PasswordTemplateParameters;
using password_characters::toCodePoints;

// The secure source, counting its draws.
class CountingRandom final : public RandomSource {
public:
    std::uint64_t uniform(std::uint64_t bound) override {
        ++draws;
        return secureRandom().uniform(bound);
    }
    int draws = 0;
};

// Parameters with every group off.
PasswordTemplateParameters noGroups(std::int64_t length) {
    PasswordTemplateParameters p;
    p.passwordLength = length;
    p.lowercaseCharUsage = false;
    p.uppercaseCharUsage = false;
    p.digitCharUsage = false;
    p.symbolCharUsage = false;
    return p;
}

class PasswordGeneratorTest : public testing::Test {
protected:
    PasswordStrengthService strength;
    CountingRandom random;
    PasswordGeneratorService service{strength, nullptr, random};
};

TEST_F(PasswordGeneratorTest, FourGroupsOfOneGiveOneOfEach) {
    PasswordTemplateParameters p = noGroups(4);
    p.lowercaseCharUsage = p.uppercaseCharUsage = p.digitCharUsage = p.symbolCharUsage = true;
    const std::array<std::u32string_view, 4> groups{U"abcdefghijklmnopqrstuvwxyz", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                    U"0123456789", U"!#$%*+-._?@"};
    std::set<std::u32string::size_type> firstDigitPositions;
    for (int run = 0; run < 100; ++run) {
        const PasswordGeneratedResult result = service.generatePassword(p, false);
        ASSERT_TRUE(result.password) << result.error.value_or("");
        const std::u32string password = toCodePoints(*result.password);
        ASSERT_EQ(password.size(), 4u);
        for (const auto group : groups) {
            EXPECT_EQ(std::count_if(password.begin(), password.end(),
                                    [group](char32_t c) { return group.find(c) != std::u32string_view::npos; }),
                      1)
                << *result.password;
        }
        firstDigitPositions.insert(password.find_first_of(groups[2]));
    }
    // Drawn group by group, then shuffled.
    EXPECT_GT(firstDigitPositions.size(), 1u);
}

TEST_F(PasswordGeneratorTest, EntropyOfTenRequiredLowercase) {
    PasswordTemplateParameters p = noGroups(10);
    p.lowercaseCharUsage = true;
    p.lowercaseCharCount = 10;
    const PasswordGeneratedResult result = service.generatePassword(p, false);
    ASSERT_TRUE(result.password);
    EXPECT_EQ(result.entropyBits, 47);  // 10 × log2 26 = 47.0
    EXPECT_EQ(result.strength, PasswordQualityEstimator::veryStrong);
    EXPECT_EQ(result.error, std::nullopt);
}

TEST_F(PasswordGeneratorTest, NoRepeatsDrawsDistinctCharacters) {
    PasswordTemplateParameters p = noGroups(8);
    p.digitCharUsage = true;
    p.noRepeatingCharacters = true;
    const PasswordGeneratedResult result = service.generatePassword(p);
    ASSERT_TRUE(result.password);
    EXPECT_EQ(std::set<char>(result.password->begin(), result.password->end()).size(), 8u);
    // Distinct draws shrink: log2 10 + log2 9 + ... + log2 3, rounded.
    EXPECT_EQ(result.entropyBits, 21);
}

TEST_F(PasswordGeneratorTest, MinimumZeroStillFillsFromItsGroup) {
    PasswordTemplateParameters p = noGroups(200);
    p.lowercaseCharUsage = true;
    p.lowercaseCharCount = 2;
    p.digitCharUsage = true;
    p.digitCharCount = 0;
    const PasswordGeneratedResult result = service.generatePassword(p, false);
    ASSERT_TRUE(result.password);
    EXPECT_NE(result.password->find_first_of("0123456789"), std::string::npos);
}

TEST_F(PasswordGeneratorTest, ExclusionsApplyToEveryGroup) {
    PasswordTemplateParameters p = noGroups(300);
    p.customCharUsage = true;
    p.customChars = "&<>'\"aO0l1I|,.;:b";
    p.customCharCount = 1;
    p.xmlCompliant = true;
    p.excludeAmbiguousCharacters = true;
    p.charactersToExclude = "b";
    const PasswordGeneratedResult result = service.generatePassword(p, false);
    ASSERT_TRUE(result.password);
    EXPECT_EQ(*result.password, std::string(300, 'a'));
    EXPECT_EQ(result.entropyBits, 0);  // one candidate each time
    EXPECT_EQ(result.strength, PasswordQualityEstimator::veryWeak);
}

TEST_F(PasswordGeneratorTest, CustomCharactersOutsideTheBasicPlaneStayWhole) {
    PasswordTemplateParameters p = noGroups(3);
    p.customCharUsage = true;
    p.customChars = "😀";
    const PasswordGeneratedResult result = service.generatePassword(p, false);
    EXPECT_EQ(result.password, "😀😀😀");
}

TEST_F(PasswordGeneratorTest, HugeLengthIsBounded) {
    PasswordTemplateParameters p = noGroups(1'000'000'000'000);
    p.digitCharUsage = true;
    const PasswordGeneratedResult result = service.generatePassword(p, false);
    ASSERT_TRUE(result.password);
    EXPECT_EQ(result.password->size(), static_cast<std::size_t>(PasswordGeneratorService::maxPasswordLength));
}

struct ImpossibleCase {
    const char* name;
    std::function<void(PasswordTemplateParameters&)> set;
    std::string_view error;
};

class ImpossibleSettings : public testing::TestWithParam<ImpossibleCase> {};

TEST_P(ImpossibleSettings, GiveTheirErrorKey) {
    PasswordStrengthService strength;
    PasswordGeneratorService service(strength);
    PasswordTemplateParameters p = noGroups(8);
    GetParam().set(p);
    const PasswordGeneratedResult result = service.generatePassword(p);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(result.password, std::nullopt);
    EXPECT_EQ(result.strength, PasswordQualityEstimator::none);
    EXPECT_EQ(result.entropyBits, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Default, ImpossibleSettings,
    testing::Values(ImpossibleCase{"LengthBelowRequired",
                                   [](auto& p) {
                                       p.digitCharUsage = p.lowercaseCharUsage = true;
                                       p.digitCharCount = p.lowercaseCharCount = 5;
                                   },
                                   PasswordGeneratorService::passwordTooShortError},
                    ImpossibleCase{"RequiredCountsOverflow",
                                   [](auto& p) {
                                       p.digitCharUsage = p.lowercaseCharUsage = true;
                                       p.digitCharCount = p.lowercaseCharCount =
                                           std::numeric_limits<std::int64_t>::max();
                                   },
                                   PasswordGeneratorService::passwordTooShortError},
                    ImpossibleCase{"NoRepeatsPoolSmallerThanLength",
                                   [](auto& p) {
                                       p.passwordLength = 11;
                                       p.digitCharUsage = true;
                                       p.noRepeatingCharacters = true;
                                   },
                                   PasswordGeneratorService::passwordTooShortError},
                    ImpossibleCase{"NoRepeatsGroupRunsOut",
                                   [](auto& p) {
                                       p.passwordLength = 12;
                                       p.digitCharUsage = p.lowercaseCharUsage = true;
                                       p.digitCharCount = 11;
                                       p.lowercaseCharCount = 1;
                                       p.noRepeatingCharacters = true;
                                   },
                                   PasswordGeneratorService::passwordTooShortError},
                    ImpossibleCase{"OnlyGroupFullyExcluded",
                                   [](auto& p) {
                                       p.digitCharUsage = true;
                                       p.charactersToExclude = "0123456789";
                                   },
                                   PasswordGeneratorService::allCharactersExcludedError},
                    ImpossibleCase{"RequiredGroupFullyExcluded",
                                   [](auto& p) {
                                       p.digitCharUsage = p.lowercaseCharUsage = true;
                                       p.charactersToExclude = "0123456789";
                                   },
                                   PasswordGeneratorService::allCharactersExcludedError},
                    ImpossibleCase{"NoGroupUsed", [](auto&) {}, PasswordGeneratorService::allCharactersExcludedError},
                    ImpossibleCase{"CustomWithoutText",
                                   [](auto& p) {
                                       p.customCharUsage = true;
                                       p.customChars.clear();
                                   },
                                   PasswordGeneratorService::allCharactersExcludedError}),
    [](const testing::TestParamInfo<ImpossibleCase>& param) { return std::string(param.param.name); });

// 10^6 draws from the 62 letters and digits: the counts must fit a uniform
// distribution. 128.9 is the chi-square value that 61 degrees of freedom
// exceed with probability 10^-6; a modulo-biased draw lands far above it.
TEST_F(PasswordGeneratorTest, DrawsAreUniform) {
    PasswordTemplateParameters p = noGroups(1'000);
    p.lowercaseCharUsage = p.uppercaseCharUsage = p.digitCharUsage = true;
    p.lowercaseCharCount = p.uppercaseCharCount = p.digitCharCount = 0;
    std::array<std::int64_t, 128> counts{};
    for (int call = 0; call < 1'000; ++call) {
        const PasswordGeneratedResult result = service.generatePassword(p, false);
        ASSERT_TRUE(result.password);
        for (const char c : *result.password) {
            ++counts[static_cast<unsigned char>(c) & 0x7F];
        }
    }
    const double expected = 1e6 / 62;
    double chiSquare = 0;
    int cells = 0;
    for (const std::int64_t count : counts) {
        if (count > 0) {
            ++cells;
            chiSquare += (static_cast<double>(count) - expected) * (static_cast<double>(count) - expected) / expected;
        }
    }
    EXPECT_EQ(cells, 62);
    EXPECT_LT(chiSquare, 128.9);
}

TEST(SecureRandom, BoundsAndShuffle) {
    EXPECT_EQ(secureRandom().uniform(0), 0u);
    EXPECT_EQ(secureRandom().uniform(1), 0u);
    for (int i = 0; i < 1'000; ++i) {
        ASSERT_LT(secureRandom().uniform(3), 3u);
        // Bounds beyond 32 bits take the wide path.
        ASSERT_LT(secureRandom().uniform(0x1'0000'0001ull), 0x1'0000'0001ull);
    }
    // Each of the six orders of three items turns up.
    std::set<std::string> orders;
    for (int i = 0; i < 600; ++i) {
        std::string items = "abc";
        secureRandom().shuffle(std::span<char>(items.data(), items.size()));
        orders.insert(items);
    }
    EXPECT_EQ(orders.size(), 6u);
}

PasswordTemplateParameters passphrase(PassphraseGeneratorConfiguration configuration) {
    PasswordTemplateParameters p;
    p.passwordGeneratorMode = static_cast<std::int64_t>(business::PasswordGeneratorMode::Passphrase);
    p.passphraseConfiguration = std::move(configuration);
    return p;
}

bool matchesWhole(const std::string& text, const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)))
        .match(QString::fromStdString(text))
        .hasMatch();
}

struct PassphraseCase {
    const char* name;
    std::function<void(PassphraseGeneratorConfiguration&)> set;
    const char* shape;  // a regular expression of the whole result
};

class PassphraseCases : public testing::TestWithParam<PassphraseCase> {};

TEST_P(PassphraseCases, HaveTheirShape) {
    PasswordStrengthService strength;
    PasswordGeneratorService service(strength);
    const std::vector<std::string> words{"alpha", "beta"};
    PassphraseGeneratorConfiguration configuration;
    configuration.passphraseLength = 4;
    configuration.wordSeperator = " ";
    GetParam().set(configuration);
    for (int run = 0; run < 20; ++run) {
        const PasswordGeneratedResult result = service.generatePassword(passphrase(configuration), false, words);
        ASSERT_TRUE(result.password) << result.error.value_or("");
        ASSERT_TRUE(matchesWhole(*result.password, GetParam().shape)) << *result.password;
        EXPECT_EQ(result.entropyBits, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passphrase, PassphraseCases,
    testing::Values(PassphraseCase{"AllCapitals", [](auto& c) { c.passphraseCapitalizeFirstLetter = 2; },
                                   "(Alpha|Beta)( (Alpha|Beta)){3}"},
                    PassphraseCase{"FirstWordCapital", [](auto& c) { c.passphraseCapitalizeFirstLetter = 1; },
                                   "(Alpha|Beta)( (alpha|beta)){3}"},
                    PassphraseCase{"NumberOnLastWord", [](auto& c) { c.passphraseAppendNumber = 2; },
                                   "((alpha|beta) ){3}(alpha|beta)[0-9]"},
                    PassphraseCase{"SpecialOnLastWord",
                                   [](auto& c) {
                                       c.passphraseAppendSpecialChar = 2;
                                       c.passphraseSpecialChar = "!?";
                                   },
                                   "((alpha|beta) ){3}(alpha|beta)!\\?"},
                    PassphraseCase{"SpecialNeedsAText", [](auto& c) { c.passphraseAppendSpecialChar = 2; },
                                   "(alpha|beta)( (alpha|beta)){3}"},
                    PassphraseCase{"NumbersRandomly",
                                   [](auto& c) {
                                       c.passphraseAppendNumber = 1;
                                       c.passphraseAppendNumberFrequency = 3;
                                   },
                                   "(?=(\\D*\\d){3}\\D*$)(alpha|beta)\\d*( (alpha|beta)\\d*){3}"},
                    PassphraseCase{"UnknownSettingsCountAsNone",
                                   [](auto& c) {
                                       c.passphraseAppendNumber = 7;
                                       c.passphraseCapitalizeFirstLetter = -1;
                                   },
                                   "(alpha|beta)( (alpha|beta)){3}"}),
    [](const testing::TestParamInfo<PassphraseCase>& param) { return std::string(param.param.name); });

TEST_F(PasswordGeneratorTest, PassphraseWithoutConfigurationAndCarriageReturns) {
    PasswordTemplateParameters p;
    p.passwordGeneratorMode = 6;
    const std::vector<std::string> words{"word\r"};
    const PasswordGeneratedResult result = service.generatePassword(p, false, words);
    EXPECT_EQ(result.password, "word-word-word-word-word");
    // One word: no entropy.
    EXPECT_EQ(result.strength, PasswordQualityEstimator::veryWeak);
}

TEST_F(PasswordGeneratorTest, PassphraseEntropyFromTheListSize) {
    PassphraseGeneratorConfiguration configuration;
    configuration.passphraseLength = 3;
    const std::vector<std::string> words(std::vector<std::string>(2048, "w"));
    // 3 × 11 bits: strong; a fourth word makes it very strong.
    EXPECT_EQ(service.generatePassword(passphrase(configuration), false, words).strength,
              PasswordQualityEstimator::strong);
    configuration.passphraseLength = 4;
    EXPECT_EQ(service.generatePassword(passphrase(configuration), false, words).strength,
              PasswordQualityEstimator::veryStrong);
}

TEST_F(PasswordGeneratorTest, PassphraseFailures) {
    const std::vector<std::string> words{"alpha", "beta"};
    PassphraseGeneratorConfiguration tooShort;
    tooShort.passphraseLength = 2;
    tooShort.passphraseMaxLength = 5;
    random.draws = 0;
    const PasswordGeneratedResult result = service.generatePassword(passphrase(tooShort), true, words);
    EXPECT_EQ(result.error, PasswordGeneratorService::noPassphraseError);
    EXPECT_EQ(result.password, std::nullopt);
    // Ten attempts of two words each.
    EXPECT_EQ(random.draws, 20);

    PassphraseGeneratorConfiguration fits = tooShort;
    fits.passphraseMaxLength = 11;  // "alpha-alpha", the longest the two words make
    EXPECT_TRUE(service.generatePassword(passphrase(fits), true, words).password);

    EXPECT_EQ(service.generatePassword(passphrase({}), true, {}).error, PasswordGeneratorService::noPassphraseError);
    PassphraseGeneratorConfiguration noWords;
    noWords.passphraseLength = 0;
    EXPECT_EQ(service.generatePassword(passphrase(noWords), true, words).error,
              PasswordGeneratorService::noPassphraseError);
}

TEST_F(PasswordGeneratorTest, PassphraseSettingsAreBounded) {
    PassphraseGeneratorConfiguration huge;
    huge.passphraseLength = 1'000'000'000'000;
    huge.passphraseAppendNumber = 1;
    huge.passphraseAppendNumberFrequency = 1'000'000'000'000;
    const std::vector<std::string> words{"a"};
    const PasswordGeneratedResult result = service.generatePassword(passphrase(huge), false, words);
    ASSERT_TRUE(result.password);
    EXPECT_EQ(std::count(result.password->begin(), result.password->end(), 'a'),
              PasswordGeneratorService::maxPassphraseWords);
    EXPECT_EQ(
        std::count_if(result.password->begin(), result.password->end(), [](char c) { return c >= '0' && c <= '9'; }),
        PasswordGeneratorService::maxPassphraseWords);
}

TEST_F(PasswordGeneratorTest, PatternMode) {
    PasswordTemplateParameters p;
    p.passwordGeneratorMode = 3;
    p.pattern = "dddd";
    PasswordGeneratedResult result = service.generatePassword(p);
    ASSERT_TRUE(result.password);
    EXPECT_TRUE(matchesWhole(*result.password, "[0-9]{4}"));
    EXPECT_NE(result.strength, PasswordQualityEstimator::none);
    EXPECT_EQ(result.entropyBits, std::nullopt);

    for (const char* empty : {"", "d{99999999999}"}) {
        p.pattern = empty;
        result = service.generatePassword(p);
        EXPECT_EQ(result.error, PasswordGeneratorService::allCharactersExcludedError) << empty;
    }
    // The template's exclusions reach the pattern.
    p.pattern = "d";
    p.charactersToExclude = "0123456789";
    EXPECT_EQ(service.generatePassword(p).error, PasswordGeneratorService::allCharactersExcludedError);
}

TEST_F(PasswordGeneratorTest, ModesOutsideTheListGenerateDefaultPasswords) {
    for (const std::optional<std::int64_t> mode : {std::optional<std::int64_t>(), std::optional<std::int64_t>(-1),
                                                   std::optional<std::int64_t>(7), std::optional<std::int64_t>(5)}) {
        PasswordTemplateParameters p;
        p.passwordGeneratorMode = mode;
        const PasswordGeneratedResult result = service.generatePassword(p, false);
        ASSERT_TRUE(result.password);
        EXPECT_EQ(result.password->size(), 20u);
        EXPECT_TRUE(result.entropyBits);
    }
}

TEST(PasswordGeneratorDictionaries, BuiltInListsLoadWithoutEmptyOrDuplicateWords) {
    for (const auto value :
         {PassphraseDictionaryValue::English, PassphraseDictionaryValue::French, PassphraseDictionaryValue::German}) {
        const auto& words = PasswordGeneratorService::builtInDictionary(value);
        EXPECT_EQ(words.size(), 7'776u) << PasswordGeneratorService::builtInDictionaryAsset(value);
        EXPECT_EQ(std::unordered_set<std::string>(words.begin(), words.end()).size(), words.size());
        EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](const std::string& w) {
            return w.empty() || w.find_first_of(" \t\r\n") != std::string::npos;
        }));
    }
    EXPECT_EQ(PasswordGeneratorService::builtInDictionary(PassphraseDictionaryValue::English).front(), "abacus");
}

class FakeDictionaryFiles final : public PassphraseDictionaryFiles {
public:
    QCoro::Task<std::vector<std::string>> getDictionaryFile(std::string dictionaryId,
                                                            bool isSystemDictionary) override {
        requests.emplace_back(dictionaryId, isSystemDictionary);
        co_return std::vector<std::string>{"server", "words"};
    }
    std::vector<std::pair<std::string, bool>> requests;
};

TEST(PasswordGeneratorDictionaries, LinkedDictionaryOnlyForWellFormedIds) {
    PasswordStrengthService strength;
    FakeDictionaryFiles files;
    PasswordGeneratorService service(strength, &files);
    const std::string linked = "5ec83fd8-3e08-443d-bd95-b4f5edf123c2";
    EXPECT_EQ(test::waitForResult(service.getDictionary(0, true, linked)),
              (std::vector<std::string>{"server", "words"}));
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0], std::make_pair(linked, true));

    const auto& french = PasswordGeneratorService::builtInDictionary(PassphraseDictionaryValue::French);
    for (const std::optional<std::string>& id :
         {std::optional<std::string>(), std::optional<std::string>("00000000-0000-0000-0000-000000000000"),
          std::optional<std::string>("not-a-uuid")}) {
        EXPECT_EQ(test::waitForResult(service.getDictionary(1, false, id)), french);
    }
    EXPECT_EQ(files.requests.size(), 1u);
    // None and unknown values select English.
    const auto& english = PasswordGeneratorService::builtInDictionary(PassphraseDictionaryValue::English);
    EXPECT_EQ(test::waitForResult(service.getDictionary(std::nullopt, false, std::nullopt)), english);
    EXPECT_EQ(test::waitForResult(service.getDictionary(9, false, std::nullopt)), english);

    PasswordGeneratorService withoutSpaces(strength);
    EXPECT_THROW(test::waitForResult(withoutSpaces.getDictionary(0, false, linked)), std::logic_error);
}

TEST(PasswordGeneratorDictionaries, UuidForm) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"5ec83fd8-3e08-443d-bd95-b4f5edf123c2", true},    {"5EC83FD8-3E08-443D-BD95-B4F5EDF123C2", true},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", true},    {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", true},
        {"00000000-0000-0000-0000-000000000000", false},  // fourth group starts with 0
        {"5ec83fd8-3e08-943d-bd95-b4f5edf123c2", false},  // third group starts with 9
        {"5ec83fd8-3e08-443d-cd95-b4f5edf123c2", false},  // fourth group starts with c
        {"5ec83fd83e08443dbd95b4f5edf123c2", false},       {"5ec83fd8-3e08-443d-bd95-b4f5edf123cg", false},
        {"{5ec83fd8-3e08-443d-bd95-b4f5edf123c2}", false}, {"", false},
    };
    for (const auto& [text, wellFormed] : cases) {
        EXPECT_EQ(PasswordGeneratorService::isWellFormedUuid(text), wellFormed) << text;
    }
}

}  // namespace
}  // namespace korvane
