#include "shared/core/business/api/password_template.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"

#include <QString>

#include <array>
#include <charconv>

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

using T = PasswordTemplate;
constexpr auto kTemplateFields = std::to_array<RecordField<T>>({
    field<&T::audit>("audit"),
    field<&T::customChars>("customChars"),
    field<&T::customCharUsage>("customCharUsage"),
    field<&T::digitCharUsage>("digitCharUsage"),
    field<&T::excludedChars>("excludedChars"),
    field<&T::id>("id"),
    field<&T::isTrusted>("isTrusted"),
    field<&T::lowercaseCharUsage>("lowercaseCharUsage"),
    field<&T::minCustomCharCount>("minCustomCharCount"),
    field<&T::minDigitCharCount>("minDigitCharCount"),
    field<&T::minLowercaseLetterCount>("minLowercaseLetterCount"),
    field<&T::minPasswordLength>("minPasswordLength"),
    field<&T::minSymbolCharCount>("minSymbolCharCount"),
    field<&T::minUppercaseLetterCount>("minUppercaseLetterCount"),
    field<&T::name>("name"),
    field<&T::symbolCharUsage>("symbolCharUsage"),
    field<&T::uppercaseCharUsage>("uppercaseCharUsage"),
    field<&T::passwordGeneratorMode>("passwordGeneratorMode"),
    field<&T::passphraseConfiguration>("passphraseConfiguration"),
    field<&T::expirationAfterXDays>("expirationAfterXDays"),
});

// The tolerant readers of the preference form.
bool readBool(const nlohmann::json* value, bool fallback) {
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number()) {
        return value->get<double>() != 0.0;
    }
    if (value->is_string()) {
        const QString text = QString::fromStdString(value->get<std::string>()).toLower();
        if (text == QStringLiteral("true")) {
            return true;
        }
        if (text == QStringLiteral("false")) {
            return false;
        }
    }
    return fallback;
}

std::int64_t readInt(const nlohmann::json* value, std::int64_t fallback) {
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_number()) {
        return json::toInt64(*value).value_or(fallback);
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (begin != end && *begin == '+') {
            ++begin;
        }
        std::int64_t parsed = 0;
        const auto [stop, error] = std::from_chars(begin, end, parsed);
        if (error == std::errc() && stop == end && begin != end) {
            return parsed;
        }
    }
    return fallback;
}

std::string readText(const nlohmann::json* value) {
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

const nlohmann::json* find(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

PasswordGeneratorMode passwordGeneratorModeFromCode(std::optional<std::int64_t> code) {
    if (!code || *code < 0 || *code > static_cast<std::int64_t>(PasswordGeneratorMode::Passphrase)) {
        return PasswordGeneratorMode::Default;
    }
    return static_cast<PasswordGeneratorMode>(*code);
}

std::string toString(PasswordGeneratorMode value) {
    static constexpr std::array<const char*, 7> names{
        "Default", "SpecifiedSettings", "HumanReadable", "Pattern", "Pronounceable", "Strong", "Passphrase"};
    return std::string("PasswordGeneratorMode.") + names[static_cast<std::size_t>(value)];
}

PasswordTemplate PasswordTemplate::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kTemplateFields, "PasswordTemplate.fromJson");
}

nlohmann::ordered_json PasswordTemplate::toJson() const {
    return record_json::writeRecord(*this, kTemplateFields);
}

PasswordTemplate PasswordTemplate::custom(std::optional<std::int64_t> minimumLength,
                                          std::optional<std::int64_t> minimumLowerCase,
                                          std::optional<std::int64_t> minimumUpperCase,
                                          std::optional<std::int64_t> minimumNumeric,
                                          std::optional<std::int64_t> minimumSymbol) {
    PasswordTemplate custom;
    custom.id = kCustomPasswordTemplateId;
    custom.customCharUsage.reset();
    custom.minCustomCharCount.reset();
    custom.expirationAfterXDays.reset();
    custom.minPasswordLength = minimumLength;
    custom.minLowercaseLetterCount = minimumLowerCase;
    custom.minUppercaseLetterCount = minimumUpperCase;
    custom.minDigitCharCount = minimumNumeric;
    custom.minSymbolCharCount = minimumSymbol;
    custom.lowercaseCharUsage = true;
    custom.uppercaseCharUsage = true;
    custom.digitCharUsage = true;
    custom.symbolCharUsage = true;
    return custom;
}

