#include "shared/helpers/version_order.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvane {
namespace {

// The two orders rank some texts differently on purpose; where they must not
// drift into one another, both answers are pinned side by side.
TEST(VersionOrder, AppAndSemanticOrdersDifferWhereTheirFormatsDo) {
    struct Case {
        const char* a;
        const char* b;
        int app;
        std::optional<int> semantic;
    };
    const Case cases[] = {
        {"2025.3.4", "2025.3.4", 0, 0},
        {"2025.3.10", "2025.3.9", 1, 1},
        {"2025.3.4-1", "2025.3.4", 1, -1},        // a trailing number vs a pre-release
        {"2025.3.4-beta", "2025.3.4", -1, -1},    // a word ranks below a release in both
        {"1.0.0+build.5", "1.0.0", -1, 0},        // build metadata counts only for the feed
        {"2025.3", "2025.3.0", 0, std::nullopt},  // no semantic version
        {"v2025.3.4", "2025.3.4", -1, std::nullopt},
        {"1.0.0-beta.11", "1.0.0-beta.2", 1, 1},  // numbers by value, not by text
        {"1.0.0-rc.1", "1.0.0-beta.11", 1, 1},
        {"1.0.0-1", "1.0.0-alpha", 1, -1},  // a number is newer for the feed, older for SemVer
        {"1.0.0-x-y", "1.0.0-x", -1, 1},    // a further word: older for the feed, newer for SemVer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareAppVersions(c.a, c.b), c.app) << c.a << " vs " << c.b;
        EXPECT_EQ(compareAppVersions(c.b, c.a), -c.app) << c.b << " vs " << c.a;
        EXPECT_EQ(compareSemanticVersions(c.a, c.b), c.semantic) << c.a << " vs " << c.b;
        const std::optional<int> reversed = c.semantic ? std::optional<int>(-*c.semantic) : std::nullopt;
        EXPECT_EQ(compareSemanticVersions(c.b, c.a), reversed) << c.b << " vs " << c.a;
    }
}

TEST(VersionOrder, LongNumbersNeitherOverflowNorWrap) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> semantic;
    };
    const Case cases[] = {
        {"999999999999999999.0.0", "1.0.0", 1},  // 18 digits: the most a part may have
        {"1.999999999999999999.0", "1.999999999999999998.9", 1},
        {"1000000000000000000.0.0", "1.0.0", std::nullopt},  // 19 digits would not fit
        {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareSemanticVersions(c.a, c.b), c.semantic) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(compareAppVersions("2025.99999999999999999999", "2025.100000000000000000000"), -1);
    EXPECT_EQ(compareAppVersions("2025.0000000000000000000000001", "2025.1"), 0);
}

}  // namespace
}  // namespace korvane
