#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Base64 (RFC 4648) for the whole application: the standard alphabet and the
// address-safe one, with "=" padding written, repaired or dropped. The crypto
// wrapper and the tolerant text helpers share this one unit so that both agree
// on what counts as Base64. The characters are converted by libsodium (in
// constant time, straight into the caller's memory, so a key can be decoded
// into locked memory); this unit only decides what the text's data characters
// are and which alphabet they use.
class Base64 {
public:
    enum class Alphabet {
        Standard,  // A-Z a-z 0-9 + /
        UrlSafe,   // A-Z a-z 0-9 - _
    };

    enum class Padding {
        Keep,  // "=" up to a multiple of 4 characters
        Omit,  // no "=" at all
    };

    static std::string encode(std::span<const std::uint8_t> bytes, Alphabet alphabet = Alphabet::Standard,
                              Padding padding = Padding::Keep);
    static std::string encode(std::string_view bytes, Alphabet alphabet = Alphabet::Standard,
                              Padding padding = Padding::Keep);

    // Strict decoding: the text must be a multiple of 4 characters, use only
    // the given alphabet and carry "=" only as the final one or two characters.
    // No white space is skipped. Bits of the last character beyond the last
    // byte are ignored, as RFC 4648 allows (older writers left them set).
    // Gives no value for anything else.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text,
                                                           Alphabet alphabet = Alphabet::Standard);

    // Which alphabet a text is written in, when it is well-formed Base64 once
    // padded (see addPadding): no value for a text with characters of both
    // alphabets, stray "=", a bad length or no data characters. A text that
    // uses neither "+/" nor "-_" counts as Standard.
    static std::optional<Alphabet> detectAlphabet(std::string_view text);

    // Lenient decoding for values from outside: the padding is repaired first
    // and either alphabet is accepted (not both in one text).
    static std::optional<std::vector<std::uint8_t>> decodeAnyAlphabet(std::string_view text);

    // The forms above writing into the caller's memory (a key's locked buffer,
    // say), which must hold maxDecodedSize(text.size()) bytes: the number of
    // bytes written, or no value when the text is refused (the memory may then
    // hold part of the bytes).
    static constexpr std::size_t maxDecodedSize(std::size_t textSize) { return (textSize + 3) / 4 * 3; }
    static std::optional<std::size_t> decodeInto(std::string_view text, std::span<std::uint8_t> out,
                                                 Alphabet alphabet = Alphabet::Standard);
    static std::optional<std::size_t> decodeAnyAlphabetInto(std::string_view text, std::span<std::uint8_t> out);

    // Appends "==" when the length is 2 modulo 4 and "=" when it is 3 modulo 4;
    // any other text is returned unchanged (1 modulo 4 stays invalid).
    static std::string addPadding(std::string_view text);

    // Removes every "=" wherever it stands.
    static std::string removePadding(std::string_view text);
};

}  // namespace korvane
