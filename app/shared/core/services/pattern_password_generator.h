#pragma once

// Turns a pattern into one password. A pattern is a sequence of placeholders
// (each stands for one random character of a set: "d" a digit, "l" a
// lower-case letter ...), literal characters ("\" makes the next one literal),
// custom sets in brackets ("[ab#]"), repetition counts in braces ("d{4}"),
// quoted literal text ("'abc'", "''" for a quote), and tokens in braces:
// "{date:<format>}" and "{utc:<format>}" (the local or UTC time of the call in
// an ICU/CLDR date pattern, "en_US" locale) and "{random:<count>[:<set>]}".
//
// The pattern is first expanded (counts applied), then read character by
// character. Repetition counts are bounded: a pattern whose expansion would be
// longer than maxExpandedLength characters gives the empty result at once,
// whatever count it asks for.

#include "runtime/clock.h"
#include "shared/core/services/secure_random.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The flags of a password template that apply to patterns.
struct PatternGeneratorSettings {
    // Shuffles the result, unless the pattern held a quoted literal or a token.
    bool shuffle = false;
    // No character is output twice; a set left empty by this ends the
    // generation with the empty result.
    bool noRepeats = false;
    // Never drawn (UTF-8).
    std::string excludedCharacters;
    // Leaves out "O0l1I|" and ",.;:".
    bool excludeAmbiguous = false;
    // Leaves out "O0l1I|".
    bool excludeLookAlike = false;
};

class PatternPasswordGenerator {
public:
    // The longest expanded pattern, in characters.
    static constexpr std::size_t maxExpandedLength = 1024;
    // The most characters one random token inserts.
    static constexpr std::size_t maxRandomTokenLength = 256;

    explicit PatternPasswordGenerator(PatternGeneratorSettings settings, RandomSource& random = secureRandom(),
                                      const Clock& clock = Clock::system());

    // The password (UTF-8); the empty text when the pattern is empty, expands
    // to nothing or past maxExpandedLength, or asks for a character from a set
    // that the exclusions left empty.
    std::string generate(std::string_view pattern) const;

    // The pattern with every repetition count applied; none when the result
    // would be longer than maxExpandedLength.
    static std::optional<std::u32string> expandPattern(std::u32string_view pattern);

private:
    PatternGeneratorSettings settings;
    RandomSource& random;
    const Clock& clock;
};

}  // namespace korvane
