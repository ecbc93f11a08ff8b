#pragma once

// The order of version texts. There are two, because two kinds of version text
// are compared and they rank some texts differently:
//
// - compareAppVersions: build versions as the update feed (Sparkle appcast)
//   and the application write them ("2025.3.5", "2025.3.4beta2"). Lenient
//   like Sparkle's own comparator: every text has a place, "2025.3" equals
//   "2025.3.0", and a trailing number is newer ("2025.3.4-1" > "2025.3.4").
// - compareSemanticVersions: Semantic Versioning 2.0 precedence, for the
//   version the release notes were last shown for. Strict: a pre-release ranks
//   below its release ("2025.3.4-1" < "2025.3.4"), build metadata is ignored,
//   and a text that is no semantic version ("2025.3") has no order at all, so
//   the caller can tell a stored value it does not understand.
//
// Both answer negative when `a` is older, zero when the same, positive when
// newer.

#include <optional>
#include <string_view>

namespace korvane {

// Texts split into runs of digits and of letters (other characters only
// separate); runs compare one by one, numbers by value (of any length), words
// by their characters, and a number is newer than a word ("1.0" > "1.0beta").
// A missing run counts as 0.
int compareAppVersions(std::string_view a, std::string_view b);

// None when either text is no semantic version (MAJOR.MINOR.PATCH of at most
// 18 digits each without leading zeros, then an optional "-pre.release" and
// "+build").
std::optional<int> compareSemanticVersions(std::string_view a, std::string_view b);

}  // namespace korvane
