#pragma once

// Form encoding (application/x-www-form-urlencoded) as the sign-in requests
// write and read it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// Letters, digits and "-._~" stay, a space becomes "+", everything else is
// percent-encoded over its UTF-8 bytes.
std::string formEncode(std::string_view text);

// "key=value" pairs joined with "&", each side form-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

// Parses a form body or query ("+" is a space, percent escapes decoded). A
// later value of a key replaces the earlier one in its place.
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view text);

}  // namespace korvane
