#pragma once

// JSON text at the byte level: the escapes inside strings and a nesting check
// that runs before a text is handed to a parser building a tree.

#include <string>
#include <string_view>

namespace korvane::json_text {

// Appends an ASCII byte as it stands inside a JSON string: '"', '\\' and
// control characters escaped (short forms where JSON has them, else \u00xx
// in lower-case hex, as nlohmann::json writes them), every other byte as is.
void appendEscaped(std::string& out, unsigned char c);

// Whether arrays and objects nest deeper than `limit` (brackets inside
// strings do not count).
bool nestsDeeperThan(std::string_view text, int limit);

}  // namespace korvane::json_text
