// The table-driven REST record helper: member kinds, null and default rules,
// writer order, enumeration codes, date-times and tolerant lists.

#include "shared/core/models/record_json.h"

#include "support/log_reader.h"

#include <gtest/gtest.h>

#include <array>

namespace korvane {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using record_json::BadElement;
using record_json::field;
using record_json::RecordField;
using record_json::WhenAbsent;
using schema::Timestamp;

enum class Colour : std::int64_t { Red = 0, Green = 1, Blue = 5 };

}  // namespace

template <>
struct record_json::EnumCodes<Colour> {
    static constexpr std::string_view name = "Colour";
    static constexpr std::array members{Colour::Red, Colour::Green, Colour::Blue};
};

namespace {

struct Leaf {
    std::optional<std::string> id;
    std::optional<std::int64_t> count;

    static Leaf fromJson(const json& value);
    ordered_json toJson() const;
    friend bool operator==(const Leaf&, const Leaf&) = default;
};

constexpr std::array<RecordField<Leaf>, 2> leafFields{{
    field<&Leaf::id>("id"),
    field<&Leaf::count>("count", WhenAbsent::omit),
}};

Leaf Leaf::fromJson(const json& value) {
    return record_json::readRecord(value, leafFields, "Leaf.fromJson");
}

ordered_json Leaf::toJson() const {
    return record_json::writeRecord(*this, leafFields);
}

// A table of N slots holding Leaf's two fields: only N == 2 compiles. A table
// declared larger than its entries used to fill the rest with fields whose
// reader and writer were null, and crashed on the first read.
template <std::size_t N>
concept LeafTableOfSize = requires {
    std::array<RecordField<Leaf>, N>{{field<&Leaf::id>("id"), field<&Leaf::count>("count")}};
};
static_assert(LeafTableOfSize<2>);
static_assert(!LeafTableOfSize<3>);
static_assert(!std::is_default_constructible_v<RecordField<Leaf>>);

TEST(RecordJsonTable, AFieldWithoutReaderOrWriterIsRefused) {
    const auto write = &record_json::detail::writeMember<&Leaf::id>;
    const auto read = &record_json::detail::readMember<&Leaf::id>;
    EXPECT_THROW(RecordField<Leaf>("id", WhenAbsent::omit, record_json::BadElement::fail, nullptr, write),
                 std::logic_error);
    EXPECT_THROW(RecordField<Leaf>("id", WhenAbsent::omit, record_json::BadElement::fail, read, nullptr),
                 std::logic_error);
}

// One member of every kind the helper knows.
struct Sample {
    std::optional<std::string> text;
    std::string name = "";
    std::optional<std::int64_t> number;
    std::int64_t version = 1;
    std::optional<double> real;
    std::optional<bool> flag;
    bool enabled = false;
    std::optional<Timestamp> when;
    std::optional<Colour> colour;
    Colour shade = Colour::Green;
    std::optional<Leaf> leaf;
    std::optional<std::vector<Leaf>> leaves;
    std::optional<std::vector<Leaf>> tolerantLeaves;
    std::optional<std::vector<std::string>> texts;
    std::optional<std::vector<std::optional<std::string>>> nullableTexts;
    std::optional<std::map<std::string, Leaf>> leafMap;
    std::optional<std::map<std::string, std::optional<Leaf>>> nullableLeafMap;
    std::optional<json> raw;
    std::optional<std::string> omitted;
};

constexpr std::array<RecordField<Sample>, 19> sampleFields{{
    field<&Sample::text>("text"),
    field<&Sample::name>("name"),
    field<&Sample::number>("number"),
    field<&Sample::version>("version"),
    field<&Sample::real>("real"),
    field<&Sample::flag>("flag"),
    field<&Sample::enabled>("enabled"),
    field<&Sample::when>("when"),
    field<&Sample::colour>("colour"),
    field<&Sample::shade>("shade"),
    field<&Sample::leaf>("leaf"),
    field<&Sample::leaves>("leaves"),
    field<&Sample::tolerantLeaves>("tolerantLeaves", BadElement::skipAndLog),
    field<&Sample::texts>("texts"),
    field<&Sample::nullableTexts>("nullableTexts"),
    field<&Sample::leafMap>("leafMap"),
    field<&Sample::nullableLeafMap>("nullableLeafMap"),
    field<&Sample::raw>("raw"),
    field<&Sample::omitted>("omitted", WhenAbsent::omit),
}};

Sample readSample(const json& value) {
    return record_json::readRecord(value, sampleFields, "Sample.fromJson");
}

std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(RecordJsonTable, EmptyObjectKeepsConstructorDefaultsAndWritesNullsInTableOrder) {
    const Sample sample = readSample(json::object());
    EXPECT_EQ(sample.name, "");
    EXPECT_EQ(sample.version, 1);
    EXPECT_FALSE(sample.enabled);
    EXPECT_EQ(sample.shade, Colour::Green);
    EXPECT_FALSE(sample.text || sample.number || sample.when || sample.leaf || sample.leaves || sample.raw);

    const ordered_json written = record_json::writeRecord(sample, sampleFields);
    const std::vector<std::string> expectedKeys{
        "text",          "name",    "number",          "version", "real",   "flag",           "enabled",
        "when",          "colour",  "shade",           "leaf",    "leaves", "tolerantLeaves", "texts",
        "nullableTexts", "leafMap", "nullableLeafMap", "raw"};
    EXPECT_EQ(keysOf(written), expectedKeys);
    EXPECT_TRUE(written["text"].is_null());
    EXPECT_EQ(written["name"], "");
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["shade"], 1);
    EXPECT_TRUE(written["leaves"].is_null());
}

