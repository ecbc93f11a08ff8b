#include "shared/helpers/updates/appcast.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

std::string feed(const std::string& items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel><title>Tessary</title>)" +
           items + "</channel></rss>";
}

TEST(CompareAppVersions, OrdersVersionTexts) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"2025.3.4", "2025.3.4", 0},
        {"2025.3", "2025.3.0", 0},
        {"2025.3.5", "2025.3.4", 1},
        {"2025.3.10", "2025.3.9", 1},
        {"2025.10", "2025.9.99", 1},
        {"2026.1", "2025.12.31", 1},
        {"2025.3.4.1", "2025.3.4", 1},
        {"2025.3.4", "2025.3.4beta", 1},
        {"2025.3.4beta2", "2025.3.4beta1", 1},
        {"2025.3.4rc1", "2025.3.4beta9", 1},
        {"1.0-1", "1.0.1", 0},
        {"007", "7", 0},
        {"123456789012345678901234567890", "123456789012345678901234567889", 1},
        {"", "0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareAppVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareAppVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(ParseAppcast, ReadsTheItemsThisPlatformMayTake) {
    const auto items = parseAppcast(feed(R"(
      <item><title>Version 2025.3.5</title>
        <sparkle:version>2025.3.5</sparkle:version>
        <sparkle:shortVersionString>2025.3.5 (May)</sparkle:shortVersionString>
        <enclosure url="https://example.invalid/a" sparkle:os="linux" length="1"/></item>
      <item><title>From the enclosure</title>
        <enclosure url="https://example.invalid/b" sparkle:version="2025.3.4" sparkle:shortVersionString="2025.3.4 b"/></item>
      <item><title>Other system</title>
        <enclosure url="https://example.invalid/c" sparkle:os="windows" sparkle:version="2099.1"/></item>
      <item><title>Other system element</title><sparkle:os>macos</sparkle:os>
        <sparkle:version>2099.2</sparkle:version></item>
      <item><title>Beta channel</title><sparkle:channel>beta</sparkle:channel>
        <sparkle:version>2099.3</sparkle:version></item>
      <item><title>No version</title><enclosure url="https://example.invalid/d"/></item>
      <item><sparkle:version>2025.1</sparkle:version></item>)"));
    ASSERT_TRUE(items);
    const std::vector<AppcastItem> expected = {
        {"2025.3.5", "2025.3.5 (May)", "Version 2025.3.5"},
        {"2025.3.4", "2025.3.4 b", "From the enclosure"},
        {"2025.1", "2025.1", ""},
    };
    EXPECT_EQ(*items, expected);
    EXPECT_EQ(newestAppcastItem(*items)->version, "2025.3.5");
}

TEST(ParseAppcast, RefusesWhatIsNoAppcast) {
    std::string nested;
    for (int i = 0; i < 100; ++i) {
        nested += "<x>";
    }
    for (int i = 0; i < 100; ++i) {
        nested += "</x>";
    }
    const std::string deep = feed(nested);
    for (const std::string& text :
         {std::string(""), std::string("{\"version\":\"9\"}"), std::string("<html><body>Not found</body></html>"),
          feed("<item><sparkle:version>9</sparkle:version>"), deep}) {
        EXPECT_FALSE(parseAppcast(text)) << text;
    }
    const auto empty = parseAppcast(feed(""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(newestAppcastItem(*empty));
}

}  // namespace
}  // namespace korvane
