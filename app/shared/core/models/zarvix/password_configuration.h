#pragma once

// The password templates of a Zarvix server (its generator settings with an
// optional complexity rule set), the passwords it generates, and the server's
// data-source settings that carry the templates.

#include "shared/core/business/api/password_template.h"
#include "shared/core/business/enum/passphrase_enums.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/zarvix/zarvix_settings.h"

#include "schema/enums/dashboard_configuration_mode.h"
#include "schema/enums/forbidden_password_usage.h"
#include "schema/enums/password_complexity_usage.h"
#include "schema/enums/password_complexity_validation.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zarvix {

enum class PronounceableCaseMode : std::int32_t { LowerCase, UpperCase, MixedCase, RandomCase, RandomMixedCase };

}  // namespace korvane::zarvix

namespace korvane::record_json {

template <>
struct EnumCodes<korvane::business::PasswordGeneratorMode> {
    static constexpr std::string_view name = "PasswordGeneratorMode";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{korvane::business::PasswordGeneratorMode::Default,
                                        korvane::business::PasswordGeneratorMode::SpecifiedSettings,
                                        korvane::business::PasswordGeneratorMode::HumanReadable,
                                        korvane::business::PasswordGeneratorMode::Pattern,
                                        korvane::business::PasswordGeneratorMode::Pronounceable,
                                        korvane::business::PasswordGeneratorMode::Strong,
                                        korvane::business::PasswordGeneratorMode::Passphrase};
};
template <>
struct EnumCodes<korvane::business::PassphraseAppendNumber> {
    static constexpr std::string_view name = "PassphraseAppendNumber";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{korvane::business::PassphraseAppendNumber::None,
                                        korvane::business::PassphraseAppendNumber::Randomly,
                                        korvane::business::PassphraseAppendNumber::LastWord};
};
template <>
struct EnumCodes<korvane::business::PassphraseAppendSpecialChar> {
    static constexpr std::string_view name = "PassphraseAppendSpecialChar";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{korvane::business::PassphraseAppendSpecialChar::None,
                                        korvane::business::PassphraseAppendSpecialChar::Randomly,
                                        korvane::business::PassphraseAppendSpecialChar::LastWord};
};
template <>
struct EnumCodes<korvane::business::PassphraseCapitalizeFirstLetter> {
    static constexpr std::string_view name = "PassphraseCapitalizeFirstLetter";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{korvane::business::PassphraseCapitalizeFirstLetter::None,
                                        korvane::business::PassphraseCapitalizeFirstLetter::FirstWord,
                                        korvane::business::PassphraseCapitalizeFirstLetter::All};
};
template <>
struct EnumCodes<korvane::business::PassphraseDictionaryValue> {
    static constexpr std::string_view name = "PassphraseDictionaryValue";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{korvane::business::PassphraseDictionaryValue::English,
                                        korvane::business::PassphraseDictionaryValue::French,
                                        korvane::business::PassphraseDictionaryValue::German};
};
template <>
struct EnumCodes<zarvix::PronounceableCaseMode> {
    static constexpr std::string_view name = "PronounceableCaseMode";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{
        zarvix::PronounceableCaseMode::LowerCase, zarvix::PronounceableCaseMode::UpperCase,
        zarvix::PronounceableCaseMode::MixedCase, zarvix::PronounceableCaseMode::RandomCase,
        zarvix::PronounceableCaseMode::RandomMixedCase};
};

}  // namespace korvane::record_json

namespace korvane::zarvix {

struct PasswordComplexity {
    std::string id;
    std::int64_t length = 0;
    std::int64_t minimumLengthCount = 0;
    std::int64_t minimumLowerCaseCount = 0;
    std::int64_t minimumNumericCount = 0;
    std::int64_t minimumSymbolCount = 0;
    std::int64_t minimumUpperCaseCount = 0;
    std::string name;
    std::vector<nlohmann::json> unknownProperties;
    schema::PasswordComplexityValidation validation = schema::PasswordComplexityValidation::None;
    bool isEmpty = false;

    static PasswordComplexity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const PasswordComplexity&) const = default;
};

