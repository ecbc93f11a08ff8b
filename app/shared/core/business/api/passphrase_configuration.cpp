#include "shared/core/business/api/passphrase_configuration.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<PassphraseGeneratorConfiguration>, 11> configurationFields{{
    field<&PassphraseGeneratorConfiguration::passphraseAppendNumber>("passphraseAppendNumber"),
    field<&PassphraseGeneratorConfiguration::passphraseCapitalizeFirstLetter>("passphraseCapitalizeFirstLetter"),
    field<&PassphraseGeneratorConfiguration::passphraseDictionary>("passphraseDictionary"),
    field<&PassphraseGeneratorConfiguration::linkedDictionaryId>("linkedDictionaryId"),
    field<&PassphraseGeneratorConfiguration::passphraseAppendNumberFrequency>("passphraseAppendNumberFrequency"),
    field<&PassphraseGeneratorConfiguration::passphraseLength>("passphraseLength"),
    field<&PassphraseGeneratorConfiguration::passphraseMaxLength>("passphraseMaxLength"),
    field<&PassphraseGeneratorConfiguration::wordSeperator>("wordSeperator"),
    field<&PassphraseGeneratorConfiguration::passphraseAppendSpecialChar>("passphraseAppendSpecialChar"),
    field<&PassphraseGeneratorConfiguration::passphraseAppendSpecialCharFrequency>(
        "passphraseAppendSpecialCharFrequency"),
    field<&PassphraseGeneratorConfiguration::passphraseSpecialChar>("passphraseSpecialChar"),
}};

}  // namespace

PassphraseGeneratorConfiguration PassphraseGeneratorConfiguration::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, configurationFields, "PassphraseGeneratorConfiguration.fromJson");
}

nlohmann::ordered_json PassphraseGeneratorConfiguration::toJson() const {
    return record_json::writeRecord(*this, configurationFields);
}

}  // namespace korvane::business
