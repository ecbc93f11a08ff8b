#pragma once

#include "shared/core/utils/tessary_icon.h"

#include <optional>
#include <string>
#include <variant>

namespace korvane {

// The fields of a space's registry record that the space switcher lists. The
// space registry owns the full records; until it exists these carry just what
// an account needs, and the registry's records are expected to provide them
// under the same names.

// A Pellix (cloud) space.
struct CloudSpaceSummary {
    std::optional<std::string> id;          // the space's application id
    std::optional<std::string> email;       // the signed-in user's e-mail
    std::optional<std::string> customIcon;  // TessaryIcon JSON text

    bool operator==(const CloudSpaceSummary&) const = default;
};

// A Zarvix (on-premises) space and its signed-in user.
struct ZarvixSpaceSummary {
    std::optional<std::string> id;  // the space's application id
    std::optional<std::string> fullName;
    std::optional<std::string> display;
    std::optional<std::string> email;
    std::optional<std::string> userID;
    std::optional<std::string> customIcon;  // TessaryIcon JSON text

    bool operator==(const ZarvixSpaceSummary&) const = default;
};

using TessarySpaceRecord = std::variant<CloudSpaceSummary, ZarvixSpaceSummary>;

// One signed-in space as listed in a group of spaces.
struct TessaryAccount {
    std::string spaceId;  // "" when the record has none
    std::string displayName;
    TessarySpaceRecord space;
    std::optional<std::string> email;
    int priority = 0;                 // ordering within the group
    std::optional<TessaryIcon> icon;  // parsed from the record's custom icon

    // A cloud space, shown under the name the caller gives.
    static TessaryAccount fromCloud(CloudSpaceSummary space, std::string displayName, int priority);
    // An on-premises space, shown under the first non-empty of the user's
    // fullName, display, email and userID ("" when all are empty).
    static TessaryAccount fromZarvix(ZarvixSpaceSummary space, int priority);

    TessaryKind kind() const;

    bool operator==(const TessaryAccount&) const = default;
};

}  // namespace korvane