// One password template. A new configuration has no case mode; the reader
// gives `MixedCase` when the member is absent.
struct PasswordConfiguration {
    // Shared with clones.
    std::int64_t bracketsMin = 0;
    std::shared_ptr<PasswordComplexity> complexity;
    std::string customCharacters;
    std::int64_t customCharactersMin = 0;
    std::string customExcludeCharacters;
    std::string description;
    std::int64_t digitsMin = 0;
    bool excludeAmbiguousCharacters = false;
    std::string excludeCharacters;
    bool excludeLookAlike = false;
    std::int64_t expiresAfter = 0;
    std::int64_t expiresAfterCustomValue = 0;
    std::int64_t highAnsiMin = 0;
    std::string id;
    bool includeBrackets = false;
    bool includeDigits = true;
    bool includeHighAnsi = false;
    bool includeLowerCase = true;
    bool includeMinus = false;
    bool includeSpace = false;
    bool includeSpecialChar = true;
    bool includeUnderline = false;
    bool includeUpperCase = true;
    bool isShared = false;
    std::int64_t length = 12;
    std::int64_t lowerCaseMin = 0;
    std::int64_t minusMin = 0;
    business::PasswordGeneratorMode mode = business::PasswordGeneratorMode::SpecifiedSettings;
    std::string modeString;
    bool morePronounceable = false;
    std::vector<std::string> mruPattern;
    std::vector<std::string> mruPatternArray;
    std::string name;
    bool noRepeatingCharacters = false;
    std::int64_t numerics = 1;
    std::string passphraseAppendCharacter;
    std::int64_t passphraseAppendCharacterFrequency = 0;
    business::PassphraseAppendNumber passphraseAppendCharacterNumber = business::PassphraseAppendNumber::None;
    business::PassphraseAppendNumber passphraseAppendNumber = business::PassphraseAppendNumber::None;
    std::int64_t passphraseAppendNumberFrequency = 0;
    business::PassphraseAppendSpecialChar passphraseAppendSpecialChar = business::PassphraseAppendSpecialChar::None;
    std::int64_t passphraseAppendSpecialCharFrequency = 0;
    business::PassphraseCapitalizeFirstLetter passphraseCapitalizeFirstLetter =
        business::PassphraseCapitalizeFirstLetter::None;
    business::PassphraseDictionaryValue passphraseDictionary = business::PassphraseDictionaryValue::English;
    std::string linkedPassphraseDictionary = "00000000-0000-0000-0000-000000000000";
    std::string passphraseDictionaryId = "00000000-0000-0000-0000-000000000000";
    std::optional<std::vector<std::string>> passphraseDictionaryPreloadedContent;
    std::int64_t passphraseLength = 5;
    std::int64_t passphraseMaximumLength = 0;
    std::string pattern;
    bool patternShuffleCharacters = true;
    std::int64_t previewPasswordCount = 30;
    std::optional<PronounceableCaseMode> pronounceableCaseMode;
    std::int64_t requiredChars = 0;
    std::int64_t spaceMin = 0;
    std::int64_t specialCharMin = 0;
    std::int64_t syllables = 1;
    std::int64_t symbols = 1;
    std::int64_t underlineMin = 0;
    std::vector<nlohmann::json> unknownProperties;
    std::int64_t upperCaseMin = 0;
    std::string wordSeperator = "-";
    bool xmlCompliant = false;
    bool isEmpty = false;

    static PasswordConfiguration fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // A copy to change for one generation request: the linked dictionary and
    // dictionary id go back to the all-zero id; the complexity rules are shared.
    PasswordConfiguration clone() const;
    // The minimum of every character class that is not included becomes 0
    // (the custom class is left alone).
    void normalizeMinValues();
};

struct GeneratedPassword {
    std::string password;
    std::string phonetic;
    std::int64_t strength = 0;

    static GeneratedPassword fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct UserInfoTemplate {
    bool hasUserVaultAccess = true;
    bool isEmpty = false;
    std::int64_t usageProfile = 0;

    static UserInfoTemplate fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct DataSourceSettings {
    std::string dbid;
    std::int64_t offlineModeExpiration = 7;
    std::string systemMessage;
    std::optional<std::vector<UserInfoTemplate>> userTemplatesArray;
    bool disablePrivateVault = false;
    std::optional<std::int64_t> webBrowserExtensionMode;
    bool allowConnectionStates = true;
    std::vector<std::string> excludedTypes;
    std::int64_t passwordPwnedUsage = 0;
    std::optional<schema::ForbiddenPasswordUsage> forbiddenPasswordUsage;
    std::optional<schema::DashboardConfigurationMode> dashboardConfigurationMode;
    std::optional<std::string> defaultPasswordTemplate;
    std::optional<schema::PasswordComplexityUsage> passwordComplexityUsage;
    bool forceDefaultPasswordTemplate = false;
    std::optional<std::vector<PasswordConfiguration>> passwordConfigurationTemplates;
    std::optional<std::string> forceDefaultStatus;
    std::optional<std::string> forceDefaultStatusMessage;
    bool korvaneSendRequirePassphrase = false;
    std::optional<std::int64_t> korvaneSendRegion;
    std::optional<std::int64_t> secureMessagePermission;
    bool disableUserVaultExport = false;
    std::optional<TessaryClipboardSettings> tessaryClipboardSettings;

    static DataSourceSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// Whether a resolved password policy asks for validation: usage `Enabled` or
// `EnabledWarning`.
bool hasValidation(schema::PasswordComplexityUsage usage);

}  // namespace korvane::zarvix
