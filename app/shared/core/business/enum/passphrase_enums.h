#pragma once

// The passphrase settings of a password template store these as the member's
// position (0, 1, 2). A stored position outside the list is kept as received
// by the records; the *At functions give nothing for it, so a caller picks its
// own fallback instead of indexing past the list.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::business {

enum class PassphraseAppendNumber : std::int64_t { None = 0, Randomly = 1, LastWord = 2 };
enum class PassphraseAppendSpecialChar : std::int64_t { None = 0, Randomly = 1, LastWord = 2 };
enum class PassphraseCapitalizeFirstLetter : std::int64_t { None = 0, FirstWord = 1, All = 2 };
// The built-in word lists.
enum class PassphraseDictionaryValue : std::int64_t { English = 0, French = 1, German = 2 };

// "PassphraseAppendNumber.LastWord" and the like.
std::string_view toString(PassphraseAppendNumber value);
std::string_view toString(PassphraseAppendSpecialChar value);
std::string_view toString(PassphraseCapitalizeFirstLetter value);
std::string_view toString(PassphraseDictionaryValue value);

// The member at a stored position, or nothing outside 0 to 2.
template <typename E>
std::optional<E> passphraseMemberAt(std::int64_t position) {
    if (position < 0 || position > 2) {
        return std::nullopt;
    }
    return static_cast<E>(position);
}

}  // namespace korvane::business
