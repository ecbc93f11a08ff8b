#pragma once

// One text per list of an entry overview (alarm codes, door codes, other
// values, custom fields): a list rebuilds its rows, and loses their view
// state, only when the signature of the new entry differs from the old one.
// Secret values enter by their protected form, never in clear.

#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"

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
    // Reads the resolved record, so that a value whose variable now resolves
    // differently rebuilds the rows; an entry resolved without its content
    // reads the record it shows, its own.
    static std::string others(const models::ResolvedDecryptedEntry* entry);
    static std::string customFields(const models::DecryptedEntry* entry);
};

}  // namespace korvane::helpers
