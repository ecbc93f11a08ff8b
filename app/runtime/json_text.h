#pragma once

// JSON text at the byte level: the escapes inside strings, for writers that
// build JSON text directly.

#include <string>

namespace korvane::json_text {

// Appends an ASCII byte as it stands inside a JSON string: '"', '\\' and
// control characters escaped (short forms where JSON has them, else \u00xx
// in lower-case hex, as nlohmann::json writes them), every other byte as is.
void appendEscaped(std::string& out, unsigned char c);

}  // namespace korvane::json_text
