#include "shared/core/business/api/password_template.h"

#include "record_round_trip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::business {
namespace {

using test::compact;
using test::expectRoundTrip;
using test::parsed;

TEST(PasswordTemplateJson, AFullTemplateWritesBackWhatItRead) {
    expectRoundTrip<PasswordTemplate>(
        R"({"audit":{"createdBy":"u-1"},"customChars":"#!","customCharUsage":true,"digitCharUsage":true,)"
        R"("excludedChars":"Il1","id":"t-1","isTrusted":false,"lowercaseCharUsage":true,"minCustomCharCount":1,)"
        R"("minDigitCharCount":2,"minLowercaseLetterCount":3,"minPasswordLength":16,"minSymbolCharCount":4,)"
        R"("minUppercaseLetterCount":5,"name":"Strong","symbolCharUsage":true,"uppercaseCharUsage":false,)"
        R"("passwordGeneratorMode":6,"passphraseConfiguration":{"passphraseAppendNumber":1,)"
        R"("passphraseCapitalizeFirstLetter":2,"passphraseDictionary":3,"linkedDictionaryId":"dict-1",)"
        R"("passphraseAppendNumberFrequency":4,"passphraseLength":6,"passphraseMaxLength":40,"wordSeperator":"_",)"
        R"("passphraseAppendSpecialChar":1,"passphraseAppendSpecialCharFrequency":2,"passphraseSpecialChar":"!"},)"
        R"("expirationAfterXDays":90})");
}

TEST(PasswordTemplateJson, AnEmptyObjectReadsNoRequirementAndWritesAllTwentyMembers) {
    const PasswordTemplate empty = PasswordTemplate::fromJson(nlohmann::json::object());
    EXPECT_EQ(json::dump(empty.toJson()),
              compact(R"({"audit":null,"customChars":null,"customCharUsage":false,"digitCharUsage":false,)"
                      R"("excludedChars":null,"id":null,"isTrusted":null,"lowercaseCharUsage":false,)"
                      R"("minCustomCharCount":0,"minDigitCharCount":0,"minLowercaseLetterCount":0,)"
                      R"("minPasswordLength":0,"minSymbolCharCount":0,"minUppercaseLetterCount":0,"name":null,)"
                      R"("symbolCharUsage":false,"uppercaseCharUsage":false,"passwordGeneratorMode":0,)"
                      R"("passphraseConfiguration":null,"expirationAfterXDays":0})"));
    EXPECT_EQ(PasswordTemplate::fromJson(parsed(R"({"minPasswordLength": 12.9})")).minPasswordLength, 12);
    EXPECT_THROW(PasswordTemplate::fromJson(parsed(R"({"minPasswordLength": "12"})")), RecordTypeError);
    EXPECT_THROW(PasswordTemplate::fromJson(parsed(R"({"passphraseConfiguration": [1]})")), RecordTypeError);
}

TEST(PasswordTemplateParameters, TheGeneratedLengthComesFromTheTemplatesMinimum) {
    struct Case {
        const char* name;
        PasswordTemplate source;
        std::int64_t passwordLength;
        std::int64_t minPasswordLength;
    };
    const std::vector<Case> cases{
        {"custom template without a minimum", PasswordTemplate::custom(std::nullopt, 1, 1, 1, 1), 10, 0},
        {"server template without a minimum", PasswordTemplate::fromJson(nlohmann::json::object()), 0, 0},
        {"minimum of 16", PasswordTemplate::fromJson(parsed(R"({"minPasswordLength": 16})")), 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parameters = PasswordTemplateParameters::fromTemplate(c.source);
        EXPECT_EQ(parameters.passwordLength, c.passwordLength);
        EXPECT_EQ(parameters.minPasswordLength, c.minPasswordLength);
    }
}

TEST(PasswordTemplateParameters, ATemplateCarriesItsClassesAndTheOthersAreOff) {
    const auto source = PasswordTemplate::fromJson(
        parsed(R"({"name": "T", "excludedChars": "0O", "digitCharUsage": true, "minDigitCharCount": 3,
                   "symbolCharUsage": false, "passwordGeneratorMode": 2, "expirationAfterXDays": 30,
                   "passphraseConfiguration": {"wordCount": 5}})"));
    const auto parameters = PasswordTemplateParameters::fromTemplate(source);
    EXPECT_EQ(parameters.name, "T");
    EXPECT_EQ(parameters.charactersToExclude, "0O");
    EXPECT_TRUE(parameters.digitCharUsage);
    EXPECT_EQ(parameters.digitCharCount, 3);
    EXPECT_FALSE(parameters.symbolCharUsage);
    EXPECT_FALSE(parameters.lowercaseCharUsage);
    EXPECT_EQ(parameters.lowercaseCharCount, 0);
    EXPECT_FALSE(parameters.underlineCharUsage);
    EXPECT_EQ(parameters.underlineCharCount, 1);
    EXPECT_EQ(parameters.passwordGeneratorMode, 2);
    EXPECT_EQ(parameters.expirationAfterXDays, 30);
    EXPECT_EQ(parameters.passphraseConfiguration, source.passphraseConfiguration);

    const PasswordTemplate custom = PasswordTemplate::custom(12, std::nullopt, 2, 3, 4);
    EXPECT_EQ(custom.id, "<<Custom>>");
    EXPECT_TRUE(custom.lowercaseCharUsage && custom.uppercaseCharUsage && custom.digitCharUsage &&
                custom.symbolCharUsage);
    EXPECT_EQ(custom.minLowercaseLetterCount, std::nullopt);
    EXPECT_EQ(custom.customCharUsage, std::nullopt);
    EXPECT_EQ(custom.expirationAfterXDays, std::nullopt);
}

TEST(PasswordTemplateParameters, ThePreferenceFormIsReadTolerantly) {
    const auto parameters = PasswordTemplateParameters::fromPreferenceJson(
        parsed(R"({"passwordLength": "24", "digitCharUsage": 0, "symbolCharUsage": "FALSE",
                   "customCharUsage": "yes", "name": 5, "passphraseConfiguration": [1],
                   "uppercaseCharCount": 3.9, "lowercaseCharCount": "x", "xmlCompliant": "True"})"));
    EXPECT_EQ(parameters.passwordLength, 24);
    EXPECT_FALSE(parameters.digitCharUsage);
    EXPECT_FALSE(parameters.symbolCharUsage);
    EXPECT_FALSE(parameters.customCharUsage);
    EXPECT_EQ(parameters.name, "");
    EXPECT_EQ(parameters.passphraseConfiguration, std::nullopt);
    EXPECT_EQ(parameters.uppercaseCharCount, 3);
    EXPECT_EQ(parameters.lowercaseCharCount, 1);
    EXPECT_TRUE(parameters.xmlCompliant);
    EXPECT_EQ(parameters.minPasswordLength, 20);

    EXPECT_EQ(PasswordTemplateParameters::fromPreferenceJson(nlohmann::json::object()), PasswordTemplateParameters{});
    EXPECT_EQ(PasswordTemplateParameters::fromPreferenceJson(parsed("[]")), PasswordTemplateParameters{});
}

TEST(PasswordTemplateParameters, ThePreferenceFormRoundTripsInItsOwnOrder) {
    PasswordTemplateParameters parameters;
    parameters.name = "Mine";
    parameters.pattern = "Cvc99";
    parameters.passwordGeneratorMode = 3;
    PassphraseGeneratorConfiguration passphrase;
    passphrase.passphraseLength = 4;
    passphrase.wordSeperator = "_";
    parameters.passphraseConfiguration = passphrase;
    const nlohmann::ordered_json written = parameters.toPreferenceJson();
    ASSERT_EQ(written.size(), 34u);
    EXPECT_EQ(written.begin().key(), "name");
    EXPECT_EQ(std::next(written.begin(), 2).key(), "minPasswordLength");
    EXPECT_EQ((--written.end()).key(), "passphraseConfiguration");
    EXPECT_EQ(PasswordTemplateParameters::fromPreferenceJson(parsed(json::dump(written))), parameters);
}

TEST(PasswordTemplateParameters, ADamagedPassphrasePartOfThePreferenceIsDropped) {
    const auto parameters = PasswordTemplateParameters::fromPreferenceJson(
        parsed(R"({"name": "Mine", "passphraseConfiguration": {"passphraseLength": "long"}})"));
    EXPECT_EQ(parameters.name, "Mine");
    EXPECT_EQ(parameters.passphraseConfiguration, std::nullopt);
}

TEST(PasswordGeneratorMode, CodesOutsideTheModesMeanDefault) {
    EXPECT_EQ(passwordGeneratorModeFromCode(6), PasswordGeneratorMode::Passphrase);
    EXPECT_EQ(passwordGeneratorModeFromCode(3), PasswordGeneratorMode::Pattern);
    EXPECT_EQ(passwordGeneratorModeFromCode(9), PasswordGeneratorMode::Default);
    EXPECT_EQ(passwordGeneratorModeFromCode(-1), PasswordGeneratorMode::Default);
    EXPECT_EQ(passwordGeneratorModeFromCode(std::nullopt), PasswordGeneratorMode::Default);
    EXPECT_EQ(toString(PasswordGeneratorMode::HumanReadable), "PasswordGeneratorMode.HumanReadable");
}

TEST(PasswordTemplateParameters, CommonCharactersCountOnlyWithCustomCharactersOn) {
    struct Case {
        bool customCharUsage;
        const char* first;
        const char* second;
        bool expected;
    };
    const Case cases[] = {
        {true, "ab", "xb", true},
        {false, "ab", "xb", false},
        {true, "", "xb", false},
        {true, "ab", "", false},
        {true, "ab", "xyz", false},
        // Different letters with the same first UTF-8 byte share no character.
        {true, "\u00e9", "\u00e8", false},
        {true, "x\u00e9", "\u00e9", true},
    };
    for (const Case& c : cases) {
        PasswordTemplateParameters parameters;
        parameters.customCharUsage = c.customCharUsage;
        EXPECT_EQ(parameters.hasCommonCharacters(c.first, c.second), c.expected) << c.first << " / " << c.second;
    }
}

}  // namespace
}  // namespace korvane::business