PasswordTemplateParameters PasswordTemplateParameters::fromTemplate(const PasswordTemplate& source) {
    PasswordTemplateParameters parameters;
    parameters.name = source.name.value_or("");
    parameters.passwordLength = source.minPasswordLength.value_or(10);
    parameters.charactersToExclude = source.excludedChars.value_or("");
    parameters.customChars = source.customChars.value_or("");
    parameters.minPasswordLength = source.minPasswordLength.value_or(0);
    parameters.customCharCount = source.minCustomCharCount.value_or(0);
    parameters.customCharUsage = source.customCharUsage.value_or(false);
    parameters.digitCharCount = source.minDigitCharCount.value_or(0);
    parameters.digitCharUsage = source.digitCharUsage;
    parameters.lowercaseCharCount = source.minLowercaseLetterCount.value_or(0);
    parameters.lowercaseCharUsage = source.lowercaseCharUsage;
    parameters.symbolCharCount = source.minSymbolCharCount.value_or(0);
    parameters.symbolCharUsage = source.symbolCharUsage;
    parameters.uppercaseCharCount = source.minUppercaseLetterCount.value_or(0);
    parameters.uppercaseCharUsage = source.uppercaseCharUsage;
    parameters.expirationAfterXDays = source.expirationAfterXDays.value_or(0);
    parameters.passwordGeneratorMode = source.passwordGeneratorMode;
    parameters.passphraseConfiguration = source.passphraseConfiguration;
    return parameters;
}

PasswordTemplateParameters PasswordTemplateParameters::fromPreferenceJson(const nlohmann::json& json) {
    PasswordTemplateParameters p;
    if (!json.is_object()) {
        return p;
    }
    p.name = readText(find(json, "name"));
    p.passwordLength = readInt(find(json, "passwordLength"), p.passwordLength);
    p.charactersToExclude = readText(find(json, "charactersToExclude"));
    p.customChars = readText(find(json, "customChars"));
    p.minPasswordLength = readInt(find(json, "minPasswordLength"), p.minPasswordLength);
    p.customCharCount = readInt(find(json, "customCharCount"), p.customCharCount);
    p.customCharUsage = readBool(find(json, "customCharUsage"), p.customCharUsage);
    p.digitCharCount = readInt(find(json, "digitCharCount"), p.digitCharCount);
    p.digitCharUsage = readBool(find(json, "digitCharUsage"), p.digitCharUsage);
    p.lowercaseCharCount = readInt(find(json, "lowercaseCharCount"), p.lowercaseCharCount);
    p.lowercaseCharUsage = readBool(find(json, "lowercaseCharUsage"), p.lowercaseCharUsage);
    p.symbolCharCount = readInt(find(json, "symbolCharCount"), p.symbolCharCount);
    p.symbolCharUsage = readBool(find(json, "symbolCharUsage"), p.symbolCharUsage);
    p.uppercaseCharCount = readInt(find(json, "uppercaseCharCount"), p.uppercaseCharCount);
    p.uppercaseCharUsage = readBool(find(json, "uppercaseCharUsage"), p.uppercaseCharUsage);
    p.underlineCharCount = readInt(find(json, "underlineCharCount"), p.underlineCharCount);
    p.underlineCharUsage = readBool(find(json, "underlineCharUsage"), p.underlineCharUsage);
    p.highAnsiCharCount = readInt(find(json, "highAnsiCharCount"), p.highAnsiCharCount);
    p.highAnsiCharUsage = readBool(find(json, "highAnsiCharUsage"), p.highAnsiCharUsage);
    p.minusCharCount = readInt(find(json, "minusCharCount"), p.minusCharCount);
    p.minusCharUsage = readBool(find(json, "minusCharUsage"), p.minusCharUsage);
    p.spaceCharCount = readInt(find(json, "spaceCharCount"), p.spaceCharCount);
    p.spaceCharUsage = readBool(find(json, "spaceCharUsage"), p.spaceCharUsage);
    p.bracketCharsCount = readInt(find(json, "bracketCharsCount"), p.bracketCharsCount);
    p.bracketCharsUsage = readBool(find(json, "bracketCharsUsage"), p.bracketCharsUsage);
    p.xmlCompliant = readBool(find(json, "xmlCompliant"), p.xmlCompliant);
    p.excludeAmbiguousCharacters = readBool(find(json, "excludeAmbiguousCharacters"), p.excludeAmbiguousCharacters);
    p.excludeLookAlike = readBool(find(json, "excludeLookAlike"), p.excludeLookAlike);
    p.noRepeatingCharacters = readBool(find(json, "noRepeatingCharacters"), p.noRepeatingCharacters);
    p.pattern = readText(find(json, "pattern"));
    p.patternShuffleCharacters = readBool(find(json, "patternShuffleCharacters"), p.patternShuffleCharacters);
    p.expirationAfterXDays = readInt(find(json, "expirationAfterXDays"), p.expirationAfterXDays);
    p.passwordGeneratorMode = readInt(find(json, "passwordGeneratorMode"), 0);
    const nlohmann::json* passphrase = find(json, "passphraseConfiguration");
    if (passphrase != nullptr && passphrase->is_object()) {
        // A damaged passphrase part leaves the set without passphrase settings
        // rather than failing the whole preference.
        try {
            p.passphraseConfiguration = PassphraseGeneratorConfiguration::fromJson(*passphrase);
        } catch (const RecordTypeError&) {
            p.passphraseConfiguration.reset();
        }
    }
    return p;
}

