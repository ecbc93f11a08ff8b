#include "runtime/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace korvane {
namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int value : values) {
        out.append(static_cast<char>(value));
    }
    return out;
}

QByteArray operator+(QByteArray head, const std::string& tail) {
    head.append(tail.data(), static_cast<qsizetype>(tail.size()));
    return head;
}

ChannelValue nested(int depth) {
    ChannelValue value = 1;
    for (int i = 0; i < depth; ++i) {
        value = ChannelValue::List{value};
    }
    return value;
}

// --- round trips ---------------------------------------------------------------

struct RoundTrip {
    const char* name;
    ChannelValue (*make)();
};

void PrintTo(const RoundTrip& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

class CodecRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, decodesToTheSameValueAndStableBytes) {
    const ChannelValue value = GetParam().make();
    const QByteArray encoded = StandardMessageCodec::encode(value);
    std::string error;
    const auto decoded = StandardMessageCodec::decode(encoded, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, value);
    EXPECT_EQ(StandardMessageCodec::encode(*decoded), encoded);
}

ChannelValue::Map bigMap(int entries) {
    ChannelValue::Map map;
    for (int i = 0; i < entries; ++i) {
        map.emplace("k" + std::to_string(i), i % 2 == 0 ? ChannelValue(i) : ChannelValue(i * 0.5));
    }
    return map;
}

// Made when the case runs: a process that runs one case (as CTest does) or only
// lists them does not build the large values of the others.
const RoundTrip roundTrips[] = {
    {"null", [] { return ChannelValue(); }},
    {"true", [] { return ChannelValue(true); }},
    {"false", [] { return ChannelValue(false); }},
    {"zero", [] { return ChannelValue(0); }},
    {"minusOne", [] { return ChannelValue(-1); }},
    {"int32Max", [] { return ChannelValue(std::numeric_limits<std::int32_t>::max()); }},
    {"int32Min", [] { return ChannelValue(std::numeric_limits<std::int32_t>::min()); }},
    {"aboveInt32", [] { return ChannelValue(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1); }},
    {"belowInt32", [] { return ChannelValue(std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1); }},
    {"int64Max", [] { return ChannelValue(std::numeric_limits<std::int64_t>::max()); }},
    {"int64Min", [] { return ChannelValue(std::numeric_limits<std::int64_t>::min()); }},
    {"doubleZero", [] { return ChannelValue(0.0); }},
    {"doubleFraction", [] { return ChannelValue(-1234.5678); }},
    {"doubleTiny", [] { return ChannelValue(std::numeric_limits<double>::denorm_min()); }},
    {"doubleInfinity", [] { return ChannelValue(std::numeric_limits<double>::infinity()); }},
    {"doubleNaN", [] { return ChannelValue(std::nan("")); }},
    {"emptyString", [] { return ChannelValue(""); }},
    {"asciiString", [] { return ChannelValue("hello"); }},
    {"multiByteString", [] { return ChannelValue("\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80"); }},
    {"string253", [] { return ChannelValue(std::string(253, 'x')); }},
    {"string254", [] { return ChannelValue(std::string(254, 'x')); }},
    {"string65535", [] { return ChannelValue(std::string(65535, 'x')); }},
    {"string65536", [] { return ChannelValue(std::string(65536, 'x')); }},
    {"emptyList", [] { return ChannelValue(ChannelValue::List{}); }},
    {"mixedList",
     [] {
         return ChannelValue(
             ChannelValue::List{ChannelValue(), true, 7, 2.5, "s", ChannelValue::List{1}, ChannelValue::Map{{"a", 1}}});
     }},
    {"list300", [] { return ChannelValue(ChannelValue::List(300, ChannelValue(1.25))); }},
    {"emptyMap", [] { return ChannelValue(ChannelValue::Map{}); }},
    {"nestedMap",
     [] {
         return ChannelValue(ChannelValue::Map{{"name", "vault"},
                                               {"ids", ChannelValue::List{1, std::int64_t{1} << 40}},
                                               {"inner", ChannelValue::Map{{"ratio", 0.75}, {"", ChannelValue()}}}});
     }},
    {"map70000", [] { return ChannelValue(bigMap(70000)); }},
    {"depth64", [] { return nested(StandardMessageCodec::maxDepth); }},
};

INSTANTIATE_TEST_SUITE_P(Values, CodecRoundTrip, testing::ValuesIn(roundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& param) { return std::string(param.param.name); });

// --- exact bytes -----------------------------------------------------------------

struct WireCase {
    const char* name;
    ChannelValue value;
    QByteArray wire;
};