TEST(RecordJsonTable, NullMembersReadLikeAbsentOnes) {
    json nulls = json::object();
    for (const auto& entry : sampleFields) {
        nulls[std::string(entry.key)] = nullptr;
    }
    const Sample sample = readSample(nulls);
    EXPECT_EQ(sample.name, "");
    EXPECT_EQ(sample.version, 1);
    EXPECT_EQ(sample.shade, Colour::Green);
    EXPECT_FALSE(sample.raw);
}

TEST(RecordJsonTable, FullRecordRoundTripsUnchanged) {
    const json source = json::parse(R"({
        "text": "t", "name": "n", "number": 7, "version": 3, "real": 2.5, "flag": true, "enabled": true,
        "when": "2024-05-01T10:20:30.123456Z", "colour": 5, "shade": 0,
        "leaf": {"id": "a", "count": 2}, "leaves": [{"id": "b", "count": null}, {"id": null}],
        "tolerantLeaves": [{"id": "c"}], "texts": ["x", "y"], "nullableTexts": ["x", null],
        "leafMap": {"k": {"id": "d", "count": 1}}, "nullableLeafMap": {"k": null, "m": {"id": "e"}},
        "raw": {"b": [1, {"c": null}], "a": "x"}, "omitted": "o"
    })");
    const Sample sample = readSample(source);
    EXPECT_EQ(sample.leaves->at(1), (Leaf{std::nullopt, std::nullopt}));
    ASSERT_TRUE(sample.nullableLeafMap);
    EXPECT_FALSE(sample.nullableLeafMap->at("k"));

    const ordered_json written = record_json::writeRecord(sample, sampleFields);
    // Leaf omits an absent count, so the null count of the source is not written back.
    json expected = source;
    expected["leaves"] = json::parse(R"([{"id": "b"}, {"id": null}])");
    expected["tolerantLeaves"] = json::parse(R"([{"id": "c"}])");
    expected["nullableLeafMap"]["m"] = json::parse(R"({"id": "e"})");
    EXPECT_EQ(json(written), expected);
    EXPECT_EQ(keysOf(written).back(), "omitted");
}

TEST(RecordJsonTable, IntegersKeepTheIntegerPartOfAnyNumber) {
    struct Case {
        json value;
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {json(900.7), 900}, {json(3.0), 3}, {json(-2.9), -2}, {json(12), 12}, {json(std::uint64_t{42}), 42}};
    for (const Case& c : cases) {
        const Sample sample = readSample(json{{"number", c.value}, {"version", c.value}});
        EXPECT_EQ(sample.number, c.expected) << c.value;
        EXPECT_EQ(sample.version, c.expected) << c.value;
    }
    EXPECT_THROW(readSample(json{{"number", 1e30}}), RecordTypeError);
}

TEST(RecordJsonTable, DateTimesReadUpToSevenFractionDigits) {
    struct Case {
        const char* text;
        const char* written;
    };
    const std::vector<Case> cases{
        {"2024-05-01T10:20:30.1234567Z", "2024-05-01T10:20:30.123456Z"},
        {"2024-05-01T10:20:30.1234567+02:00", "2024-05-01T08:20:30.123456Z"},
        {"2024-05-01T10:20:30Z", "2024-05-01T10:20:30.000Z"},
        {"2024-05-01T10:20:30.5", "2024-05-01T10:20:30.500"},
    };
    for (const Case& c : cases) {
        const Sample sample = readSample(json{{"when", c.text}});
        ASSERT_TRUE(sample.when) << c.text;
        EXPECT_EQ(record_json::writeRecord(sample, sampleFields)["when"], c.written) << c.text;
    }
}

