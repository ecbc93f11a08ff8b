// The passphrase dictionary record of a Pellix space.

#include "shared/core/models/business/passphrase_dictionary.h"

#include "shared/core/models/record_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane::business {
namespace {

TEST(PassphraseDictionaryRecord, AbsentMembersAreWrittenAsNull) {
    const auto dictionary = PassphraseDictionary::fromJson(nlohmann::json::parse(R"({"id": "d1", "isSystem": true})"));
    EXPECT_EQ(dictionary.id, "d1");
    EXPECT_FALSE(dictionary.name || dictionary.description || dictionary.audit || dictionary.minimalSuggestWordsCount ||
                 dictionary.minimumPassphraseLength);
    EXPECT_EQ(dictionary.toJson(), nlohmann::ordered_json::parse(R"({"audit": null, "id": "d1", "name": null,
        "description": null, "minimalSuggestWordsCount": null, "minimumPassphraseLength": null, "isSystem": true})"));
}

TEST(PassphraseDictionaryRecord, FullRecordRoundTripsWithIntegerParts) {
    const auto dictionary = PassphraseDictionary::fromJson(nlohmann::json::parse(R"({"audit": {"createdOn": 2},
        "id": "d1", "name": "Words", "description": "d", "minimalSuggestWordsCount": 4.0,
        "minimumPassphraseLength": 20.9, "isSystem": false})"));
    EXPECT_EQ(dictionary.toJson(), nlohmann::ordered_json::parse(R"({"audit": {"createdOn": 2}, "id": "d1",
        "name": "Words", "description": "d", "minimalSuggestWordsCount": 4, "minimumPassphraseLength": 20,
        "isSystem": false})"));
}

TEST(PassphraseDictionaryRecord, WrongKindsFailTheRead) {
    for (const char* document :
         {R"({"isSystem": "yes"})", R"({"audit": "a"})", R"({"minimalSuggestWordsCount": "4"})", R"({"name": 4})"}) {
        EXPECT_THROW(PassphraseDictionary::fromJson(nlohmann::json::parse(document)), RecordTypeError) << document;
    }
}

}  // namespace
}  // namespace korvane::business
