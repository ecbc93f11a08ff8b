#pragma once

// Character sets shared by the password and pattern generators. The
// generators work on Unicode code points (a character outside the Basic
// Multilingual Plane is one character, never split into two halves), and take
// and give UTF-8 text.

#include <string>
#include <string_view>

namespace korvane::password_characters {

inline constexpr std::u32string_view lowercase = U"abcdefghijklmnopqrstuvwxyz";
inline constexpr std::u32string_view uppercase = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::u32string_view digits = U"0123456789";
inline constexpr std::u32string_view brackets = U"[]{}()<>";
// Characters that look alike in many fonts.
inline constexpr std::u32string_view lookAlike = U"O0l1I|";
// Left out, together with lookAlike, by "exclude ambiguous characters".
inline constexpr std::u32string_view ambiguousPunctuation = U",.;:";

// The 95 characters U+00A1 to U+00FF.
std::u32string_view highAnsi();

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string toCodePoints(std::string_view utf8);
// The UTF-8 text of code points.
std::string toUtf8(std::u32string_view codePoints);

}  // namespace korvane::password_characters
