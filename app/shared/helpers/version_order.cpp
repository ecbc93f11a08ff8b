#include "shared/helpers/version_order.h"

#include "runtime/ascii.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

namespace {

int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Two runs of digits as numbers of any length: the longer is the larger, and
// texts of one length compare by their characters.
int compareDigitRuns(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return sign(a.compare(b));
}

// ---------------------------------------------------------------- appcast order

struct Run {
    bool number = false;
    std::string_view text;
};

std::vector<Run> runsOf(std::string_view version) {
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < version.size()) {
        const char c = version[i];
        if (!ascii::isAlnum(c)) {
            ++i;
            continue;
        }
        const bool number = ascii::isDigit(c);
        const std::size_t start = i;
        while (i < version.size() && (number ? ascii::isDigit(version[i]) : ascii::isAlpha(version[i]))) {
            ++i;
        }
        runs.push_back({number, version.substr(start, i - start)});
    }
    return runs;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// ---------------------------------------------------------------- semantic order

struct SemanticVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    std::vector<std::string> preRelease;
};

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text) {
    static const std::regex pattern(
        R"(^(0|[1-9]\d{0,17})\.(0|[1-9]\d{0,17})\.(0|[1-9]\d{0,17})(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, pattern)) {
        return std::nullopt;
    }
    SemanticVersion version;
    version.major = std::stoll(match[1].str());
    version.minor = std::stoll(match[2].str());
    version.patch = std::stoll(match[3].str());
    if (match[4].matched) {
        std::string rest = match[4].str();
        std::size_t start = 0;
        while (true) {
            const auto dot = rest.find('.', start);
            version.preRelease.push_back(rest.substr(start, dot - start));
            if (dot == std::string::npos) {
                break;
            }
            start = dot + 1;
        }
    }
    return version;
}

bool isNumeric(const std::string& part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), ascii::isDigit);
}

int comparePreRelease(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // A version without pre-release parts ranks above one with them.
    if (a.empty() || b.empty()) {
        return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    }
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const bool numericA = isNumeric(a[i]);
        const bool numericB = isNumeric(b[i]);
        int order = 0;
        if (numericA && numericB) {
            order = compareDigitRuns(a[i], b[i]);
        } else if (numericA != numericB) {
            order = numericA ? -1 : 1;
        } else {
            order = sign(a[i].compare(b[i]));
        }
        if (order != 0) {
            return order;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int compareAppVersions(std::string_view a, std::string_view b) {
    const auto left = runsOf(a);
    const auto right = runsOf(b);
    const Run zero{true, "0"};
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const Run& x = i < left.size() ? left[i] : zero;
        const Run& y = i < right.size() ? right[i] : zero;
        if (x.number != y.number) {
            return x.number ? 1 : -1;
        }
        const int order = x.number ? compareDigitRuns(withoutLeadingZeros(x.text), withoutLeadingZeros(y.text))
                                   : sign(x.text.compare(y.text));
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

std::optional<int> compareSemanticVersions(std::string_view a, std::string_view b) {
    const auto left = parseSemanticVersion(a);
    const auto right = parseSemanticVersion(b);
    if (!left || !right) {
        return std::nullopt;
    }
    for (const auto& [x, y] : {std::pair{left->major, right->major}, std::pair{left->minor, right->minor},
                               std::pair{left->patch, right->patch}}) {
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return comparePreRelease(left->preRelease, right->preRelease);
}

}  // namespace korvane
