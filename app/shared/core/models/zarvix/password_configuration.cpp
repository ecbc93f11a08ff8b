#include "shared/core/models/zarvix/password_configuration.h"

namespace korvane::zarvix {

namespace {

constexpr auto complexityFields = std::to_array<record_json::RecordField<PasswordComplexity>>({
    record_json::field<&PasswordComplexity::id>("id"),
    record_json::field<&PasswordComplexity::length>("length"),
    record_json::field<&PasswordComplexity::minimumLengthCount>("minimumLengthCount"),
    record_json::field<&PasswordComplexity::minimumLowerCaseCount>("minimumLowerCaseCount"),
    record_json::field<&PasswordComplexity::minimumNumericCount>("minimumNumericCount"),
    record_json::field<&PasswordComplexity::minimumSymbolCount>("minimumSymbolCount"),
    record_json::field<&PasswordComplexity::minimumUpperCaseCount>("minimumUpperCaseCount"),
    record_json::field<&PasswordComplexity::name>("name"),
    record_json::field<&PasswordComplexity::unknownProperties>("unknownProperties"),
    record_json::field<&PasswordComplexity::validation>("validation"),
    record_json::field<&PasswordComplexity::isEmpty>("isEmpty"),
});

void readComplexity(const nlohmann::json& value, PasswordConfiguration& configuration,
                    const record_json::ReadContext& context) {
    std::optional<PasswordComplexity> complexity;
    record_json::readValue(value, complexity, context);
    configuration.complexity = complexity ? std::make_shared<PasswordComplexity>(std::move(*complexity)) : nullptr;
}

std::optional<nlohmann::ordered_json> writeComplexity(const PasswordConfiguration& configuration) {
    if (!configuration.complexity) {
        return std::nullopt;
    }
    return configuration.complexity->toJson();
}

constexpr auto configurationFields = std::to_array<record_json::RecordField<PasswordConfiguration>>({
    record_json::field<&PasswordConfiguration::bracketsMin>("bracketsMin"),
    record_json::RecordField<PasswordConfiguration>("complexity", record_json::WhenAbsent::writeNull,
                                                    record_json::BadElement::fail, &readComplexity, &writeComplexity),
    record_json::field<&PasswordConfiguration::customCharacters>("customCharacters"),
    record_json::field<&PasswordConfiguration::customCharactersMin>("customCharactersMin"),
    record_json::field<&PasswordConfiguration::customExcludeCharacters>("customExcludeCharacters"),
    record_json::field<&PasswordConfiguration::description>("description"),
    record_json::field<&PasswordConfiguration::digitsMin>("digitsMin"),
    record_json::field<&PasswordConfiguration::excludeAmbiguousCharacters>("excludeAmbiguousCharacters"),
    record_json::field<&PasswordConfiguration::excludeCharacters>("excludeCharacters"),
    record_json::field<&PasswordConfiguration::excludeLookAlike>("excludeLookAlike"),
    record_json::field<&PasswordConfiguration::expiresAfter>("expiresAfter"),
    record_json::field<&PasswordConfiguration::expiresAfterCustomValue>("expiresAfterCustomValue"),
    record_json::field<&PasswordConfiguration::highAnsiMin>("highAnsiMin"),
    record_json::field<&PasswordConfiguration::id>("id"),
    record_json::field<&PasswordConfiguration::includeBrackets>("includeBrackets"),
    record_json::field<&PasswordConfiguration::includeDigits>("includeDigits"),
    record_json::field<&PasswordConfiguration::includeHighAnsi>("includeHighAnsi"),
    record_json::field<&PasswordConfiguration::includeLowerCase>("includeLowerCase"),
    record_json::field<&PasswordConfiguration::includeMinus>("includeMinus"),
    record_json::field<&PasswordConfiguration::includeSpace>("includeSpace"),
    record_json::field<&PasswordConfiguration::includeSpecialChar>("includeSpecialChar"),
    record_json::field<&PasswordConfiguration::includeUnderline>("includeUnderline"),
    record_json::field<&PasswordConfiguration::includeUpperCase>("includeUpperCase"),
    record_json::field<&PasswordConfiguration::isShared>("isShared"),
    record_json::field<&PasswordConfiguration::length>("length"),
    record_json::field<&PasswordConfiguration::lowerCaseMin>("lowerCaseMin"),
    record_json::field<&PasswordConfiguration::minusMin>("minusMin"),
    record_json::field<&PasswordConfiguration::mode>("mode"),
    record_json::field<&PasswordConfiguration::modeString>("modeString"),
    record_json::field<&PasswordConfiguration::morePronounceable>("morePronounceable"),
    record_json::field<&PasswordConfiguration::mruPattern>("mruPattern"),
    record_json::field<&PasswordConfiguration::mruPatternArray>("mruPatternArray"),
    record_json::field<&PasswordConfiguration::name>("name"),
    record_json::field<&PasswordConfiguration::noRepeatingCharacters>("noRepeatingCharacters"),
    record_json::field<&PasswordConfiguration::numerics>("numerics"),
    record_json::field<&PasswordConfiguration::passphraseAppendCharacter>("passphraseAppendCharacter"),
    record_json::field<&PasswordConfiguration::passphraseAppendCharacterFrequency>(
        "passphraseAppendCharacterFrequency"),
    record_json::field<&PasswordConfiguration::passphraseAppendCharacterNumber>("passphraseAppendCharacterNumber"),
    record_json::field<&PasswordConfiguration::passphraseAppendNumber>("passphraseAppendNumber"),
    record_json::field<&PasswordConfiguration::passphraseAppendNumberFrequency>("passphraseAppendNumberFrequency"),
    record_json::field<&PasswordConfiguration::passphraseAppendSpecialChar>("passphraseAppendSpecialChar"),
    record_json::field<&PasswordConfiguration::passphraseAppendSpecialCharFrequency>(
        "passphraseAppendSpecialCharFrequency"),
    record_json::field<&PasswordConfiguration::passphraseCapitalizeFirstLetter>("passphraseCapitalizeFirstLetter"),
    record_json::field<&PasswordConfiguration::passphraseDictionary>("passphraseDictionary"),
    record_json::field<&PasswordConfiguration::linkedPassphraseDictionary>("linkedPassphraseDictionary"),
    record_json::field<&PasswordConfiguration::passphraseDictionaryId>("passphraseDictionaryId"),
    record_json::field<&PasswordConfiguration::passphraseDictionaryPreloadedContent>(
        "passphraseDictionaryPreloadedContent"),
    record_json::field<&PasswordConfiguration::passphraseLength>("passphraseLength"),
    record_json::field<&PasswordConfiguration::passphraseMaximumLength>("passphraseMaximumLength"),
    record_json::field<&PasswordConfiguration::pattern>("pattern"),
    record_json::field<&PasswordConfiguration::patternShuffleCharacters>("patternShuffleCharacters"),
    record_json::field<&PasswordConfiguration::previewPasswordCount>("previewPasswordCount"),
    record_json::field<&PasswordConfiguration::pronounceableCaseMode>("pronounceableCaseMode"),
    record_json::field<&PasswordConfiguration::requiredChars>("requiredChars"),
    record_json::field<&PasswordConfiguration::spaceMin>("spaceMin"),
    record_json::field<&PasswordConfiguration::specialCharMin>("specialCharMin"),
    record_json::field<&PasswordConfiguration::syllables>("syllables"),
    record_json::field<&PasswordConfiguration::symbols>("symbols"),
    record_json::field<&PasswordConfiguration::underlineMin>("underlineMin"),
    record_json::field<&PasswordConfiguration::unknownProperties>("unknownProperties"),
    record_json::field<&PasswordConfiguration::upperCaseMin>("upperCaseMin"),
    record_json::field<&PasswordConfiguration::wordSeperator>("wordSeperator"),
    record_json::field<&PasswordConfiguration::xmlCompliant>("xmlCompliant"),
    record_json::field<&PasswordConfiguration::isEmpty>("isEmpty"),
});

constexpr auto generatedFields = std::to_array<record_json::RecordField<GeneratedPassword>>({
    record_json::field<&GeneratedPassword::password>("password"),
    record_json::field<&GeneratedPassword::phonetic>("phonetic"),
    record_json::field<&GeneratedPassword::strength>("strength"),
});

constexpr auto userTemplateFields = std::to_array<record_json::RecordField<UserInfoTemplate>>({
    record_json::field<&UserInfoTemplate::hasUserVaultAccess>("hasUserVaultAccess"),
    record_json::field<&UserInfoTemplate::isEmpty>("isEmpty"),
    record_json::field<&UserInfoTemplate::usageProfile>("usageProfile"),
});

constexpr auto dataSourceFields = std::to_array<record_json::RecordField<DataSourceSettings>>({
    record_json::field<&DataSourceSettings::dbid>("dbid"),
    record_json::field<&DataSourceSettings::offlineModeExpiration>("offlineModeExpiration"),
    record_json::field<&DataSourceSettings::systemMessage>("systemMessage"),
    record_json::field<&DataSourceSettings::userTemplatesArray>("userTemplatesArray"),
    record_json::field<&DataSourceSettings::disablePrivateVault>("disablePrivateVault"),
    record_json::field<&DataSourceSettings::webBrowserExtensionMode>("webBrowserExtensionMode"),
    record_json::field<&DataSourceSettings::allowConnectionStates>("allowConnectionStates"),
    record_json::field<&DataSourceSettings::excludedTypes>("excludedTypes"),
    record_json::field<&DataSourceSettings::passwordPwnedUsage>("passwordPwnedUsage"),
    record_json::field<&DataSourceSettings::forbiddenPasswordUsage>("forbiddenPasswordUsage"),
    record_json::field<&DataSourceSettings::dashboardConfigurationMode>("dashboardConfigurationMode"),
    record_json::field<&DataSourceSettings::defaultPasswordTemplate>("defaultPasswordTemplate"),
    record_json::field<&DataSourceSettings::passwordComplexityUsage>("passwordComplexityUsage"),
    record_json::field<&DataSourceSettings::forceDefaultPasswordTemplate>("forceDefaultPasswordTemplate"),
    record_json::field<&DataSourceSettings::passwordConfigurationTemplates>("passwordConfigurationTemplates"),
    record_json::field<&DataSourceSettings::forceDefaultStatus>("forceDefaultStatus"),
    record_json::field<&DataSourceSettings::forceDefaultStatusMessage>("forceDefaultStatusMessage"),
    record_json::field<&DataSourceSettings::korvaneSendRequirePassphrase>("korvaneSendRequirePassphrase"),
    record_json::field<&DataSourceSettings::korvaneSendRegion>("korvaneSendRegion"),
    record_json::field<&DataSourceSettings::secureMessagePermission>("secureMessagePermission"),
    record_json::field<&DataSourceSettings::disableUserVaultExport>("disableUserVaultExport"),
    record_json::field<&DataSourceSettings::tessaryClipboardSettings>("tessaryClipboardSettings"),
});

}  // namespace

PasswordComplexity PasswordComplexity::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, complexityFields, "PasswordComplexity.fromJson");
}

