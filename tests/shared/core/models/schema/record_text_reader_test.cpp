// The simdjson text reader against the reader of decoded values on
// nlohmann's parser: every fixture, every fuzz seed, variants of them with
// lower-cased keys and cut short, and a table of awkward texts must give the
// same record or the same error. Then what only the text reader has: reading
// in place, reusing one reader for a batch, and the padding it needs.

#include "shared/core/models/schema/record_text_reader.h"

#include "schema/records/base_connection_info.h"
#include "schema/records/connection.h"
#include "schema/records/password_list_item.h"

#include "schema_fixtures.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace korvane::schema {
namespace {

// What a read gives: the written record, or the error's type and message.
struct Outcome {
    bool read = false;
    std::string written;
    std::string error;
    std::string message;
};

template <typename R, typename Reader>
Outcome outcomeOf(Reader&& reader, std::string_view text) {
    Outcome outcome;
    try {
        R record;
        reader(record, text);
        outcome.read = true;
        outcome.written = record.toJsonText();
    } catch (const SchemaTypeError& e) {
        outcome.error = "type";
        outcome.message = e.what();
    } catch (const SchemaFormatError& e) {
        outcome.error = "format";
        outcome.message = e.what();
    } catch (const SchemaValueError& e) {
        outcome.error = "value";
        outcome.message = e.what();
    }
    return outcome;
}

// Well-formed JSON reads the same through both readers, errors included. Of
// malformed JSON only the failure is the same: the reference reader stops at
// the first problem in its stream, the text reader checks the whole text's
// encoding and structure first.
template <typename R>
void expectSameOutcome(const std::string& text) {
    SCOPED_TRACE(typeid(R).name());
    RecordTextReader reader;
    const Outcome fast = outcomeOf<R>([&reader](Record& r, std::string_view t) { reader.read(r, t); }, text);
    const Outcome reference = outcomeOf<R>(readRecordTextReference, text);
    if (nlohmann::json::accept(text)) {
        EXPECT_EQ(fast.read, reference.read);
        EXPECT_EQ(fast.written, reference.written);
        EXPECT_EQ(fast.error, reference.error);
        EXPECT_EQ(fast.message, reference.message);
    } else {
        EXPECT_FALSE(fast.read);
        EXPECT_FALSE(reference.read);
    }
}

void expectSameOutcomeForEveryRecord(const std::string& text) {
    expectSameOutcome<Connection>(text);
    expectSameOutcome<PasswordListItem>(text);
    expectSameOutcome<BaseConnectionInfo>(text);
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every key of the text with its first letter lower-cased, so that every
// member is read through the fallback key.
void lowerCaseKeys(nlohmann::ordered_json& value) {
    if (value.is_array()) {
        for (auto& element : value) {
            lowerCaseKeys(element);
        }
        return;
    }
    if (!value.is_object()) {
        return;
    }
    nlohmann::ordered_json lowered = nlohmann::ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        std::string key = it.key();
        if (!key.empty() && key[0] >= 'A' && key[0] <= 'Z') {
            key[0] = static_cast<char>(key[0] - 'A' + 'a');
        }
        lowerCaseKeys(it.value());
        lowered[key] = it.value();
    }
    value = std::move(lowered);
}

std::vector<std::filesystem::path> corpus() {
    std::vector<std::filesystem::path> files = filesIn(korvane::test::fixturePath("schema"));
    for (const auto& seed : filesIn(korvane::test::fixturePath("../../fuzz/seeds/schema_record_fuzz"))) {
        files.push_back(seed);
    }
    return files;
}

TEST(RecordTextReader, ReadsEveryFixtureAndSeedAsTheReferenceReaderDoes) {
    const std::vector<std::filesystem::path> files = corpus();
    ASSERT_GT(files.size(), 20U);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = contentOf(path);
        expectSameOutcomeForEveryRecord(text);

        // The same members under their lower-cased keys, and next to the
        // upper-cased ones (the later text decides only for null members).
        auto decoded = nlohmann::ordered_json::parse(text, nullptr, false);
        if (decoded.is_discarded()) {
            continue;
        }
        auto lowered = decoded;
        lowerCaseKeys(lowered);
        expectSameOutcomeForEveryRecord(lowered.dump());
        if (decoded.is_object() && lowered.is_object()) {
            auto both = lowered;
            for (auto it = decoded.begin(); it != decoded.end(); ++it) {
                both[it.key()] = it.value();
            }
            expectSameOutcomeForEveryRecord(both.dump());
        }

        // Cut short at a spread of places: malformed, and never read.
        for (std::size_t cut = 1; cut < 16; ++cut) {
            expectSameOutcomeForEveryRecord(text.substr(0, text.size() * cut / 16));
        }
    }
}