TEST(RecordJsonTable, WrongKindsAndBadValuesFailTheRecord) {
    struct Case {
        const char* document;
        bool valueError;  // RecordValueError rather than a plain kind error
    };
    const std::vector<Case> cases{
        {R"({"text": 1})", false},
        {R"({"name": false})", false},
        {R"({"number": "1"})", false},
        {R"({"flag": 1})", false},
        {R"({"when": 5})", false},
        {R"({"when": "yesterday"})", true},
        {R"({"colour": "5"})", false},
        {R"({"colour": 3})", true},
        {R"({"leaf": []})", false},
        {R"({"leaf": {"id": 4}})", false},
        {R"({"leaves": {}})", false},
        {R"({"leaves": [null]})", false},
        {R"({"leaves": [{"id": 4}]})", false},
        {R"({"texts": ["a", null]})", false},
        {R"({"texts": "a"})", false},
        {R"({"leafMap": {"k": null}})", false},
        {R"({"leafMap": []})", false},
        {R"({"tolerantLeaves": {}})", false},
    };
    for (const Case& c : cases) {
        const json document = json::parse(c.document);
        if (c.valueError) {
            EXPECT_THROW(readSample(document), RecordValueError) << c.document;
        } else {
            EXPECT_THROW(readSample(document), RecordTypeError) << c.document;
        }
    }
    EXPECT_THROW(readSample(json::array()), RecordTypeError);
}

TEST(RecordJsonTable, UnknownEnumerationCodeNamesTheValueAndTheSupportedCodes) {
    try {
        readSample(json{{"colour", 3}});
        FAIL() << "no error";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), R"("colour": 3 is not a Colour code (supported: 0, 1, 5))");
    }
}

TEST(RecordJsonTable, TolerantListSkipsAndLogsEachBadElement) {
    const test::LogScope logScope;
    const Sample sample = readSample(json::parse(R"({"tolerantLeaves": [{"id": "a"}, {"id": 7}, null, {"id": "b"}]})"));
    ASSERT_TRUE(sample.tolerantLeaves);
    ASSERT_EQ(sample.tolerantLeaves->size(), 2u);
    EXPECT_EQ(sample.tolerantLeaves->at(0).id, "a");
    EXPECT_EQ(sample.tolerantLeaves->at(1).id, "b");

    const std::string log = test::logText();
    EXPECT_NE(log.find("Sample.fromJson - skipped \"tolerantLeaves\" element 1: \"id\": expected a text"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Sample.fromJson - skipped \"tolerantLeaves\" element 2:"), std::string::npos) << log;
}

TEST(RecordJsonTable, RecordListReaderSkipsBadElementsButRefusesANonList) {
    const test::LogScope logScope;
    const std::vector<Leaf> leaves =
        record_json::readRecordList<Leaf>(json::parse(R"([{"id": "a"}, "x", {"id": "b"}])"), "Leaf.listFromJson");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[1].id, "b");
    EXPECT_NE(test::logText().find("Leaf.listFromJson - skipped element 1: "), std::string::npos);
    try {
        record_json::readRecordList<Leaf>(json::object(), "Leaf.listFromJson");
        FAIL() << "no error";
    } catch (const RecordTypeError& error) {
        EXPECT_STREQ(error.what(), "expected a list, found object");
    }

    const ordered_json written = record_json::writeRecordList(leaves);
    EXPECT_EQ(json(written), json::parse(R"([{"id": "a"}, {"id": "b"}])"));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// A request body the application only sends, nested in another one.
struct Body {
    std::optional<std::string> note;

    nlohmann::ordered_json toJson() const;
};

constexpr std::array<record_json::RecordField<Body>, 1> bodyFields{{record_json::field<&Body::note>("note")}};

nlohmann::ordered_json Body::toJson() const {
    return record_json::writeRecord(*this, bodyFields);
}

struct Envelope {
    std::optional<Body> body;
    std::optional<std::vector<Body>> bodies;
};

constexpr std::array<record_json::RecordField<Envelope>, 2> envelopeFields{{
    record_json::field<&Envelope::body>("body"),
    record_json::field<&Envelope::bodies>("bodies"),
}};

TEST(RecordJsonTable, WriteOnlyRecordsNestInsideOthers) {
    Envelope envelope;
    envelope.body = Body{"n"};
    envelope.bodies = std::vector<Body>{Body{}, Body{"m"}};
    EXPECT_EQ(nlohmann::json(record_json::writeRecord(envelope, envelopeFields)),
              nlohmann::json::parse(R"({"body": {"note": "n"}, "bodies": [{"note": null}, {"note": "m"}]})"));
    EXPECT_THROW(record_json::readRecord(nlohmann::json::parse(R"({"body": {}})"), envelopeFields, "Envelope.fromJson"),
                 RecordTypeError);
}

}  // namespace
}  // namespace korvane
