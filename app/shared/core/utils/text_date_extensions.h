#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class StringExtensions {
public:
    // True when the text is present and has at least one character.
    // Takes std::string, std::optional<std::string>, views and std::nullopt.
    static bool isNotNullOrEmpty(std::optional<std::string_view> text);

    // The first character upper-cased and the rest lower-cased, by Unicode
    // rules (the first character is a whole code point, even outside the
    // Basic Multilingual Plane). The empty text stays empty.
    static std::string capitalize(std::string_view text);
};

class DateEx {
public:
    // Orders two optional instants with absent first: 0 when both are absent,
    // -1 when only the receiver is, 1 when only the other is; otherwise -1, 0
    // or 1 as the receiver is earlier, the same instant or later. An invalid
    // QDateTime counts as absent; time zones do not matter, only the instants.
    static int compareToWithNull(const std::optional<QDateTime>& receiver, const std::optional<QDateTime>& other);
};

}  // namespace korvane
