#include "shared/core/models/business/passphrase_dictionary.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<PassphraseDictionary>, 7> dictionaryFields{{
    field<&PassphraseDictionary::audit>("audit"),
    field<&PassphraseDictionary::id>("id"),
    field<&PassphraseDictionary::name>("name"),
    field<&PassphraseDictionary::description>("description"),
    field<&PassphraseDictionary::minimalSuggestWordsCount>("minimalSuggestWordsCount"),
    field<&PassphraseDictionary::minimumPassphraseLength>("minimumPassphraseLength"),
    field<&PassphraseDictionary::isSystem>("isSystem"),
}};

}  // namespace

PassphraseDictionary PassphraseDictionary::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, dictionaryFields, "PassphraseDictionary.fromJson");
}

nlohmann::ordered_json PassphraseDictionary::toJson() const {
    return record_json::writeRecord(*this, dictionaryFields);
}

}  // namespace korvane::business
