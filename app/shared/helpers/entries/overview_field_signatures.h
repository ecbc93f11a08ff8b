#pragma once

// One text per list of an entry overview (alarm codes, door codes, other
// values, custom fields): a list rebuilds its rows, and loses their view
// state, only when the signature of the new entry differs from the old one.
// Secret values enter by their protected form, never in clear.

#include "shared/core/models/entry/decrypted_entry.h"

#include <string>
#include <string_view>

namespace korvane::helpers {

class OverviewFieldSignatures {
public:
    OverviewFieldSignatures() = delete;

    static constexpr std::string_view fieldSeparator{"\x01", 1};
    static constexpr std::string_view itemSeparator{"\0", 1};

    static std::string alarms(const models::DecryptedEntry* entry);
    static std::string doorCodes(const models::DecryptedEntry* entry);
    // Of a resolved entry (any decrypted entry reads its own record).
    static std::string others(const models::DecryptedEntry* entry);
    static std::string customFields(const models::DecryptedEntry* entry);
};

}  // namespace korvane::helpers
