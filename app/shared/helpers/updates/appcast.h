#pragma once

// The update feed: an RSS 2.0 "appcast" in the Sparkle format, read only to
// learn which version is the newest. Nothing it names is ever downloaded.
//
//   <rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
//     <channel><item>
//       <title>Version 2025.3.5</title>
//       <sparkle:version>2025.3.5</sparkle:version>
//       <enclosure url="..." sparkle:os="linux" sparkle:version="2025.3.5"/>
//     </item></channel>
//   </rss>
//
// The version of an item is its sparkle:version element, else the
// sparkle:version attribute of its enclosure; it is compared with the
// application's version text. Items meant for another operating system
// (sparkle:os other than "linux") or for a channel other than the default one
// (a sparkle:channel element) are left out, as is an item without a version.

#include "shared/helpers/version_order.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct AppcastItem {
    std::string version;
    std::string displayVersion;  // sparkle:shortVersionString, else the version
    std::string title;

    bool operator==(const AppcastItem&) const = default;
};

// The items this platform may take, in feed order; none when the text is no
// appcast (not well-formed XML, or no RSS root).
std::optional<std::vector<AppcastItem>> parseAppcast(std::string_view xml);

// The newest of the items by compareAppVersions (shared/helpers/version_order.h);
// none for an empty list.
std::optional<AppcastItem> newestAppcastItem(const std::vector<AppcastItem>& items);

}  // namespace korvane
