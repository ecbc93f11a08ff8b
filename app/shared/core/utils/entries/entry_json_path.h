#pragma once

// A JSON path (RFC 9535) of the small form the entry readers hand out: the
// root "$" followed by member names in dot notation, "[n]" indices and "[*]"
// wildcards ("$.Credentials.PasswordList[*].SafePassword"). The path is
// evaluated by its user against an entry's content written as JSON; a match
// is the value of a secret that was fetched separately from the entry.
//
// Any other form (filters, slices, quoted names, descendants) is not parsed:
// the entry readers never make one.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::utils {

class EntryJsonPath {
public:
    struct Segment {
        enum class Kind { member, index, wildcard };
        Kind kind = Kind::member;
        std::string name;       // member
        std::size_t index = 0;  // index
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // None for a text that is not of the form above.
    static std::optional<EntryJsonPath> parse(std::string_view text);

    // The text it was parsed from.
    const std::string& text() const { return source; }
    const std::vector<Segment>& segments() const { return steps; }

    // The matched values in document order; a missing member, an index past
    // the end or a step into a value of another kind matches nothing.
    std::vector<const nlohmann::ordered_json*> evaluate(const nlohmann::ordered_json& root) const;
    std::vector<const nlohmann::json*> evaluate(const nlohmann::json& root) const;

    friend bool operator==(const EntryJsonPath& a, const EntryJsonPath& b) { return a.steps == b.steps; }

private:
    std::string source;
    std::vector<Segment> steps;
};

}  // namespace korvane::utils