TEST(StandardMessageCodec, writesTheWellKnownWireFormat) {
    const WireCase cases[] = {
        {"null", ChannelValue(), bytes({0})},
        {"true", true, bytes({1})},
        {"false", false, bytes({2})},
        {"small int as int32", 1, bytes({3, 1, 0, 0, 0})},
        {"int32 min", std::numeric_limits<std::int32_t>::min(), bytes({3, 0, 0, 0, 0x80})},
        {"int32 max + 1 as int64", std::int64_t{0x80000000}, bytes({4, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {"int32 min - 1 as int64", std::int64_t{-0x80000001LL},
         bytes({4, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"double aligned to 8", 1.5, bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"double inside a list aligned from the message start", ChannelValue::List{"a", 1.5},
         bytes({12, 2, 7, 1, 'a', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"map", ChannelValue::Map{{"k", ChannelValue()}}, bytes({13, 1, 7, 1, 'k', 0})},
        {"size 253 in one byte", std::string(253, 'x'), bytes({7, 253}) + std::string(253, 'x')},
        {"size 254 as 254 + uint16", std::string(254, 'x'), bytes({7, 254, 254, 0}) + std::string(254, 'x')},
        {"size 65535 as 254 + uint16", std::string(65535, 'x'), bytes({7, 254, 0xFF, 0xFF}) + std::string(65535, 'x')},
        {"size 65536 as 255 + uint32", std::string(65536, 'x'), bytes({7, 255, 0, 0, 1, 0}) + std::string(65536, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StandardMessageCodec::encode(c.value), c.wire) << c.name;
    }
}

TEST(StandardMessageCodec, readsWhatOtherWritersMayProduce) {
    // int64 holding a small number, a non-minimal size prefix and non-zero
    // padding are all legal for other writers of the format.
    EXPECT_EQ(StandardMessageCodec::decode(bytes({4, 5, 0, 0, 0, 0, 0, 0, 0})), ChannelValue(5));
    EXPECT_EQ(StandardMessageCodec::decode(bytes({7, 254, 1, 0, 'z'})), ChannelValue("z"));
    EXPECT_EQ(StandardMessageCodec::decode(bytes({6, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})),
              ChannelValue(1.5));
}

TEST(StandardMessageCodec, replacesInvalidUtf8WhenWriting) {
    const auto decoded =
        StandardMessageCodec::decode(StandardMessageCodec::encode(std::string("a\xFF"
                                                                              "b\xC3")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->asString() ? *decoded->asString() : "",
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

// --- rejection -------------------------------------------------------------------

struct Malformed {
    const char* name;
    QByteArray wire;
    const char* reason;
};

QByteArray nestedLists(int depth) {
    QByteArray out;
    for (int i = 0; i < depth; ++i) {
        out += bytes({12, 1});
    }
    out += bytes({0});
    return out;
}

TEST(StandardMessageCodec, rejectsMalformedInput) {
    const Malformed cases[] = {
        {"empty", QByteArray(), "truncated"},
        {"truncated int32", bytes({3, 1, 0, 0}), "truncated"},
        {"truncated int64", bytes({4, 1, 0, 0, 0, 0, 0, 0}), "truncated"},
        {"truncated double", bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "truncated"},
        {"double padding missing", bytes({6, 0, 0}), "truncated"},
        {"truncated size prefix", bytes({7, 254, 1}), "truncated"},
        {"string longer than the message", bytes({7, 5, 'a', 'b'}), "string longer"},
        {"oversize string size", bytes({7, 255, 0xFF, 0xFF, 0xFF, 0xFF}), "string longer"},
        {"oversize list size", bytes({12, 255, 0xFF, 0xFF, 0xFF, 0xFF}), "list longer"},
        {"oversize map size", bytes({13, 254, 0xFF, 0xFF, 0}), "map longer"},
        {"list missing items", bytes({12, 3, 0, 0}), "list longer"},
        {"list item cut short", bytes({12, 2, 3, 1}), "truncated"},
        {"large int type", bytes({5, 1, '1'}), "unsupported"},
        {"typed array type", bytes({8, 0}), "unsupported"},
        {"float32 array type", bytes({14, 0}), "unsupported"},
        {"unknown type", bytes({99}), "unsupported"},
        {"int map key", bytes({13, 1, 3, 1, 0, 0, 0, 0}), "key is not a string"},
        {"null map key", bytes({13, 1, 0, 0, 0}), "key is not a string"},
        {"repeated map key", bytes({13, 2, 7, 1, 'a', 0, 7, 1, 'a', 1}), "repeated"},
        {"invalid UTF-8 byte", bytes({7, 2, 0xC3, 0x28}), "UTF-8"},
        {"overlong UTF-8", bytes({7, 2, 0xC0, 0x80}), "UTF-8"},
        {"UTF-8 surrogate", bytes({7, 3, 0xED, 0xA0, 0x80}), "UTF-8"},
        {"UTF-8 above U+10FFFF", bytes({7, 4, 0xF4, 0x90, 0x80, 0x80}), "UTF-8"},
        {"truncated UTF-8", bytes({7, 2, 'a', 0xE2}), "UTF-8"},
        {"invalid UTF-8 in a map key", bytes({13, 1, 7, 1, 0xFF, 0}), "UTF-8"},
        {"nesting one too deep", nestedLists(StandardMessageCodec::maxDepth + 1), "too deep"},
        {"deep nesting of maps",
         [] {
             QByteArray out;
             for (int i = 0; i < 1000; ++i) {
                 out += bytes({13, 1, 7, 0});
             }
             return out + bytes({0});
         }(),
         "too deep"},
        {"trailing byte", bytes({0, 0}), "trailing"},
        {"trailing after a list", bytes({12, 1, 1, 2}), "trailing"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StandardMessageCodec::decode(c.wire, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_TRUE(StandardMessageCodec::decode(nestedLists(StandardMessageCodec::maxDepth)));
}

// --- method codec ------------------------------------------------------------------

TEST(StandardMethodCodec, methodCallsRoundTripWithAlignmentFromTheCallStart) {
    const MethodCall call{"lock", 1.5};
    const QByteArray wire = StandardMethodCodec::encodeMethodCall(call);
    EXPECT_EQ(wire, bytes({7, 4}) + std::string("lock") + bytes({6, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    EXPECT_EQ(StandardMethodCodec::decodeMethodCall(wire), call);

    const MethodCall withMap{"open", ChannelValue::Map{{"id", 7}, {"path", "/tmp/x"}}};
    EXPECT_EQ(StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(withMap)), withMap);
}

TEST(StandardMethodCodec, rejectsMalformedMethodCalls) {
    const Malformed cases[] = {
        {"empty", QByteArray(), "truncated"},
        {"name is not a string", bytes({3, 1, 0, 0, 0, 0}), "not a string"},
        {"arguments missing", bytes({7, 1, 'm'}), "truncated"},
        {"trailing bytes", bytes({7, 1, 'm', 0, 0}), "trailing"},
        {"invalid UTF-8 name", bytes({7, 1, 0xFF, 0}), "UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(c.wire, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(StandardMethodCodec, envelopesCarryEveryKindOfAnswer) {
    const MethodResponse responses[] = {
        MethodResponse::success(),
        MethodResponse::success(ChannelValue::List{1, "two", 3.0}),
        MethodResponse::error("locked", "The vault is locked", ChannelValue::Map{{"retryAfter", 30}}),
        MethodResponse::error("bare"),
        MethodResponse::notImplemented(),
    };
    for (const auto& response : responses) {
        std::string error;
        EXPECT_EQ(StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeResponse(response), &error), response)
            << response << " " << error;
    }
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(true), bytes({0, 1}));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope("c", std::nullopt, {}), bytes({1, 7, 1, 'c', 0, 0}));
    EXPECT_TRUE(StandardMethodCodec::encodeResponse(MethodResponse::notImplemented()).isEmpty());
}

TEST(StandardMethodCodec, rejectsMalformedEnvelopes) {
    const Malformed cases[] = {
        {"unknown kind", bytes({2, 0}), "unknown envelope"},
        {"success without value", bytes({0}), "truncated"},
        {"success with trailing bytes", bytes({0, 0, 0}), "trailing"},
        {"error code not a string", bytes({1, 3, 1, 0, 0, 0, 0, 0}), "code is not a string"},
        {"error message an int", bytes({1, 7, 1, 'c', 3, 1, 0, 0, 0, 0}), "neither string nor null"},
        {"error without details", bytes({1, 7, 1, 'c', 0}), "truncated"},
        {"error with trailing bytes", bytes({1, 7, 1, 'c', 0, 0, 0}), "trailing"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(c.wire, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// --- the value itself --------------------------------------------------------------

TEST(ChannelValue, isTypedAndPrintsReadably) {
    EXPECT_NE(ChannelValue(1), ChannelValue(1.0));
    EXPECT_NE(ChannelValue(0), ChannelValue(false));
    EXPECT_NE(ChannelValue(), ChannelValue(""));
    EXPECT_EQ(ChannelValue(std::nan("")), ChannelValue(std::nan("")));
    EXPECT_EQ(ChannelValue(7).asInt(), 7);
    EXPECT_EQ(ChannelValue(7).asDouble(), std::nullopt);
    EXPECT_EQ(ChannelValue("x").asList(), nullptr);

    const ChannelValue value = ChannelValue::Map{{"a", ChannelValue::List{ChannelValue(), true, 3, 2.0, "q\"\n"}}};
    EXPECT_EQ(value.toDebugString(), R"({"a": [null, true, 3, 2.0, "q\"\n"]})");
    ASSERT_NE(value.find("a"), nullptr);
    EXPECT_EQ(value.find("a")->asList()->size(), 5u);
    EXPECT_EQ(value.find("b"), nullptr);
}

}  // namespace
}  // namespace korvane
