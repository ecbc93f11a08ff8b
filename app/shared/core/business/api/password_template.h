#pragma once

// Password templates of a Pellix space ("/password-templates"), the parameter
// set the password and passphrase generators work from, and the generator
// modes.

#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/passphrase_configuration.h"
#include "shared/core/models/record_json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::business {

// The generator modes; a mode travels as its position.
enum class PasswordGeneratorMode {
    Default,
    SpecifiedSettings,
    HumanReadable,
    Pattern,
    Pronounceable,
    Strong,
    Passphrase
};

// The mode of that code; Default for none, a negative code or one above 6.
PasswordGeneratorMode passwordGeneratorModeFromCode(std::optional<std::int64_t> code);
// "PasswordGeneratorMode.Passphrase".
std::string toString(PasswordGeneratorMode value);

// Ids an entry's password complexity can hold instead of a template's.
inline constexpr const char* kNoPasswordTemplateId = "<<None>>";
inline constexpr const char* kCustomPasswordTemplateId = "<<Custom>>";
inline constexpr const char* kInheritedPasswordTemplateId = "<<Inherited>>";

// One template as the server sends it. Every member is optional on reading;
// the defaults below stand for an absent or null member; the writer writes all
// twenty members, nulls included. A member of the wrong JSON kind fails the
// reading (RecordTypeError).
struct PasswordTemplate {
    std::optional<Audit> audit;
    std::optional<std::string> customChars;
    std::optional<bool> customCharUsage = false;
    bool digitCharUsage = false;
    std::optional<std::string> excludedChars;
    std::optional<std::string> id;
    std::optional<bool> isTrusted;
    bool lowercaseCharUsage = false;
    std::optional<std::int64_t> minCustomCharCount = 0;
    std::optional<std::int64_t> minDigitCharCount = 0;
    std::optional<std::int64_t> minLowercaseLetterCount = 0;
    std::optional<std::int64_t> minPasswordLength = 0;
    std::optional<std::int64_t> minSymbolCharCount = 0;
    std::optional<std::int64_t> minUppercaseLetterCount = 0;
    std::optional<std::string> name;
    bool symbolCharUsage = false;
    bool uppercaseCharUsage = false;
    // A code other than 0 accepts every password.
    std::int64_t passwordGeneratorMode = 0;
    std::optional<PassphraseGeneratorConfiguration> passphraseConfiguration;
    // Below 1: passwords made with the template do not expire.
    std::optional<std::int64_t> expirationAfterXDays = 0;

    static PasswordTemplate fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // The template of an entry's own minimums ("<<Custom>>"): every character
    // class required, the given minimums (none where the entry has none), mode
    // 0, everything else none.
    static PasswordTemplate custom(std::optional<std::int64_t> minimumLength,
                                   std::optional<std::int64_t> minimumLowerCase,
                                   std::optional<std::int64_t> minimumUpperCase,
                                   std::optional<std::int64_t> minimumNumeric,
                                   std::optional<std::int64_t> minimumSymbol);

    friend bool operator==(const PasswordTemplate&, const PasswordTemplate&) = default;
};

// The parameters of one password or passphrase generation. A new set has the
// values below; the preference form ("passwordGeneratorSettings") is read
// tolerantly, a member that is absent or unreadable keeping the new set's value.
struct PasswordTemplateParameters {
    std::string name;
    std::int64_t passwordLength = 20;
    std::string charactersToExclude;
    std::string customChars;
    std::int64_t minPasswordLength = 20;
    std::int64_t customCharCount = 1;
    bool customCharUsage = false;
    std::int64_t digitCharCount = 1;
    bool digitCharUsage = true;
    std::int64_t lowercaseCharCount = 1;
    bool lowercaseCharUsage = true;
    std::int64_t symbolCharCount = 1;
    bool symbolCharUsage = true;
    std::int64_t uppercaseCharCount = 1;
    bool uppercaseCharUsage = true;
    std::int64_t underlineCharCount = 1;
    bool underlineCharUsage = false;
    std::int64_t highAnsiCharCount = 1;
    bool highAnsiCharUsage = false;
    std::int64_t minusCharCount = 1;
    bool minusCharUsage = false;
    std::int64_t spaceCharCount = 1;
    bool spaceCharUsage = false;
    std::int64_t bracketCharsCount = 1;
    bool bracketCharsUsage = false;
    bool xmlCompliant = false;
    bool excludeAmbiguousCharacters = false;
    bool excludeLookAlike = false;
    bool noRepeatingCharacters = false;
    std::string pattern;
    bool patternShuffleCharacters = false;
    std::int64_t expirationAfterXDays = 0;
    std::optional<std::int64_t> passwordGeneratorMode = 0;
    std::optional<PassphraseGeneratorConfiguration> passphraseConfiguration;

    // The generated length is the template's minimum, 10 when it has none; the
    // classes templates do not carry are off with a count of 1.
    static PasswordTemplateParameters fromTemplate(const PasswordTemplate& passwordTemplate);
    // Never fails: a value that is not an object reads as a new set.
    static PasswordTemplateParameters fromPreferenceJson(const nlohmann::json& json);
    // All thirty-four members, in the preference form's order.
    nlohmann::ordered_json toPreferenceJson() const;

    // Whether `first` and `second` share a character (UTF-16 code unit); never
    // when custom characters are off. The generator passes the custom
    // characters and the excluded ones.
    bool hasCommonCharacters(std::string_view first, std::string_view second) const;

    friend bool operator==(const PasswordTemplateParameters&, const PasswordTemplateParameters&) = default;
};

}  // namespace korvane::business