nlohmann::ordered_json PasswordTemplateParameters::toPreferenceJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = name;
    json["passwordLength"] = passwordLength;
    json["minPasswordLength"] = minPasswordLength;
    json["charactersToExclude"] = charactersToExclude;
    json["customChars"] = customChars;
    json["customCharCount"] = customCharCount;
    json["customCharUsage"] = customCharUsage;
    json["digitCharCount"] = digitCharCount;
    json["digitCharUsage"] = digitCharUsage;
    json["lowercaseCharCount"] = lowercaseCharCount;
    json["lowercaseCharUsage"] = lowercaseCharUsage;
    json["symbolCharCount"] = symbolCharCount;
    json["symbolCharUsage"] = symbolCharUsage;
    json["uppercaseCharCount"] = uppercaseCharCount;
    json["uppercaseCharUsage"] = uppercaseCharUsage;
    json["underlineCharCount"] = underlineCharCount;
    json["underlineCharUsage"] = underlineCharUsage;
    json["highAnsiCharCount"] = highAnsiCharCount;
    json["highAnsiCharUsage"] = highAnsiCharUsage;
    json["minusCharCount"] = minusCharCount;
    json["minusCharUsage"] = minusCharUsage;
    json["spaceCharCount"] = spaceCharCount;
    json["spaceCharUsage"] = spaceCharUsage;
    json["bracketCharsCount"] = bracketCharsCount;
    json["bracketCharsUsage"] = bracketCharsUsage;
    json["xmlCompliant"] = xmlCompliant;
    json["excludeAmbiguousCharacters"] = excludeAmbiguousCharacters;
    json["excludeLookAlike"] = excludeLookAlike;
    json["noRepeatingCharacters"] = noRepeatingCharacters;
    json["pattern"] = pattern;
    json["patternShuffleCharacters"] = patternShuffleCharacters;
    json["expirationAfterXDays"] = expirationAfterXDays;
    json["passwordGeneratorMode"] = record_json::writeValue(passwordGeneratorMode);
    json["passphraseConfiguration"] = record_json::writeValue(passphraseConfiguration);
    return json;
}

bool PasswordTemplateParameters::hasCommonCharacters(std::string_view first, std::string_view second) const {
    if (!customCharUsage) {
        return false;
    }
    // Code units, not bytes: two different accented letters share their
    // first UTF-8 byte.
    const QString firstText = QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()));
    const QString secondText = QString::fromUtf8(second.data(), static_cast<qsizetype>(second.size()));
    for (const QChar unit : firstText) {
        if (secondText.contains(unit)) {
            return true;
        }
    }
    return false;
}

}  // namespace korvane::business
