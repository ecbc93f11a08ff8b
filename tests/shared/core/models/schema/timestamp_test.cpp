#include "shared/core/models/schema/timestamp.h"

#include "shared/core/models/schema/schema_errors.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::json;

struct ParseCase {
    std::string text;
    std::string written;
    bool utc;
};

TEST(TimestampTest, ReadsIsoTextAndWritesTheCanonicalForm) {
    const std::vector<ParseCase> cases{
        // The canonical forms come back byte-identical.
        {"2024-03-05T14:07:09.042123Z", "2024-03-05T14:07:09.042123Z", true},
        {"2024-03-05T14:07:09.042Z", "2024-03-05T14:07:09.042Z", true},
        {"2024-03-05T14:07:09.042123", "2024-03-05T14:07:09.042123", false},
        {"2024-03-05T14:07:09.042", "2024-03-05T14:07:09.042", false},
        // Other ISO-8601 forms come back canonical.
        {"2024-03-05T14:07:09.042000Z", "2024-03-05T14:07:09.042Z", true},
        {"2024-03-05T14:07:09.0421239Z", "2024-03-05T14:07:09.042123Z", true},
        {"2024-03-05T14:07:09,5z", "2024-03-05T14:07:09.500Z", true},
        {"2024-03-05T14:07:09Z", "2024-03-05T14:07:09.000Z", true},
        {"2024-03-05T14:07Z", "2024-03-05T14:07:00.000Z", true},
        {"2024-03-05", "2024-03-05T00:00:00.000", false},
        {"2024-03-05 14:07:09", "2024-03-05T14:07:09.000", false},
        {"20240305T140709", "2024-03-05T14:07:09.000", false},
        {"2024-03-05T16:07:09+02:00", "2024-03-05T14:07:09.000Z", true},
        {"2024-03-05T00:30:00-0130", "2024-03-05T02:00:00.000Z", true},
        {"2024-03-05T00:30:00 +01", "2024-03-04T23:30:00.000Z", true},
        {"2024-02-29T23:59:59.999999Z", "2024-02-29T23:59:59.999999Z", true},
        {"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z", true},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z", true},
        {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.999999Z", true},
        {"+010000-01-01T00:00:00Z", "+010000-01-01T00:00:00.000Z", true},
        {"-000001-12-31T00:00:00Z", "-000001-12-31T00:00:00.000Z", true},
    };
    for (const ParseCase& c : cases) {
        const Timestamp timestamp = Timestamp::parse(c.text);
        EXPECT_EQ(timestamp.toIsoString(), c.written) << c.text;
        EXPECT_EQ(timestamp.isUtc(), c.utc) << c.text;
        EXPECT_EQ(Timestamp::parse(timestamp.toIsoString()), timestamp) << c.text;
    }
}

TEST(TimestampTest, CountsMicrosecondsFromTheEpoch) {
    EXPECT_EQ(Timestamp::parse("1970-01-01T00:00:00Z").microseconds(), 0);
    EXPECT_EQ(Timestamp::parse("1969-12-31T23:59:59.999999Z").microseconds(), -1);
    EXPECT_EQ(Timestamp::parse("2024-03-05T14:07:09.042123Z").microseconds(), 1709647629042123);
    EXPECT_EQ(Timestamp::parse("2024-03-05T14:07:09.042123").microseconds(), 1709647629042123);
    EXPECT_EQ(Timestamp::utc(1709647629042123).toIsoString(), "2024-03-05T14:07:09.042123Z");
    EXPECT_EQ(Timestamp::local(0).toIsoString(), "1970-01-01T00:00:00.000");
    EXPECT_NE(Timestamp::utc(0), Timestamp::local(0));
}

TEST(TimestampTest, BadDatesFailWithTheFormatError) {
    const std::vector<std::string> bad{
        "",
        "hello",
        "2024",
        "2024-3-5",
        "2024-03-05T",
        "2024-03-05T1",
        "2024-03-05T14:7",
        "2024-03-05T14:07:09.",
        "2024-03-05T14:07:09.Z",
        "2024-03-05T14:07:09Zjunk",
        "2024-03-05T14:07:09+2",
        "2024-03-05T14:07:09+02:0",
        "2024-03-05T14:07:09 ",
        " 2024-03-05",
        "2024-03-05t14:07:09",
        "2024-13-01",
        "2024-00-10",
        "2024-04-31",
        "2023-02-29",
        "2100-02-29",
        "2024-03-05T24:00:00",
        "2024-03-05T23:60:00",
        "2024-03-05T23:59:60",
        "2024-03-05T10:00:00+24:00",
        "2024-03-05T10:00:00+01:60",
        "+275760-09-13T00:00:00.001Z",
        "-271821-04-19T23:59:59.999Z",
        "999999-12-31",
        "２０２４-03-05",
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(Timestamp::tryParse(text)) << text;
        try {
            Timestamp::parse(text);
            ADD_FAILURE() << text << " was read";
        } catch (const SchemaFormatError& error) {
            EXPECT_STREQ(error.what(), "Invalid date format");
        }
    }
    // The edges of the range still read.
    EXPECT_EQ(Timestamp::parse("+275760-09-13T00:00:00Z").microseconds(), Timestamp::maxMicroseconds);
    EXPECT_EQ(Timestamp::parse("-271821-04-20T00:00:00Z").microseconds(), -Timestamp::maxMicroseconds);
}

TEST(TimestampTest, JsonFormIsTextOrNull) {
    EXPECT_EQ(readTimestamp(json(nullptr)), std::nullopt);
    EXPECT_EQ(readTimestamp(json("2024-03-05T14:07:09.042Z")), Timestamp::utc(1709647629042000));
    EXPECT_THROW(readTimestamp(json(1709647629)), SchemaTypeError);
    EXPECT_THROW(readTimestamp(json::array()), SchemaTypeError);
    EXPECT_THROW(readTimestamp(json("yesterday")), SchemaFormatError);

    json written;
    writeTimestamp(written, Timestamp::utc(1709647629042123));
    EXPECT_EQ(written.dump(), "\"2024-03-05T14:07:09.042123Z\"");
    writeTimestamp(written, std::nullopt);
    EXPECT_TRUE(written.is_null());
}

// Local timestamps keep their wall-clock text whatever zone the process runs in,
// also on the day a zone skips an hour.
TEST(TimestampTest, LocalTimestampsIgnoreTheProcessZone) {
    const test::ScopedTimeZone newYork("America/New_York");
    const std::string text = "2024-03-10T02:30:00.000";
    const Timestamp timestamp = Timestamp::parse(text);
    EXPECT_EQ(timestamp.toIsoString(), text);
    EXPECT_FALSE(timestamp.isUtc());
}

}  // namespace
}  // namespace korvane::schema