TEST(RecordTextReader, ReadsAwkwardTextsAsTheReferenceReaderDoes) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::string texts[] = {
        // lower-cased keys: objects, lists, scalars, nulls, repeats, nesting
        R"({"name":"b","Name":null})",
        R"({"name":"b","name":null,"name":"c","Name":null})",
        R"({"name":"b","name":null})",
        R"({"iD":"x","name":5,"Name":"a"})",
        R"({"name":5})",
        R"({"children":[{"name":"n","children":[{"iD":"x"}]}],"Children":null})",
        R"({"gROUPS":["a"],"groups":["a",null],"hostOTP":{"name":1}})",
        R"({"unknownProperties":[1,{"b":2,"b":3}],"UnknownProperties":null})",
        R"({"tag":{"z":[1,2,{"y":null}]},"tag":[true ,false ] ,"description" : "x" })",
        R"({"connectionType":2.0,"typingDelay":-2.9,"creationDateTime":"2024-03-05T14:07:09Z"})",
        R"({"connectionType":167})",
        R"({"creationDateTime":"soon"})",
        // numbers at and beyond the 64-bit and double ranges
        R"({"TypingDelay":9223372036854775807,"HostPort":9223372036854775808,"ChildrenCount":-9223372036854775808})",
        R"({"TypingDelay":18446744073709551616,"HostPort":-9223372036854775809,"ChildrenCount":1e400})",
        R"({"TypingDelay":-1e400,"AutomaticallyCloseInterval":1e-400,"Tag":[1e400,-0,-0.0,0.1,123456789012345678901234567890]})",
        R"({"ConnectionType":1e400})",
        R"({"ConnectionType":true})",
        R"({"ConnectionType":-0})",
        R"({"Groups":[1],"Children":[[]]})",
        R"({"Children":["x"]})",
        R"({"HostOTP":[],"Web":[]})",
        // keys and strings with escapes, repeated and unknown keys
        R"({"N\u0061me":"\u00e9\ud83d\udd11","Na\u006de":"\t\"\\\/","Unknown":{"\u0000":[{}]}})",
        R"({"Name":"a","Name":"b","UnknownProperties":[],"UnknownProperties":[null]})",
        "\xEF\xBB\xBF{\"Name\":\"bom\"}",
        "\n\t {\"Name\" : \"spaced\" } \r\n",
        // not an object
        "[]",
        "\"text\"",
        "5",
        "null",
        "true",
        // malformed
        "",
        " ",
        "{",
        "}",
        "{\"Name\":\"a\"} x",
        "{\"Name\":\"a\"}}",
        "{\"Name\":\"a\",}",
        "{\"Name\" \"a\"}",
        "{\"Tag\":[1,]}",
        "{\"Tag\":tru}",
        "{\"Tag\":nul}",
        "{\"Tag\":01}",
        "{\"Tag\":1.}",
        "{\"Tag\":-}",
        "{\"Unknown\":[1 2]}",
        "{\"Unknown\":\"\\x\"}",
        "{\"Unknown\":\"\\ud800\"}",
        "{\"Name\":\"a\tb\"}",
        "{\"Name\":\"\xC3\x28\"}",
        "{\"Na\xFFme\":1}",
        "{\"Name\":5,\"Tag\":\"\xC3\"}",
        "\xEF\xBB{}",
        "{\"name\":tru}",
        "{\"name\":[1,}",
        std::string("{\"Name\":\"a\0b\"}", 14),
        // a NUL byte outside the strings ends the text
        std::string("{\"Name\":\"a\"}\0{", 15),
        std::string("{\"Name\":\"a\"\0}", 14),
        // nesting at and beyond the bound
        R"({"Tag":)" + deep + "}",
        R"({"tag":)" + deep + "}",
        R"({"Unknown":)" + deep + "}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 120));
        expectSameOutcomeForEveryRecord(text);
    }
    // At the bound: 512 levels read, 513 do not.
    for (const int levels : {511, 512}) {
        const std::string nested = R"({"Tag":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
        SCOPED_TRACE(levels);
        expectSameOutcomeForEveryRecord(nested);
    }
}

TEST(RecordTextReader, ReadsInPlaceOrFromItsOwnCopyAlike) {
    const std::string entry = test::fixture("folder.json");
    const std::string expected = Connection::fromJsonText(entry).toJsonText();

    RecordTextReader reader;
    std::string padded = entry;
    padded.reserve(entry.size() + recordTextPadding);
    ASSERT_GE(readableBytes(padded), padded.size() + recordTextPadding);
    EXPECT_EQ(reader.read<Connection>(padded).toJsonText(), expected);

    // Texts back to back in one buffer: each is read where it lies, the
    // following bytes serve as its padding.
    std::string batch = entry + entry + std::string(recordTextPadding, ' ');
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view text(batch.data() + i * entry.size(), entry.size());
        EXPECT_EQ(reader.read<Connection>(text, batch.size() - i * entry.size()).toJsonText(), expected);
    }
    // Without padding the text is copied; a failed read leaves the reader usable.
    EXPECT_THROW(reader.read<Connection>(std::string_view(R"({"Name":5})")), SchemaTypeError);
    EXPECT_THROW(reader.read<Connection>(std::string_view(entry).substr(0, entry.size() / 2)), SchemaFormatError);
    EXPECT_EQ(reader.read<Connection>(std::string_view(entry)).toJsonText(), expected);
    EXPECT_EQ(Connection::fromJsonText(R"({"name":"a"})").name(), "a");
}

TEST(RecordTextReader, MalformedTextErrorsGiveAnOffsetAndNoValue) {
    RecordTextReader reader;
    try {
        reader.read<Connection>(std::string_view(R"({"Description":"hunter2","Tag":tru})"));
        FAIL() << "read succeeded";
    } catch (const SchemaFormatError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find("hunter2"), std::string::npos);
        EXPECT_EQ(message.rfind("Malformed JSON text at byte ", 0), 0U) << message;
    }
}

}  // namespace
}  // namespace korvane::schema
