#pragma once

// The text form of an interface enumeration value: the enumeration's name, a
// full stop and the member's name (ClipboardTimer.ThirtySeconds), used in logs
// and diagnostics wherever a value is shown untranslated.
//
// An enumeration opts in by specialising EnumNames next to its declaration:
//
//     template <>
//     struct EnumNames<ButtonSize> {
//         static constexpr std::string_view name = "ButtonSize";
//         static constexpr std::array<std::string_view, 3> members{"Small", "Medium", "Large"};
//     };
//
// The members are listed in declaration order and the enumeration's values run
// from 0, so a member's text never depends on anything but its name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvane {

template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumNames<E>::name } -> std::convertible_to<std::string_view>;
    EnumNames<E>::members.size();
};

// "<Enumeration>.<member>"; a value outside the listed members reads
// "<Enumeration>.<number>" rather than failing.
template <NamedEnum E>
std::string enumText(E value) {
    const auto index = static_cast<std::underlying_type_t<E>>(value);
    std::string text(EnumNames<E>::name);
    text += '.';
    if (index >= 0 && static_cast<std::size_t>(index) < EnumNames<E>::members.size()) {
        text += EnumNames<E>::members[static_cast<std::size_t>(index)];
    } else {
        text += std::to_string(index);
    }
    return text;
}

}  // namespace korvane
