#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::business {

// The passphrase settings a Pellix password template carries. Every member has
// a value after reading (absent or null members take the defaults below); the
// writer writes all eleven in declaration order. The position members hold a
// member position of the passphrase enumerations, kept as received even when
// it names no member (see passphraseMemberAt).
struct PassphraseGeneratorConfiguration {
    static constexpr std::string_view defaultLinkedDictionaryId = "5ec83fd8-3e08-443d-bd95-b4f5edf123c2";

    std::int64_t passphraseAppendNumber = 0;           // PassphraseAppendNumber
    std::int64_t passphraseCapitalizeFirstLetter = 0;  // PassphraseCapitalizeFirstLetter
    std::int64_t passphraseDictionary = 0;             // PassphraseDictionaryValue
    // The space's dictionary to use.
    std::string linkedDictionaryId = std::string(defaultLinkedDictionaryId);
    std::int64_t passphraseAppendNumberFrequency = 0;
    // Number of words.
    std::int64_t passphraseLength = 5;
    std::int64_t passphraseMaxLength = 0;
    // The JSON key is spelled "wordSeperator".
    std::string wordSeperator = "-";
    std::int64_t passphraseAppendSpecialChar = 0;  // PassphraseAppendSpecialChar
    std::int64_t passphraseAppendSpecialCharFrequency = 0;
    std::string passphraseSpecialChar;

    static PassphraseGeneratorConfiguration fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PassphraseGeneratorConfiguration&, const PassphraseGeneratorConfiguration&) = default;
};

}  // namespace korvane::business