nlohmann::ordered_json PasswordComplexity::toJson() const {
    return record_json::writeRecord(*this, complexityFields);
}

PasswordConfiguration PasswordConfiguration::fromJson(const nlohmann::json& json) {
    PasswordConfiguration configuration;
    configuration.pronounceableCaseMode = PronounceableCaseMode::MixedCase;
    record_json::readRecordInto(json, configuration, configurationFields, "PasswordConfiguration.fromJson");
    return configuration;
}

nlohmann::ordered_json PasswordConfiguration::toJson() const {
    return record_json::writeRecord(*this, configurationFields);
}

PasswordConfiguration PasswordConfiguration::clone() const {
    PasswordConfiguration copy = *this;
    const PasswordConfiguration defaults;
    copy.linkedPassphraseDictionary = defaults.linkedPassphraseDictionary;
    copy.passphraseDictionaryId = defaults.passphraseDictionaryId;
    return copy;
}

void PasswordConfiguration::normalizeMinValues() {
    if (!includeDigits) {
        digitsMin = 0;
    }
    if (!includeSpecialChar) {
        specialCharMin = 0;
    }
    if (!includeUpperCase) {
        upperCaseMin = 0;
    }
    if (!includeLowerCase) {
        lowerCaseMin = 0;
    }
    if (!includeUnderline) {
        underlineMin = 0;
    }
    if (!includeMinus) {
        minusMin = 0;
    }
    if (!includeSpace) {
        spaceMin = 0;
    }
    if (!includeBrackets) {
        bracketsMin = 0;
    }
    if (!includeHighAnsi) {
        highAnsiMin = 0;
    }
}

GeneratedPassword GeneratedPassword::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, generatedFields, "GeneratedPassword.fromJson");
}

nlohmann::ordered_json GeneratedPassword::toJson() const {
    return record_json::writeRecord(*this, generatedFields);
}

UserInfoTemplate UserInfoTemplate::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, userTemplateFields, "UserInfoTemplate.fromJson");
}

nlohmann::ordered_json UserInfoTemplate::toJson() const {
    return record_json::writeRecord(*this, userTemplateFields);
}

DataSourceSettings DataSourceSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, dataSourceFields, "DataSourceSettings.fromJson");
}

nlohmann::ordered_json DataSourceSettings::toJson() const {
    return record_json::writeRecord(*this, dataSourceFields);
}

bool hasValidation(schema::PasswordComplexityUsage usage) {
    return usage == schema::PasswordComplexityUsage::Enabled ||
           usage == schema::PasswordComplexityUsage::EnabledWarning;
}

}  // namespace korvane::zarvix
