#include "shared/core/http/plain_response.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::http {
namespace {

struct JoinCase {
    const char* name;
    HttpHeaders received;
    HttpHeaders expected;

    friend void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }
};

class JoinHeadersTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinHeadersTest, OneEntryPerNameWithValuesJoinedByCommaSpace) {
    EXPECT_EQ(joinHeaders(GetParam().received), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinHeadersTest,
    testing::Values(JoinCase{"single", {{"Content-Type", "text/plain"}}, {{"Content-Type", "text/plain"}}},
                    JoinCase{"repeated", {{"X-A", "1"}, {"X-A", "2"}, {"X-A", "3"}}, {{"X-A", "1, 2, 3"}}},
                    JoinCase{"caseDiffers", {{"Vary", "Accept"}, {"vary", "Origin"}}, {{"Vary", "Accept, Origin"}}},
                    JoinCase{"interleaved", {{"A", "1"}, {"B", "x"}, {"a", "2"}}, {{"A", "1, 2"}, {"B", "x"}}},
                    JoinCase{"foldedCookies", {{"Set-Cookie", "a=1\nb=2"}}, {{"Set-Cookie", "a=1, b=2"}}},
                    JoinCase{"emptyValueKept", {{"X-Empty", ""}, {"X-Empty", "v"}}, {{"X-Empty", ", v"}}},
                    JoinCase{"none", {}, {}}),
    [](const testing::TestParamInfo<JoinCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ConvertResponseTest, MissingStatusReadsAs200AndBodyBytesStayUnchanged) {
    HttpResponse response;
    response.statusCode = 0;
    response.body = QByteArray("\x00\xff\x89PNG", 6);
    response.headers = {{"X-Multi", "a"}, {"x-multi", "b"}};

    const PlainResponse plain = convertResponse(response);

    EXPECT_EQ(plain.statusCode, 200);
    EXPECT_EQ(plain.body, response.body);
    EXPECT_EQ(plain.header("X-MULTI"), "a, b");
}

TEST(ConvertResponseTest, LocalAnswersHaveEmptyBodyAndNoHeaders) {
    const PlainResponse offline = PlainResponse::empty(418);
    EXPECT_EQ(offline.statusCode, 418);
    EXPECT_TRUE(offline.body.isEmpty());
    EXPECT_TRUE(offline.headers.empty());
}

}  // namespace
}  // namespace korvane::http
